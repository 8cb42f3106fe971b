// Knob painter: one paint of an 80 × 80 product knob (pointer and band, both glowing) at display
// scales 1, 2 and 3; the same knob hovered (in a window on the display, the pointer over it: each
// paint runs the value-changed reaction), needs a display (tools/xvfb-run-test); beside them,
// OpenCV's Gaussian blur (radius 2 × scale) of an image the size of the knob's off-screen area at
// that scale.
#include "CustomWidgets/LookAndFeel/VOR4_IB_Slider.h"

#include "Widgets/DynamicSlider.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace
{
using Orn::Tools::InterfaceBuilder::LambdaSliderPainterModifierVOR4;
using Knob = Orn::Zinc::DynamicSlider<Orn::Zinc::LambdaSlider>;

void BM_ProductKnobPaint(benchmark::State& state)
{
    // The tree carries only the painter's type and no properties.
    juce::ValueTree tree("LambdaSliderPainterVOR4");
    Knob knob{"Gain"};
    knob.setSize(80, 80);
    knob.setRange(0.0, 1.0);
    knob.setValue(0.7, juce::dontSendNotification);
    // The painter gets no resource manager.
    LambdaSliderPainterModifierVOR4 painter(tree, nullptr);
    painter.SetWidget(&knob);

    const float scale = static_cast<float>(state.range(0));
    // The image is cleared to transparent and sized 80 × 80 times the scale.
    juce::Image image(juce::Image::ARGB, static_cast<int>(80 * scale), static_cast<int>(80 * scale), true,
                      juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        knob.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
    // The counter covers every band glow render since construction, including any made before the
    // timed loop.
    state.counters["glow renders"] = painter.GetGlows().band.GetRenders();
    // The painter is destroyed before the knob (reverse declaration order), so the paint callback
    // it set is cleared first.
    knob.SetPaint({});
    state.SetLabel("us per paint");
}

void BM_HoveredProductKnobPaint(benchmark::State& state)
{
    // Without a primary display no window can be put on screen, so the run is skipped instead of
    // failing.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        state.SkipWithError("needs a display (run under tools/xvfb-run-test)");
        return;
    }
    juce::ValueTree tree("LambdaSliderPainterVOR4");
    juce::Component window;
    Knob knob{"Gain"};
    knob.setBounds(0, 0, 80, 80);
    knob.setRange(0.0, 1.0);
    knob.setValue(0.7, juce::dontSendNotification);
    LambdaSliderPainterModifierVOR4 painter(tree, nullptr);
    painter.SetWidget(&knob);
    window.addAndMakeVisible(knob);
    // The window is placed exactly over the knob, so its local (40, 40) is the knob's centre.
    window.setBounds(60, 60, 80, 80);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);

    // The pointer over the knob: moved there and announced to the window.
    const juce::Point<float> over(40.0f, 40.0f);
    // Moves the system pointer to the knob's centre in screen coordinates.
    juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + over).roundToInt());
    // Up to 100 attempts, each a mouse move sent to the window's peer followed by 10 ms of message
    // dispatch, so about one second at most before giving up.
    for (int i = 0; i < 100 && !knob.isMouseOver(true); ++i)
    {
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, over, {},
                                   juce::MouseInputSource::defaultPressure, 0.0f, juce::Time::currentTimeMillis());
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    }
    // The paint callback is cleared on this path too, because the painter is destroyed before the
    // knob here as well.
    if (!knob.isMouseOver(true))
    {
        knob.SetPaint({});
        state.SkipWithError("the pointer did not reach the knob");
        return;
    }

    const float scale = static_cast<float>(state.range(0));
    juce::Image image(juce::Image::ARGB, static_cast<int>(80 * scale), static_cast<int>(80 * scale), true,
                      juce::SoftwareImageType());
    // Renders made while hovering was being reached are subtracted, so the counter covers only the
    // timed paints.
    const int rendersBefore = painter.GetGlows().band.GetRenders();
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(scale));
        knob.paintEntireComponent(g, false);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
    state.counters["glow renders"] = painter.GetGlows().band.GetRenders() - rendersBefore;
    knob.SetPaint({});
    // Takes the window off the desktop before the components are destroyed at the end of the
    // scope.
    window.removeFromDesktop();
    state.SetLabel("us per paint");
}

void BM_OpenCvGaussianBlurKnobArea(benchmark::State& state)
{
    const float scale = static_cast<float>(state.range(0));
    // The side is 80 times the scale, so 240 at scale 3.
    const int side = static_cast<int>(80 * scale);
    cv::Mat input(side, side, CV_8UC4, cv::Scalar(0, 0, 0, 0));
    // An opaque ring at the centre with radius 9/20 of the side (36 at scale 1) and thickness side
    // / 40, but at least 1 pixel. This gives the blur non-empty content.
    cv::circle(input, {side / 2, side / 2}, side * 9 / 20, cv::Scalar(34, 101, 242, 255), std::max(1, side / 40));
    cv::Mat output;
    cv::setNumThreads(1); // one thread, as the painters blur
    for (auto _ : state)
    {
        // Sigma is 2 times the scale, matching the knob painter's glow radius described above.
        cv::GaussianBlur(input, output, cv::Size(0, 0), 2.0 * scale);
        benchmark::DoNotOptimize(output.data);
    }
    state.SetLabel("us per blur");
}

BENCHMARK(BM_ProductKnobPaint)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HoveredProductKnobPaint)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenCvGaussianBlurKnobArea)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
} // namespace
