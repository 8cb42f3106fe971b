/*
 * An image button with eight images that draws the one picked by its pressed, over, enabled and
 * toggle states. SetImages stores the images and turns the alpha threshold into 0..255.
 * paintButton decides where the image goes and records it in mImageBounds. hitTest then uses those
 * bounds to map a point into image pixels, so hit testing follows the last paint. Opacities are
 * kept per look in mOpacities, indexed by Slot; SetImageOpacity writes them and paintButton reads
 * them.
 */
#include "Widgets/ImageButton.h"

#include <cmath>

namespace Orn::Zinc
{
ImageButton::ImageButton(const juce::String& name) : juce::ImageButton(name) {}

void ImageButton::SetImages(bool resizeButtonToImage, bool rescaleImagesWhenButtonSizeChanges,
                            bool preserveImageProportions, const juce::Image& off, const juce::Image& overOff,
                            const juce::Image& downOff, const juce::Image& disabledOff, const juce::Image& on,
                            const juce::Image& overOn, const juce::Image& downOn, const juce::Image& disabledOn,
                            float hitTestAlphaThreshold)
{
    mOffImage = off;
    mOverOffImage = overOff;
    mDownOffImage = downOff;
    mDisabledOffImage = disabledOff;
    mOnImage = on;
    mOverOnImage = overOn;
    mDownOnImage = downOn;
    mDisabledOnImage = disabledOn;

    // Only the off image decides the size. mImageBounds takes that size too, so hitTest has a
    // non-zero area before the first paint.
    if (resizeButtonToImage && mOffImage.isValid())
    {
        mImageBounds.setSize(mOffImage.getWidth(), mOffImage.getHeight());
        setSize(mImageBounds.getWidth(), mImageBounds.getHeight());
    }

    mRescaleImagesWhenButtonSizeChanges = rescaleImagesWhenButtonSizeChanges;
    mPreserveImageProportions = preserveImageProportions;

    // NaN counts as 0 (whole button clickable).
    const float scaled = std::isnan(hitTestAlphaThreshold) ? 0.0f : 255.0f * hitTestAlphaThreshold;
    // Example: 0.5 gives 127.5, which rounds to 128. Inputs below 0 or above 1 clamp to 0 or 255.
    mAlphaThreshold = static_cast<std::uint8_t>(juce::jlimit(0.0f, 255.0f, std::round(scaled)));

    repaint();
}

void ImageButton::SetImageOpacity(const juce::Image& image, float opacity)
{
    // The first match wins. An image used for several looks (the same image as off and over-off,
    // say) sets only the earliest look in this order.
    const std::pair<const juce::Image*, Slot> order[] = {
        {&mOffImage, normalSlot},           {&mOnImage, normalSlot},          {&mOverOffImage, overSlot},
        {&mOverOnImage, overSlot},          {&mDownOffImage, downSlot},       {&mDownOnImage, downSlot},
        {&mDisabledOffImage, disabledSlot}, {&mDisabledOnImage, disabledSlot}};

    for (const auto& [stored, slot] : order)
    {
        if (*stored == image) // same pixel data; two null images match
        {
            mOpacities[static_cast<size_t>(slot)] = opacity;
            return;
        }
    }
}

juce::Image ImageButton::GetCurrentImage() const
{
    const bool on = getToggleState();

    // Precedence is pressed, then over, then plain while enabled, then disabled. The getters fall
    // back to the plain off or on image when a look's own image is null.
    if (isDown())
        return on ? GetButtonDownOnImage() : GetButtonDownOffImage();

    if (isOver())
        return on ? GetButtonOverOnImage() : GetButtonOverOffImage();

    if (isEnabled())
        return on ? mOnImage : mOffImage;

    return on ? GetButtonDisabledOnImage() : GetButtonDisabledOffImage();
}

void ImageButton::paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::Image image = GetCurrentImage();
    if (image.isNull())
        return;

    const bool enabled = isEnabled();
    const bool pressedLook = shouldDrawButtonAsDown && enabled;
    const bool overLook = shouldDrawButtonAsHighlighted && enabled;

