// The lambda widget wrappers: painter selection by "PaintFunction" over the custom factory's list
// (binding, replacing, reusing an existing painter element, numbers outside the list), and the
// lambda button's own properties (defaults, connected edges, radio group value, right click).
// A test factory offers three painters per lambda type; painting is off screen.
#include "ZincLambdaTestSupport.h"

#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Wrappers/Zinc/LambdaButton.h"
#include "ZincLayout/Wrappers/Zinc/LambdaSlider.h"

#include "Widgets/DynamicSlider.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::EquippedPanel;
using Orn::Test::Render;
using Orn::Test::ScopedCustomFactory;
using Orn::Test::TestPainter;
using Orn::Test::TestPainterFactory;
using Orn::Test::TestResources;

// The test factory, also noting every modifier type it is asked for.
class RecordingPainterFactory : public TestPainterFactory
{
public:
    // Only a reference to the caller's vector is kept. In PainterChoice, asked is declared before
    // installed, so the vector is built before this factory and destroyed after it.
    explicit RecordingPainterFactory(std::vector<juce::String>& asked) : mAsked(asked) {}

    // The requested type is recorded before the call is passed on, so a type is logged even when
    // the base factory returns nothing.
    std::unique_ptr<Orn::ZincLayout::Modifiers::Base>
    CreateModifierWrapper(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager) override
    {
        mAsked.push_back(tree.getType().toString());
        return TestPainterFactory::CreateModifierWrapper(tree, manager);
    }

private:
    // Not owned; see the constructor for how long it must live.
    std::vector<juce::String>& mAsked;
};

// Whether the widget holds a paint function, whatever lambda type it is.
bool HasPaintFunction(juce::Component* widget)
{
    // Tries each of the four lambda widget types in turn. The matching type's paintFunc is tested
    // through its conversion to bool.
    if (auto* component = dynamic_cast<Orn::Zinc::LambdaComponent*>(widget))
        return static_cast<bool>(component->paintFunc);
    if (auto* button = dynamic_cast<Orn::Zinc::LambdaButton*>(widget))
        return static_cast<bool>(button->paintFunc);
    if (auto* slider = dynamic_cast<Orn::Zinc::LambdaSlider*>(widget))
        return static_cast<bool>(slider->paintFunc);
    if (auto* meter = dynamic_cast<Orn::Zinc::LambdaMeter*>(widget))
        return static_cast<bool>(meter->paintFunc);
    // Any other widget records a non-fatal failure and counts as having no paint function.
    ADD_FAILURE() << "not a lambda widget";
    return false;
}

// The names of the element's painter children, in order.
std::vector<juce::String> PainterChildren(const juce::ValueTree& element)
{
    // Children whose type does not contain "Painter" are skipped. The rest keep their order in the
    // element, which lets tests check where a new painter was appended.
    std::vector<juce::String> names;
    for (const auto& child : element)
        if (child.getType().toString().contains("Painter"))
            names.push_back(child.getType().toString());
    return names;
}

// Runs the painter-selection tests for each of the four lambda element types. A
// RecordingPainterFactory is installed as the custom factory for the whole test.
class PainterChoice : public ::testing::TestWithParam<const char*>
{
protected:
    // The ScopedCustomFactory takes the recording factory and keeps it installed while the fixture
    // lives.
    PainterChoice() : installed(std::make_unique<RecordingPainterFactory>(asked)) {}
    // Panels made by Build are owned by the test body and are gone by the time this destructor
    // runs. Every painter created during the test must therefore have been destroyed.
    ~PainterChoice() override { EXPECT_EQ(TestPainter::sLiving, 0); }

    juce::String Type() const { return GetParam(); }
    // The test factory's painter types are the element type plus "Painter" and a number.
    // PainterType(2) for ZincLambdaButton is "ZincLambdaButtonPainter2".
    juce::String PainterType(int n) const { return Type() + "Painter" + juce::String(n); }

