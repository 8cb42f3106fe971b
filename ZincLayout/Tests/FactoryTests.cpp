// Widget factory and the wrapper and modifier bases: the custom factory asked first, names that
// make no widget, the built-in table, modifier binding, defaults that keep present values, the
// replay of an element, and the order in which a wrapper's widget and modifiers are destroyed.
#include "LayoutTestSupport.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Wrappers/Juce/ComboBox.h"
#include "ZincLayout/Wrappers/Juce/HyperlinkButton.h"
#include "ZincLayout/Wrappers/Juce/ImageButton.h"
#include "ZincLayout/Wrappers/Juce/ImageComponent.h"
#include "ZincLayout/Wrappers/Juce/Label.h"
#include "ZincLayout/Wrappers/Juce/Slider.h"
#include "ZincLayout/Wrappers/Juce/TextButton.h"
#include "ZincLayout/Wrappers/Juce/ToggleButton.h"
#include "ZincLayout/Wrappers/Zinc/AnalogMeter.h"
#include "ZincLayout/Wrappers/Zinc/CentredLabel.h"
#include "ZincLayout/Wrappers/Zinc/DelayGraph.h"
#include "ZincLayout/Wrappers/Zinc/DragButton.h"
#include "ZincLayout/Wrappers/Zinc/ImageButton.h"
#include "ZincLayout/Wrappers/Zinc/Knob.h"
#include "ZincLayout/Wrappers/Zinc/LambdaButton.h"
#include "ZincLayout/Wrappers/Zinc/LambdaComponent.h"
#include "ZincLayout/Wrappers/Zinc/LambdaMeter.h"
#include "ZincLayout/Wrappers/Zinc/LambdaSlider.h"
#include "ZincLayout/Wrappers/Zinc/LedMeterPeakWrapper.h"
#include "ZincLayout/Wrappers/Zinc/MeterPeak.h"
#include "ZincLayout/Wrappers/Zinc/MultipleStatesImageButton.h"
#include "ZincLayout/Wrappers/Zinc/RotatableKnob.h"
#include "ZincLayout/Wrappers/Zinc/SlicerButton.h"
#include "ZincLayout/Wrappers/Zinc/SlicerSlider.h"
#include "ZincLayout/Wrappers/Zinc/Slider.h"
#include "ZincLayout/Wrappers/Zinc/TunerOscilloscope.h"
#include "ZincLayout/Wrappers/Zinc/TunerSeismograph.h"
#include "ZincLayout/Wrappers/Zinc/WaveDisplayer.h"
#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using Orn::Test::Panel;
using Orn::Test::ScopedCustomFactory;
using Orn::Test::TestCustomFactory;
using Orn::ZincLayout::ResourceManager;
using Orn::ZincLayout::Interface::Builder;
using Orn::ZincLayout::Interface::Factory;
namespace Juce = Orn::ZincLayout::Wrappers::Juce;
namespace Wrapped = Orn::ZincLayout::Wrappers::Zinc;
namespace Zinc = Orn::ZincLayout::Wrappers::Zinc;
namespace Identifiers = Orn::ZincLayout::Identifiers;

// A wrapper of its own for "Label": a plain component marked as the custom one.
class CustomLabel : public Orn::ZincLayout::Wrappers::Base
{
public:
    // The replay runs here, in the derived constructor, once mWidget exists, so the base's X, Y,
    // Width and Height handling reaches this component; the custom-factory test expects the bounds
    // 1, 2, 3, 4 from it.
    CustomLabel(juce::ValueTree& tree, ResourceManager* manager) : Base(tree, manager)
    {
        // This marker is how the tests tell this widget from the built-in juce::Label, since both
        // are made for the type "Label".
        mWidget.getProperties().set("Custom", true);
        UpdatePropertiesAndChildren();
    }
    ~CustomLabel() override = default;
    // The widget is a member, so it lives exactly as long as the wrapper and is never reparented
    // away from it.
    juce::Component* GetWidget() override { return &mWidget; }

private:
    juce::Component mWidget;
};

