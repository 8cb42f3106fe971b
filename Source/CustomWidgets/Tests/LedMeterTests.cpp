// The LED meter and its wrapper: the defaults written into a bare element in table order, how
// each property is read (flags as integers, six-digit colours transparent, any mode stored),
// what each setter repaints (a probe on each layer and on the meter), what is painted, live
// changes of the element, and the editor row offered for each property.
#include "CustomWidgets/Components/LedMeter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_LedMeterWrapper.h"

#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/Choice.h"
#include "ZincLayout/PropertyComponents/ColorPicker.h"
#include "ZincLayout/PropertyComponents/String.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::Components::LedMeter;
using Orn::Tools::InterfaceBuilder::LedMeterWrapper;
namespace Rows = Orn::ZincLayout::PropertyComponents;

// Counts the repaints of one component (which owns the probe) and keeps them from reaching its
// parent, so that each probe counts only its own component's repaints.
class RepaintProbe : public juce::CachedComponentImage
{
public:
    // The probe keeps a reference to the caller's counter, so the counter must outlive the
    // component the probe is installed on.
    explicit RepaintProbe(int& counter) : mCounter(counter) {}
    // While the probe is installed, the component is drawn through this empty paint, so a probed
    // component shows nothing.
    void paint(juce::Graphics&) override {}
    // Whole-area and partial repaints count the same, one per request.
    bool invalidateAll() override { return Count(); }
    bool invalidate(const juce::Rectangle<int>&) override { return Count(); }
    void releaseResources() override {}

private:
    bool Count()
    {
        ++mCounter;
        // Returning false is what stops the request at this component.
        return false;
    }
    int& mCounter;
};

// A wrapper over an element given as attributes, its meter shown and laid out.
struct Wrapped
{
    // The attributes are set before Width and Height, so those two always come from the parameters
    // (60 x 20 by default). The wrapper is built with a null second argument.
    explicit Wrapped(std::vector<std::pair<const char*, juce::var>> attributes = {}, int width = 60, int height = 20)
        : element("LedMeter")
    {
        for (const auto& [name, value] : attributes)
            element.setProperty(name, value, nullptr);
        element.setProperty("Width", width, nullptr);
        element.setProperty("Height", height, nullptr);
        wrapper = std::make_unique<LedMeterWrapper>(element, nullptr);
        meter = dynamic_cast<LedMeter*>(wrapper->GetWidget());
        // The meter is made visible so that the render and repaint checks see a shown component.
        meter->setVisible(true);
    }

    juce::ValueTree element;
    std::unique_ptr<LedMeterWrapper> wrapper;
    LedMeter* meter = nullptr;
};

// The bare element must come back with exactly these eleven properties in this order. The colour
// defaults are strings, the two Y positions are doubles, CornerRadius and Mode are ints, and the
// two flags are bools.
TEST(LedMeterWrapper, ABareElementGetsItsElevenDefaultsInTableOrder)
{
    juce::ValueTree element("LedMeter");
    LedMeterWrapper wrapper(element, nullptr);
    auto* meter = dynamic_cast<LedMeter*>(wrapper.GetWidget());
    ASSERT_NE(meter, nullptr);

    const std::vector<std::pair<const char*, juce::var>> expected = {
        {"BackgroundColour", "ff000000"},
        {"StartColor", "ffff0000"},
        {"MiddleColour", "ffffff00"},
        {"MiddleColourY", 0.2},
        {"EndColour", "ff008000"},
        {"EndColourY", 0.3},
        {"CornerRadius", 0},
        {"Tick", true},
        {"DrawBackground", true},
        {"Mode", 0},
        {"RangeIdentifier", ""},
    };
    // The count is checked first, so the loop below can index expected at every property of the
    // element.
    ASSERT_EQ(element.getNumProperties(), static_cast<int>(expected.size()));
    for (int i = 0; i < element.getNumProperties(); ++i)
    {
        SCOPED_TRACE(expected[static_cast<size_t>(i)].first);
        EXPECT_EQ(element.getPropertyName(i).toString(), expected[static_cast<size_t>(i)].first);
        const auto& value = element[element.getPropertyName(i)];
        const auto& want = expected[static_cast<size_t>(i)].second;
        // var equality converts between types, so the three type checks that follow pin the stored
        // kind. For example, int 0 would still equal bool false.
        EXPECT_TRUE(value == want) << value.toString();
        EXPECT_EQ(value.isDouble(), want.isDouble());
        EXPECT_EQ(value.isBool(), want.isBool());
        EXPECT_EQ(value.isInt(), want.isInt());
    }

    // Through the wrapper: square corners and a green end, not the meter's own 8 and blue.
    EXPECT_EQ(meter->GetCornerRadius(), 0);
    EXPECT_EQ(meter->GetEndColour(), juce::Colour(0xff008000));
    EXPECT_EQ(meter->GetBackgroundColour(), juce::Colour(0xff000000));
    EXPECT_TRUE(meter->GetTick());
    EXPECT_TRUE(meter->GetDrawBackground());
    EXPECT_EQ(meter->GetMode(), LedMeter::Mode::Meter);
    EXPECT_DOUBLE_EQ(meter->GetMiddleColourY(), 0.2);

    // A meter made without the wrapper keeps its own defaults.
    LedMeter own;
    EXPECT_EQ(own.GetCornerRadius(), 8);
    EXPECT_EQ(own.GetEndColour(), juce::Colour(0xff0000ff));
}

