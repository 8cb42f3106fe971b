// The knob, slider and rotatable-knob wrappers: their fixed modifiers and defaults, orientation,
// stop at the ends, click-to-step, attaching and detaching with the floating label, and the
// rotatable knob's film strip (frame names, dropped middle parts, the frame range alone, names
// that load nothing). Frames are "@3x" PNGs in a temporary resource folder.
#include "ZincLambdaTestSupport.h"

#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Wrappers/Zinc/Knob.h"
#include "ZincLayout/Wrappers/Zinc/RotatableKnob.h"
#include "ZincLayout/Wrappers/Zinc/Slider.h"

#include "Widgets/DynamicSlider.h"
#include "Widgets/RotatableKnob.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::EquippedPanel;
using Orn::Test::SolidPng;
using Orn::Test::TestResources;
using Orn::ZincLayout::Interface::Factory;
using KnobWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::Knob>;
using SliderWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::Slider>;

// Fixture for the knob and slider tests: each test gets a fresh TestResources, and every
// EquippedPanel in the test is built against it.
class KnobsAndSliders : public ::testing::Test
{
protected:
    TestResources resources;
};

// A bare ZincKnob gets two modifier children, the look-and-feel first and then the dynamic slider.
// Its defaults are written after Id in one fixed order, and the widget then reflects them.
TEST_F(KnobsAndSliders, TheKnobHasItsModifiersAndDefaults)
{
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k"/></Panel>)");
    auto tree = panel.Tree("k");
    ASSERT_EQ(tree.getNumChildren(), 2);
    EXPECT_EQ(tree.getChild(0).getType().toString(), "ZincKnobLookAndFeel");
    EXPECT_EQ(tree.getChild(1).getType().toString(), "ZincDynamicSlider");
    // The loop compares property i with entry i, so the order here is part of the check. A
    // missing, extra or reordered default fails the test.
    const std::vector<std::pair<const char*, juce::var>> defaults{
        {"Id", "k"},         {"StepType", 1},          {"EnableRightClick", false},
        {"StopAtEnd", true}, {"DragSensitivity", 250}, {"ClickToStep", false}};
    // The count is asserted first so the loop below never indexes past the end of defaults.
    ASSERT_EQ(tree.getNumProperties(), static_cast<int>(defaults.size()));
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(i).toString(), defaults[static_cast<size_t>(i)].first);
        EXPECT_EQ(tree[tree.getPropertyName(i)], defaults[static_cast<size_t>(i)].second);
    }

    // ASSERT rather than EXPECT: if no widget of this type sits under "k", the test stops before
    // the pointer is dereferenced.
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    // The component's name stays empty even though the element's Id is "k".
    EXPECT_EQ(knob->getName(), "");
    EXPECT_TRUE(knob->getViewportIgnoreDragFlag());
    EXPECT_TRUE(knob->getRotaryParameters().stopAtEnd);
    EXPECT_EQ(knob->getMouseDragSensitivity(), 250);
    // The value is given as text, and it still reaches the live widget as the number 120. A later
    // change to the element is applied without rebuilding the panel.
    panel.Tree("k").setProperty("DragSensitivity", "120", nullptr);
    EXPECT_EQ(knob->getMouseDragSensitivity(), 120);
    panel.Tree("k").setProperty("DragSensitivity", "0", nullptr); // JUCE wants at least 1
    // Zero is written to the element but reads back as 1 from the widget, so the knob never ends
    // up with a drag sensitivity of zero.
    EXPECT_EQ(knob->getMouseDragSensitivity(), 1);
}

// A bare ZincSlider gets the same two-child layout as the knob, under its own look-and-feel type,
// plus its own style, step and click defaults.
TEST_F(KnobsAndSliders, TheSliderHasItsModifiersAfterItsDefaults)
{
    EquippedPanel panel(resources, R"(<Panel><ZincSlider Id="s"/></Panel>)");
    auto tree = panel.Tree("s");
    ASSERT_EQ(tree.getNumChildren(), 2);
    EXPECT_EQ(tree.getChild(0).getType().toString(), "ZincSliderLookAndFeel");
    EXPECT_EQ(tree.getChild(1).getType().toString(), "ZincDynamicSlider");
    EXPECT_EQ(tree["SliderStyle"], juce::var(0));
    EXPECT_EQ(tree["ClickToStep"], juce::var(false));
    EXPECT_EQ(tree["StepType"], juce::var(1));
    auto* slider = panel.Get<SliderWidget>("s");
    ASSERT_NE(slider, nullptr);
    EXPECT_TRUE(slider->getViewportIgnoreDragFlag());
}

