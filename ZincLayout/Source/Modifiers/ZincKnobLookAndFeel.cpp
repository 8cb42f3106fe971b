#include "ZincLayout/Modifiers/ZincKnobLookAndFeel.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Modifiers
{
ZincKnobLookAndFeel::ZincKnobLookAndFeel(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(KnobImagePath, "");
    SetDefaultPropertyValue(KnobImageName, "");
    SetDefaultPropertyValue(KnobType, 0);
    SetDefaultPropertyValue(FirstFrame, "0");
    SetDefaultPropertyValue(LastFrame, "1");
    SetDefaultPropertyValue(NumFrames, "2");
    SetDefaultPropertyValue(FrameIndexes, "0 1");
    SetDefaultPropertyValue(AlphaThreshold, static_cast<double>(0.9f));

    SetAllStripImageProperties();
    if (mResourceManager != nullptr)
        mImageLoader = mResourceManager->GetImageLoader();
    if (mImageLoader != nullptr)
        mImageLoader->AddListener(this);
}

ZincKnobLookAndFeel::~ZincKnobLookAndFeel()
{
    if (mImageLoader != nullptr)
        mImageLoader->RemoveListener(this);
}

void ZincKnobLookAndFeel::SetWidget(juce::Component* widget)
{
    mWidget = widget;
    if (mWidget != nullptr)
        mWidget->setLookAndFeel(&mLookAndFeel);
    for (int i = 0; i < mTree.getNumProperties(); ++i)
        valueTreePropertyChanged(mTree, mTree.getPropertyName(i));
}

void ZincKnobLookAndFeel::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    SetAllStripImageProperties();
}

void ZincKnobLookAndFeel::ImageLoaderReady()
{
    SetAllStripImageProperties();
}

void ZincKnobLookAndFeel::SetAllStripImageProperties()
{
    mLookAndFeel.SetAlphaThreshold(Values::ToFloat(mTree[AlphaThreshold]));

    auto path = mTree[KnobImagePath].toString();
    if (path.isNotEmpty() && !path.endsWith("/"))
        path << "/";
    const auto name = mTree[KnobImageName].toString().replaceFirstOccurrenceOf(mImageExtension, "");

    const auto parts = juce::StringArray::fromTokens(name, "_", "");
    if (parts.size() >= 2 && parts[0].isNotEmpty())
    {
        const auto& prefix = parts[0];
        const auto format = "%0" + juce::String(parts[parts.size() - 1].length()) + "d";
        auto* loader = mResourceManager != nullptr ? mResourceManager->GetImageLoader() : nullptr;

        if (Values::ToBool(mTree[KnobType]))
        {
            auto tokens = juce::StringArray::fromTokens(mTree[FrameIndexes].toString(), false);
            tokens.removeEmptyStrings();
            juce::Array<int, juce::DummyCriticalSection, 0> frames;
            for (const auto& token : tokens)
                frames.add(token.getIntValue());
            mLookAndFeel.SetSkinImages(path, prefix, mImageExtension, loader, frames, format);
        }
        else
        {
            mLookAndFeel.SetSkinImages(path, prefix, mImageExtension, loader, Values::ToInt(mTree[FirstFrame]),
                                       Values::ToInt(mTree[LastFrame]), Values::ToInt(mTree[NumFrames]), format);
        }
    }

    if (mWidget != nullptr)
        mWidget->repaint();
}
} // namespace Orn::ZincLayout::Modifiers
