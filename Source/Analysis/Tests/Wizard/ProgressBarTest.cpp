// The wizard progress bar: target, current milestone and label status for every step of the
// table; the fill's move on the update timer under the test clock (an unknown step, a switch
// in the middle of a move); label places; the "Done" title's colour; malformed milestone lists
// and a missing check mark.
#include "Analysis/Widgets/WizardProgressBar.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "WidgetTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Palette = Orn::Products::VOR4::Common::ColourPalette;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
using WizardTest::WizardProgressBar;

double EaseInOutQuad(double t)
{
    return t < 0.5 ? 2.0 * t * t : 1.0 - (2.0 - 2.0 * t) * (2.0 - 2.0 * t) / 2.0;
}

// All three colour channels must lie within the tolerance, and alpha must exceed 200. Transparent
// or faint antialiased pixels therefore never match, whatever their RGB.
bool Near(juce::Colour a, juce::Colour b, int tolerance = 24)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance && a.getAlpha() > 200;
}

// Pixels of `image` within `area` close to `colour`.
int CountNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int count = 0;
    // The area is clipped to the image, so rectangles reaching past the image edge never read out
    // of bounds.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += Near(image.getPixelAt(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

class ProgressBarTest : public WizardTest::WizardFixture
{
protected:
    void TearDown() override
    {
        // The bar is built on the fixture's context, so it is released before
        // WizardFixture::TearDown runs.
        bar.reset();
        WizardFixture::TearDown();
    }

    // Runs the update timer until the fill has ended.
    void FinishFill()
    {
        // Thirty default ticks are taken as longer than scFillSeconds. Tests that call this then
        // expect the fill to sit exactly on its target.
        for (int i = 0; i < 30; ++i)
            clock->Tick();
    }

    // The status each label chose when it last painted, as one letter per milestone.
    std::string Statuses()
    {
        std::string letters;
        for (const auto& step : bar->GetFixedSteps())
        {
            // The label is painted first, because its status is the one it chose when it last
            // painted.
            Orn::Test::Render(step->label);
            // The status indexes "PIC": 0 is Pending, 1 In progress, 2 Completed. For example,
            // status 2 appends 'C'.
            letters += "PIC"[step->status];
        }
        return letters;
    }

    std::unique_ptr<WizardProgressBar> bar;
};

TEST_F(ProgressBarTest, EveryStepOfTheTableGivesItsTargetMilestoneAndStatuses)
{
    struct Case
    {
        const char* step;
        float target;
        int currentIndex;
        const char* statuses; // Pending, In progress, Completed per milestone
    };
    const Case cases[] = {
        {"Intro", 0.1f, 0, "IPPPPP"},
        {"MicSelection", 0.2666f, 1, "CIPPPP"},
        {"AudioSetup", 0.3333f, 1, "CIPPPP"},
        {"ListeningAreaSelection", 0.45f, 2, "CCIPPP"},
        {"MicPositioning", 0.5f, 2, "CCIPPP"},
        {"LevelTesting", 0.55f, 2, "CCIPPP"},
        {"ChooseAccuracy", 0.65f, 3, "CCCIPP"},
        {"RoomAnalysisLayer1", 0.7f, 3, "CCCIPP"},
        {"RoomAnalysisLayer2", 0.7f, 3, "CCCIPP"},
        {"RoomAnalysisLayer3", 0.7f, 3, "CCCIPP"},
        {"RoomAnalysis", 0.7f, 3, "CCCIPP"},
        {"RoomAnalysisEasyMode", 0.7f, 3, "CCCIPP"},
        {"Save", 0.9f, 4, "CCCCIP"},
        {"Done", 1.0f, 5, "CCCCCI"},
    };
    // The table must cover every step, so a step added to the step table fails here until it gets
    // a row.
    ASSERT_EQ(std::size(cases), Orn::Products::VOR4::Analysis::Steps::GetSteps().size());

    bar = WizardTest::MakeStandardBar(*context);
    // A fresh bar starts at target 0 and milestone 0.
    EXPECT_EQ(bar->GetTarget(), 0.0f);
    EXPECT_EQ(bar->GetCurrentIndex(), 0);
    EXPECT_EQ(Statuses(), "IPPPPP"); // before any switch only "Welcome" is reached

    for (const auto& c : cases)
    {
        // Called directly with a null first argument and the step id; ViewedStepId is not
        // involved.
        bar->CurrentStepChanged(nullptr, juce::Identifier(c.step));
        EXPECT_NEAR(bar->GetTarget(), c.target, 1e-4) << c.step;
        EXPECT_EQ(bar->GetCurrentIndex(), c.currentIndex) << c.step;
        EXPECT_EQ(Statuses(), c.statuses) << c.step; // at once, before the fill moves
        FinishFill();
        // Exact equality: once the fill has finished it lands on the target itself, not within an
        // epsilon.
        EXPECT_EQ(bar->GetDisplayedFill(), bar->GetTarget()) << c.step;
    }
}

