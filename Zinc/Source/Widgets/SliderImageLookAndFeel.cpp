/*
 * Draws a linear slider's thumb from an image and decides which pixels grab it.
 * getSliderThumbRadius turns the thumb size into a radius that getSliderLayout takes off both ends
 * of the track, so the positions juce::Slider hands to drawLinearSliderThumb keep the thumb
 * inside. ContainsThumb rebuilds a thumb rectangle from the current value and samples the image's
 * alpha. Every slider using one instance shares its image and thumb size.
 */
#include "Widgets/SliderImageLookAndFeel.h"

#include "Graphics/GraphicsUtils.h"
#include "Widgets/ValueBox.h"

#include <algorithm>

namespace Orn::Zinc
{
namespace
{
bool IsLinear(juce::Slider::SliderStyle style) noexcept
{
    return style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearVertical;
}
} // namespace

SliderImageLookAndFeel::SliderImageLookAndFeel() : mDisabledColour(juce::Colours::black.withAlpha(0.4f)) {}

void SliderImageLookAndFeel::SetThumbImage(juce::Image image, juce::Rectangle<int>)
{
    // An invalid image leaves the current thumb in place; the area argument is not read.
    if (image.isValid())
        mThumbImage = std::move(image);
}

void SliderImageLookAndFeel::SetThumbSize(int width, int height) noexcept
{
    mThumbWidth = width;
    mThumbHeight = height;
}

int SliderImageLookAndFeel::getSliderThumbRadius(juce::Slider&)
{
    const int radius = std::max(mThumbWidth / 2, mThumbHeight / 2);
    // Example: a 30 x 20 thumb gives 15; 8 x 10 gives 5, and so does an unset 0 x 0 size.
    return radius < 6 ? 5 : radius;
}

void SliderImageLookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                              juce::Slider& slider)
{
    // No track is drawn, only the thumb.
    drawLinearSliderThumb(g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void SliderImageLookAndFeel::drawLinearSliderThumb(juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float, float, juce::Slider::SliderStyle style,
                                                   juce::Slider& slider)
{
    if (!IsLinear(style))
        return;

    // The thumb centre follows sliderPos along the track and sits in the middle of the given area
    // across it.
    const auto centre = style == juce::Slider::LinearVertical
                            ? juce::Point<float>(static_cast<float>(x) + static_cast<float>(width) * 0.5f, sliderPos)
                            : juce::Point<float>(sliderPos, static_cast<float>(y) + static_cast<float>(height) * 0.5f);

    if (!mThumbImage.isValid())
    {
        // The fallback sphere is two pixels smaller than the radius on each side: a radius of 5
        // gives a 6 px diameter, with a 0.5 outline.
        const float diameter = 2.0f * static_cast<float>(getSliderThumbRadius(slider) - 2);
        drawGlassSphere(g, centre.x - diameter * 0.5f, centre.y - diameter * 0.5f, diameter,
                        slider.findColour(juce::Slider::thumbColourId), 0.5f);
        return;
    }

    // The image is stretched over a box of the thumb size centred on the thumb; the casts truncate
    // toward zero.
    const int left = static_cast<int>(centre.x - static_cast<float>(mThumbWidth) * 0.5f);
    const int top = static_cast<int>(centre.y - static_cast<float>(mThumbHeight) * 0.5f);
    GraphicsUtils::DrawImageWithDisabledTint(g, mThumbImage, {left, top, mThumbWidth, mThumbHeight},
                                             mThumbImage.getBounds(), slider.isEnabled(), mDisabledColour);
}

juce::Slider::SliderLayout SliderImageLookAndFeel::getSliderLayout(juce::Slider& slider)
{
    const int r = getSliderThumbRadius(slider);
    const int w = slider.getWidth();
    const int h = slider.getHeight();
    const auto style = slider.getSliderStyle();

    juce::Slider::SliderLayout layout;
    layout.textBoxBounds = GetValueBoxBounds(slider);

    if (slider.getTextBoxPosition() == juce::Slider::NoTextBox)
    {
        // Without a text box, the track is inset by the radius at both ends and never goes below
        // zero length. A vertical 40 x 200 slider with radius 15 gets {0, 15, 40, 170}; other
        // styles keep an empty track.
        if (style == juce::Slider::LinearHorizontal)
            layout.sliderBounds = {r, 0, std::max(0, w - 2 * r), h};
        else if (style == juce::Slider::LinearVertical)
            layout.sliderBounds = {0, r, w, std::max(0, h - 2 * r)};
        return layout;
    }

    // The local bounds less the box's band, then the thumb radius off both ends of the track.
    const int bw = layout.textBoxBounds.getWidth();
    const int bh = layout.textBoxBounds.getHeight();
    auto area = slider.getLocalBounds();
    // The track area is what remains beside the box: a 40 x 200 slider with a 15 px box below
    // keeps {0, 0, 40, 185}.
    switch (slider.getTextBoxPosition())
    {
        case juce::Slider::TextBoxLeft: area = {bw, 0, w - bw, h}; break;
        case juce::Slider::TextBoxRight: area = {0, 0, w - bw, h}; break;
        case juce::Slider::TextBoxAbove: area = {0, bh, w, h - bh}; break;
        case juce::Slider::TextBoxBelow: area = {0, 0, w, h - bh}; break;
        case juce::Slider::NoTextBox:
        default: break;
    }

    // With radius 15 that becomes {0, 15, 40, 155}; styles other than the two linear ones keep the
    // area unshortened.
    if (style == juce::Slider::LinearHorizontal)
        area = {area.getX() + r, area.getY(), area.getWidth() - 2 * r, area.getHeight()};
    else if (style == juce::Slider::LinearVertical)
        area = {area.getX(), area.getY() + r, area.getWidth(), area.getHeight() - 2 * r};

    layout.sliderBounds = area;
    return layout;
}

bool SliderImageLookAndFeel::ContainsThumb(juce::Point<int> const& position, juce::Slider& slider) const
{
    if (!mThumbImage.isValid())
        return false;

    // Other styles have no thumb position (the centre stays at the origin).
    juce::Point<float> centre;
    const auto style = slider.getSliderStyle();
    if (IsLinear(style))
    {
        // The centre is recomputed from the current value in slider coordinates and sits at the
        // slider's middle across the track.
        const float pos = slider.getPositionOfValue(slider.getValue());
        centre = style == juce::Slider::LinearHorizontal
                     ? juce::Point<float>(pos, static_cast<float>(slider.getHeight()) * 0.5f)
                     : juce::Point<float>(static_cast<float>(slider.getWidth()) * 0.5f, pos);
    }

    const int left = static_cast<int>(centre.x - static_cast<float>(mThumbWidth) * 0.5f);
    const int top = static_cast<int>(centre.y - 0.5f * static_cast<float>(mThumbHeight));
    if (!juce::Rectangle<int>(left, top, mThumbWidth, mThumbHeight).contains(position))
        return false;

    // The image stretched over the thumb; a pixel index at the far edge reads as transparent.
    const int px = juce::roundToInt(static_cast<float>(mThumbImage.getWidth()) * static_cast<float>(position.x - left)
                                    / static_cast<float>(mThumbWidth));
    // The offset inside the box is scaled to image pixels: a 20 px wide thumb over a 40 px image
    // maps offset 5 to column 10.
    const int py = juce::roundToInt(static_cast<float>(mThumbImage.getHeight()) * static_cast<float>(position.y - top)
                                    / static_cast<float>(mThumbHeight));
    // Only pixels more opaque than alphaThreshold count, so clicks on transparent parts of the
    // image do not grab the thumb.
    return mThumbImage.getPixelAt(px, py).getFloatAlpha() > alphaThreshold;
}
} // namespace Orn::Zinc
