#pragma once

// On/off image button: separate off and on images for the plain, mouse-over, pressed and
// disabled looks (a missing one falls back to the plain image of its state), an opacity per
// look, image scaling, and a hit test on the alpha of the image shown. The right mouse button
// neither presses nor clicks it.
//
// Message thread only; setting images and painting may allocate.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>

namespace Orn::Zinc
{
class ImageButton : public juce::ImageButton
{
public:
    explicit ImageButton(const juce::String& name);

    // Stores the eight images; with resizeButtonToImage and a valid off image, the button takes
    // the off image's size. hitTestAlphaThreshold (0..1) becomes 0..255; 0 makes the whole button
    // clickable. Repaints.
    void SetImages(bool resizeButtonToImage, bool rescaleImagesWhenButtonSizeChanges, bool preserveImageProportions,
                   const juce::Image& off, const juce::Image& overOff, const juce::Image& downOff,
                   const juce::Image& disabledOff, const juce::Image& on, const juce::Image& overOn,
                   const juce::Image& downOn, const juce::Image& disabledOn, float hitTestAlphaThreshold);

    // Sets the opacity of the look that `image` (compared by pixel data) belongs to: off/on →
    // normal, over → over, down → down, disabled → disabled. An unknown image changes nothing.
    void SetImageOpacity(const juce::Image& image, float opacity);

    juce::Image GetButtonOffImage() const { return mOffImage; }
    juce::Image GetButtonOnImage() const { return mOnImage; }
    juce::Image GetButtonOverOffImage() const { return OrElse(mOverOffImage, mOffImage); }
    juce::Image GetButtonDownOffImage() const { return OrElse(mDownOffImage, mOffImage); }
    juce::Image GetButtonDisabledOffImage() const { return OrElse(mDisabledOffImage, mOffImage); }
    juce::Image GetButtonOverOnImage() const { return OrElse(mOverOnImage, mOnImage); }
    juce::Image GetButtonDownOnImage() const { return OrElse(mDownOnImage, mOnImage); }
    juce::Image GetButtonDisabledOnImage() const { return OrElse(mDisabledOnImage, mOnImage); }

    // The image of the current look (pressed, over, plain or disabled; off or on by the toggle
    // state), used for painting and hit testing.
    juce::Image GetCurrentImage() const;

    // Where the image was last drawn, in button coordinates.
    juce::Rectangle<int> GetImageBounds() const noexcept { return mImageBounds; }

    // Stored threshold, 0..255.
    std::uint8_t GetAlphaThreshold() const noexcept { return mAlphaThreshold; }

    void paintButton(juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    bool hitTest(int x, int y) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    enum Slot
    {
        normalSlot = 0,
        overSlot,
        downSlot,
        disabledSlot
    };

    static juce::Image OrElse(const juce::Image& image, const juce::Image& fallback)
    {
        return image.isNull() ? fallback : image;
    }

    bool mRescaleImagesWhenButtonSizeChanges = true;
    bool mPreserveImageProportions = true;
    std::uint8_t mAlphaThreshold = 0;
    juce::Image mOffImage, mDownOffImage, mOverOffImage, mDisabledOffImage;
    juce::Image mOnImage, mDownOnImage, mOverOnImage, mDisabledOnImage;
    juce::Rectangle<int> mImageBounds;
    std::array<float, 4> mOpacities{1.0f, 1.0f, 1.0f, 1.0f};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ImageButton)
};
} // namespace Orn::Zinc
