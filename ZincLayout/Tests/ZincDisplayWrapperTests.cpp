// The wrappers of the slicer widgets, the tuner displays, the delay graph and the wave display:
// defaults written in table order and shown by the widget, every attribute reaching its own
// setter, the attribute pairs that are always applied together, and the two spellings of the
// wave colour.
#include "ZincWrapperTestSupport.h"

#include "Widgets/DelayGraph.h"
#include "Widgets/SlicerButton.h"
#include "Widgets/SlicerSlider.h"
#include "Widgets/TunerOscilloscope.h"
#include "Widgets/TunerSeismograph.h"
#include "Widgets/WaveDisplayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace
{
using Orn::Test::ZincPanel;

// One attribute of an element type: its default as written, a value to change it to, and
// what the widget reports for it.
struct Attribute
{
    // Attribute name as written in the element.
    const char* name;
    // The value the wrapper must write and the widget must report when the element gives nothing.
    juce::var defaultValue;
    // A different value, written as text to the tree, that the widget must then report.
    juce::var changed;
    // Reads the widget's current setting as a var comparable with the two values above.
    std::function<juce::var(juce::Component&)> read;
};

// One element type and its attributes, in the order the wrapper writes them.
struct DisplayCase
{
    const char* type;
    std::vector<Attribute> attributes; // in table order
};

// Lets GoogleTest print the case by its element type.
void PrintTo(const DisplayCase& c, std::ostream* os)
{
    *os << c.type;
}

// Wraps a const noexcept getter as a reader; a colour is turned into its text so it compares with
// the colour strings in the table, and other results go into the var as they are; the dynamic_cast
// throws std::bad_cast if the widget is of another class.
template <typename Widget, typename Result>
std::function<juce::var(juce::Component&)> Read(Result (Widget::*getter)() const noexcept)
{
    return [getter](juce::Component& c) -> juce::var {
        const auto value = (dynamic_cast<Widget&>(c).*getter)();
        if constexpr (std::is_same_v<std::decay_t<Result>, juce::Colour>)
            return value.toString();
        else
            return value;
    };
}

// A reader for getters that return a juce::String by reference, giving the text as a var.
template <typename Widget>
std::function<juce::var(juce::Component&)> ReadText(const juce::String& (Widget::*getter)() const noexcept)
{
    return [getter](juce::Component& c) -> juce::var { return (dynamic_cast<Widget&>(c).*getter)(); };
}

// Colour texts as juce::Colour::toString writes them, matching the colour defaults the wrapper
// writes.
const juce::String black = juce::Colours::black.toString();
const juce::String white = juce::Colours::white.toString();
const juce::String red = juce::Colours::red.toString();
const juce::String green = juce::Colours::green.toString();

// One case per wrapped widget type, and for each its attributes in table order with their defaults
// and changed values.
std::vector<DisplayCase> Cases()
{
    using Orn::Zinc::DelayGraph;
    using Orn::Zinc::SlicerButton;
    using Orn::Zinc::SlicerSlider;
    using Orn::Zinc::TunerOscilloscope;
    using Orn::Zinc::TunerSeismograph;
    using Orn::Zinc::WaveDisplayer;
    return {
        {"ZincSlicerSlider",
         {
             {"NumberBand", 8, 5, Read(&SlicerSlider::GetNumberBand)},
             {"WidthBands", 13, 7, Read(&SlicerSlider::GetWidthBands)},
             {"SliderColor", black, "ff123456", Read(&SlicerSlider::GetSliderColor)},
             {"SliderBackgroundColor", "0", "80654321", Read(&SlicerSlider::GetSliderBackGroundColor)},
             {"RectangleColor", red, "ff00ffff", Read(&SlicerSlider::GetRectangleColor)},
             {"RectangleStep", 0, 3, Read(&SlicerSlider::GetRectangleStep)},
         }},
        {"ZincSlicerButton",
         {
             {"NumberButtons", 8, 4, Read(&SlicerButton::GetNumberButtons)},
             {"WidthButtons", 13, 9, Read(&SlicerButton::GetWidthButtons)},
             {"HeightButtons", 13, 11, Read(&SlicerButton::GetHeightButtons)},
             {"SpaceButtons", 6, 2, Read(&SlicerButton::GetSpaceButtons)},
             {"RectangleStep", 0, 2, Read(&SlicerButton::GetRectangleStep)},
             {"ButtonColourOn", black, "ff102030", Read(&SlicerButton::GetButtonColourOn)},
             {"ButtonColourOff", white, "ff405060", Read(&SlicerButton::GetButtonColourOff)},
             {"RectangleColour", red, "ff708090", Read(&SlicerButton::GetRectangleColour)},
             {"ShowBorder", true, false, Read(&SlicerButton::IsBorderShown)},
         }},
        {"ZincTunerOscilloscope", {{"WaveColor", green, "ffabcdef", Read(&TunerOscilloscope::GetWaveColour)}}},
        {"ZincTunerSeismograph", {{"WaveColor", green, "ff010101", Read(&TunerSeismograph::GetWaveColour)}}},
        {"ZincDelayGraph",
         {
             {"BackgroundColour", black, "ff111111", Read(&DelayGraph::GetBackgroundColour)},
             {"BandColour", juce::Colour(219, 47, 32).toString(), "ff222222", Read(&DelayGraph::GetBandColour)},
             {"BandSelectedColour", red, "ff333333", Read(&DelayGraph::GetBandSelectedColour)},
             {"BandDivisorColour", juce::Colour(255, 159, 10).toString(), "ff444444",
              Read(&DelayGraph::GetBandDivisorColour)},
             {"CornerRadius", 3.0, 5.5, Read(&DelayGraph::GetCornerRadius)},
             {"WidthBands", 3, 6, Read(&DelayGraph::GetWidthBands)},
         }},
        {"ZincWaveDisplayer",
         {
             {"WaveColour", black, "ff00ff00", Read(&WaveDisplayer::GetWaveColour)},
             {"FreqParameterId", "", "Rate", ReadText(&WaveDisplayer::GetFrequencyParameterId)},
             {"AmpParameterId", "", "Depth", ReadText(&WaveDisplayer::GetAmplitudeParameterId)},
         }},
    };
}

// juce::var compares 5 and 5.0 alike, and colours are compared as their texts.
::testing::AssertionResult Same(const juce::var& a, const juce::var& b)
{
    // juce::var treats 5 and 5.0 as equal, and may also treat a text and a number as equal;
    // requiring both or neither to be strings makes a number written as text, or the other way
    // round, fail.
    if (a == b && a.isString() == b.isString())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}

class ZincDisplays : public ZincPanel, public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(ZincDisplays, DefaultsInTableOrderReachTheWidgetAndEachAttributeItsSetter)
{
    const auto& c = GetParam();
    // Only Id is given, so every other property in the tree was written by the wrapper.
    Build(juce::String("<Panel><") + c.type + " Id=\"w\"/></Panel>");
    auto* widget = builder->GetWidget("w");
    ASSERT_NE(widget, nullptr);
    auto tree = Tree("w");

    // Id plus one property per attribute, so the wrapper writes nothing outside the table.
    ASSERT_EQ(tree.getNumProperties(), 1 + static_cast<int>(c.attributes.size()));
    for (size_t i = 0; i < c.attributes.size(); ++i)
    {
        const auto& a = c.attributes[i];
        EXPECT_EQ(tree.getPropertyName(1 + static_cast<int>(i)).toString(), a.name) << "table order";
        EXPECT_TRUE(Same(tree[a.name], a.defaultValue)) << a.name << " as written";
        EXPECT_TRUE(Same(a.read(*widget), a.defaultValue)) << a.name << " in the widget";
    }

    // Each attribute, written as text, changes its own setting and no other.
    const auto n = c.attributes.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Written as text, so the wrapper must parse it; a bool false becomes the text "0".
        tree.setProperty(c.attributes[i].name, c.attributes[i].changed.toString(), nullptr);
        for (size_t j = 0; j < n; ++j)
        {
            const auto& other = c.attributes[j];
            EXPECT_TRUE(Same(other.read(*widget), j <= i ? other.changed : other.defaultValue))
                << c.attributes[i].name << " changed; " << other.name << " read";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ZincDisplays, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<DisplayCase>& info) {
                             return std::string(info.param.type);
                         });

// Writing either attribute of a pair applies both values from the tree, undoing any direct setter
// call on the widget for the other one.
TEST_F(ZincPanel, PairedAttributesAreAppliedTogether)
{
    Build(R"(<Panel><ZincDelayGraph Id="g" CornerRadius="4.5"/><ZincSlicerSlider Id="s" NumberBand="6"/></Panel>)");
    auto& graph = Get<Orn::Zinc::DelayGraph>("g");
    // A direct call that the next write of WidthBands must overwrite with the tree's 4.5.
    graph.SetCornerRadius(9.0f);
    Tree("g").setProperty("WidthBands", 5, nullptr);
    EXPECT_FLOAT_EQ(graph.GetCornerRadius(), 4.5f);
    EXPECT_EQ(graph.GetWidthBands(), 5);
    // Writing CornerRadius must restore WidthBands to the tree's 5.
    graph.SetWidthBands(1);
    Tree("g").setProperty("CornerRadius", "2", nullptr);
    EXPECT_EQ(graph.GetWidthBands(), 5);

    auto& slicer = Get<Orn::Zinc::SlicerSlider>("s");
    // The slicer's NumberBand and WidthBands pair behave the same way.
    slicer.SetNumberBand(2);
    Tree("s").setProperty("WidthBands", "10", nullptr);
    EXPECT_EQ(slicer.GetNumberBand(), 6);
    EXPECT_FLOAT_EQ(slicer.GetWidthBands(), 10.0f);
    slicer.SetWidthBands(1.0f);
    Tree("s").setProperty("NumberBand", "7", nullptr);
    EXPECT_FLOAT_EQ(slicer.GetWidthBands(), 10.0f);
}

TEST_F(ZincPanel, TheTunersReadWaveColorAndTheWaveDisplayWaveColour)
{
    // Each element is given the other spelling, which must be ignored, so the widgets keep their
    // defaults.
    Build(R"(<Panel><ZincTunerOscilloscope Id="o" WaveColour="ffff0000"/><ZincTunerSeismograph Id="s"
                 WaveColour="ffff0000"/><ZincWaveDisplayer Id="w" WaveColor="ffff0000"/></Panel>)");
    auto& oscilloscope = Get<Orn::Zinc::TunerOscilloscope>("o");
    auto& seismograph = Get<Orn::Zinc::TunerSeismograph>("s");
    auto& wave = Get<Orn::Zinc::WaveDisplayer>("w");
    EXPECT_EQ(oscilloscope.GetWaveColour(), juce::Colours::green);
    EXPECT_EQ(seismograph.GetWaveColour(), juce::Colours::green);
    EXPECT_EQ(wave.GetWaveColour(), juce::Colours::black);

    // Only the tuners' WaveColor and the wave display's WaveColour change the colour.
    Tree("o").setProperty("WaveColor", "ff0000ff", nullptr);
    Tree("s").setProperty("WaveColor", "ff0000ff", nullptr);
    Tree("w").setProperty("WaveColour", "ff0000ff", nullptr);
    EXPECT_EQ(oscilloscope.GetWaveColour(), juce::Colours::blue);
    EXPECT_EQ(seismograph.GetWaveColour(), juce::Colours::blue);
    EXPECT_EQ(wave.GetWaveColour(), juce::Colours::blue);
}
} // namespace
