// A measuring point on its own: resets of its step when it is shown, the number it draws, its
// size when selected, and clicks.
#include "Analysis/Widgets/MeasureStepPoint.h"
#include "Analysis/State/AnalysisVocabulary.h"

#include "RoomCanvasTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Products::VOR4::Analysis::Widgets::MeasureStepPoint;
using Orn::Products::VOR4::Common::State::Node;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
namespace StepState = Orn::Products::VOR4::Analysis::State::MeasureStepState;

class MeasureStepPointTest : public RoomTest::RoomFixture
{
protected:
    // Builds a point on the step that is child `index` of layer `layer` under the root. The 30 by
    // 30 size puts the centre at (15, 15), which the disc and click checks below rely on.
    std::unique_ptr<MeasureStepPoint> MakePoint(int layer, int index)
    {
        auto point = std::make_unique<MeasureStepPoint>(*context, Root().GetChild(layer).GetChild(index));
        point->setSize(30, 30);
        return point;
    }
};

// A shown point resets its step in two cases: the easy mode has turned on since the point last
// looked, or the root asks the layer to reset. The step becomes Ready if the point is selected and
// Disabled if not, and its progress goes back to 0. Hiding alone changes nothing.
TEST_F(MeasureStepPointTest, ShowingResetsTheStepAfterAModeChangeOrWhenTheLayerShouldReset)
{
    struct Case
    {
        const char* name;
        bool easyMode;
        bool layerShouldReset;
        bool selected;
        bool hideOnly; // hidden instead of shown
        juce::String expectedState;
        double expectedProgress;
    };
    // In "nothing changed" the mode is expert on both shows and no reset is asked, so the
    // InProgress state and 0.5 progress written after the first show survive.
    const Case cases[] = {
        {"shown in easy mode, selected", true, false, true, false, StepState::Ready, 0.0},
        {"shown in easy mode", true, false, false, false, StepState::Disabled, 0.0},
        {"layer reset, mode unchanged, selected", false, true, true, false, StepState::Ready, 0.0},
        {"layer reset, mode unchanged", false, true, false, false, StepState::Disabled, 0.0},
        {"nothing changed", false, false, true, false, StepState::InProgress, 0.5},
        {"hidden with reset and a new mode", true, true, true, true, StepState::InProgress, 0.5},
    };

    for (const auto& c : cases)
    {
        // Each case goes back to expert mode with no reset asked before the point is made, so the
        // first show has nothing to reset and every case starts alike.
        Root().Set(Properties::EasyMode, false);
        Root().Set(Properties::LayerShouldReset, false);
        auto point = MakePoint(0, 2);
        point->setVisible(true); // shown once in expert mode: nothing to reset
        point->SetSelected(c.selected);
        auto step = Root().GetChild(0).GetChild(2);
        // The step is written after the first show, so only the second show can reset it.
        step.Set(Properties::MeasureStepState, StepState::InProgress);
        step.Set(Properties::AnalysisProgress, 0.5);

        Root().Set(Properties::EasyMode, c.easyMode);
        Root().Set(Properties::LayerShouldReset, c.layerShouldReset);
        // The reset belongs to becoming visible. The hideOnly case stays hidden and keeps
        // InProgress at 0.5 even with both triggers set.
        point->setVisible(false);
        if (!c.hideOnly)
            point->setVisible(true);

        EXPECT_EQ(step.Get(Properties::MeasureStepState).toString(), c.expectedState) << c.name;
        EXPECT_DOUBLE_EQ(static_cast<double>(step.Get(Properties::AnalysisProgress)), c.expectedProgress) << c.name;
    }
}

TEST_F(MeasureStepPointTest, TheModeSeenLastDecidesTheNextReset)
{
    auto point = MakePoint(1, 0);
    auto step = Root().GetChild(1).GetChild(0);
    Root().Set(Properties::EasyMode, true);
    // The first show already in easy mode resets the unselected step to Disabled.
    point->setVisible(true);
    EXPECT_EQ(step.Get(Properties::MeasureStepState).toString(), StepState::Disabled);

    // Easy mode seen: showing again in easy mode keeps what the step became.
    step.Set(Properties::MeasureStepState, StepState::Ok);
    point->setVisible(false);
    point->setVisible(true);
    EXPECT_EQ(step.Get(Properties::MeasureStepState).toString(), StepState::Ok);

    // Back to expert mode while hidden: the next show resets.
    point->setVisible(false);
    // Expert mode is set while the point is hidden. The point last saw easy mode, so becoming
    // visible resets the step again.
    Root().Set(Properties::EasyMode, false);
    point->setVisible(true);
    EXPECT_EQ(step.Get(Properties::MeasureStepState).toString(), StepState::Disabled);
}

