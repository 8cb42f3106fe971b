/*
 * Draws a slider's thumb from an element's image and size. The constructor sets the defaults and
 * registers with the image loader, and SetWidget installs the owned look-and-feel and replays
 * every property. Path and name changes reload the thumb image, while width and height changes
 * resize the thumb and lay the slider out again. A loader-ready event reloads only the image.
 */
#include "ZincLayout/Modifiers/ZincSliderLookAndFeel.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Modifiers
{
ZincSliderLookAndFeel::ZincSliderLookAndFeel(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(SliderImagePath, "");
    SetDefaultPropertyValue(SliderImageName, "");
    SetDefaultPropertyValue(SliderWidth, "30");
    SetDefaultPropertyValue(SliderHeight, "30");

    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

ZincSliderLookAndFeel::~ZincSliderLookAndFeel()
{
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
}

void ZincSliderLookAndFeel::SetWidget(juce::Component* widget)
{
    mWidget = widget;
    if (mWidget != nullptr)
        mWidget->setLookAndFeel(&mLookAndFeel);
    // Replays the whole element, so the new widget gets both the image and the size.
    for (int i = 0; i < mTree.getNumProperties(); ++i)
        valueTreePropertyChanged(mTree, mTree.getPropertyName(i));
}

void ZincSliderLookAndFeel::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    // Properties other than these four are ignored.
    if (property == SliderImagePath || property == SliderImageName)
        SetSliderImage();
    else if (property == SliderWidth || property == SliderHeight)
        SetThumbSize();
}

void ZincSliderLookAndFeel::ImageLoaderReady()
{
    SetSliderImage();
}

void ZincSliderLookAndFeel::SetSliderImage()
{
    // Path "knobs" and name "thumb.png" give "knobs/thumb.png"; an empty path gives just
    // "thumb.png".
    auto path = mTree[SliderImagePath].toString();
    if (path.isNotEmpty() && !path.endsWith("/"))
        path << "/";
    const auto name = mTree[SliderImageName].toString().replaceFirstOccurrenceOf(mImageExtension, "");

    mLookAndFeel.SetThumbImage(Values::LoadImage(mResourceManager, path + name + mImageExtension), {});
    if (mWidget != nullptr)
        mWidget->repaint();
}

void ZincSliderLookAndFeel::SetThumbSize()
{
    // The stored values, "30" by default, are converted with ToInt.
    mLookAndFeel.SetThumbSize(Values::ToInt(mTree[SliderWidth]), Values::ToInt(mTree[SliderHeight]));
    if (mWidget != nullptr)
    {
        // The slider lays its track out around the thumb: a new size takes effect at once.
        mWidget->resized();
        mWidget->repaint();
    }
}
} // namespace Orn::ZincLayout::Modifiers