// Only the value 1 selects horizontal, whether it is the int 1 or the text "1". The values 0 and
// 2, the negative -1 and the unparsable "abc" all fall back to vertical. Each row is streamed into
// the failure message so the failing style is named.
TEST_F(KnobsAndSliders, SliderStyleOneIsHorizontalEverythingElseVertical)
{
    EquippedPanel panel(resources, R"(<Panel><ZincSlider Id="s"/></Panel>)");
    auto* slider = panel.Get<SliderWidget>("s");
    ASSERT_NE(slider, nullptr);
    auto tree = panel.Tree("s");
    for (const auto& [style, expected] :
         std::vector<std::pair<juce::var, juce::Slider::SliderStyle>>{{0, juce::Slider::LinearVertical},
                                                                      {1, juce::Slider::LinearHorizontal},
                                                                      {2, juce::Slider::LinearVertical},
                                                                      {"1", juce::Slider::LinearHorizontal},
                                                                      {-1, juce::Slider::LinearVertical},
                                                                      {"abc", juce::Slider::LinearVertical}})
    {
        tree.setProperty("SliderStyle", style, nullptr);
        EXPECT_EQ(slider->getSliderStyle(), expected) << style.toString();
    }
}

// Switching StopAtEnd must change only that flag and keep the angles already on the knob, not
// reset them to defaults.
TEST_F(KnobsAndSliders, StopAtEndKeepsTheAngles)
{
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k"/></Panel>)");
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    // The angles are set on the widget directly, not through the element, so the assertions below
    // show that the wrapper reads the current angles back when it reapplies the flag.
    knob->setRotaryParameters(1.25f, 5.5f, true);

    panel.Tree("k").setProperty("StopAtEnd", "false", nullptr);
    const auto rotary = knob->getRotaryParameters();
    EXPECT_FLOAT_EQ(rotary.startAngleRadians, 1.25f);
    EXPECT_FLOAT_EQ(rotary.endAngleRadians, 5.5f);
    EXPECT_FALSE(rotary.stopAtEnd);
}