TEST_F(MeasureStepPointTest, TheNumberFollowsTheStepsIndexInItsLayer)
{
    auto layer = Root().GetChild(0);
    // Steps 0 to 2 of layers 0 and 2 are all Ok, so the points draw in the same state and only
    // their numbers can differ between renders.
    for (const int index : {0, 1, 2})
        for (const int layerIndex : {0, 2})
            Root().GetChild(layerIndex).GetChild(index).Set(Properties::MeasureStepState, StepState::Ok);
    auto point = MakePoint(0, 1);
    auto atIndexOne = Orn::Test::Render(*point);

    // Points on another layer's steps at the same indexes draw the same numbers.
    auto sameNumberTwo = MakePoint(2, 1);
    // Made before the removal below, so it can later serve as the picture of number zero.
    auto sameNumberOne = MakePoint(2, 0);
    EXPECT_TRUE(Orn::Test::SameImages(atIndexOne, Orn::Test::Render(*sameNumberTwo)));

    // Dropping layer 0's first step moves the watched step from index 1 to 0. The point keeps its
    // node and must now draw the same number as the point on index 0 of layer 2.
    layer.GetNodeRef().removeChild(0, nullptr);
    EXPECT_EQ(point->GetStep().GetIndexInParent(), 0);
    const auto atIndexZero = Orn::Test::Render(*point);
    EXPECT_FALSE(Orn::Test::SameImages(atIndexZero, atIndexOne));
    EXPECT_TRUE(Orn::Test::SameImages(atIndexZero, Orn::Test::Render(*sameNumberOne)));
}

TEST_F(MeasureStepPointTest, SelectionChangesTheDiscAtOnce)
{
    auto point = MakePoint(0, 3);
    auto step = Root().GetChild(0).GetChild(3);
    step.Set(Properties::MeasureStepState, StepState::Ok); // a filled green disc

    for (const bool selected : {true, false, true})
    {
        point->SetSelected(selected);
        // The selected disc is 23 wide and the unselected one 17.7, both centred on (15, 15).
        const auto expected = selected ? 23.0f : 17.7f;
        EXPECT_EQ(point->GetCircleBounds(), juce::Rectangle<float>(expected, expected).withCentre({15.0f, 15.0f}));

        // The green ink spans the disc: 23 pixels, or 17.7 (18 or 19 touched pixels).
        juce::Image image = Orn::Test::Render(*point);
        juce::Rectangle<int> green;
        // The loop scans every pixel and builds the box around the inked ones with more green than
        // red. The first hit starts the box and later hits widen it.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                if (const auto pixel = image.getPixelAt(x, y);
                    pixel.getAlpha() > 0 && pixel.getGreen() > pixel.getRed())
                    green = green.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                            : green.getUnion(juce::Rectangle<int>(x, y, 1, 1));
        // 23 centred on 15 spans 3.5 to 26.5, which touches columns 3 to 26, so 24. 17.7 spans
        // 6.15 to 23.85, which gives 18 columns, or 19 if a faint edge pixel counts.
        if (selected)
            EXPECT_EQ(green.getWidth(), 24) << green.toString();
        else
            EXPECT_TRUE(green.getWidth() == 18 || green.getWidth() == 19) << green.toString();
    }
    // Selection only resizes the disc. The step's state is not touched.
    EXPECT_EQ(step.Get(Properties::MeasureStepState).toString(), StepState::Ok);
}

TEST_F(MeasureStepPointTest, StateChangesRepaintAtTheNextTick)
{
    auto point = MakePoint(0, 0);
    point->setVisible(true);
    int repaints = 0;
    // The component owns the counter it is given. The count is zeroed after installing it, so only
    // the changes below are measured.
    point->setCachedComponentImage(new Orn::Test::RepaintCounter(repaints));
    auto step = Root().GetChild(0).GetChild(0);
    repaints = 0;

    step.Set(Properties::MeasureStepState, StepState::InProgress);
    step.Set(Properties::AnalysisProgress, 0.25);
    // Two property changes cause no immediate repaint. The next clock tick gives exactly one
    // repaint for both.
    EXPECT_EQ(repaints, 0);
    clock->Tick();
    EXPECT_EQ(repaints, 1);
}

TEST_F(MeasureStepPointTest, MouseDownRunsTheClickFunction)
{
    auto point = MakePoint(0, 0);
    const auto event = Orn::Test::MakeMouseEvent(*point, {15.0f, 15.0f}, juce::ModifierKeys::leftButtonModifier);
    // With no click function set, a mouse down must simply return.
    point->mouseDown(event); // no function: nothing

    int clicks = 0;
    point->onClick = [&clicks](const juce::MouseEvent&) { ++clicks; };
    point->mouseDown(event);
    // The click runs on mouse down. The following mouse up must not count a second click.
    point->mouseUp(event);
    EXPECT_EQ(clicks, 1);
}
} // namespace
