// Numbers in panels that would make a widget allocate or loop without bound are read by the
// layout engine's readers and held at their caps: film-strip frames at 1024 ("NumFrames",
// "FrameIndexes"), LEDs at 256 ("LedNumber"). Each panel builds and paints well within a frame.
#include "PainterTestSupport.h"
#include "ZincLambdaTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"

#include "Widgets/DynamicSlider.h"
#include "Widgets/FrameNumberPattern.h"
#include "Widgets/Knob.h"
#include "Widgets/KnobImageLookAndFeel.h"
#include "Widgets/LambdaMeter.h"
#include "Widgets/RotatableKnob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

namespace
{
using Orn::Test::EquippedPanel;
using Orn::Test::TestResources;
using KnobWidget = Orn::Zinc::DynamicSlider<Orn::Zinc::Knob>;

// The cases below assume these caps: 1024 frames and 256 LEDs.
static_assert(Orn::Zinc::gcMaxFilmStripFrames == 1024);
static_assert(Orn::Tools::InterfaceBuilder::LambdaMeterModifire::scMaxLeds == 256);

// The shortest of three paints of the whole panel, in seconds (the shortest, so a loaded machine
// does not make a fast paint look slow).
double PaintSeconds(juce::Component& host)
{
    // best starts far above any real time, so the first paint always replaces it.
    double best = 1.0e9;
    for (int i = 0; i < 3; ++i)
    {
        const auto start = std::chrono::steady_clock::now();
        // std::max(1, ...) keeps the image at least 1 x 1 even for a host of zero width or height.
        juce::Image image(juce::Image::ARGB, std::max(1, host.getWidth()), std::max(1, host.getHeight()), true,
                          juce::SoftwareImageType());
        juce::Graphics g(image);
        host.paintEntireComponent(g, false);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The LEDs of a meter one LED row high: runs of painted pixels along its middle row.
int LedsOf(juce::Component& meter)
{
    // LedsOf counts runs of painted pixels along row 1, the middle of a 3 px tall meter. For
    // example, painted, gap, painted gives 2.
    const auto image = Orn::Test::RenderAt(meter, 1.0f);
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        const bool painted = image.getPixelAt(x, 1).getAlpha() > 0;
        // A run starts only where a painted pixel follows an unpainted one.
        runs += painted && !inRun ? 1 : 0;
        inRun = painted;
    }
    return runs;
}

class PanelNumbers : public ::testing::Test
{
protected:
    // The custom widgets are registered again for each test, before the panels are parsed.
    PanelNumbers() { Orn::Tools::InterfaceBuilder::SetupCustomWidgets(); }

    TestResources resources;
};

TEST_F(PanelNumbers, FilmStripFramesAreHeldAt1024)
{
    struct Case
    {
        const char* name;
        juce::String attributes;
        int frames;
    };
    juce::String manyIndexes;
    // 3000 indexes is well past the 1024 cap.
    for (int i = 0; i < 3000; ++i)
        manyIndexes << i << " ";
    // NumFrames at or beyond the int limit is held at 1024. "1e999" and a single over-large index
    // each give 1 frame, and 3000 indexes are cut to 1024.
    const Case cases[] = {
        {"NumFramesAtTheIntLimit", R"(FirstFrame="0" LastFrame="63" NumFrames="2147483647")", 1024},
        {"NumFramesBeyondTheIntRange", R"(FirstFrame="0" LastFrame="63" NumFrames="99999999999")", 1024},
        {"NumFramesAsAnExponent", R"(FirstFrame="0" LastFrame="63" NumFrames="1e999")", 1},
        {"AnIndexBeyondTheIntRange", R"(KnobType="1" FrameIndexes="99999999999")", 1},
        {"MoreIndexesThanTheCap", R"(KnobType="1" FrameIndexes=")" + manyIndexes + "\"", 1024},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EquippedPanel panel(resources, R"(<Panel Width="40" Height="40"><ZincKnob Id="k" Width="40" Height="40" )"
                                       R"(Visible="1"><ZincKnobLookAndFeel KnobImagePath="Knobs" )"
                                       R"(KnobImageName="Knob_000" )"
                                           + c.attributes + "/></ZincKnob></Panel>");
        auto* knob = panel.Get<KnobWidget>("k");
        ASSERT_NE(knob, nullptr);
        auto& strip = dynamic_cast<Orn::Zinc::KnobImageLookAndFeel&>(knob->getLookAndFeel());
        EXPECT_EQ(strip.GetNumFrames(), c.frames);
        // Each panel must paint in under one frame at 60 Hz, about 16.7 ms, even with a held
        // count.
        EXPECT_LT(PaintSeconds(panel.GetHost()), 1.0 / 60.0);
    }

    // The two-axis knob's frame range.
    EquippedPanel panel(resources, R"(<Panel Width="40" Height="40"><ZincRotatableKnob Id="r" Width="40" )"
                                   R"(Height="40" Visible="1" FilmStripPath="Knobs" FilmStripFileName="Knob_000" )"
                                   R"(NumFrames="2147483647"/></Panel>)");
    auto* rotatable = panel.Get<Orn::Zinc::RotatableKnob>("r");
    ASSERT_NE(rotatable, nullptr);
    // The two-axis knob holds its frame list at the same 1024 cap.
    EXPECT_EQ(rotatable->GetFrames().size(), 1024u);
    EXPECT_LT(PaintSeconds(panel.GetHost()), 1.0 / 60.0);
}

TEST_F(PanelNumbers, LedCountsAreHeldAt256)
{
    struct Case
    {
        const char* name;
        juce::var ledNumber;
        int leds;
    };
    // A billion, whether as text or as a number, and a value beyond int range are held at 256.
    // "1e999" reads as 1, and "-5" gives no LEDs.
    const Case cases[] = {
        {"ABillionAsText", "1000000000", 256},
        {"ABillionAsANumber", 1.0e9, 256},
        {"BeyondTheIntRange", "99999999999", 256},
        {"AnExponentReadAsItsLeadingInteger", "1e999", 1},
        {"Negative", "-5", 0},
        {"TheCap", "256", 256},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // At 1024 px wide, 256 LEDs get 4 px each on average along the 3 px high meter.
        EquippedPanel panel(resources, R"(<Panel Width="1024" Height="3"><ZincLambdaMeter Id="m" Width="1024" )"
                                       R"(Height="3" Visible="1" PaintFunction="1"><LambdaMeter/></ZincLambdaMeter>)"
                                       R"(</Panel>)");
        // LedNumber is set after the panel is built, on the meter's LambdaMeter modifier tree, so
        // the count reaches the meter as a live change.
        panel.ModifierTree("m", "LambdaMeter").setProperty("LedNumber", c.ledNumber, nullptr);
        auto* meter = panel.Get<Orn::Zinc::LambdaMeter>("m");
        ASSERT_NE(meter, nullptr);
        EXPECT_EQ(LedsOf(*meter), c.leds);
        EXPECT_LT(PaintSeconds(panel.GetHost()), 1.0 / 60.0);
    }
}
} // namespace