// With ClickToStep on, each left click moves one interval, and stepping past either end wraps to
// the other end. StepType picks the direction: the default 1 steps up and 0 steps down.
TEST_F(KnobsAndSliders, ClickToStepWrapsAtTheEnds)
{
    // Both elements are given a size and made visible so that the simulated clicks reach them.
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k" Width="40" Height="40" Visible="1" ClickToStep="1"/>
        <ZincSlider Id="s" Width="30" Height="100" Visible="1" ClickToStep="1" StepType="0"/></Panel>)");
    auto* knob = panel.Get<KnobWidget>("k");
    auto* slider = panel.Get<SliderWidget>("s");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(slider, nullptr);

    // Range 0 to 10 with interval 1, starting at the maximum. The first click wraps 10 up to the
    // minimum 0, and the second click then steps normally from 0 to 1.
    knob->setRange(0.0, 10.0, 1.0);
    knob->setValue(10.0, juce::dontSendNotification);
    Orn::Test::Click(*knob, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(knob->getValue(), 0.0);
    Orn::Test::Click(*knob, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(knob->getValue(), 1.0);

    // Step type false: down, from the minimum to the maximum.
    slider->setRange(0.0, 4.0, 2.0);
    // StepType 0 steps down. From the minimum 0, a step of 2 would reach -2, so the value wraps to
    // the maximum 4.
    slider->setValue(0.0, juce::dontSendNotification);
    Orn::Test::Click(*slider, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(slider->getValue(), 4.0);

    // Switched off: a click leaves the value.
    panel.Tree("k").setProperty("ClickToStep", false, nullptr);
    // ClickToStep was switched off on the live element, so this click must leave the 1.0 reached
    // above.
    Orn::Test::Click(*knob, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(knob->getValue(), 1.0);
}

// Attaching with and without the label, and detaching, for the three dynamic sliders.
class DynamicAttachment : public ::testing::TestWithParam<const char*>
{
};

// Runs for each dynamic slider type, with the floating label shown and then hidden. The wrapper is
// made straight from a tree by the factory and attached into a host that already holds one child.
// That child shows where the new components are inserted and that detaching removes only what the
// wrapper added.
TEST_P(DynamicAttachment, TheLabelGoesWithTheSliderUnlessHidden)
{
    for (const bool labelShown : {true, false})
    {
        // The string builds, for example, <ZincKnob Width="40" Height="40"
        // Visible="1"><ZincDynamicSlider LabelText="Name" LabelIsVisible="1"/></ZincKnob>, with
        // the label flag switching between 1 and 0.
        auto tree = Orn::Test::Panel(
            "<" + juce::String(GetParam())
            + R"( Width="40" Height="40" Visible="1"><ZincDynamicSlider LabelText="Name" LabelIsVisible=")"
            + (labelShown ? "1" : "0") + R"("/></)" + GetParam() + ">");
        // No resource manager is passed. These elements name no images, so none is needed.
        auto wrapper = Factory::CreateWrapper(tree, nullptr);
        ASSERT_NE(wrapper, nullptr);
        juce::Component host;
        host.addAndMakeVisible(new juce::Component()); // something already there
        // juce::Component does not own its children, so this unique_ptr owns the placeholder and
        // deletes it at the end of each pass.
        std::unique_ptr<juce::Component> existing(host.getChildComponent(0));

        // Attaching at index 1 puts the new components after the placeholder at index 0.
        wrapper->AttachTo(&host, 1);
        auto* widget = wrapper->GetWidget();
        EXPECT_EQ(widget->getParentComponent(), &host);
        EXPECT_TRUE(widget->isVisible());
        // The placeholder plus the slider makes 2. When the label is shown, the label adds a
        // third.
        EXPECT_EQ(host.getNumChildComponents(), labelShown ? 3 : 2) << GetParam();
        if (labelShown)
        {
            // Directly behind its slider.
            EXPECT_EQ(host.getIndexOfChildComponent(widget), 2);
            // The label takes index 1, between the placeholder and the slider.
            EXPECT_NE(dynamic_cast<Orn::Zinc::DynamicLabel*>(host.getChildComponent(1)), nullptr);
        }

        // Detaching must remove both the slider and its label. Only the placeholder stays, and the
        // slider is left without a parent.
        wrapper->DetachFrom(&host);
        EXPECT_EQ(host.getNumChildComponents(), 1) << GetParam();
        EXPECT_EQ(widget->getParentComponent(), nullptr);
        // The placeholder is removed before the unique_ptr deletes it, so the host is never left
        // holding a deleted child.
        host.removeAllChildren();
    }
}

// The three element types whose widget is a dynamic slider with a floating label.
INSTANTIATE_TEST_SUITE_P(Types, DynamicAttachment, ::testing::Values("ZincKnob", "ZincSlider", "ZincLambdaSlider"));

// Without a Visible attribute the knob is attached hidden. Its label stays hidden with it and
// becomes visible when the element's Visible changes to 1.
TEST_F(KnobsAndSliders, AHiddenElementIsAttachedHidden)
{
    EquippedPanel panel(resources, R"(<Panel><ZincKnob Id="k" Width="40" Height="40"/></Panel>)");
    auto* knob = panel.Get<KnobWidget>("k");
    ASSERT_NE(knob, nullptr);
    EXPECT_FALSE(knob->isVisible());
    EXPECT_FALSE(knob->labelHandler.GetDynamicLabel().isVisible()); // it follows its slider
    // A later change of Visible on the element shows the knob and its label together.
    panel.Tree("k").setProperty("Visible", 1, nullptr);
    EXPECT_TRUE(knob->isVisible());
    EXPECT_TRUE(knob->labelHandler.GetDynamicLabel().isVisible());
}

// ---------------------------------------------------------------------------------------------
// Rotatable knob

class RotatableKnobs : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        sResources = new TestResources();
        for (int i = 0; i < 64; ++i)
            sResources->AddPng(juce::String::formatted("Rotary/Knob_%04d@3x.png", i),
                               SolidPng(3, 3, juce::Colour(static_cast<juce::uint8>(3 * i), 10, 20)));
    }
    // Runs after the last test of the suite and frees the shared folder.
    static void TearDownTestSuite()
    {
        delete sResources;
        sResources = nullptr;
    }

    // The frame numbers the knob holds, read back from the frames' colours (-1 for null).
    static std::vector<int> Frames(const Orn::Zinc::RotatableKnob& knob)
    {
        std::vector<int> numbers;
        // Pixel (1, 1) is the centre of a 3 x 3 frame. Its red value divided by 3 gives back the
        // frame number, so red 21 reads as frame 7.
        for (const auto& frame : knob.GetFrames())
            numbers.push_back(frame.isValid() ? frame.getPixelAt(1, 1).getRed() / 3 : -1);
        return numbers;
    }

    // Returns 0 to count - 1, the frame numbers the knob should hold when it has loaded frames
    // 0000 up to count - 1 in order.
    static std::vector<int> Range(int count)
    {
        std::vector<int> numbers;
        for (int i = 0; i < count; ++i)
            numbers.push_back(i);
        return numbers;
    }

    // Shared by every test in the suite. It is created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static TestResources* sResources;
};

// Stays null until SetUpTestSuite runs.
TestResources* RotatableKnobs::sResources = nullptr;