    // Wraps a 20 x 10 element with Id "w" of the current type in a Panel. The extra attributes go
    // in its opening tag, and children are placed inside it.
    std::unique_ptr<EquippedPanel> Build(const juce::String& attributes, const juce::String& children = {})
    {
        return std::make_unique<EquippedPanel>(resources, "<Panel><" + Type() + R"( Id="w" Width="20" Height="10" )"
                                                              + attributes + ">" + children + "</" + Type()
                                                              + "></Panel>");
    }

    // Every modifier type the factory was asked for, in order.
    std::vector<juce::String> asked;
    // Installed after asked is built and removed before it is destroyed, because members are
    // destroyed in reverse order.
    ScopedCustomFactory installed;
    // Declared last, so it is destroyed first, before the factory is uninstalled.
    TestResources resources;
};

// On an element with no painter child, PaintFunction 2 creates the second painter's element and
// one painter bound to the widget. Setting 0 removes both and clears the widget's paint function.
TEST_P(PainterChoice, TwoOnABareElementBindsTheSecondPainterAndZeroRemovesIt)
{
    auto panel = Build(R"(PaintFunction="2")");
    auto tree = panel->Tree("w");
    auto* widget = panel->GetBuilder().GetWidget("w");
    ASSERT_NE(widget, nullptr);

    // Exactly one painter child, so painters 1 and 3 were not created along the way.
    EXPECT_EQ(PainterChildren(tree), std::vector<juce::String>{PainterType(2)});
    const auto painter = tree.getChildWithName(PainterType(2));
    EXPECT_EQ(painter["Colour"], juce::var("ff00ff00")); // its defaults, written into the new element
    EXPECT_EQ(painter["Marker"], juce::var(PainterType(2)));
    EXPECT_EQ(TestPainter::sLiving, 1);
    // Painting runs off screen. Pixel (5, 5) lies inside the 20 x 10 widget and shows the
    // painter's default green.
    EXPECT_EQ(Render(*widget).getPixelAt(5, 5), juce::Colour(0xff00ff00));

    // Painters read their element at each paint.
    tree.getChildWithName(PainterType(2)).setProperty("Colour", "ff102030", nullptr);
    // No rebinding took place, so the new colour shows that the painter reads its element again at
    // this paint.
    EXPECT_EQ(Render(*widget).getPixelAt(5, 5), juce::Colour(0xff102030));

    // Zero means no painter: the child element is removed, the painter is destroyed, and the
    // widget is left without a paint function.
    tree.setProperty("PaintFunction", 0, nullptr);
    EXPECT_TRUE(PainterChildren(tree).empty());
    EXPECT_EQ(TestPainter::sLiving, 0);
    EXPECT_FALSE(HasPaintFunction(widget));
}

// The element already holds a third-painter child with its own attributes. Selecting 1 leaves that
// child alone, and selecting 3 later reuses it as it is.
TEST_P(PainterChoice, OneToThreeUsesTheExistingThirdElementAsItIs)
{
    // The third painter's child carries a non-default colour and an attribute the painter does not
    // define, so any rewrite of it would show.
    auto panel = Build(R"(PaintFunction="1")", "<" + PainterType(3) + R"( Colour="ff123456" Extra="kept"/>)");
    auto tree = panel->Tree("w");
    auto* widget = panel->GetBuilder().GetWidget("w");
    ASSERT_NE(widget, nullptr);

    // The third painter's element stays, never instantiated, beside the first.
    EXPECT_EQ(PainterChildren(tree), (std::vector<juce::String>{PainterType(3), PainterType(1)}));
    // Marker is written only when a painter's defaults are written. Its absence shows that nothing
    // was created for the third element.
    EXPECT_FALSE(tree.getChildWithName(PainterType(3)).hasProperty("Marker"));
    EXPECT_EQ(TestPainter::sLiving, 1);
    // Painter 1's default colour is red, drawn with no child for it given in the markup.
    EXPECT_EQ(Render(*widget).getPixelAt(5, 5), juce::Colour(0xffff0000));

    // Selecting 3, given as text, removes painter 1's element and binds a painter to the existing
    // third element.
    tree.setProperty("PaintFunction", "3", nullptr);
    EXPECT_EQ(PainterChildren(tree), std::vector<juce::String>{PainterType(3)});
    const auto third = tree.getChildWithName(PainterType(3));
    EXPECT_EQ(third["Colour"], juce::var("ff123456"));
    EXPECT_EQ(third["Extra"], juce::var("kept"));
    // Still one living painter: painter 1 is gone and only painter 3 exists.
    EXPECT_EQ(TestPainter::sLiving, 1);
    EXPECT_EQ(Render(*widget).getPixelAt(5, 5), juce::Colour(0xff123456));
}