// A modifier that installs a look-and-feel of its own on the widget, writes a default and
// records what it hears. When destroyed it notes whether its widget was already gone.
class ProbeModifier : public Orn::ZincLayout::Modifiers::Base
{
public:
    // The log is owned by the test and each ProbeModifier holds it by reference, so the log must
    // outlive every modifier made with it.
    struct Log
    {
        int created = 0;
        int destroyed = 0;
        // Counts destructions that found the SafePointer still set; the destruction test expects
        // 0, meaning each widget was gone before any modifier that styled it.
        int widgetsAliveAtDestruction = 0;
        std::vector<std::string> changes;
    };

    ProbeModifier(juce::ValueTree& tree, ResourceManager* manager, Log& log) : Base(tree, manager), mLog(log)
    {
        ++mLog.created;
        // Defaults fill only absent properties: a new Probe element gets this colour, while an
        // element that already has Colour keeps its own value.
        SetDefaultPropertyValue("Colour", "ff00ff00");
        // An existing Empty="" counts as present, so this default does not replace it.
        SetDefaultPropertyValue("Empty", "default");
    }

    // Runs when the wrapper releases its modifiers; by then mWidget reads null if the widget was
    // already deleted.
    ~ProbeModifier() override
    {
        ++mLog.destroyed;
        if (mWidget != nullptr)
            ++mLog.widgetsAliveAtDestruction;
    }

    // The widget keeps a pointer to mLookAndFeel, which dies with this modifier, so the modifier
    // must outlive the widget; that is the order the destruction test checks.
    void SetWidget(juce::Component* widget) override
    {
        mWidget = widget;
        if (widget != nullptr)
            widget->setLookAndFeel(&mLookAndFeel);
    }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Records "Type.Property", for example "Probe.Colour" when the Colour of a Probe element
        // is set.
        mLog.changes.push_back(tree.getType().toString().toStdString() + "." + property.toString().toStdString());
    }

private:
    Log& mLog;
    juce::LookAndFeel_V4 mLookAndFeel;
    // A SafePointer clears itself when its component is deleted, which lets the destructor see
    // whether the widget still existed.
    juce::Component::SafePointer<juce::Component> mWidget;
};