TEST_F(ProgressBarTest, TheFillEasesToTheTargetAndAnUnknownStepCountsAsTheFirst)
{
    bar = WizardTest::MakeStandardBar(*context);
    bar->CurrentStepChanged(nullptr, juce::Identifier("Save"));
    FinishFill();
    // The move below starts from a completed fill at Save's 0.9.
    ASSERT_FLOAT_EQ(bar->GetDisplayedFill(), 0.9f);

    bar->CurrentStepChanged(nullptr, juce::Identifier("NoSuchStep"));
    // An unknown id falls back to the first milestone: index 0 and Intro's target of 0.1.
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.1f);
    EXPECT_EQ(bar->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(bar->GetDisplayedFill(), 0.9f); // nothing moves before the next tick

    // The timer interval is in milliseconds, converted here to seconds.
    const double period = context->GetMasterTimer().GetInterval() * 0.001;
    double elapsed = 0.0;
    for (int tick = 0; tick < 8; ++tick)
    {
        clock->Tick(0.05);
        // The first tick counts as one full timer period whatever the clock is given; each later
        // tick adds 0.05 s. With a 20 ms interval, for example, elapsed runs 0.02, 0.07, 0.12, and
        // so on.
        elapsed += tick == 0 ? period : 0.05;
        // t is clamped at 1, so the expected value stops at the target once scFillSeconds has
        // passed.
        const double t = std::min(elapsed / WizardProgressBar::scFillSeconds, 1.0);
        // Expected fill = start + (target − start) · ease(t), moving down from 0.9 towards 0.1.
        EXPECT_NEAR(bar->GetDisplayedFill(), 0.9 + (0.1 - 0.9) * EaseInOutQuad(t), 1e-5) << tick;
    }
    // After eight ticks the move must be over, leaving the fill exactly on the new target.
    EXPECT_FLOAT_EQ(bar->GetDisplayedFill(), 0.1f);
}

TEST_F(ProgressBarTest, ASecondSwitchMidFillStartsFromTheFillReached)
{
    bar = WizardTest::MakeStandardBar(*context);
    bar->CurrentStepChanged(nullptr, juce::Identifier("Intro"));
    FinishFill();
    bar->CurrentStepChanged(nullptr, juce::Identifier("Done"));
    clock->Tick(0.1); // the nominal first tick
    clock->Tick(0.05);
    // The fill has moved from 0.1 towards 1.0 but not yet arrived; the bounds below check it lies
    // strictly between.
    const float reached = bar->GetDisplayedFill();
    ASSERT_GT(reached, 0.1f);
    ASSERT_LT(reached, 1.0f);

    // AudioSetup's target of 0.3333 lies below the reached value, so the fill now reverses.
    bar->CurrentStepChanged(nullptr, juce::Identifier("AudioSetup"));
    // The switch itself leaves the displayed fill untouched until the next tick.
    EXPECT_EQ(bar->GetDisplayedFill(), reached);
    const double period = context->GetMasterTimer().GetInterval() * 0.001;
    clock->Tick(0.05);
    const double target = bar->GetTarget();
    // The new move restarts its timing: after its first tick elapsed is one period, and the start
    // is `reached`, not 0.1 or 1.0.
    const double eased = EaseInOutQuad(period / WizardProgressBar::scFillSeconds);
    EXPECT_NEAR(bar->GetDisplayedFill(), reached + (target - reached) * eased, 1e-5);
    FinishFill();
    EXPECT_FLOAT_EQ(bar->GetDisplayedFill(), static_cast<float>(target));
}

