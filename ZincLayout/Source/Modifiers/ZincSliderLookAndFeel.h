#pragma once

// Modifier "ZincSliderLookAndFeel": draws a slider's thumb from an image in the resources at a
// given size. It owns the look-and-feel it sets on the widget (the widget is destroyed first) and
// reloads the thumb when the image loader has new images. Message thread only; allocates.

#include "ZincLayout/Modifiers/Base.h"

#include "Resources/ImageLoader.h"
#include "Widgets/SliderImageLookAndFeel.h"

namespace Orn::ZincLayout::Modifiers
{
class ZincSliderLookAndFeel : public Base, public Zinc::ImageLoader::Listener
{
public:
    static inline const juce::Identifier SliderImagePath{"SliderImagePath"};
    static inline const juce::Identifier SliderImageName{"SliderImageName"};
    static inline const juce::Identifier SliderWidth{"SliderWidth"};
    static inline const juce::Identifier SliderHeight{"SliderHeight"};

    ZincSliderLookAndFeel(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ZincSliderLookAndFeel() override;

    // Sets the look-and-feel on the widget (when not null), then replays every property.
    void SetWidget(juce::Component* widget) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void ImageLoaderReady() override;

    // Loads "SliderImagePath" + "/" + "SliderImageName" (".png" added once) as the thumb image; a
    // missing image keeps the previous one. Repaints the widget.
    void SetSliderImage();

    Zinc::SliderImageLookAndFeel& GetLookAndFeel() noexcept { return mLookAndFeel; }

private:
    void SetThumbSize();

    juce::Component* mWidget = nullptr;
    Zinc::SliderImageLookAndFeel mLookAndFeel;
    juce::String mImageExtension{".png"};
    Zinc::ImageLoader* mImageLoader = nullptr; // the loader listened to
};
} // namespace Orn::ZincLayout::Modifiers
