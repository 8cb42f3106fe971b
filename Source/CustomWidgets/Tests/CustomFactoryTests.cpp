// The product's custom factory: the type table (each painter's place in its element's list and
// the class "PaintFunction" creates through the lambda wrappers), categories, the LED meter's
// element, the editor table over every row, and SetupCustomWidgets keeping the first factory,
// also when called from another thread while panels are built.
#include "CustomWidgets/LookAndFeel/VOR4_IB_ActivityIndicator.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_LedMeterWrapper.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/Choice.h"
#include "ZincLayout/PropertyComponents/ColorPicker.h"
#include "ZincLayout/PropertyComponents/String.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::ZincLayout::Interface::Builder;
using Orn::ZincLayout::Interface::Factory;
namespace Rows = Orn::ZincLayout::PropertyComponents;
using Editor = MyCustomFactory::Editor;

// Installs the product's factory for one test and empties the hook afterwards.
class CustomFactory : public ::testing::Test
{
protected:
    // Empties the hook before installing, so each test gets a fresh factory even if an earlier
    // test left one behind.
    CustomFactory()
    {
        Factory::spCustomFactory.reset();
        SetupCustomWidgets();
    }
    // Empties the hook again so no later test starts with this test's factory.
    ~CustomFactory() override { Factory::spCustomFactory.reset(); }

    // dynamic_cast to a reference throws std::bad_cast if the hook holds some other factory.
    MyCustomFactory& Get() { return dynamic_cast<MyCustomFactory&>(*Factory::spCustomFactory); }
};

// One painter type: its element, its 1-based place in that element's modifier list (the number
// PaintFunction takes) and the class created for it.
struct TypeRow
{
    const char* type;
    const char* element;
    int position;
    const std::type_info& created;
};

// Built once; within each element the rows are in position order, which the list test compares
// against. The older product knob's type creates the current product class.
const std::vector<TypeRow>& TypeTable()
{
    static const std::vector<TypeRow> rows = {
        {"LambdaButtonGlowPainter", "ZincLambdaButton", 1, typeid(LambdaButtonGlowPainterModifier)},
        {"LambdaButtonArrowVOR4", "ZincLambdaButton", 2, typeid(LambdaButtonArrowModifierVOR4)},
        {"LambdaButtonNextBackVOR4", "ZincLambdaButton", 3, typeid(LambdaButtonNextBackModifierVOR4)},
        {"LambdaImageButtonVOR4", "ZincLambdaButton", 4, typeid(LambdaImageButtonModifierVOR4)},
        {"LambdaButton", "ZincLambdaButton", 5, typeid(LambdaButtonModifier)},
        {"LambdaTopButton", "ZincLambdaButton", 6, typeid(LambdaTopButtonModifier)},
        {"LambdaButtonTextPainter", "ZincLambdaButton", 7, typeid(LambdaButtonTextPainterModifier)},
        {"LambdaComponentPainter", "ZincLambdaComponent", 1, typeid(LambdaComponentPainterModifier)},
        {"LambdaComponentSvg", "ZincLambdaComponent", 2, typeid(LambdaComponentSvgModifier)},
        {"LambdaComponentActivityIndicator", "ZincLambdaComponent", 3,
         typeid(LambdaComponentActivityIndicatorModifier)},
        {"LambdaSliderPainter", "ZincLambdaSlider", 1, typeid(LambdaSliderPainterModifier)},
        {"LambdaSliderPainterVOR3", "ZincLambdaSlider", 2, typeid(LambdaSliderPainterModifierVOR4)},
        {"LambdaSliderPainterVOR4", "ZincLambdaSlider", 3, typeid(LambdaSliderPainterModifierVOR4)},
        {"LambdaSliderPainterVOR4Studio", "ZincLambdaSlider", 4, typeid(LambdaSliderPainterModifierVOR4Studio)},
        {"LambdaMeter", "ZincLambdaMeter", 1, typeid(LambdaMeterModifire)},
        {"LambdaMeterImage", "ZincLambdaMeter", 2, typeid(LambdaImageMeterModifire)},
        {"LambdaMeterDynamicRange", "ZincLambdaMeter", 3, typeid(LambdaDynamicRangeMeterModifire)},
        {"LambdaMeterVerticalPainter", "ZincLambdaMeter", 4, typeid(LambdaMeterVerticalModifier)},
    };
    return rows;
}