// With the folder "Rotary" and the name "Knob_0000", the knob loads all 64 frames in order. The
// prefix before the underscore is kept, and the number is written at the width of "0000".
TEST_F(RotatableKnobs, FramesAreNamedByPrefixAndNumberWidth)
{
    EquippedPanel panel(*sResources, R"(<Panel><ZincRotatableKnob Id="r" NumFrames="64" FilmStripPath="Rotary"
        FilmStripFileName="Knob_0000"/></Panel>)");
    auto* knob = panel.Get<Orn::Zinc::RotatableKnob>("r");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(Frames(*knob), Range(64));

    // Two underscores: the middle part is dropped.
    auto tree = panel.Tree("r");
    // NumFrames is changed first. Changing the count alone loads nothing, so the reload comes from
    // the file name change below.
    tree.setProperty("NumFrames", 3, nullptr);
    tree.setProperty("FilmStripFileName", "Knob_middle_0000", nullptr);
    // "Knob_middle_0000" still finds Knob_0000 to Knob_0002, so the middle part is dropped rather
    // than searched for.
    EXPECT_EQ(Frames(*knob), Range(3));
}

TEST_F(RotatableKnobs, TheRangeAloneLoadsNothingAndEmptyNamesKeepTheFrames)
{
    // The folder is given with a trailing slash, and the eight frames still load.
    EquippedPanel panel(*sResources, R"(<Panel><ZincRotatableKnob Id="r" NumFrames="8" FilmStripPath="Rotary/"
        FilmStripFileName="Knob_0000"/></Panel>)");
    auto* knob = panel.Get<Orn::Zinc::RotatableKnob>("r");
    ASSERT_NE(knob, nullptr);
    ASSERT_EQ(Frames(*knob), Range(8));

    auto tree = panel.Tree("r");
    // The range alone triggers no reload: the knob keeps the eight frames it already holds.
    tree.setProperty("NumFrames", 2, nullptr);
    EXPECT_EQ(Frames(*knob), Range(8));
    tree.setProperty("FilmStripPath", "", nullptr); // no folder: nothing loaded
    EXPECT_EQ(Frames(*knob), Range(8));
    tree.setProperty("FilmStripPath", "Rotary", nullptr); // a full name again: the new range
    EXPECT_EQ(Frames(*knob), Range(2));
    // An empty file name loads nothing, so the two frames from the last full load stay.
    tree.setProperty("FilmStripFileName", "", nullptr);
    EXPECT_EQ(Frames(*knob), Range(2));
    tree.setProperty("FilmStripFileName", "Knob0000", nullptr); // no "_"
    EXPECT_EQ(Frames(*knob), Range(2));
}

// A bare ZincRotatableKnob has its defaults written into the element and applied. With NumFrames 0
// it holds no frames at all.
TEST_F(RotatableKnobs, DefaultsAreWrittenAndApplied)
{
    EquippedPanel panel(*sResources, R"(<Panel><ZincRotatableKnob Id="r" Width="30" Height="30"/></Panel>)");
    auto tree = panel.Tree("r");
    EXPECT_EQ(tree["EnableRightClick"], juce::var(false));
    EXPECT_EQ(tree["VerticalRangeEnd"], juce::var(1));
    // The value must be stored as an int, not merely be equal to 1.
    EXPECT_TRUE(tree["VerticalRangeEnd"].isInt());
    EXPECT_EQ(tree["StartAngle"], juce::var(-0.1));
    EXPECT_EQ(tree["EndAngle"], juce::var(0.1));
    EXPECT_EQ(tree["DragSensitivity"], juce::var(100));
    EXPECT_EQ(tree["Velocity"], juce::var(5));
    EXPECT_EQ(tree["NumFrames"], juce::var(0));
    auto* knob = panel.Get<Orn::Zinc::RotatableKnob>("r");
    ASSERT_NE(knob, nullptr);
    EXPECT_TRUE(knob->GetFrames().empty());

    // Angles follow the element; at the middle of the horizontal range the knob is half-way.
    tree.setProperty("StartAngle", "-1", nullptr);
    tree.setProperty("EndAngle", "1", nullptr);
    // Start -1 and end 1 put the half-way angle at 0, where the knob's starting value sits.
    EXPECT_NEAR(knob->GetCurrentAngle(), 0.0f, 1e-6f);
    tree.setProperty("HorizontalRangeStart", "0.5", nullptr);
    // Once HorizontalRangeStart is 0.5, the knob's value lies at the start of the range, so its
    // angle is the start angle, -1.
    EXPECT_NEAR(knob->GetCurrentAngle(), -1.0f, 1e-6f);
}
} // namespace