// Numbers that name no painter unbind the current one and create nothing. No modifier is ever
// requested with an empty type.
TEST_P(PainterChoice, NumbersOutsideTheListCreateNothing)
{
    auto panel = Build(R"(PaintFunction="1")");
    auto tree = panel->Tree("w");
    auto* widget = panel->GetBuilder().GetWidget("w");
    ASSERT_NE(widget, nullptr);

    // -1 is below the list, 4 is one past the three painters, and the two strings lie far outside
    // it, the second being the most negative 32-bit int.
    for (const juce::var number : {juce::var(-1), juce::var(4), juce::var("1000"), juce::var("-2147483648")})
    {
        // Each round starts from painter 1, so every outside number is tested as a change away
        // from a bound painter.
        tree.setProperty("PaintFunction", 1, nullptr);
        ASSERT_EQ(TestPainter::sLiving, 1);
        // Each outside number must leave no painter child, no living painter and no paint function
        // on the widget.
        tree.setProperty("PaintFunction", number, nullptr);
        EXPECT_TRUE(PainterChildren(tree).empty()) << number.toString();
        EXPECT_EQ(TestPainter::sLiving, 0) << number.toString();
        EXPECT_FALSE(HasPaintFunction(widget)) << number.toString();
    }
    // No factory was ever asked for a modifier without a type.
    for (const auto& type : asked)
        EXPECT_TRUE(type.isNotEmpty());
}

// With no custom factory there are no painters to choose from, so PaintFunction 2 binds nothing.
TEST_P(PainterChoice, WithoutACustomFactoryNothingIsSelected)
{
    // The factory is cleared before Build, so the panel is built without one from the start.
    Orn::ZincLayout::Interface::Factory::spCustomFactory.reset();
    auto panel = Build(R"(PaintFunction="2")");
    EXPECT_TRUE(PainterChildren(panel->Tree("w")).empty());
    EXPECT_FALSE(HasPaintFunction(panel->GetBuilder().GetWidget("w")));
}

// The four lambda element types, each with three test painters.
INSTANTIATE_TEST_SUITE_P(Types, PainterChoice,
                         ::testing::Values("ZincLambdaComponent", "ZincLambdaButton", "ZincLambdaSlider",
                                           "ZincLambdaMeter"));

// ---------------------------------------------------------------------------------------------
// Lambda button

class LambdaButtons : public ::testing::Test
{
protected:
    // A fresh resource folder per test, used by every panel in the test.
    TestResources resources;
};

// A bare ZincLambdaButton gets its eleven defaults written after Id in a fixed order, and the
// button reflects them.
TEST_F(LambdaButtons, DefaultsAreWrittenInOrderAndApplied)
{
    EquippedPanel panel(resources, R"(<Panel><ZincLambdaButton Id="b"/></Panel>)");
    auto tree = panel.Tree("b");
    // The loop compares by position, so this order is part of what is checked.
    const std::vector<std::pair<const char*, juce::var>> defaults{{"Id", "b"},
                                                                  {"ClickingToggleState", true},
                                                                  {"Toggled", false},
                                                                  {"EnableRightClick", false},
                                                                  {"ConnectedOnLeft", false},
                                                                  {"ConnectedOnTop", false},
                                                                  {"ConnectedOnRight", false},
                                                                  {"ConnectedOnBottom", false},
                                                                  {"RadioGroupId", 0},
                                                                  {"RadioGroupValue", 0},
                                                                  {"PaintFunction", 0}};
    // The count is asserted first so the loop never indexes past the end of defaults.
    ASSERT_EQ(tree.getNumProperties(), static_cast<int>(defaults.size()));
    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        EXPECT_EQ(tree.getPropertyName(i).toString(), defaults[static_cast<size_t>(i)].first);
        EXPECT_EQ(tree[tree.getPropertyName(i)], defaults[static_cast<size_t>(i)].second);
    }

    // Each default reaches the widget: empty name, clicks toggle the state, right clicks are off
    // and no edges are connected.
    auto* button = panel.Get<Orn::Zinc::LambdaButton>("b");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getName(), "");
    EXPECT_TRUE(button->getClickingTogglesState());
    EXPECT_FALSE(button->rightClickEnabled);
    EXPECT_EQ(button->getConnectedEdgeFlags(), 0);
}