// The wrapper's modifiers that are painters of the type table.
std::vector<Orn::ZincLayout::Modifiers::Base*> Painters(Orn::ZincLayout::Wrappers::Base& wrapper)
{
    // Each modifier is matched against every row by its tree type; as the table's types differ, a
    // modifier is added at most once, and modifiers of other types are skipped.
    std::vector<Orn::ZincLayout::Modifiers::Base*> painters;
    for (const auto& modifier : wrapper.GetModifiers())
        for (const auto& row : TypeTable())
            if (modifier->GetTree().hasType(row.type))
                painters.push_back(modifier.get());
    return painters;
}

TEST_F(CustomFactory, PaintFunctionNOnItsLambdaElementCreatesTheClassOfTheTypeTable)
{
    // For each row a bare element with PaintFunction set to the row's position must give a wrapper
    // holding exactly that painter.
    for (const auto& row : TypeTable())
    {
        SCOPED_TRACE(row.type);
        juce::ValueTree element(row.element);
        element.setProperty("PaintFunction", row.position, nullptr);
        auto wrapper = Factory::CreateWrapper(element, nullptr);
        ASSERT_NE(wrapper, nullptr);
        // Besides a wrapper's fixed modifiers (the lambda slider's floating label), one painter.
        const auto painters = Painters(*wrapper);
        ASSERT_EQ(painters.size(), 1u);
        EXPECT_EQ(typeid(*painters[0]), row.created);
        // The painter's tree is the element's child of the row's type, so creating the wrapper
        // adds that child to the element.
        EXPECT_EQ(element.getChildWithName(row.type), painters[0]->GetTree());

        // The factory alone: the element's list names the type at that place.
        const auto list = Get().GetAvailableModifiersForWrapper(element);
        ASSERT_GE(list.size(), row.position);
        EXPECT_EQ(list[row.position - 1].toString(), row.type);
        // A tree of the type alone, without an element, creates the same class directly.
        juce::ValueTree painter(row.type);
        auto direct = Get().CreateModifierWrapper(painter, nullptr);
        ASSERT_NE(direct, nullptr);
        EXPECT_EQ(typeid(*direct), row.created);
    }
}

TEST_F(CustomFactory, ModifierListsPerElementTypeInPositionOrder)
{
    for (const char* element : {"ZincLambdaButton", "ZincLambdaComponent", "ZincLambdaSlider", "ZincLambdaMeter"})
    {
        SCOPED_TRACE(element);
        juce::StringArray expected;
        for (const auto& row : TypeTable())
            if (juce::String(row.element) == element)
                expected.add(row.type);
        juce::ValueTree tree(element);
        juce::StringArray listed;
        // Through the engine's Factory call, each element's listed types must equal the table's
        // rows for it, in order.
        for (const auto& type : Factory::GetAvailableModifiersForWrapper(tree))
            listed.add(type.toString());
        EXPECT_EQ(listed, expected);
    }
    // Names match exactly: a lower-case element name, other widgets' names and a painter type all
    // give empty lists.
    for (const char* other : {"ZincKnob", "LedMeter", "Label", "zinclambdabutton", "LambdaButton"})
    {
        juce::ValueTree tree(other);
        EXPECT_TRUE(Get().GetAvailableModifiersForWrapper(tree).isEmpty()) << other;
    }
    // A default-constructed tree is invalid and also gets an empty list.
    juce::ValueTree invalid;
    EXPECT_TRUE(Get().GetAvailableModifiersForWrapper(invalid).isEmpty());

    // A number past the list binds nothing; 0 binds nothing.
    for (int number : {0, 5, -1})
    {
        // The slider list has 4 entries, so 5 is past its end, while 0 and −1 fall before position
        // 1; each still yields a wrapper, only without a painter.
        juce::ValueTree element("ZincLambdaSlider");
        element.setProperty("PaintFunction", number, nullptr);
        auto wrapper = Factory::CreateWrapper(element, nullptr);
        ASSERT_NE(wrapper, nullptr);
        EXPECT_TRUE(Painters(*wrapper).empty()) << number;
    }
}