    const int iw = image.getWidth();
    const int ih = image.getHeight();
    int w = getWidth();
    int h = getHeight();

    // Without rescaling, the image is drawn at its own size and centred, even when it is larger
    // than the button.
    if (!mRescaleImagesWhenButtonSizeChanges)
    {
        w = iw;
        h = ih;
    }
    else if (mPreserveImageProportions && w > 0 && h > 0)
    {
        // Fit inside the button: a 100×50 image (ratio 0.5) in a 60×60 button (ratio 1) takes the
        // else branch, giving h = 30. It is drawn 60×30 at y 15.
        const float imageRatio = static_cast<float>(ih) / static_cast<float>(iw);
        const float buttonRatio = static_cast<float>(h) / static_cast<float>(w);

        if (imageRatio > buttonRatio)
            w = juce::roundToInt(static_cast<float>(h) / imageRatio);
        else
            h = juce::roundToInt(imageRatio * static_cast<float>(w));
    }

    // Stretching fills the button from its origin; every other case centres the drawn size.
    const int x = mRescaleImagesWhenButtonSizeChanges && !mPreserveImageProportions ? 0 : (getWidth() - w) / 2;
    const int y = mRescaleImagesWhenButtonSizeChanges && !mPreserveImageProportions ? 0 : (getHeight() - h) / 2;
    // Stored for hitTest, which maps points with the position and size of the last drawn image.
    mImageBounds.setBounds(x, y, w, h);

    // Plain look: the normal slot while enabled, the disabled slot while disabled.
    Slot slot = enabled ? normalSlot : disabledSlot;
    // Pressed outranks over when both flags are set. Neither applies while disabled, so a disabled
    // button always uses the disabled opacity.
    if (pressedLook)
        slot = downSlot;
    else if (overLook)
        slot = overSlot;

    // No overlay colour on any look.
    getLookAndFeel().drawImageButton(g, &image, x, y, w, h, juce::Colour(), mOpacities[static_cast<size_t>(slot)],
                                     *this);
}

bool ImageButton::hitTest(int x, int y)
{
    if (!juce::Component::hitTest(x, y))
        return false;

    // A threshold of 0 skips the pixel test, so the whole rectangle is clickable even with no
    // image.
    if (mAlphaThreshold == 0)
        return true;

    const juce::Image image = GetCurrentImage();
    // With no image, or with zero-size bounds, a nonzero threshold makes nothing clickable.
    if (image.isNull() || mImageBounds.getWidth() == 0 || mImageBounds.getHeight() == 0)
        return false;

    // 64-bit so that large images and far-off points cannot overflow; pixels outside the image
    // read as transparent.
    const auto px = (static_cast<std::int64_t>(x) - mImageBounds.getX()) * image.getWidth() / mImageBounds.getWidth();
    const auto py = (static_cast<std::int64_t>(y) - mImageBounds.getY()) * image.getHeight() / mImageBounds.getHeight();
    if (px < 0 || py < 0 || px >= image.getWidth() || py >= image.getHeight())
        return false;

    // The test is strictly above, so an alpha equal to the threshold misses and a threshold of 255
    // makes no pixel clickable.
    return image.getPixelAt(static_cast<int>(px), static_cast<int>(py)).getAlpha() > mAlphaThreshold;
}

void ImageButton::mouseDown(const juce::MouseEvent& e)
{
    // Right presses never reach the base class, so they neither press nor click; other buttons
    // behave as usual.
    if (!e.mods.isRightButtonDown())
        juce::ImageButton::mouseDown(e);
}

void ImageButton::mouseUp(const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        juce::ImageButton::mouseUp(e);
}

void ImageButton::mouseDrag(const juce::MouseEvent& e)
{
    // A right drag would otherwise show the pressed look with no release to end it.
    if (!e.mods.isRightButtonDown())
        juce::ImageButton::mouseDrag(e);
}
} // namespace Orn::Zinc