// One row of the connected-edges table: the row's name, the attributes added to the element, and
// the edge flags expected on the button.
struct EdgesCase
{
    // Used in failure messages and as the generated test name.
    const char* name;
    // Spliced into the element's opening tag as they stand.
    const char* attributes;
    // The sum of JUCE's connected-edge flags: left 1, right 2, top 4, bottom 8.
    int flags;
};

// Found by GoogleTest through argument-dependent lookup. It prints a parameter as its row name
// rather than as raw bytes.
void PrintTo(const EdgesCase& c, std::ostream* os)
{
    *os << c.name;
}

// Reuses LambdaButtons' per-test resources and adds the table row as its parameter.
class ConnectedEdges : public LambdaButtons, public ::testing::WithParamInterface<EdgesCase>
{
};

// The flags are the sum of the four ConnectedOn attributes. Changing one attribute later makes the
// button read all four again.
TEST_P(ConnectedEdges, AddUpFromAllFour)
{
    EquippedPanel panel(resources,
                        R"(<Panel><ZincLambdaButton Id="b" )" + juce::String(GetParam().attributes) + "/></Panel>");
    auto* button = panel.Get<Orn::Zinc::LambdaButton>("b");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getConnectedEdgeFlags(), GetParam().flags);

    // A later change of one reads all four again.
    auto tree = panel.Tree("b");
    // Reads the current left value so the test can flip it either way, whichever row is running.
    const bool left = Orn::ZincLayout::Values::ToBool(tree["ConnectedOnLeft"]);
    tree.setProperty("ConnectedOnLeft", !left, nullptr);
    // Left is the flag 1, so turning it off subtracts 1 and turning it on adds 1. AllFour goes 15
    // to 14, and None goes 0 to 1.
    EXPECT_EQ(button->getConnectedEdgeFlags(), left ? GetParam().flags - 1 : GetParam().flags + 1);
}

// TopAndBottom is 4 + 8 = 12 and AllFour is 1 + 2 + 4 + 8 = 15. The rows also show that "1",
// "true" and "yes" all count as true.
INSTANTIATE_TEST_SUITE_P(
    Table, ConnectedEdges,
    ::testing::Values(EdgesCase{"None", "", 0}, EdgesCase{"Left", R"(ConnectedOnLeft="1")", 1},
                      EdgesCase{"Right", R"(ConnectedOnRight="true")", 2},
                      EdgesCase{"TopAndBottom", R"(ConnectedOnTop="1" ConnectedOnBottom="yes")", 12},
                      EdgesCase{"AllFour",
                                R"(ConnectedOnLeft="1" ConnectedOnTop="1" ConnectedOnRight="1" ConnectedOnBottom="1")",
                                15}),
    [](const ::testing::TestParamInfo<EdgesCase>& info) { return std::string(info.param.name); });