TEST_F(CustomFactory, CategoriesWidgetTypesAndTheLedMeterElement)
{
    auto& factory = Get();
    // One category, matched case-sensitively, since "vor studio" gets nothing.
    ASSERT_EQ(factory.GetAvailableCategories().size(), 1);
    EXPECT_EQ(factory.GetAvailableCategories()[0].toString(), "VOR STUDIO");
    ASSERT_EQ(factory.GetAvailableWrappers("VOR STUDIO").size(), 1);
    EXPECT_EQ(factory.GetAvailableWrappers("VOR STUDIO")[0].toString(), "LedMeter");
    EXPECT_TRUE(factory.GetAvailableWrappers("Zinc").isEmpty());
    EXPECT_TRUE(factory.GetAvailableWrappers("vor studio").isEmpty());

    juce::ValueTree meter("LedMeter");
    // Creating the wrapper fills the bare tree; the test expects 11 properties afterwards.
    auto wrapper = factory.CreateWrapper(meter, nullptr);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(dynamic_cast<LedMeterWrapper*>(wrapper.get()), nullptr);
    EXPECT_EQ(meter.getNumProperties(), 11);

    // Only "LedMeter", exactly, is the factory's; painter types are no widgets, and a built-in
    // name is left to the engine.
    for (const char* other : {"ledmeter", "LEDMETER", "LedMeterPeak", "LambdaMeter", "Label", "ZincLambdaButton"})
    {
        // Each of these names must give no wrapper from this factory.
        juce::ValueTree tree(other);
        EXPECT_EQ(factory.CreateWrapper(tree, nullptr), nullptr) << other;
    }
    // Modifier creation refuses widget names, a lower-case painter type and unknown names.
    for (const char* other : {"LedMeter", "lambdaMeter", "ZincKnobLookAndFeel", "Unknown"})
    {
        juce::ValueTree tree(other);
        EXPECT_EQ(factory.CreateModifierWrapper(tree, nullptr), nullptr) << other;
    }

    // Through the engine: a panel with an LED meter and a built-in label.
    juce::Component host;
    auto panel = juce::ValueTree::fromXml(R"(<Panel Width="100" Height="50">
        <LedMeter Id="meter" X="1" Y="2" Width="30" Height="10" Visible="1" Mode="3"/>
        <Label Id="label" Width="20" Height="10" Visible="1"/></Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();
    auto* led = dynamic_cast<Orn::Products::VOR4::Common::Components::LedMeter*>(builder.GetWidget("meter"));
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(static_cast<int>(led->GetMode()), 3);
    EXPECT_EQ(led->getBounds(), juce::Rectangle<int>(1, 2, 30, 10));
    EXPECT_NE(dynamic_cast<juce::Label*>(builder.GetWidget("label")), nullptr);
}

// What every editor-table row gives: its colour, check-box and text names, and any other name.
struct EditorTableRow
{
    const char* type;
    std::vector<const char*> colours;
    std::vector<const char*> checkboxes;
    std::vector<const char*> texts;
    // The editor a name gets when it is in none of the three lists: Text for the gradient painter,
    // None for the SVG painter.
    Editor others;
};

// The last three rows are no painter types (a widget, another widget's name, a lower-case painter
// type) and give no editor for any name.
const std::vector<EditorTableRow>& EditorTable()
{
    static const std::vector<EditorTableRow> rows = {
        {"LambdaButtonGlowPainter", {"GlowColor"}, {}, {"Text"}, Editor::None},
        {"LambdaButtonArrowVOR4",
         {},
         {},
         {"Text", "Font", "FontSize", "ArrowX", "ArrowY", "ArrowWidth", "ArrowHeight"},
         Editor::None},
        {"LambdaButtonNextBackVOR4",
         {},
         {"LeftArrow"},
         {"Text", "Font", "FontSize", "CornersRadius", "TextX", "TextY", "ArrowX", "ArrowY", "ArrowWidth",
          "ArrowHeight"},
         Editor::None},
        {"LambdaImageButtonVOR4",
         {},
         {},
         {"Text", "TextBelow", "ImagesFolder", "ImageNames", "Font", "FontSize"},
         Editor::None},
        {"LambdaButton", {}, {}, {"Text", "Font", "FontSize"}, Editor::None},
        {"LambdaTopButton",
         {"SVGAndTextOffColor", "SVGAndTextOnColor", "ButtonOffColor", "ButtonOnColor"},
         {"Text2", "MiniRect", "Rectangle", "TriangleRight", "TriangleBottom", "Triangle"},
         {"Text", "InsertText2", "Font", "FontSize", "SVGPath", "SVGWidth", "SVGHeight", "SVGOffsetX", "SVGOffsetY",
          "TextPositionX", "TextPositionY", "SVGAlignmentX", "SVGAlignmentY", "RoundedRectangle"},
         Editor::None},
        {"LambdaButtonTextPainter",
         {"BackgroundOffColor", "BackgroundOnColor", "TextOffColor", "TextOnColor", "SVGOffColor", "SVGOnColor"},
         {"DrawBackground", "InsertText2", "EnableGlow", "TransparentWhenDisabled"},
         {},
         Editor::Text},
        {"LambdaComponentPainter",
         {"StartColor", "EndColor"},
         {"Radial", "IsHorizontal", "IsVertical"},
         {},
         Editor::Text},
        {"LambdaComponentSvg",
         {"SVGOffColor", "SVGOnColor"},
         {},
         {"SVGPath", "SVGWidth", "SVGHeight", "SVGOffsetX", "SVGOffsetY", "SVGAlignmentX", "SVGAlignmentY"},
         Editor::None},
        {"LambdaComponentActivityIndicator", {"BackgroundColor", "WheelColor"}, {}, {}, Editor::Text},
        {"LambdaSliderPainter", {"OffTrackColor", "FillColor", "TicksColor"}, {"Bipolar"}, {}, Editor::Text},
        {"LambdaSliderPainterVOR3",
         {"KnobColor", "OffTrackColor", "FillColor", "TicksColor"},
         {"InvertDirection", "TrimVor3", "Bipolar", "HzLabel"},
         {"LimitValue1", "LimitValue2"},
         Editor::None},
        {"LambdaSliderPainterVOR4",
         {"KnobColor", "OffTrackColor", "FillColor", "TicksColor"},
         {"InvertDirection", "TrimVor3", "Bipolar", "HzLabel"},
         {"LimitValue1", "LimitValue2", "ImageBackground", "ImageKnob", "GlowIntensity"},
         Editor::None},
        {"LambdaSliderPainterVOR4Studio",
         {"KnobColor", "OffTrackColor", "FillColor", "TicksColor"},
         {"HzLabel"},
         {"LimitValue1", "LimitValue2", "ImageBackground", "ImageKnob", "GlowIntensity"},
         Editor::None},
        {"LambdaMeter", {"BackgroundColour", "StartColor", "EndColor"}, {"LevelTest"}, {"LedNumber"}, Editor::Text},
        {"LambdaMeterImage",
         {"BackgroundColours"},
         {"Tick", "UseImageBackground"},
         {"ImagesFolder", "ImageNames", "ImageNames2", "CornerRadius"},
         Editor::None},
        {"LambdaMeterDynamicRange", {"ColorMeter"}, {}, {}, Editor::None},
        {"LambdaMeterVerticalPainter",
         {"BackgroundColour", "StartColor", "EndColor"},
         {"Radial", "Tick", "DrawBackground"},
         {},
         Editor::Text},
        {"LedMeter", {}, {}, {}, Editor::None},
        {"ZincKnob", {}, {}, {}, Editor::None},
        {"lambdacomponentpainter", {}, {}, {}, Editor::None},
    };
    return rows;
}

// Maps the expected editor to the class the factory must create; None maps to null, meaning no row
// is expected.
const std::type_info* RowClass(Editor editor)
{
    switch (editor)
    {
        case Editor::Colour: return &typeid(Rows::ColorPicker);
        case Editor::Checkbox: return &typeid(Rows::Checkbox);
        case Editor::Text: return &typeid(Rows::String);
        case Editor::None: break;
    }
    return nullptr;
}

TEST_F(CustomFactory, EditorTableOverEveryRowIncludingOtherNames)
{
    // Every name of every row, on every row: a name listed elsewhere but not here is one of this
    // row's "other names".
    std::vector<const char*> allNames = {"NoModifierUsesThis", "Visible", "X"};
    for (const auto& row : EditorTable())
        for (const auto* list : {&row.colours, &row.checkboxes, &row.texts})
            allNames.insert(allNames.end(), list->begin(), list->end());

    // A name found in several of a row's lists takes the first match in the order colour, check
    // box, text.
    for (const auto& row : EditorTable())
    {
        for (const auto* name : allNames)
        {
            SCOPED_TRACE(std::string(row.type) + " / " + name);
            auto expected = row.others;
            const auto in = [name](const std::vector<const char*>& list) {
                for (const auto* n : list)
                    if (juce::String(n) == name)
                        return true;
                return false;
            };
            if (in(row.colours))
                expected = Editor::Colour;
            else if (in(row.checkboxes))
                expected = Editor::Checkbox;
            else if (in(row.texts))
                expected = Editor::Text;

            juce::ValueTree tree(row.type);
            // The property is set before the row is made; the row must refer to this tree and name
            // and carry no tooltip.
            tree.setProperty(name, "1", nullptr);
            // Owned by unique_ptr, so each pass deletes its row.
            std::unique_ptr<Rows::Base> editor(Get().CreatePropertyComponentForModifier(tree, name));
            const auto* want = RowClass(expected);
            if (want == nullptr)
            {
                EXPECT_EQ(editor, nullptr);
                continue;
            }
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(typeid(*editor), *want);
            EXPECT_EQ(editor->GetTree(), tree);
            EXPECT_EQ(editor->GetProperty().toString(), name);
            EXPECT_TRUE(editor->GetNameLabel().getTooltip().isEmpty());
        }
    }

    // The cases layouts authors meet most.
    juce::ValueTree svg("LambdaComponentSvg"), painter("LambdaComponentPainter");
    juce::ValueTree vor3("LambdaSliderPainterVOR3"), vor4("LambdaSliderPainterVOR4");
    EXPECT_EQ(std::unique_ptr<Rows::Base>(Get().CreatePropertyComponentForModifier(svg, "Unknown")), nullptr);
    EXPECT_NE(dynamic_cast<Rows::String*>(
                  std::unique_ptr<Rows::Base>(Get().CreatePropertyComponentForModifier(painter, "Unknown")).get()),
              nullptr);
    // The older product type lists no GlowIntensity and has no others editor, so it gets no row,
    // while the current type gives a text row.
    EXPECT_EQ(std::unique_ptr<Rows::Base>(Get().CreatePropertyComponentForModifier(vor3, "GlowIntensity")), nullptr);
    EXPECT_NE(dynamic_cast<Rows::String*>(
                  std::unique_ptr<Rows::Base>(Get().CreatePropertyComponentForModifier(vor4, "GlowIntensity")).get()),
              nullptr);
}

TEST_F(CustomFactory, WidgetRowsOnlyForTheLedMeter)
{
    // Widget rows come from CreatePropertyComponent, which gives none for any type but exactly
    // "LedMeter", even for common names like Visible and X.
    for (const char* type : {"ZincLambdaButton", "Label", "ledmeter", "LambdaMeter"})
    {
        juce::ValueTree tree(type);
        for (const char* property : {"Tick", "Visible", "X", "BackgroundColour"})
            EXPECT_EQ(std::unique_ptr<Rows::Base>(Get().CreatePropertyComponent(tree, property)), nullptr)
                << type << " / " << property;
    }

    juce::ValueTree meter("LedMeter");
    struct Case
    {
        const char* property;
        const std::type_info& row;
    };
    for (const Case& c : {Case{"Tick", typeid(Rows::Checkbox)}, Case{"Mode", typeid(Rows::Choice)},
                          Case{"EndColour", typeid(Rows::ColorPicker)}, Case{"CornerRadius", typeid(Rows::String)},
                          Case{"RangeIdentifier", typeid(Rows::String)}, Case{"Visible", typeid(Rows::Checkbox)}})
    {
        // On the LED meter each property gets its own kind of row: Mode a choice, EndColour a
        // colour picker, Visible a check box.
        std::unique_ptr<Rows::Base> row(Get().CreatePropertyComponent(meter, c.property));
        ASSERT_NE(row, nullptr) << c.property;
        EXPECT_EQ(typeid(*row), c.row) << c.property;
    }
}

TEST_F(CustomFactory, SetupKeepsTheFirstFactoryAlsoFromAnotherThreadWhilePanelsAreBuilt)
{
    // The factory installed by the fixture's constructor.
    auto* first = Factory::spCustomFactory.get();
    ASSERT_NE(dynamic_cast<MyCustomFactory*>(first), nullptr);
    // Repeated calls while the hook is set must keep the same object.
    SetupCustomWidgets();
    SetupCustomWidgets();
    EXPECT_EQ(Factory::spCustomFactory.get(), first);

    // Another thread sets up again and again while this (message) thread builds panels that use
    // the factory for every element and painter.
    std::atomic<bool> stop{false};
    // Counts the other thread's set-up calls, read by the loop below.
    std::atomic<int> calls{0};
    std::thread other([&] {
        while (!stop.load())
        {
            SetupCustomWidgets();
            calls.fetch_add(1);
        }
    });
    int built = 0;
    // Runs until at least 50 panels are built and 50 calls made, so the two overlap; the cap of
    // 100000 builds ends the loop if the other thread makes little progress.
    while (built < 50 || calls.load() < 50)
    {
        juce::Component host;
        // PaintFunction 7 on the button is LambdaButtonTextPainter, 3 on the slider
        // LambdaSliderPainterVOR4 and 1 on the meter LambdaMeter, as in the type table.
        auto panel = juce::ValueTree::fromXml(R"(<Panel Width="200" Height="100">
            <LedMeter Id="meter" Width="30" Height="10" Visible="1"/>
            <ZincLambdaButton Id="button" Width="60" Height="20" Visible="1" PaintFunction="7"/>
            <ZincLambdaSlider Id="knob" Width="60" Height="60" Visible="1" PaintFunction="3"/>
            <ZincLambdaMeter Id="level" Width="10" Height="60" Visible="1" PaintFunction="1"/></Panel>)");
        Builder builder(&host, panel);
        builder.Rebuild();
        ASSERT_EQ(builder.GetAllWidgets().size(), 4);
        // The knob's painter tree must be found by its type, showing the factory created it during
        // the build.
        ASSERT_NE(builder.GetModifierTreeForWidget("knob", "LambdaSliderPainterVOR4").isValid(), false);
        ++built;
        if (built > 100000)
            break;
    }
    // The thread is stopped and joined before the hook is checked and before stop and calls, which
    // its lambda captures by reference, go out of scope.
    stop.store(true);
    other.join();
    EXPECT_EQ(Factory::spCustomFactory.get(), first);

    // An empty hook gets a factory again.
    Factory::spCustomFactory.reset();
    // After a reset, set-up installs a new factory, so only a hook that is already set is kept.
    SetupCustomWidgets();
    EXPECT_NE(dynamic_cast<MyCustomFactory*>(Factory::spCustomFactory.get()), nullptr);
}
} // namespace
