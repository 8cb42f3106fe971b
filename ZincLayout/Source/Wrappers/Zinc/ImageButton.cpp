/*
 * Drives an image button from its element. Eight path properties name the off and on images for
 * the plain, over, pressed and disabled looks. Any change to one of them, or to the alpha
 * threshold, rebuilds all eight images and sets them together. The wrapper keeps the last
 * non-empty path of each look in mPaths. It also registers with the resource manager's image
 * loader, when there is one, so the images are loaded again when the loader reports ready. Opacity
 * changes go to the image the button holds for that look in its current toggle state.
 */
#include "ZincLayout/Wrappers/Zinc/ImageButton.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
namespace
{
// In the toolkit button's order: off normal, over, pressed, disabled, then the same for on.
const juce::Identifier* const kImageProperties[] = {
    &ImageButton::ButtonOffPath,     &ImageButton::ButtonOverOff,    &ImageButton::ButtonDownOff,
    &ImageButton::ButtonDisabledOff, &ImageButton::ButtonOnPath,     &ImageButton::ButtonOverOn,
    &ImageButton::ButtonDownOn,      &ImageButton::ButtonDisabledOn,
};

// Scans the eight names in turn. It returns true for any of them and false for every other
// property, including AlphaThreshold.
bool IsImageProperty(const juce::Identifier& property)
{
    for (const auto* p : kImageProperties)
        if (*p == property)
            return true;
    return false;
}
} // namespace

ImageButton::ImageButton(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(ButtonOffPath, "");
    SetDefaultPropertyValue(ButtonOnPath, "");
    SetDefaultPropertyValue(OpacityOnOff, 1.0);
    SetDefaultPropertyValue(OpacityOver, 1.0);
    SetDefaultPropertyValue(OpacityDown, 1.0);
    SetDefaultPropertyValue(OpacityDisabled, 1.0);
    SetDefaultPropertyValue(AlphaThreshold, "");
    SetDefaultPropertyValue(ClickingToggleState, 1);
    SetDefaultPropertyValue(RadioGroupId, 0);
    SetDefaultPropertyValue(RadioGroupValue, 0);
    UpdatePropertiesAndChildren();

    // A drag that starts on the button does not scroll an enclosing viewport.
    mButton.setViewportIgnoreDragFlag(true);

    // The loader is looked up only after the properties are applied, so the first image load
    // happens before this wrapper listens to it.
    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

ImageButton::~ImageButton()
{
    // Unregistering stops the loader from calling ImageLoaderReady on a wrapper that no longer
    // exists.
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
}

void ImageButton::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (IsImageProperty(property) || property == AlphaThreshold)
        SetImages(property);
    else if (property == OpacityOnOff || property == OpacityOver || property == OpacityDown
             || property == OpacityDisabled)
        mButton.SetImageOpacity(GetRightImage(property), Values::ToFloat(value));
    else if (property == ClickingToggleState)
        mButton.setClickingTogglesState(Values::ToBool(value));
    else if (property == RadioGroupId)
        mButton.setRadioGroupId(Values::ToInt(value), juce::dontSendNotification);
    else if (property == RadioGroupValue)
        mButton.getProperties().set(ValueProperty, Values::ToInt(value));
}

void ImageButton::SetImages(const juce::Identifier& property)
{
    if (IsImageProperty(property))
    {
        // Emptying a path returns early, so the button keeps the images it already shows.
        if (mTree[property].toString().isEmpty())
            return;
    }
    else if (property != AlphaThreshold)
    {
        return;
    }
    ApplyImages();
}

void ImageButton::ApplyImages()
{
    // Holds one image per look, in kImageProperties order, which is the argument order of
    // mButton.SetImages below.
    juce::Image images[std::size(kImageProperties)];
    for (size_t i = 0; i < std::size(kImageProperties); ++i)
    {
        // An emptied path keeps the slot's last path.
        if (const auto path = mTree[*kImageProperties[i]].toString(); path.isNotEmpty())
            mPaths[i] = path;
        images[i] = Values::LoadImage(mResourceManager, mPaths[i]);
    }

    // An empty text, or one that is no number, gives 0: the whole button is clickable.
    const float threshold = Values::ToFloat(mTree[AlphaThreshold]);
    // images[0] to images[3] are the off looks and images[4] to images[7] the on looks, each group
    // in the order normal, over, pressed, disabled.
    mButton.SetImages(false, true, true, images[0], images[1], images[2], images[3], images[4], images[5], images[6],
                      images[7], threshold);
}

juce::Image ImageButton::GetRightImage(const juce::Identifier& opacityProperty) const
{
    // The toggle state at the moment of the change picks the image. For example, OpacityOver set
    // while the button is on goes to the over-on image only.
    const bool on = mButton.getToggleState();
    if (opacityProperty == OpacityOnOff)
        return on ? mButton.GetButtonOnImage() : mButton.GetButtonOffImage();
    if (opacityProperty == OpacityOver)
        return on ? mButton.GetButtonOverOnImage() : mButton.GetButtonOverOffImage();
    if (opacityProperty == OpacityDown)
        return on ? mButton.GetButtonDownOnImage() : mButton.GetButtonDownOffImage();
    if (opacityProperty == OpacityDisabled)
        return on ? mButton.GetButtonDisabledOnImage() : mButton.GetButtonDisabledOffImage();
    return {};
}

// Reloads all eight looks from the remembered paths, even though no property changed.
void ImageButton::ImageLoaderReady()
{
    ApplyImages();
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
