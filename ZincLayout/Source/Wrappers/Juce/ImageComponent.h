#pragma once

// Wrapper of "ImageComponent" elements: an OpenGLAwareImageComponent showing the image at
// "ImagePath", centred or stretched ("DrawingMode"). The image is reloaded when the image loader
// has new images; with the OpenGL conversion flag on and a converter in the resource manager it
// is also queued for conversion and replaced by the converted image when that arrives.
// Message thread only.

#include "ZincLayout/OpenGLImageConverter.h"
#include "ZincLayout/Wrappers/Base.h"
#include "ZincLayout/Wrappers/Juce/OpenGLAwareImageComponent.h"

#include "Resources/ImageLoader.h"

#include <memory>

namespace Orn::ZincLayout::Wrappers::Juce
{
class ImageComponent : public Base, public Zinc::ImageLoader::Listener, public OpenGLImageConverter::Listener
{
public:
    static inline const juce::Identifier ImagePath{"ImagePath"};
    static inline const juce::Identifier DrawingMode{"DrawingMode"};

    ImageComponent(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ImageComponent() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return mImage.get(); }
    void OpenGLConverterEnabledChanged() override;

    void ImageLoaderReady() override;
    // Takes the image when the id is the one of the pending request.
    void ImageConverted(juce::Image image, long long requestId) override;

    long long GetPendingRequestId() const noexcept { return mPendingRequestId; }

private:
    void UpdateImage();

    std::unique_ptr<OpenGLAwareImageComponent> mImage;
    OpenGLImageConverter* mConverter = nullptr; // the converter listened to
    Zinc::ImageLoader* mImageLoader = nullptr;  // the loader listened to
    long long mPendingRequestId = 0;
};
} // namespace Orn::ZincLayout::Wrappers::Juce
