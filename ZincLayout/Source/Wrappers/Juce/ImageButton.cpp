/*
 * Keeps a RightClickAwareImageButton in step with its element's value tree. The constructor sets
 * every default, calls UpdatePropertiesAndChildren and only then registers with the resource
 * manager's image loader. Each later property change is routed to one button setter, and both
 * image-related changes and loader notifications end in UpdateImages. The destructor unregisters
 * from the loader before it releases the button.
 */
#include "ZincLayout/Wrappers/Juce/ImageButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Juce
{
ImageButton::ImageButton(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager), mButton(std::make_unique<RightClickAwareImageButton>())
{
    SetDefaultPropertyValue(EnableRightClick, 0);
    SetDefaultPropertyValue(ButtonNormalImage, "");
    SetDefaultPropertyValue(ButtonOverImage, "");
    SetDefaultPropertyValue(ButtonDownImage, "");
    SetDefaultPropertyValue(ButtonClickingToggleState, 1);
    SetDefaultPropertyValue(RadioGroupId, 0);
    SetDefaultPropertyValue(RadioGroupValue, 0);
    SetDefaultPropertyValue(TriggerMode, false);
    SetDefaultPropertyValue(AlphaThreshold, 0.3);
    UpdatePropertiesAndChildren();

    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

ImageButton::~ImageButton()
{
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
    mButton.reset();
}

void ImageButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    // Base handles every notification first; the rest applies only to this element's own tree, not
    // to any other tree it hears about.
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == EnableRightClick)
        mButton->SetRightClickEnabled(Values::ToBool(value));
    else if (property == ButtonNormalImage || property == ButtonOverImage || property == ButtonDownImage
             || property == AlphaThreshold)
        UpdateImages();
    else if (property == ButtonClickingToggleState)
        mButton->setClickingTogglesState(Values::ToBool(value));
    else if (property == RadioGroupId)
        mButton->setRadioGroupId(Values::ToInt(value), juce::dontSendNotification);
    else if (property == RadioGroupValue)
        mButton->getProperties().set(ValueProperty, Values::ToInt(value));
    else if (property == TriggerMode)
        mButton->getProperties().set(TriggerProperty, Values::ToBool(value));
}

void ImageButton::ImageLoaderReady()
{
    UpdateImages();
}

void ImageButton::UpdateImages()
{
    const auto normalPath = mTree[ButtonNormalImage].toString();
    const auto overPath = mTree[ButtonOverImage].toString();
    const auto downPath = mTree[ButtonDownImage].toString();
    const auto threshold = static_cast<float>(Values::ToDouble(mTree[AlphaThreshold]));

    // An empty path keeps the image the button already has, and an empty over path reuses the
    // normal image, so hovering then shows no change.
    const auto normal =
        normalPath.isEmpty() ? mButton->getNormalImage() : Values::LoadImage(mResourceManager, normalPath);
    const auto over = overPath.isEmpty() ? normal : Values::LoadImage(mResourceManager, overPath);
    const auto down = downPath.isEmpty() ? mButton->getDownImage() : Values::LoadImage(mResourceManager, downPath);

    const auto clear = juce::Colours::transparentBlack;
    // The button is not resized now, and its images are rescaled with their proportions kept, at
    // full opacity and with no overlay tint. The threshold makes pixels whose alpha is not above
    // it ignore the mouse, for example pixels below 0.3 with the default value.
    mButton->setImages(false, true, true, normal, 1.0f, clear, over, 1.0f, clear, down, 1.0f, clear, threshold);
}
} // namespace Orn::ZincLayout::Wrappers::Juce
