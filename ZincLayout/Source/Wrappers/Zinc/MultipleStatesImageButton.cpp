/*
 * Rebuilds the button's image list from the folder and the name list whenever either property
 * changes. It rebuilds again when the image loader reports that it is ready. The constructor
 * registers with the loader after applying the properties, and the destructor unregisters from
 * that same stored pointer.
 */
#include "ZincLayout/Wrappers/Zinc/MultipleStatesImageButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
MultipleStatesImageButton::MultipleStatesImageButton(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(ImagesFolder, "");
    SetDefaultPropertyValue(ImageNames, "");
    UpdatePropertiesAndChildren();

    // Fetched after UpdatePropertiesAndChildren, so the first load runs before the wrapper
    // listens. ImageLoaderReady loads again later.
    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

MultipleStatesImageButton::~MultipleStatesImageButton()
{
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
}

void MultipleStatesImageButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    if (property == ImagesFolder || property == ImageNames)
        LoadStateImages();
}

void MultipleStatesImageButton::ImageLoaderReady()
{
    LoadStateImages();
}

void MultipleStatesImageButton::LoadStateImages()
{
    const auto folder = mTree[ImagesFolder].toString();
    const auto names = juce::StringArray::fromTokens(mTree[ImageNames].toString(), true);

    juce::Array<juce::Image> images;
    // Empty tokens are skipped, so a run of blanks between two names still gives exactly two
    // states.
    for (const auto& name : names)
        if (name.isNotEmpty())
            images.add(Values::LoadImage(mResourceManager, folder + "/" + name));
    mButton.SetImages(std::move(images));
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
