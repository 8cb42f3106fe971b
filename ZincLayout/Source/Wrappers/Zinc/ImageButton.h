#pragma once

// Wrapper of "ZincImageButton" elements: an Orn::Zinc::ImageButton with off and on images for
// the plain, over, pressed and disabled looks, their opacities, the hit-test alpha threshold,
// toggling and radio group. Every image change sets all eight looks from the element's own
// paths (a look without a path falls back to the plain image of its state) with the current
// threshold; a path that was emptied counts as the last non-empty path of its look, so an empty
// path changes nothing, also at later image changes; with an image loader the images come in its high-resolution variant and are
// fetched again when it is ready, without one from the image cache at the exact path.
//
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Resources/ImageLoader.h"
#include "Widgets/ImageButton.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class ImageButton : public Base, public Orn::Zinc::ImageLoader::Listener
{
public:
    static inline const juce::Identifier ButtonOffPath{"ButtonOffPath"};
    static inline const juce::Identifier ButtonOverOff{"ButtonOverOff"};
    static inline const juce::Identifier ButtonDownOff{"ButtonDownOff"};
    static inline const juce::Identifier ButtonDisabledOff{"ButtonDisabledOff"};
    static inline const juce::Identifier ButtonOnPath{"ButtonOnPath"};
    static inline const juce::Identifier ButtonOverOn{"ButtonOverOn"};
    static inline const juce::Identifier ButtonDownOn{"ButtonDownOn"};
    static inline const juce::Identifier ButtonDisabledOn{"ButtonDisabledOn"};
    static inline const juce::Identifier OpacityOnOff{"OpacityOnOff"};
    static inline const juce::Identifier OpacityOver{"OpacityOver"};
    static inline const juce::Identifier OpacityDown{"OpacityDown"};
    static inline const juce::Identifier OpacityDisabled{"OpacityDisabled"};
    static inline const juce::Identifier AlphaThreshold{"AlphaThreshold"};
    static inline const juce::Identifier ClickingToggleState{"ClickingToggleState"};
    static inline const juce::Identifier RadioGroupId{"RadioGroupId"};
    static inline const juce::Identifier RadioGroupValue{"RadioGroupValue"};

    // The integer component property that carries "RadioGroupValue".
    static inline const juce::Identifier ValueProperty{"Value"};

    ImageButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ImageButton() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

    // Applies one image property or "AlphaThreshold". An image property whose path is empty
    // changes nothing; otherwise the eight looks are loaded from the element's paths (an empty
    // path: the last non-empty one of that look; never one: no image of its own) and set with
    // the current threshold.
    void SetImages(const juce::Identifier& property);

    // The image the button holds for an opacity property's look in its current toggle state;
    // an empty image for any other name.
    juce::Image GetRightImage(const juce::Identifier& opacityProperty) const;

    // Fetches the images again.
    void ImageLoaderReady() override;

private:
    void ApplyImages();

    Orn::Zinc::ImageButton mButton{juce::String()};
    Orn::Zinc::ImageLoader* mImageLoader = nullptr; // the loader listened to
    juce::String mPaths[8];                         // the last non-empty path of each look
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