TEST(LedMeterWrapper, PresentAttributesAreKeptAndApplied)
{
    // An empty CornerRadius stays an empty string in the element but reads as 0. "0.75" is parsed
    // as a number, "2" selects Stereo, and Id, X and Y become the component ID and position. Width
    // and height come from Wrapped, giving bounds (5, 6, 60, 20), and both layers fill the meter
    // from its origin.
    Wrapped w({{"CornerRadius", ""},
               {"StartColor", "ff102030"},
               {"MiddleColourY", "0.75"},
               {"Mode", "2"},
               {"RangeIdentifier", "StereoRange"},
               {"Id", "meter"},
               {"X", 5},
               {"Y", 6}});
    EXPECT_EQ(w.element["CornerRadius"].toString(), "");
    EXPECT_EQ(w.meter->GetCornerRadius(), 0);
    EXPECT_EQ(w.meter->GetStartColour(), juce::Colour(0xff102030));
    EXPECT_DOUBLE_EQ(w.meter->GetMiddleColourY(), 0.75);
    EXPECT_EQ(w.meter->GetMode(), LedMeter::Mode::Stereo);
    EXPECT_EQ(w.meter->GetStereoRangeParameterId(), "StereoRange");
    EXPECT_EQ(w.meter->getComponentID(), "meter");
    EXPECT_EQ(w.meter->getBounds(), juce::Rectangle<int>(5, 6, 60, 20));
    EXPECT_EQ(w.meter->GetBarLayer().getBounds(), juce::Rectangle<int>(0, 0, 60, 20));
    EXPECT_EQ(w.meter->GetTickLayer().getBounds(), juce::Rectangle<int>(0, 0, 60, 20));
}

// Each text is read as an integer and any non-zero value is on. "true" and "yes" read as 0, so
// they are off; "2" and "-1" are on. The bool vars true and false keep their own meaning.
TEST(LedMeterWrapper, FlagsAreReadAsIntegers)
{
    struct Case
    {
        juce::var text;
        bool on;
    };
    const std::vector<Case> cases = {{"true", false}, {"1", true},  {"0", false}, {"yes", false},
                                     {"2", true},     {"-1", true}, {true, true}, {false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.toString());
        Wrapped w({{"Tick", c.text}, {"DrawBackground", c.text}});
        EXPECT_EQ(w.meter->GetTick(), c.on);
        EXPECT_EQ(w.meter->GetDrawBackground(), c.on);
    }
}

