#pragma once

// Wrapper of "ImageButton" elements: a RightClickAwareImageButton with its normal, over and
// down images (reloaded when the image loader has new images), toggling, radio group, the
// component properties "Value" and "Trigger" and the right-click switch. Message thread only.

#include "ZincLayout/Wrappers/Base.h"
#include "ZincLayout/Wrappers/Juce/RightClickAwareImageButton.h"

#include "Resources/ImageLoader.h"

#include <memory>

namespace Orn::ZincLayout::Wrappers::Juce
{
class ImageButton : public Base, public Zinc::ImageLoader::Listener
{
public:
    static inline const juce::Identifier EnableRightClick{"EnableRightClick"};
    static inline const juce::Identifier ButtonNormalImage{"ButtonNormalImage"};
    static inline const juce::Identifier ButtonOverImage{"ButtonOverImage"};
    static inline const juce::Identifier ButtonDownImage{"ButtonDownImage"};
    static inline const juce::Identifier ButtonClickingToggleState{"ButtonClickingToggleState"};
    static inline const juce::Identifier RadioGroupId{"RadioGroupId"};
    static inline const juce::Identifier RadioGroupValue{"RadioGroupValue"};
    static inline const juce::Identifier TriggerMode{"TriggerMode"};
    static inline const juce::Identifier AlphaThreshold{"AlphaThreshold"};

    // Names of the component properties the button carries.
    static inline const juce::Identifier ValueProperty{"Value"};
    static inline const juce::Identifier TriggerProperty{"Trigger"};

    ImageButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ImageButton() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return mButton.get(); }

    void ImageLoaderReady() override;

private:
    void UpdateImages();

    std::unique_ptr<RightClickAwareImageButton> mButton;
    Zinc::ImageLoader* mImageLoader = nullptr; // the loader listened to
};
} // namespace Orn::ZincLayout::Wrappers::Juce
