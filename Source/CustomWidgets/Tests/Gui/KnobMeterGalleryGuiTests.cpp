// The knob, meter and activity-wheel painters on the virtual display: a gallery of the three knob
// painters at several values, enabled and disabled, the four meters at several levels and frames
// of the wheel, saved for a person to look at (build/screenshots/knob-meter-painters-gallery.png
// and knob-meter-painters-gallery@2x.png; no pixel is checked there). Also the product knob's
// value-changed reaction while hovered, which needs the pointer over the knob.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_ActivityIndicator.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Meter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "MessageLoop.h"
#include "WidgetTestSupport.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/LambdaComponent.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Test::TestResourceManager;
using Orn::Test::TestResources;
using Knob = Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>;

// kBackground is the opaque fill behind the whole gallery.
const juce::Colour kBackground(0xff1b1e23);

// The fixture owns every tree, painter, widget and label it makes, so they live until the test
// ends. Members are destroyed in reverse order: labels, wheels, meters and knobs go first, then
// painters, trees and window.
class KnobMeterGallery : public ::testing::Test
{
protected:
    // A 200 x 12 gradient PNG is registered as GalleryMeters/fill.png; the LambdaMeterImage row
    // reaches it through its ImagesFolder and ImageNames attributes.
    KnobMeterGallery() { resources.AddPng("GalleryMeters/fill.png", MeterPicture()); }

    // Each wheel's paint function holds a raw pointer into painters. Emptying every paint function
    // first means no widget can call a painter while the members are torn down.
    ~KnobMeterGallery() override
    {
        // Paint functions go before their painters.
        for (auto& knob : knobs)
            knob->SetPaint({});
        for (auto& meter : meters)
            meter->SetPaint({});
        for (auto& wheel : wheels)
            wheel->SetPaint({});
    }

    // The picture runs from a green at x 0 to an orange at x 200 and covers the full 12 px height,
    // so an image meter shows a colour change along its fill.
    static juce::Image MeterPicture()
    {
        juce::Image image(juce::Image::ARGB, 200, 12, true);
        juce::Graphics g(image);
        g.setGradientFill(juce::ColourGradient(juce::Colour(152, 212, 115), 0.0f, 0.0f, juce::Colour(242, 101, 34),
                                               200.0f, 0.0f, false));
        g.fillAll();
        return image;
    }

    // Labels are owned by the labels vector. The returned reference lets the caller set further
    // options, such as the centred justification used under each knob.
    juce::Label& AddLabel(const juce::String& text, juce::Rectangle<int> bounds)
    {
        auto& label = *labels.emplace_back(std::make_unique<juce::Label>(text, text));
        label.setColour(juce::Label::textColourId, juce::Colour(168, 168, 168));
        label.setFont(juce::Font(12.0f));
        label.setBounds(bounds);
        window.addAndMakeVisible(label);
        return label;
    }

    // AddKnob copies the attributes onto a new tree of the given type and makes a knob with range
    // 0..1. The value is set without notification, so no value-changed reaction runs while the
    // gallery is built. A Painter is then built on that tree and the shared manager, and attached
    // to the knob with SetWidget.
    template <typename Painter>
    Knob& AddKnob(const juce::Identifier& type, juce::Rectangle<int> bounds, double value, bool enabled,
                  const std::map<juce::String, juce::String>& attributes = {})
    {
        auto& tree = trees.emplace_back(type);
        for (const auto& [name, v] : attributes)
            tree.setProperty(juce::Identifier(name), v, nullptr);
        auto& knob = *knobs.emplace_back(std::make_unique<Knob>(type.toString()));
        knob.setRange(0.0, 1.0);
        knob.setValue(value, juce::dontSendNotification);
        knob.setBounds(bounds);
        knob.setEnabled(enabled);
        window.addAndMakeVisible(knob);
        // The painter is stored as a base pointer in painters, which owns it; the knob only has it
        // attached.
        painters.push_back(std::make_unique<Painter>(tree, &manager));
        painters.back()->SetWidget(&knob);
        return knob;
    }