// Each property set on the element shows on the meter at once, without a rebuild. Mode 7 is stored
// even though it names no listed mode.
TEST(LedMeterWrapper, LiveChangesOfTheElementReachTheMeterButChildTreesDoNot)
{
    Wrapped w;
    w.element.setProperty("EndColour", "ff00ffff", nullptr);
    w.element.setProperty("EndColourY", "0.5", nullptr);
    w.element.setProperty("Tick", "0", nullptr);
    w.element.setProperty("Mode", 7, nullptr);
    w.element.setProperty("CornerRadius", "4", nullptr);
    EXPECT_EQ(w.meter->GetEndColour(), juce::Colour(0xff00ffff));
    EXPECT_DOUBLE_EQ(w.meter->GetEndColourY(), 0.5);
    EXPECT_FALSE(w.meter->GetTick());
    EXPECT_EQ(static_cast<int>(w.meter->GetMode()), 7);
    EXPECT_EQ(w.meter->GetCornerRadius(), 4);

    // A child tree carrying the same names changes nothing: only the element's own properties are
    // followed.
    juce::ValueTree child("Child");
    w.element.appendChild(child, nullptr);
    child.setProperty("EndColour", "ff123456", nullptr);
    child.setProperty("Mode", 1, nullptr);
    EXPECT_EQ(w.meter->GetEndColour(), juce::Colour(0xff00ffff));
    EXPECT_EQ(static_cast<int>(w.meter->GetMode()), 7);
}