TEST_F(ProgressBarTest, LabelsSitBelowTheirDiscsAndFollowTheBarLength)
{
    bar = WizardTest::MakeStandardBar(*context);
    // x0 = (1140 - 668) / 2 = 236; centres 236, 369.6, 503.2, 636.8, 770.4, 904, rounded.
    const int lefts[] = {228, 362, 495, 629, 762, 896};
    const auto& steps = bar->GetFixedSteps();
    ASSERT_EQ(steps.size(), 6u);
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ(steps[i]->number, static_cast<int>(i) + 1);
        // Every label is 200 × 39 at y = 38, under its disc.
        EXPECT_EQ(steps[i]->label.getBounds(), juce::Rectangle<int>(lefts[i], 38, 200, 39)) << i;
        EXPECT_TRUE(steps[i]->label.isVisible());
        // Each label keeps a cached component image.
        EXPECT_NE(steps[i]->label.getCachedComponentImage(), nullptr) << i;
    }

    bar->SetBarLength(1000); // the labels stay until the next layout
    EXPECT_EQ(steps[5]->label.getX(), 896);
    bar->setSize(1140, 77);
    bar->resized();
    // After relayout at length 1000, x0 = (1140 − 1000)/2 = 70. The last centre is 70 + 1000 =
    // 1070, whose label starts at int(1062.83) = 1062; the first starts at int(62.83) = 62.
    EXPECT_EQ(steps[5]->label.getX(), static_cast<int>(1070 - 7.1665));
    EXPECT_EQ(steps[0]->label.getX(), static_cast<int>(70 - 7.1665));
}

TEST_F(ProgressBarTest, MilestonesAddedOutOfOrderAreSortedByPosition)
{
    // Built directly rather than through MakeStandardBar, so the bar starts with no milestones.
    bar = std::make_unique<WizardProgressBar>(*context);
    bar->setSize(WizardTest::kBarWidth, WizardTest::kBarHeight);
    bar->SetBarLength(WizardTest::kBarLength);
    // The milestones are added as numbers 3, 1, 2, with positions 1.0, 0.0 and 0.5.
    bar->AddFixedStep(3, 1.0f, "Last");
    bar->AddFixedStep(1, 0.0f, "First");
    bar->AddFixedStep(2, 0.5f, "Middle");
    std::vector<int> numbers;
    for (const auto& step : bar->GetFixedSteps())
        numbers.push_back(step->number);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3}));
    // Each milestone adds exactly one child component, its label.
    EXPECT_EQ(bar->getNumChildComponents(), 3);
}

TEST_F(ProgressBarTest, TheDoneTitleTurnsGreenOnlyWhenDoneIsViewed)
{
    bar = WizardTest::MakeStandardBar(*context);
    auto& done = bar->GetFixedSteps().back()->label;
    // The title is the label's second 13-pixel row (y 13 to 26); the status row lies beneath it at
    // y 26 to 39.
    const juce::Rectangle<int> titleRow(0, 13, 200, 13);

    // The bar's current step is Done but the viewed step is Save. The title stays white, showing
    // that the colour follows ViewedStepId rather than the bar's step.
    Root().Set(Properties::ViewedStepId, "Save");
    bar->CurrentStepChanged(nullptr, juce::Identifier("Done"));
    auto image = Orn::Test::Render(done);
    EXPECT_EQ(CountNear(image, titleRow, Palette::textGreen), 0);
    EXPECT_GT(CountNear(image, titleRow, juce::Colours::white), 10);
    EXPECT_EQ(CountNear(image, {0, 26, 200, 13}, Palette::textGreen), 0); // no status row on "Done"

    Root().Set(Properties::ViewedStepId, "Done");
    bar->CurrentStepChanged(nullptr, juce::Identifier("Done"));
    image = Orn::Test::Render(done);
    EXPECT_GT(CountNear(image, titleRow, Palette::textGreen), 10);
    EXPECT_EQ(CountNear(image, titleRow, juce::Colours::white), 0);

    // The other titles stay white.
    const auto save = Orn::Test::Render(bar->GetFixedSteps()[4]->label);
    EXPECT_EQ(CountNear(save, titleRow, Palette::textGreen), 0);
    // Save's milestone (index 4) lies before Done's, so its status row shows the green
    // "Completed".
    EXPECT_GT(CountNear(save, {0, 26, 200, 13}, Palette::textGreen), 10); // "Completed"
}