    // AddMeter follows the same steps as AddKnob. The second value is used by the dynamic-range
    // meter row.
    template <typename Painter>
    Orn::Zinc::LambdaMeter& AddMeter(const juce::Identifier& type, juce::Rectangle<int> bounds, float value,
                                     float second, const std::map<juce::String, juce::String>& attributes)
    {
        auto& tree = trees.emplace_back(type);
        for (const auto& [name, v] : attributes)
            tree.setProperty(juce::Identifier(name), v, nullptr);
        auto& meter = *meters.emplace_back(std::make_unique<Orn::Zinc::LambdaMeter>(type.toString()));
        // Points at (0,0) and (1,1) make the range map straight across, so a level of 0.55 is
        // shown as 0.55.
        Orn::Zinc::NonlinearRange range(0.0, 1.0);
        range.addPoint(0.0, 0.0);
        range.addPoint(1.0, 1.0);
        meter.SetRange(range);
        meter.SetValue(value);
        meter.SetSecondValue(second);
        meter.setBounds(bounds);
        window.addAndMakeVisible(meter);
        painters.push_back(std::make_unique<Painter>(tree, &manager));
        painters.back()->SetWidget(&meter);
        return meter;
    }

    // Build stacks rows from the top, with y as a running cursor. Each knob row holds 2 enabled
    // states x 4 values = 8 knobs, each 80 px wide at a 92 px step. The last knob starts at 10 +
    // 7*92 = 654 and ends at 734, inside the 760 px window width.
    void Build()
    {
        int y = 10;
        const std::vector<double> values{0.0, 0.3, 0.5, 1.0};
        // knobRow captures y by reference, so each row moves the cursor on for the next row. make
        // is generic so each row can call a different painter type.
        const auto knobRow = [&](const char* title, auto make) {
            AddLabel(title, {10, y, 600, 18});
            y += 20;
            int x = 10;
            for (const bool enabled : {true, false})
                for (const double value : values)
                {
                    make(juce::Rectangle<int>(x, y, 80, 80), value, enabled);
                    // Each caption gives the value to one decimal place, with " disabled" for the
                    // second half, e.g. "0.3 disabled".
                    AddLabel(juce::String(value, 1) + (enabled ? "" : " disabled"), {x, y + 82, 80, 16})
                        .setJustificationType(juce::Justification::centred);
                    x += 92;
                }
            // 110 = 80 knob + 2 gap + 16 label + 12 spacing.
            y += 110;
        };
        knobRow("LambdaSliderPainter (Bipolar)", [&](juce::Rectangle<int> b, double v, bool e) {
            AddKnob<LambdaSliderPainterModifier>("LambdaSliderPainter", b, v, e, {{"Bipolar", "1"}});
        });
        knobRow("LambdaSliderPainterVOR4", [&](juce::Rectangle<int> b, double v, bool e) {
            AddKnob<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", b, v, e);
        });
        knobRow("LambdaSliderPainterVOR4 Bipolar / InvertDirection / TrimVor3 0.2-0.6", [&](juce::Rectangle<int> b,
                                                                                            double v, bool e) {
            // The counter is static, so it keeps counting across calls. The conditional tests i++
            // first, so the later i % 3 sees the incremented value. Tracing i = 0, 1, 2 gives
            // Bipolar, InvertDirection, TrimVor3, and the cycle then repeats: the eight knobs get
            // B, I, T, B, I, T, B, I.
            static int i = 0;
            const char* mode = (i++ % 3 == 0) ? "Bipolar" : (i % 3 == 2) ? "InvertDirection" : "TrimVor3";
            AddKnob<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", b, v, e,
                                                     {{mode, "1"}, {"LimitValue1", "0.2"}, {"LimitValue2", "0.6"}});
        });
        knobRow("LambdaSliderPainterVOR4Studio", [&](juce::Rectangle<int> b, double v, bool e) {
            AddKnob<LambdaSliderPainterModifierVOR4Studio>("LambdaSliderPainterVOR4Studio", b, v, e);
        });