// The factory answers only modifier requests; makeWrapper stays unset, so wrappers come from the
// built-in table.
std::unique_ptr<TestCustomFactory> ProbeFactory(ProbeModifier::Log& log)
{
    auto factory = std::make_unique<TestCustomFactory>();
    factory->makeModifier = [&log](juce::ValueTree& tree,
                                   ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Modifiers::Base> {
        // Any other type yields no modifier, which is how the unknown-type test sees nothing
        // created.
        if (!tree.hasType("Probe"))
            return nullptr;
        return std::make_unique<ProbeModifier>(tree, manager, log);
    };
    return factory;
}

// ---------------------------------------------------------------------------------------------
// Creation

struct BuiltInCase
{
    const char* type;
    // Checks both the wrapper's dynamic type and its widget's dynamic type for one built-in name.
    std::function<bool(Orn::ZincLayout::Wrappers::Base&)> isExpected;
};

// Lets GoogleTest print a case as its type name instead of raw bytes.
void PrintTo(const BuiltInCase& c, std::ostream* os)
{
    *os << c.type;
}

// Builds the check for one table row: both dynamic_casts must succeed, so a right wrapper holding
// a wrong widget, or the reverse, fails the case.
template <typename Wrapper, typename Widget>
std::function<bool(Orn::ZincLayout::Wrappers::Base&)> Is()
{
    return [](Orn::ZincLayout::Wrappers::Base& wrapper) {
        return dynamic_cast<Wrapper*>(&wrapper) != nullptr && dynamic_cast<Widget*>(wrapper.GetWidget()) != nullptr;
    };
}

class FactoryBuiltIns : public ::testing::TestWithParam<BuiltInCase>
{
};

TEST_P(FactoryBuiltIns, MakeTheirWrapperAndWidget)
{
    // The tree carries only its type, so the wrapper sees nothing but its own defaults.
    auto tree = juce::ValueTree(juce::Identifier(GetParam().type));
    const auto wrapper = Factory::CreateWrapper(tree, nullptr);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_TRUE(GetParam().isExpected(*wrapper));
    // ValueTree equality compares the shared underlying object, so this proves the wrapper holds
    // the very tree it was given, not a copy.
    EXPECT_EQ(wrapper->GetTree(), tree);
    EXPECT_FALSE(wrapper->GetWidget()->isVisible()); // not attached yet
}

// The last argument names each case by its type string, for example
// Table/FactoryBuiltIns.MakeTheirWrapperAndWidget/ZincKnob; each type must therefore be a valid
// test-name suffix.
INSTANTIATE_TEST_SUITE_P(
    Table, FactoryBuiltIns,
    ::testing::Values(
        BuiltInCase{"ImageComponent", Is<Juce::ImageComponent, Juce::OpenGLAwareImageComponent>()},
        BuiltInCase{"ComboBox", Is<Juce::ComboBox, juce::ComboBox>()},
        BuiltInCase{"HyperlinkButton", Is<Juce::HyperlinkButton, Juce::LauncherHyperlinkButton>()},
        BuiltInCase{"ImageButton", Is<Juce::ImageButton, Juce::RightClickAwareImageButton>()},
        BuiltInCase{"Label", Is<Juce::Label, juce::Label>()},
        BuiltInCase{"Slider", Is<Juce::Slider, Orn::Zinc::ResettableSlider>()},
        BuiltInCase{"TextButton", Is<Juce::TextButton, juce::TextButton>()},
        BuiltInCase{"ToggleButton", Is<Juce::ToggleButton, juce::ToggleButton>()},
        BuiltInCase{"ZincImageButton", Is<Wrapped::ImageButton, Orn::Zinc::ImageButton>()},
        BuiltInCase{"ZincMultipleStatesImageButton",
                    Is<Wrapped::MultipleStatesImageButton, Orn::Zinc::MultipleStatesImageButton>()},
        BuiltInCase{"ZincDragButton", Is<Wrapped::DragButton, Orn::Zinc::DragButton>()},
        BuiltInCase{"ZincCentredLabel", Is<Wrapped::CentredLabel, Orn::Zinc::CentredLabel>()},
        BuiltInCase{"ZincAnalogMeter", Is<Wrapped::AnalogMeter, Orn::Zinc::AnalogMeter>()},
        BuiltInCase{"ZincLedMeterPeak", Is<Wrapped::LedMeterPeakWrapper, Orn::Zinc::LedMeterPeak>()},
        BuiltInCase{"ZincMeterPeak", Is<Wrapped::MeterPeak, Orn::Zinc::MeterPeak>()},
        BuiltInCase{"ZincSlicerSlider", Is<Wrapped::SlicerSlider, Orn::Zinc::SlicerSlider>()},
        BuiltInCase{"ZincSlicerButton", Is<Wrapped::SlicerButton, Orn::Zinc::SlicerButton>()},
        BuiltInCase{"ZincTunerOscilloscope", Is<Wrapped::TunerOscilloscope, Orn::Zinc::TunerOscilloscope>()},
        BuiltInCase{"ZincTunerSeismograph", Is<Wrapped::TunerSeismograph, Orn::Zinc::TunerSeismograph>()},
        BuiltInCase{"ZincDelayGraph", Is<Wrapped::DelayGraph, Orn::Zinc::DelayGraph>()},
        BuiltInCase{"ZincWaveDisplayer", Is<Wrapped::WaveDisplayer, Orn::Zinc::WaveDisplayer>()},
        BuiltInCase{"ZincLambdaButton", Is<Zinc::LambdaButton, Orn::Zinc::LambdaButton>()},
        BuiltInCase{"ZincLambdaComponent", Is<Zinc::LambdaComponent, Orn::Zinc::LambdaComponent>()},
        BuiltInCase{"ZincLambdaSlider", Is<Zinc::LambdaSlider, Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>>()},
        BuiltInCase{"ZincKnob", Is<Zinc::Knob, Orn::Zinc::DynamicSlider<Orn::Zinc::Knob>>()},
        BuiltInCase{"ZincSlider", Is<Zinc::Slider, Orn::Zinc::DynamicSlider<Orn::Zinc::Slider>>()},
        BuiltInCase{"ZincLambdaMeter", Is<Zinc::LambdaMeter, Orn::Zinc::LambdaMeter>()},
        BuiltInCase{"ZincRotatableKnob", Is<Zinc::RotatableKnob, Orn::Zinc::RotatableKnob>()},
        BuiltInCase{"ZincComboBox", Is<Wrapped::ZincComboBox, juce::ComboBox>()}),
    [](const ::testing::TestParamInfo<BuiltInCase>& info) { return std::string(info.param.type); });

TEST(Factory, NamesOfNoWidgetTypeMakeNothing)
{
    // "label", "Labels" and "zincknob" differ from table names only by case or a suffix, showing
    // the lookup is exact and case-sensitive; none of these names makes a wrapper or a modifier.
    for (const auto* type : {"Panel", "CustomProperties", "label", "Labels", "NoSuchWidget", "zincknob"})
    {
        auto tree = juce::ValueTree(juce::Identifier(type));
        EXPECT_EQ(Factory::CreateWrapper(tree, nullptr), nullptr) << type;
        EXPECT_EQ(Factory::CreateModifierWrapper(tree, nullptr), nullptr) << type;
    }
    // The built-in modifier types make modifiers, never widgets.
    for (const auto* type : {"ZincDynamicSlider", "ZincKnobLookAndFeel", "ZincSliderLookAndFeel"})
    {
        auto tree = juce::ValueTree(juce::Identifier(type));
        EXPECT_EQ(Factory::CreateWrapper(tree, nullptr), nullptr) << type;
        // Each of these three names makes a modifier wrapper with a null manager.
        EXPECT_NE(Factory::CreateModifierWrapper(tree, nullptr), nullptr) << type;
    }

    // Below the root they are skipped like any unknown type.
    juce::Component host;
    // Panel turns XML into a tree; only the Label child names a widget type.
    auto panel = Panel(R"(<Panel>
      <CustomProperties Id="a" Visible="1"/>
      <ZincDynamicSlider Id="b" Visible="1"/>
      <Label Id="c" Visible="1"/>
    </Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();
    // The single widget is the Label with Id "c"; "a" and "b" are not registered under their ids.
    EXPECT_EQ(builder.GetAllWidgets().size(), 1);
    EXPECT_EQ(builder.GetWidget("a"), nullptr);
    EXPECT_EQ(builder.GetWidget("b"), nullptr);
}

TEST(Factory, ACustomFactoryIsAskedFirstAndMayTakeOverABuiltInName)
{
    // Records every type offered to the custom factory, in the order the builder reached them.
    std::vector<std::string> asked;
    auto factory = std::make_unique<TestCustomFactory>();
    factory->makeWrapper = [&](juce::ValueTree& tree,
                               ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Wrappers::Base> {
        asked.push_back(tree.getType().toString().toStdString());
        // Returning nullptr hands the name back to the built-in table, as the TextButton below
        // shows.
        if (!tree.hasType("Label"))
            return nullptr;
        return std::make_unique<CustomLabel>(tree, manager);
    };
    ScopedCustomFactory installed(std::move(factory));

    juce::Component host;
    auto panel = Panel(R"(<Panel><Label Id="l" X="1" Y="2" Width="3" Height="4"/><TextButton Id="t"/></Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();

    // Both children were offered in document order, even the TextButton the factory declined.
    EXPECT_EQ(asked, (std::vector<std::string>{"Label", "TextButton"}));
    auto* label = builder.GetWidget("l");
    ASSERT_NE(label, nullptr);
    // The widget comes from CustomLabel, a plain juce::Component, not a juce::Label.
    EXPECT_EQ(dynamic_cast<juce::Label*>(label), nullptr);
    EXPECT_TRUE(label->getProperties()["Custom"]);
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(1, 2, 3, 4));             // the base still applies
    EXPECT_NE(dynamic_cast<juce::TextButton*>(builder.GetWidget("t")), nullptr); // left to the table

    // Gone with the factory: the built-in wrapper again.
    Factory::spCustomFactory.reset();
    // With no custom factory installed, "Label" again maps to the built-in wrapper and a
    // juce::Label widget.
    auto tree = juce::ValueTree("Label");
    const auto wrapper = Factory::CreateWrapper(tree, nullptr);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(dynamic_cast<juce::Label*>(wrapper->GetWidget()), nullptr);
}

TEST(Factory, TheModifierListComesFromTheCustomFactoryOnly)
{
    auto tree = juce::ValueTree("ZincKnob");
    // Without a custom factory the list is empty even for a built-in widget such as ZincKnob.
    EXPECT_TRUE(Factory::GetAvailableModifiersForWrapper(tree).isEmpty());

    auto factory = std::make_unique<TestCustomFactory>();
    // The list comes back in the order given, PainterB before PainterA, with no sorting.
    factory->modifiers = {juce::Identifier("PainterB"), juce::Identifier("PainterA")};
    ScopedCustomFactory installed(std::move(factory));
    EXPECT_EQ(Factory::GetAvailableModifiersForWrapper(tree),
              juce::Array<juce::Identifier>(juce::Identifier("PainterB"), juce::Identifier("PainterA")));
}

// ---------------------------------------------------------------------------------------------
// Modifier binding

class ModifierBinding : public ::testing::Test
{
protected:
    // Members are built in declaration order, so log exists before the factory captures it and is
    // destroyed after the factory is uninstalled.
    ModifierBinding() : installed(ProbeFactory(log)) {}

    ProbeModifier::Log log;
    ScopedCustomFactory installed;
    // A lone Label with no children, so each test starts with no modifier elements.
    juce::ValueTree element = Panel(R"(<Label Id="l"/>)");
};

TEST_F(ModifierBinding, ANewModifierElementIsAppendedWithItsDefaults)
{
    auto wrapper = Factory::CreateWrapper(element, nullptr);
    ASSERT_NE(wrapper, nullptr);

    // No Probe child exists yet, so one is created, appended, and given to a new ProbeModifier
    // whose constructor writes the defaults into it.
    auto child = wrapper->AddModifierTree("Probe");
    EXPECT_EQ(log.created, 1);
    ASSERT_EQ(element.getNumChildren(), 1);
    EXPECT_EQ(element.getChild(0), child);
    EXPECT_EQ(child["Colour"], juce::var("ff00ff00"));
    ASSERT_EQ(wrapper->GetModifiers().size(), 1u);
    // The modifier's SetWidget installed its own look-and-feel, so the widget no longer uses the
    // default one.
    EXPECT_NE(&wrapper->GetWidget()->getLookAndFeel(), &juce::LookAndFeel::getDefaultLookAndFeel());

    // The modifier hears later changes of its element.
    log.changes.clear();
    // The log is cleared first so only this one change counts; exactly one entry shows the
    // modifier listens to its own element.
    child.setProperty("Colour", "ffff0000", nullptr);
    EXPECT_EQ(log.changes, std::vector<std::string>{"Probe.Colour"});
}

TEST_F(ModifierBinding, AnExistingModifierElementIsReusedWithItsAttributes)
{
    // Two Probe children exist; the first is the one that gets reused.
    element.appendChild(Panel(R"(<Probe Colour="ff123456" Empty=""/>)"), nullptr);
    element.appendChild(Panel(R"(<Probe Colour="second"/>)"), nullptr);
    auto wrapper = Factory::CreateWrapper(element, nullptr);
    ASSERT_NE(wrapper, nullptr);

    // The first child of the requested type is taken, so no new child is appended and the second
    // Probe is left alone.
    const auto child = wrapper->AddModifierTree("Probe");
    EXPECT_EQ(child, element.getChild(0));
    EXPECT_EQ(element.getNumChildren(), 2); // no third child
    EXPECT_EQ(child["Colour"], juce::var("ff123456"));
    EXPECT_EQ(child["Empty"], juce::var("")); // an empty text is a present value
    // Only one modifier is made, for the reused element.
    EXPECT_EQ(log.created, 1);
}

TEST_F(ModifierBinding, AnUnknownOrNullTypeAddsNothing)
{
    auto wrapper = Factory::CreateWrapper(element, nullptr);
    ASSERT_NE(wrapper, nullptr);

    // An unknown type still returns a tree of that type, but it is never attached to the element.
    const auto unknown = wrapper->AddModifierTree("NoSuchModifier");
    EXPECT_TRUE(unknown.isValid());
    EXPECT_TRUE(unknown.hasType("NoSuchModifier"));
    EXPECT_FALSE(unknown.getParent().isValid());

    // A null identifier returns an invalid tree.
    const auto none = wrapper->AddModifierTree(juce::Identifier());
    EXPECT_FALSE(none.isValid());

    EXPECT_EQ(element.getNumChildren(), 0);
    EXPECT_TRUE(wrapper->GetModifiers().empty());
    // Neither request reached the probe factory's constructor.
    EXPECT_EQ(log.created, 0);
}

struct DestructionCase
{
    const char* type;
};

void PrintTo(const DestructionCase& c, std::ostream* os)
{
    *os << c.type;
}

// Inherits ModifierBinding so the probe factory and log are installed for every destruction case.
class WrapperDestruction : public ModifierBinding, public ::testing::WithParamInterface<DestructionCase>
{
};

// Under AddressSanitizer a widget that outlived its modifier's look-and-feel would be reported.
TEST_P(WrapperDestruction, TheWidgetGoesBeforeTheModifiersThatStyleIt)
{
    // The host is declared outside the inner scope so it outlives the wrapper and can be checked
    // afterwards.
    juce::Component host;
    auto tree = juce::ValueTree(juce::Identifier(GetParam().type));
    // Visible makes the attached widget show, so Render actually paints it.
    tree.setProperty("Visible", 1, nullptr);
    {
        auto wrapper = Factory::CreateWrapper(tree, nullptr);
        ASSERT_NE(wrapper, nullptr);
        wrapper->AddModifierTree("Probe");
        // The second call reuses the first Probe element but still makes a new modifier, which
        // gives two modifiers and one child.
        wrapper->AddModifierTree("Probe"); // reused element, second modifier
        wrapper->AttachTo(&host, 0);
        host.setSize(50, 50);
        wrapper->GetWidget()->setBounds(0, 0, 50, 50);
        Orn::Test::Render(host); // paints with the modifier's look-and-feel
        ASSERT_EQ(log.created, 2);
    }
    // Both modifiers are destroyed, and none saw its widget alive, so the widget was deleted
    // first.
    EXPECT_EQ(log.destroyed, 2);
    EXPECT_EQ(log.widgetsAliveAtDestruction, 0);
    // Destroying the wrapper also took its widget out of the host.
    EXPECT_EQ(host.getNumChildComponents(), 0);
    EXPECT_EQ(tree.getNumChildren(), 1);
}

// Only the JUCE built-in wrappers are exercised for destruction order.
INSTANTIATE_TEST_SUITE_P(Table, WrapperDestruction,
                         ::testing::Values(DestructionCase{"ImageComponent"}, DestructionCase{"ComboBox"},
                                           DestructionCase{"HyperlinkButton"}, DestructionCase{"ImageButton"},
                                           DestructionCase{"Label"}, DestructionCase{"Slider"},
                                           DestructionCase{"TextButton"}, DestructionCase{"ToggleButton"}),
                         [](const ::testing::TestParamInfo<DestructionCase>& info) {
                             return std::string(info.param.type);
                         });

// ---------------------------------------------------------------------------------------------
// Defaults and replay

TEST(WrapperBase, DefaultsFillOnlyAbsentPropertiesWithoutNotifyingTheWrapper)
{
    // Both properties are present: an empty text and a font size written as the string "20".
    auto element = Panel(R"(<Label LabelText="" LabelFontSize="20"/>)");
    Juce::Label wrapper(element, nullptr);
    auto* label = dynamic_cast<juce::Label*>(wrapper.GetWidget());
    ASSERT_NE(label, nullptr);

    EXPECT_EQ(element["LabelText"], juce::var(""));
    EXPECT_EQ(label->getText(), "");
    EXPECT_EQ(element["LabelFontSize"], juce::var("20"));
    // The string "20" reaches the widget as a font height of 20 points.
    EXPECT_FLOAT_EQ(label->getFont().getHeightInPoints(), 20.0f);
    // Absent ones get typed defaults.
    EXPECT_TRUE(element["LabelTextJustification"].isInt());
    EXPECT_TRUE(element["LabelTextColor"].isString());

    // A later default neither overwrites nor reaches the widget.
    wrapper.SetDefaultPropertyValue("LabelText", "ignored");
    EXPECT_EQ(element["LabelText"], juce::var(""));
    element.removeProperty("LabelText", nullptr);
    // Removing the property is heard by the wrapper and clears the label's text.
    EXPECT_EQ(label->getText(), ""); // a removed text reads as empty
    // Now the property is absent, so the default is written to the element, but without notifying
    // the wrapper.
    wrapper.SetDefaultPropertyValue("LabelText", "set quietly");
    EXPECT_EQ(element["LabelText"], juce::var("set quietly"));
    // The widget still shows the empty text, since the quiet write never reached it.
    EXPECT_EQ(label->getText(), "");
}

// Records the replay a wrapper does of its element.
class ReplayRecorder : public Orn::ZincLayout::Wrappers::Base
{
public:
    // A null manager is enough here; the replay is started in this constructor once the log
    // reference is bound.
    ReplayRecorder(juce::ValueTree& tree, std::vector<std::string>& log) : Base(tree, nullptr), mLog(log)
    {
        UpdatePropertiesAndChildren();
    }
    ~ReplayRecorder() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // The base runs first so its own handling still applies; the CustomProperties Tip reaches
        // the widget's properties through it.
        Base::valueTreePropertyChanged(tree, property);
        mLog.push_back(tree.getType().toString().toStdString() + "." + property.toString().toStdString());
    }
    // This override does not call the base, so it only logs each child the replay reports.
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree& child) override
    {
        mLog.push_back("+" + child.getType().toString().toStdString());
    }
    juce::Component* GetWidget() override { return &mWidget; }

private:
    std::vector<std::string>& mLog;
    juce::Component mWidget;
};

TEST(WrapperBase, ReplayGoesThroughTheElementThenEachChild)
{
    auto element =
        Panel(R"(<Thing B="1" A="2"><CustomProperties Tip="t"/><Painter P="3" Q="4"><Deep D="5"/></Painter></Thing>)");
    std::vector<std::string> log;
    ReplayRecorder wrapper(element, log);

    // Properties come in stored order, B before A and not sorted; each direct child is reported
    // before its properties; the grandchild Deep is not replayed at all.
    EXPECT_EQ(log, (std::vector<std::string>{"Thing.B", "Thing.A", "+CustomProperties", "CustomProperties.Tip",
                                             "+Painter", "Painter.P", "Painter.Q"}));
    // The CustomProperties child's Tip becomes a property of the widget.
    EXPECT_EQ(wrapper.GetWidget()->getProperties()["Tip"], juce::var("t"));
}

TEST(WrapperBase, AttachAndDetach)
{
    juce::Component host, other;
    host.addAndMakeVisible(other);
    auto element = Panel(R"(<Label Visible="yes"/>)");
    Juce::Label wrapper(element, nullptr);

    // Index 0 puts the widget behind the existing child "other".
    wrapper.AttachTo(&host, 0);
    EXPECT_EQ(host.getIndexOfChildComponent(wrapper.GetWidget()), 0); // at the back
    // The text "yes" counts as a true Visible value.
    EXPECT_TRUE(wrapper.GetWidget()->isVisible());

    // Detaching removes only this widget from the host; the wrapper still owns it and "other"
    // stays.
    wrapper.DetachFrom(&host);
    EXPECT_EQ(wrapper.GetWidget()->getParentComponent(), nullptr);
    EXPECT_EQ(host.getNumChildComponents(), 1);
}
} // namespace
