#pragma once

// Knob look-and-feel that draws a film strip: a list of pre-rendered frames of which the one
// matching the slider's value is stretched over the whole slider, darkened by a tint in the
// frame's shape while the slider is disabled. The knob is hit where the shown frame's alpha
// reaches the threshold. Frames come from the image loader or straight from files; a frame that
// cannot be loaded stays a null entry (draws nothing, hit nowhere).
// Message thread only; loading frames allocates. Nothing here repaints: after SetSkinImages the
// caller repaints the knob.

#include "Widgets/GenericKnobLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace Orn::Zinc
{
class ImageLoader;

class KnobImageLookAndFeel : public GenericKnobLookAndFeel
{
public:
    KnobImageLookAndFeel();
    ~KnobImageLookAndFeel() override = default;

    // Loads `count` frames (at most gcMaxFilmStripFrames) whose indices are spread evenly from
    // `first` to `last`, each from path + name + "_" + the index written with `format` +
    // extension (path ends with "/"). `loader` may be null (files are read directly).
    void SetSkinImages(juce::String path, juce::String name, juce::String extension, ImageLoader* loader, int first,
                       int last, int count, juce::String format);

    // Loads one frame per listed index, in list order; the first gcMaxFilmStripFrames indices.
    void SetSkinImages(juce::String path, juce::String name, juce::String extension, ImageLoader* loader,
                       juce::Array<int, juce::DummyCriticalSection, 0> const& indices, juce::String format);

    // (0, 0, frame width, frame height) of the frame showing the slider's value; empty while
    // there is no such frame.
    juce::Rectangle<int> GetCurrentFrameRect(juce::Slider& slider);

    // Index into the frames of the one showing the slider's value, limited to the list; -1
    // without frames.
    int GetCurrentFrameIndex(juce::Slider& slider);

    void drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    bool IsMouseOverKnob(juce::Point<int> const& position, juce::Slider& slider) override;
    juce::Rectangle<int> GetKnobBounds(juce::Slider& slider) override;

    bool AreFramesLoaded() const noexcept { return mFramesLoaded; }
    const std::vector<juce::Image>& GetFrames() const noexcept { return mFrames; }
    int GetNumFrames() const noexcept { return static_cast<int>(mFrames.size()); }

    // Tint laid over the frame while the slider is disabled (black at 40 % by default).
    void SetDisabledColour(juce::Colour colour) noexcept { mDisabledColour = colour; }
    juce::Colour GetDisabledColour() const noexcept { return mDisabledColour; }

    // The file path of one frame: path + name + "_" + index written with the checked format +
    // extension.
    static juce::String MakeFramePath(const juce::String& path, const juce::String& name, const juce::String& extension,
                                      const juce::String& format, int index);

private:
    void AppendFrame(const juce::String& filePath, ImageLoader* loader);
    const juce::Image* GetCurrentFrame(juce::Slider& slider);

    bool mFramesLoaded = false;
    std::vector<juce::Image> mFrames; // the frame count is frames.size()
    juce::Colour mDisabledColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KnobImageLookAndFeel)
};
} // namespace Orn::Zinc
