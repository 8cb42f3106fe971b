#pragma once

// Wrapper of "ZincMultipleStatesImageButton" elements: an Orn::Zinc::MultipleStatesImageButton
// whose state images are "ImageNames" (split at white space, a double-quoted part kept whole
// with its quotes) inside "ImagesFolder", one state per name. With an image loader the images
// come in its high-resolution variant and are fetched again when it is ready; without one from
// the image cache at the exact path.
//
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Resources/ImageLoader.h"
#include "Widgets/MultipleStatesImageButton.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class MultipleStatesImageButton : public Base, public Orn::Zinc::ImageLoader::Listener
{
public:
    static inline const juce::Identifier ImagesFolder{"ImagesFolder"};
    static inline const juce::Identifier ImageNames{"ImageNames"};

    MultipleStatesImageButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~MultipleStatesImageButton() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButton; }

    // Loads the state images again.
    void ImageLoaderReady() override;

private:
    void LoadStateImages();

    Orn::Zinc::MultipleStatesImageButton mButton{juce::String()};
    Orn::Zinc::ImageLoader* mImageLoader = nullptr; // the loader listened to
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