// The bar alone (no labels) painted into an image of its size.
juce::Image PaintBar(WizardProgressBar& bar)
{
    // The image starts transparent, so only painted pixels reach alpha above 200 and count as ink.
    juce::Image image(juce::Image::ARGB, bar.getWidth(), bar.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    // Only the bar's own paint() is called, so child labels are left out of the image.
    bar.paint(g);
    return image;
}

TEST_F(ProgressBarTest, MalformedListsPaintOnlyBetweenTheirMilestones)
{
    struct Case
    {
        const char* name;
        std::vector<float> positions;
        const char* step;
    };
    // `positions` are the milestones' places and `step` sets the target. For example, "ending at
    // 0.8, reached" uses Save's 0.9, which lies beyond the last milestone, so the right bound
    // below comes from the target.
    const Case cases[] = {
        {"no milestone", {}, "Save"},
        {"one milestone at 0.5", {0.5f}, "Save"},
        {"one milestone at 1.0", {1.0f}, "Done"},
        {"ending at 0.8, reached", {0.0f, 0.4f, 0.8f}, "Save"},
        {"ending at 0.8, ahead", {0.0f, 0.4f, 0.8f}, "Intro"},
        {"two equal positions", {0.0f, 0.5f, 0.5f, 1.0f}, "RoomAnalysis"},
        {"two equal positions at the end", {0.0f, 1.0f, 1.0f}, "Done"},
        {"starting above 0", {0.3f, 0.6f}, "Done"},
    };

    for (const auto& c : cases)
    {
        bar = std::make_unique<WizardProgressBar>(*context);
        bar->setSize(WizardTest::kBarWidth, WizardTest::kBarHeight);
        bar->SetBarLength(WizardTest::kBarLength);
        int number = 1;
        for (const float position : c.positions)
            bar->AddFixedStep(number++, position, "Step");
        bar->CurrentStepChanged(nullptr, juce::Identifier(c.step));
        FinishFill();

        const auto image = PaintBar(*bar);
        const auto ink = Orn::Test::InkBounds(image);
        if (c.positions.empty())
        {
            // With no milestones nothing at all is painted, even though the step sets a nonzero
            // target.
            EXPECT_TRUE(ink.isEmpty()) << c.name;
            continue;
        }
        // Discs and lines lie between the first milestone and the last one or the target (a
        // line between two equal positions runs across their disc: 20 pixels and its cap).
        const float x0 = (WizardTest::kBarWidth - WizardTest::kBarLength) * 0.5f;
        const auto x = [&](float p) { return p * WizardTest::kBarLength + x0; };
        const float left = x(c.positions.front()) - 22.0f;
        // The right bound takes whichever is further, the last milestone or the target, since the
        // fill may run past the last milestone.
        const float right = std::max(x(c.positions.back()), x(bar->GetTarget())) + 22.0f;
        EXPECT_GE(static_cast<float>(ink.getX()), left) << c.name;
        EXPECT_LE(static_cast<float>(ink.getRight()), right) << c.name;
        // All ink stays in rows 14 to 34, matching the 21-pixel disc box used in the check-mark
        // test.
        EXPECT_GE(ink.getY(), 14) << c.name;
        EXPECT_LE(ink.getBottom(), 34) << c.name;
        // Paints the labels as well for each malformed list. No expectation rests on this render.
        Orn::Test::Render(*bar); // labels too
    }
}

TEST_F(ProgressBarTest, AMissingCheckMarkLeavesTheLastDiscWithoutIt)
{
    // (904, 24) is the last disc's centre; x = 904 comes from the label-placement test. checkArea
    // is the 9 × 9 square around it.
    const juce::Point<int> checkCentre(904, 24);
    const juce::Rectangle<int> checkArea(900, 20, 9, 9);
    int withMark = 0;
    {
        bar = WizardTest::MakeStandardBar(*context);
        ASSERT_TRUE(bar->HasCheckMark());
        bar->CurrentStepChanged(nullptr, juce::Identifier("Done"));
        FinishFill();
        // A wide tolerance of 40 lets the mark's antialiased orange pixels count.
        withMark = CountNear(PaintBar(*bar), checkArea, Palette::brightOrange, 40);
        EXPECT_GT(withMark, 4);

        // Ahead, the mark is grey.
        bar->CurrentStepChanged(nullptr, juce::Identifier("Intro"));
        FinishFill();
        const auto ahead = PaintBar(*bar);
        EXPECT_EQ(CountNear(ahead, checkArea, Palette::brightOrange, 40), 0);
        EXPECT_GT(CountNear(ahead, checkArea, Palette::gray1, 6), 4);
    }

    // The SVG is hidden before the bar is built, so this bar never gets a check mark.
    RoomTest::HiddenResource hidden("SVG/DoneNoCircle.svg");
    bar = WizardTest::MakeStandardBar(*context);
    EXPECT_FALSE(bar->HasCheckMark());
    bar->CurrentStepChanged(nullptr, juce::Identifier("Done"));
    FinishFill();
    const auto image = PaintBar(*bar);
    EXPECT_EQ(CountNear(image, checkArea, Palette::brightOrange, 40), 0);
    // The centre shows only the disc's "off" colour, with nothing drawn over it.
    EXPECT_TRUE(Near(image.getPixelAt(checkCentre.x, checkCentre.y), Palette::progBarOff, 4));
    // The final disc's outline is drawn all the same.
    EXPECT_GT(CountNear(image, {894, 14, 21, 21}, Palette::mainOrange, 30), 20);
}
} // namespace