        const std::vector<float> levels{0.0f, 0.25f, 0.55f, 1.0f};
        // A meter row holds the four levels at width + 20 spacing. It advances y by height + 28: a
        // 2 px gap, a 16 px label and 10 px of spacing.
        const auto meterRow = [&](const char* title, int width, int height, auto make) {
            AddLabel(title, {10, y, 600, 18});
            y += 20;
            int x = 10;
            for (const float level : levels)
            {
                make(juce::Rectangle<int>(x, y, width, height), level);
                AddLabel(juce::String(level, 2), {x, y + height + 2, width, 16});
                x += width + 20;
            }
            y += height + 28;
        };
        // With LevelTest set, this row shows the LED painter in that mode; the next row leaves the
        // attribute out.
        meterRow("LambdaMeter (10 LEDs, level test)", 160, 16, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaMeterModifire>("LambdaMeter", b, n, 0.0f, {{"LedNumber", "10"}, {"LevelTest", "1"}});
        });
        meterRow("LambdaMeter (10 LEDs, gradient)", 160, 16, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaMeterModifire>("LambdaMeter", b, n, 0.0f, {{"LedNumber", "10"}});
        });
        meterRow("LambdaMeterImage", 160, 12, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaImageMeterModifire>(
                "LambdaMeterImage", b, n, 0.0f,
                {{"ImagesFolder", "GalleryMeters"}, {"ImageNames", "fill.png"}, {"BackgroundColours", "ff292929"}});
        });
        meterRow("LambdaMeterImage (Tick)", 160, 12, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaImageMeterModifire>("LambdaMeterImage", b, n, 0.0f,
                                               {{"Tick", "1"}, {"BackgroundColours", "ff292929"}});
        });
        // The second value stays at 0.8 while the first value steps through the levels, so each
        // meter shows both marks.
        meterRow("LambdaMeterDynamicRange (second value 0.8)", 160, 12, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaDynamicRangeMeterModifire>("LambdaMeterDynamicRange", b, n, 0.8f, {});
        });
        // The vertical meter gets a 40 x 108 box, so this row is taller than the horizontal rows;
        // the cursor advances by 108 + 28.
        meterRow("LambdaMeterVerticalPainter (Tick)", 40, 108, [&](juce::Rectangle<int> b, float n) {
            AddMeter<LambdaMeterVerticalModifier>("LambdaMeterVerticalPainter", b, n, 0.0f,
                                                  {{"Tick", "1"},
                                                   {"BackgroundColour", "ff292929"},
                                                   {"StartColor", "fff26522"},
                                                   {"EndColor", "ff98d473"},
                                                   {"CornerRadius", "4"}});
        });

        AddLabel("LambdaComponentActivityIndicator at 0, 450, 900 ... 3150 ms", {10, y, 600, 18});
        y += 20;
        int x = 10;
        // t runs 0, 450, ..., 3150, giving 8 wheels of 48 x 48 at a 60 px step.
        for (juce::uint32 t = 0; t < 3600; t += 450)
        {
            auto& tree = trees.emplace_back("LambdaComponentActivityIndicator");
            tree.setProperty("BackgroundColor", "ff343434", nullptr);
            auto& wheel = *wheels.emplace_back(std::make_unique<Orn::Zinc::LambdaComponent>());
            wheel.setBounds(x, y, 48, 48);
            window.addAndMakeVisible(wheel);
            auto painter = std::make_unique<LambdaComponentActivityIndicatorModifier>(tree, &manager);
            auto* raw = painter.get();
            painters.push_back(std::move(painter));
            // Each wheel paints through its painter at its own fixed t, so the row shows eight
            // moments of the animation side by side rather than one moving wheel.
            wheel.SetPaint([raw, t](Orn::Zinc::LambdaComponent* c, juce::Graphics& g) {
                raw->PaintAt(g, c->getLocalBounds(), t);
            });
            x += 60;
        }
        y += 60;
        // The width is fixed at 760, which fits the widest row (knobs ending at 734). The height
        // is wherever the cursor stopped.
        window.setSize(760, y);
    }

    // resources is declared before manager because manager is constructed from it.
    TestResources resources;
    TestResourceManager manager{resources};
    // window is declared before the widget vectors, so it is destroyed after them.
    Orn::Zinc::LambdaComponent window;
    std::vector<juce::ValueTree> trees;
    std::vector<std::unique_ptr<Orn::ZincLayout::Modifiers::Base>> painters;
    std::vector<std::unique_ptr<Knob>> knobs;
    std::vector<std::unique_ptr<Orn::Zinc::LambdaMeter>> meters;
    std::vector<std::unique_ptr<Orn::Zinc::LambdaComponent>> wheels;
    std::vector<std::unique_ptr<juce::Label>> labels;
};

TEST_F(KnobMeterGallery, KnobsMetersAndWheelFramesAreSavedAtScalesOneAndTwo)
{
    // The gallery makes 32 knob trees, 24 meter trees and 8 wheel trees, 64 in all. Reserving 128
    // means trees does not reallocate during Build.
    trees.reserve(128);
    window.SetPaint([](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { g.fillAll(kBackground); });
    Build();
    window.setOpaque(true);
    window.setTopLeftPosition(0, 0);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    Orn::Test::RunMessageLoopFor(100);

    // 4 knob rows x 8 knobs each.
    EXPECT_EQ(knobs.size(), 4u * 8u);
    for (const auto& [scale, name] : {std::pair<float, const char*>{1.0f, "knob-meter-painters-gallery.png"},
                                      std::pair<float, const char*>{2.0f, "knob-meter-painters-gallery@2x.png"}})
    {
        // One snapshot per scale; at scale 2 the 760 px window gives an image 1520 px wide, which
        // the next check confirms.
        const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, scale);
        EXPECT_EQ(shot.getWidth(), juce::roundToInt(window.getWidth() * scale));
        const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile(name);
        ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
        RecordProperty(name, file.getFullPathName().toStdString());
    }
    window.removeFromDesktop();
}