// One probe sits on the meter and one on each layer. Colour stops, their Y positions, corner
// radius and mode repaint only the bar layer; background settings repaint only the meter; Tick
// repaints only the tick layer. RangeIdentifier and an unknown name repaint nothing.
TEST(LedMeter, EachSetterRepaintsThePartThatShowsIt)
{
    Wrapped w;
    int meterCount = 0, barCount = 0, tickCount = 0;
    w.meter->setCachedComponentImage(new RepaintProbe(meterCount));
    w.meter->GetBarLayer().setCachedComponentImage(new RepaintProbe(barCount));
    w.meter->GetTickLayer().setCachedComponentImage(new RepaintProbe(tickCount));

    struct Case
    {
        const char* property;
        juce::var value;
        int meter;
        int bar;
        int tick;
    };
    const std::vector<Case> cases = {
        {"EndColourY", 0.5, 0, 1, 0},
        {"BackgroundColour", "ff202020", 1, 0, 0},
        {"DrawBackground", "0", 1, 0, 0},
        {"StartColor", "ff00ff00", 0, 1, 0},
        {"MiddleColour", "ff00ff00", 0, 1, 0},
        {"EndColour", "ff00ff00", 0, 1, 0},
        {"MiddleColourY", 0.1, 0, 1, 0},
        {"CornerRadius", 3, 0, 1, 0},
        {"Tick", "0", 0, 0, 1},
        {"Mode", 7, 0, 1, 0},
        {"RangeIdentifier", "Range", 0, 0, 0},
        {"Unknown", 1, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        // The counts are reset for each case, but the element is shared, so the properties pile
        // up; after the table, Mode is 7 from its row.
        meterCount = barCount = tickCount = 0;
        w.element.setProperty(c.property, c.value, nullptr);
        EXPECT_EQ(meterCount, c.meter);
        EXPECT_EQ(barCount, c.bar);
        EXPECT_EQ(tickCount, c.tick);
    }
    EXPECT_EQ(static_cast<int>(w.meter->GetMode()), 7);
    EXPECT_EQ(w.meter->GetLevel(), 0.0f);
}

// Each case renders a 60 x 20 meter. CornerRadius 8 leaves the corner pixel (0,0) clear.
// DrawBackground "true" reads as 0, so nothing is drawn. An element with no attributes falls back
// to the black default, with square corners.
TEST(LedMeter, PaintsOnlyItsBackground)
{
    struct Case
    {
        std::vector<std::pair<const char*, juce::var>> attributes;
        bool inked;
        juce::Colour centre;
        bool cornerInked;
    };
    const std::vector<Case> cases = {
        {{{"BackgroundColour", "ff204060"}}, true, juce::Colour(0xff204060), true},
        {{{"BackgroundColour", "ff204060"}, {"CornerRadius", 8}}, true, juce::Colour(0xff204060), false},
        {{{"BackgroundColour", "ff204060"}, {"DrawBackground", 0}}, false, {}, false},
        {{{"BackgroundColour", "ff204060"}, {"DrawBackground", "true"}}, false, {}, false},
        {{{"BackgroundColour", "204060"}}, false, {}, false}, // six digits: alpha 0
        {{}, true, juce::Colour(0xff000000), true},
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(i);
        const auto& c = cases[i];
        Wrapped w(c.attributes);
        // The centre pixel is (30, 10) of the 60 x 20 render.
        const auto image = Orn::Test::Render(*w.meter);
        EXPECT_EQ(!Orn::Test::AllTransparent(image), c.inked);
        if (c.inked)
        {
            EXPECT_EQ(image.getPixelAt(30, 10), c.centre);
            EXPECT_EQ(image.getPixelAt(0, 0).getAlpha() != 0, c.cornerInked);
            // Any ink present covers the meter's full 60 x 20 area.
            EXPECT_EQ(Orn::Test::InkBounds(image), juce::Rectangle<int>(0, 0, 60, 20));
        }
    }

    // Before the first layout the layers have empty bounds: nothing is painted.
    LedMeter meter;
    EXPECT_TRUE(meter.GetBarLayer().getBounds().isEmpty());
    EXPECT_TRUE(meter.GetTickLayer().getBounds().isEmpty());
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    {
        juce::Graphics g(image);
        meter.paint(g);
    }
    EXPECT_TRUE(Orn::Test::AllTransparent(image));
    // The bar layer is a child of the meter and comes before the tick layer in child order, so
    // ticks are drawn over the bar.
    EXPECT_EQ(meter.GetBarLayer().getParentComponent(), &meter);
    EXPECT_LT(meter.getIndexOfChildComponent(&meter.GetBarLayer()),
              meter.getIndexOfChildComponent(&meter.GetTickLayer()));
}

// The cast values -1 and 7 come back unchanged, and the level stays within 0..1 in every mode.
TEST(LedMeter, ModeIsStoredWithoutARangeCheck)
{
    LedMeter meter;
    for (int mode : {0, 1, 2, 3, 7, -1})
    {
        meter.SetMode(static_cast<LedMeter::Mode>(mode));
        EXPECT_EQ(static_cast<int>(meter.GetMode()), mode);
        EXPECT_GE(meter.GetLevel(), 0.0f);
        EXPECT_LE(meter.GetLevel(), 1.0f);
    }
}

// The row type is chosen by property name, and a few names outside the table are included. Visible
// gets a Checkbox and X a String. "StartColour" also gets a String, because the colour picker is
// tied to the spelling "StartColor".
TEST(LedMeterWrapper, EditorRowsByProperty)
{
    juce::ValueTree element("LedMeter");
    element.setProperty("Mode", 1, nullptr);
    element.setProperty("Tick", "1", nullptr);
    struct Case
    {
        const char* property;
        const std::type_info& row;
    };
    const std::vector<Case> cases = {
        {"Tick", typeid(Rows::Checkbox)},
        {"DrawBackground", typeid(Rows::Checkbox)},
        {"Mode", typeid(Rows::Choice)},
        {"StartColor", typeid(Rows::ColorPicker)},
        {"MiddleColour", typeid(Rows::ColorPicker)},
        {"EndColour", typeid(Rows::ColorPicker)},
        {"BackgroundColour", typeid(Rows::ColorPicker)},
        {"MiddleColourY", typeid(Rows::String)},
        {"EndColourY", typeid(Rows::String)},
        {"CornerRadius", typeid(Rows::String)},
        {"RangeIdentifier", typeid(Rows::String)},
        {"Visible", typeid(Rows::Checkbox)},
        {"X", typeid(Rows::String)},
        {"StartColour", typeid(Rows::String)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.property);
        // Every row must name its property, point at the same element and carry no tooltip on its
        // name label.
        auto row = LedMeterWrapper::CreatePropertyComponent(element, c.property);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(typeid(*row), c.row);
        EXPECT_EQ(row->GetProperty().toString(), c.property);
        EXPECT_EQ(row->GetTree(), element);
        EXPECT_TRUE(row->GetNameLabel().getTooltip().isEmpty());
    }

    // The Mode row is a Choice of four items, and it shows "GRMeter" because Mode was set to 1
    // above.
    auto mode = LedMeterWrapper::CreatePropertyComponent(element, "Mode");
    auto& box = dynamic_cast<Rows::Choice&>(*mode).GetComboBox();
    ASSERT_EQ(box.getNumItems(), 4);
    EXPECT_EQ(box.getItemText(0), "Meter");
    EXPECT_EQ(box.getItemText(1), "GRMeter");
    EXPECT_EQ(box.getItemText(2), "Stereo");
    EXPECT_EQ(box.getItemText(3), "StereoSpan");
    EXPECT_EQ(box.getText(), "GRMeter");
}
} // namespace
