/*
 * Shows the image at ImagePath in an OpenGLAwareImageComponent. When a converter exists and
 * conversion is enabled, the converted image replaces it once it arrives. Property changes, loader
 * notifications and converter-flag changes all lead to UpdateImage, and mPendingRequestId ties
 * each conversion result to the latest request.
 */
#include "ZincLayout/Wrappers/Juce/ImageComponent.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
ImageComponent::ImageComponent(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager), mImage(std::make_unique<OpenGLAwareImageComponent>())
{
    if (mResourceManager != nullptr)
        mConverter = mResourceManager->GetOpenGLImageConverter();
    if (mConverter != nullptr)
        mConverter->AddListener(this);

    SetDefaultPropertyValue(ImagePath, "");
    SetDefaultPropertyValue(DrawingMode, 0);
    UpdatePropertiesAndChildren();

    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

ImageComponent::~ImageComponent()
{
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
    if (mConverter != nullptr)
        mConverter->RemoveListener(this);
    mImage.reset();
}

void ImageComponent::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    if (property == ImagePath)
        UpdateImage();
    else if (property == DrawingMode)
        mImage->setImagePlacement(Values::ToInt(mTree[property]) == 1 ? juce::RectanglePlacement::stretchToFit
                                                                      : juce::RectanglePlacement::centred);
}

void ImageComponent::OpenGLConverterEnabledChanged()
{
    UpdateImage();
}

void ImageComponent::ImageLoaderReady()
{
    UpdateImage();
}

void ImageComponent::ImageConverted(juce::Image image, long long requestId)
{
    // Zero means no request is pending, and a result for an older request is dropped. For example,
    // if ids 5 and then 6 are requested, the late result for 5 is ignored.
    if (requestId != 0 && requestId == mPendingRequestId)
        mImage->setImage(image);
}

void ImageComponent::UpdateImage()
{
    // Clearing first means an empty path leaves the component blank and no earlier conversion
    // result is accepted.
    mImage->setImage({});
    mPendingRequestId = 0;

    const auto path = mTree[ImagePath].toString();
    if (path.isEmpty())
        return;

    const auto image = Values::LoadImage(mResourceManager, path);
    // The unconverted image shows at once, and the converted one replaces it later.
    mImage->setImage(image);
    if (mConverter != nullptr && mOpenGLConversionEnabled)
        mPendingRequestId = mConverter->Convert(image);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