// This test builds a single knob in a 240 x 200 window, not the whole gallery, and installs a
// value-changed counter on it.
TEST_F(KnobMeterGallery, AHoveredProductKnobShowsItsValueWithoutRepaintingItselfAgain)
{
    trees.reserve(8);
    window.setSize(240, 200);
    window.SetPaint([](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { g.fillAll(juce::Colours::black); });
    // HzLabel set to 0 goes with the " dB" text expected on the value label below.
    auto& knob = AddKnob<LambdaSliderPainterModifierVOR4>("LambdaSliderPainterVOR4", {80, 60, 80, 80}, 0.25, true,
                                                          {{"HzLabel", "0"}});
    // The range is widened to -24..24 after AddKnob has set 0..1, and the value -3.5 is then set
    // without notification.
    knob.setRange(-24.0, 24.0);
    knob.setValue(-3.5, juce::dontSendNotification);
    // The floating label, in the window behind the knob.
    knob.labelHandler.AttachTo(&knob);
    auto& valueLabel = knob.labelHandler.GetValueLabel();
    int valueChanges = 0;
    // valueChanges counts every value-changed reaction, including those the knob's paint runs
    // while it is hovered.
    knob.valueChangedFunc = [&](Orn::Zinc::LambdaSlider*) { ++valueChanges; };

    window.setOpaque(true);
    window.setTopLeftPosition(60, 60);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));

    // (120, 100) is the centre of the knob's 80, 60, 80, 80 bounds: 80 + 40 and 60 + 40.
    const juce::Point<float> over(120.0f, 100.0f);
    // The system pointer is moved to the same spot in screen coordinates, and a mouse event is
    // also sent straight to the window's peer, so hover is set without real pointer input.
    juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + over).roundToInt());
    window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, over, {},
                                       juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
    Orn::Test::RunMessageLoopFor(100);
    // The remaining checks rely on the knob being hovered, so the test stops here if it is not.
    ASSERT_TRUE(knob.isMouseOver(true));

    // The first paint while hovered runs the reaction and the label shows the value.
    const auto image = [&] { return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f); };
    // Taking the snapshot paints the window, and with it the hovered knob.
    image();
    EXPECT_GE(valueChanges, 1);
    EXPECT_EQ(valueLabel.getText(), "-3.5 dB");
    Orn::Test::RunMessageLoopFor(100);

    // Further paints: the reaction runs each time, but neither the knob nor its label is asked to
    // repaint again.
    int knobRepaints = 0, labelRepaints = 0;
    // The counters are cached-image objects that count repaint requests on the knob and on its
    // label.
    knob.setCachedComponentImage(new Orn::Test::RepaintCounter(knobRepaints));
    valueLabel.setCachedComponentImage(new Orn::Test::RepaintCounter(labelRepaints));
    knobRepaints = labelRepaints = 0; // installing them repaints once
    const int before = valueChanges;
    for (int i = 0; i < 10; ++i)
    {
        // Each paint goes to a fresh off-screen 80 x 80 image. This calls the knob's paint
        // directly, outside the window's own painting.
        juce::Image target(juce::Image::ARGB, 80, 80, true);
        juce::Graphics g(target);
        knob.paint(g);
    }
    // Exactly one reaction per direct paint.
    EXPECT_EQ(valueChanges, before + 10);
    // The message loop runs so that any repaint those paints posted can arrive before the counts
    // are checked.
    Orn::Test::RunMessageLoopFor(200);
    EXPECT_EQ(knobRepaints, 0);
    EXPECT_EQ(labelRepaints, 0);
    // The counters refer to knobRepaints and labelRepaints, which are locals of this test, while
    // the knob and label live on in the fixture. Clearing the cached images here removes the
    // counters before those locals go out of scope.
    knob.setCachedComponentImage(nullptr);
    valueLabel.setCachedComponentImage(nullptr);
    window.removeFromDesktop();
}
} // namespace