// RadioGroupValue is stored on the button as the int property "Value", and it never changes the
// toggle state, whether set at build time or later.
TEST_F(LambdaButtons, RadioGroupValueIsStoredWithoutToggling)
{
    EquippedPanel panel(resources, R"(<Panel><ZincLambdaButton Id="b" RadioGroupId="3" RadioGroupValue="5"/>
        <ZincLambdaButton Id="on" Toggled="1" RadioGroupValue="7"/></Panel>)");
    auto* button = panel.Get<Orn::Zinc::LambdaButton>("b");
    auto* on = panel.Get<Orn::Zinc::LambdaButton>("on");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(on, nullptr);
    // The attribute arrives as text in the markup, but the stored property must be an int.
    EXPECT_EQ(button->getProperties()["Value"], juce::var(5));
    EXPECT_TRUE(button->getProperties()["Value"].isInt());
    EXPECT_EQ(button->getRadioGroupId(), 3);
    // Having a radio group and a value does not toggle the button on.
    EXPECT_FALSE(button->getToggleState());
    EXPECT_TRUE(on->getToggleState());

    // A later value change on a toggled button replaces the stored value and leaves the button
    // toggled.
    panel.Tree("on").setProperty("RadioGroupValue", "9", nullptr);
    EXPECT_EQ(on->getProperties()["Value"], juce::var(9));
    EXPECT_TRUE(on->getToggleState());
}

// Right presses are ignored until EnableRightClick is set. When ClickingToggleState is off, a
// click still fires onClick but leaves the toggle state alone.
TEST_F(LambdaButtons, RightPressesAreIgnoredUnlessEnabled)
{
    EquippedPanel panel(resources,
                        R"(<Panel><ZincLambdaButton Id="b" X="0" Y="0" Width="40" Height="20" Visible="1"/></Panel>)");
    auto* button = panel.Get<Orn::Zinc::LambdaButton>("b");
    ASSERT_NE(button, nullptr);
    // Counts onClick calls, so each ignored or accepted press can be checked.
    int clicks = 0;
    button->onClick = [&] { ++clicks; };

    // With right click off by default, a right press neither calls onClick nor toggles.
    Orn::Test::Click(*button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->getToggleState());

    Orn::Test::Click(*button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(button->getToggleState());

    // After EnableRightClick is set, a right press counts as a click and toggles the button back
    // off.
    panel.Tree("b").setProperty("EnableRightClick", "1", nullptr);
    Orn::Test::Click(*button, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(button->getToggleState());

    // Toggling on click is switched off, and the state is set on through the element, so the next
    // click fires without changing it.
    panel.Tree("b").setProperty("ClickingToggleState", "0", nullptr);
    panel.Tree("b").setProperty("Toggled", true, nullptr);
    Orn::Test::Click(*button, juce::ModifierKeys::leftButtonModifier);
    EXPECT_EQ(clicks, 3);
    EXPECT_TRUE(button->getToggleState());
}

// A ZincLambdaSlider starts with a 0 to 1 continuous range, takes EnableRightClick from its
// element and gets a dynamic slider modifier. A bare ZincLambdaMeter gets PaintFunction 0 written.
TEST_F(LambdaButtons, TheLambdaSliderAndMeterStartAsSpecified)
{
    EquippedPanel panel(resources, R"(<Panel><ZincLambdaSlider Id="s" EnableRightClick="1"/><ZincLambdaMeter Id="m"/>
        </Panel>)");
    // The lambda slider's widget is wrapped in DynamicSlider, so it is looked up under that type.
    auto* slider = panel.Get<Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>>("s");
    auto* meter = panel.Get<Orn::Zinc::LambdaMeter>("m");
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(slider->getName(), "");
    // Minimum 0, maximum 1 and interval 0, which in JUCE means no snapping to steps.
    EXPECT_EQ(slider->getMinimum(), 0.0);
    EXPECT_EQ(slider->getMaximum(), 1.0);
    EXPECT_EQ(slider->getInterval(), 0.0);
    EXPECT_TRUE(slider->rightClickEnabled);
    // The dynamic slider modifier is present as a child element of "s".
    EXPECT_TRUE(panel.ModifierTree("s", "ZincDynamicSlider").isValid());
    EXPECT_EQ(meter->getName(), "");
    // PaintFunction 0 is written, so a bare meter starts with no painter selected.
    EXPECT_EQ(panel.Tree("m")["PaintFunction"], juce::var(0));
}
} // namespace
