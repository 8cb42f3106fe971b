#pragma once

// Fader look-and-feel that draws nothing but the thumb, from one image stretched to the thumb
// size (the track is part of the panel's artwork), darkened by a tint in the thumb's shape while
// the slider is disabled. Without an image the thumb is a glass sphere. Only thumb pixels whose
// alpha is above 0.3 grab the thumb; before an image is set nothing does. The track is laid out
// inside the slider less the box band, shortened by the thumb radius at both ends so that the
// thumb stays inside. It works for any slider: the layout comes from the slider's own size and
// text-box settings.
// Message thread only; nothing here repaints: after SetThumbImage or SetThumbSize the caller
// repaints the slider (a slider picks a new thumb size up at its next resize).

#include "Widgets/GenericSliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class SliderImageLookAndFeel : public GenericSliderLookAndFeel
{
public:
    SliderImageLookAndFeel();
    ~SliderImageLookAndFeel() override = default;

    // A null image is ignored (the previous thumb stays). The area is not used: drawing and hit
    // testing take the whole image.
    void SetThumbImage(juce::Image image, juce::Rectangle<int> area);
    // Drawn size of the thumb in pixels.
    void SetThumbSize(int width, int height) noexcept;

    const juce::Image& GetThumbImage() const noexcept { return mThumbImage; }
    int GetThumbWidth() const noexcept { return mThumbWidth; }
    int GetThumbHeight() const noexcept { return mThumbHeight; }

    // Tint laid over the thumb while the slider is disabled (black at 40 % by default).
    void SetDisabledColour(juce::Colour colour) noexcept { mDisabledColour = colour; }
    juce::Colour GetDisabledColour() const noexcept { return mDisabledColour; }

    // Half the larger thumb side, but 5 below 6.
    int getSliderThumbRadius(juce::Slider& slider) override;

    // Both draw the thumb only.
    void drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                          float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                               float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                               juce::Slider& slider) override;

    juce::Slider::SliderLayout getSliderLayout(juce::Slider& slider) override;
    bool ContainsThumb(juce::Point<int> const& position, juce::Slider& slider) const override;

    // Alpha (0..1) above which a thumb pixel grabs the thumb.
    static constexpr float alphaThreshold = 0.3f;

private:
    juce::Image mThumbImage;
    int mThumbWidth = 0;
    int mThumbHeight = 0;
    juce::Colour mDisabledColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderImageLookAndFeel)
};
} // namespace Orn::Zinc
