/*
 * Keeps a knob's film-strip drawing in line with its element. The constructor sets the defaults
 * and registers with the resource manager's image loader, and SetWidget installs the owned
 * look-and-feel on the widget. Every property change, widget change or loader-ready event then
 * ends in SetAllStripImageProperties. That method builds a text key from the folder, prefix,
 * number format, loader address and frames, and calls SetSkinImages only when the key differs from
 * mLoadedStrip. It counts each load in the shared sStripLoads.
 */
#include "ZincLayout/Modifiers/ZincKnobLookAndFeel.h"

#include "ZincLayout/Values.h"

#include "Widgets/FrameNumberPattern.h"

#include <algorithm>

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

    // The first load runs before the listener is registered; SetAllStripImageProperties fetches
    // the loader on its own.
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
    // The replay of every property: the whole element is read at once.
    SetAllStripImageProperties();
}

void ZincKnobLookAndFeel::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&)
{
    // Any property, related or not, causes a full read; the key comparison keeps an unchanged
    // strip from being loaded again.
    SetAllStripImageProperties();
}

void ZincKnobLookAndFeel::ImageLoaderReady()
{
    // The loader may now give images it gave none for before.
    mLoadedStrip.clear();
    // With the key emptied, this call reloads even though nothing in the tree changed.
    SetAllStripImageProperties();
}

void ZincKnobLookAndFeel::SetAllStripImageProperties()
{
    // The alpha threshold is applied on every call, whether or not the frames reload.
    mLookAndFeel.SetAlphaThreshold(Values::ToFloat(mTree[AlphaThreshold]));

    auto path = mTree[KnobImagePath].toString();
    if (path.isNotEmpty() && !path.endsWith("/"))
        path << "/";
    // The extension is removed once, e.g. "knob_0042.png" becomes "knob_0042".
    const auto name = mTree[KnobImageName].toString().replaceFirstOccurrenceOf(mImageExtension, "");

    // "knob_0042" splits into "knob" and "0042", giving the prefix "knob" and the format "%04d"
    // from the last part's four characters; for "a_b_07" the prefix is "a" and the format "%02d".
    const auto parts = juce::StringArray::fromTokens(name, "_", "");
    if (parts.size() >= 2 && parts[0].isNotEmpty())
    {
        const auto& prefix = parts[0];
        const auto format = "%0" + juce::String(parts[parts.size() - 1].length()) + "d";
        auto* loader = mResourceManager != nullptr ? mResourceManager->GetImageLoader() : nullptr;

        // The strip as text: reloaded only when it differs from the one loaded.
        juce::String strip = path + "\n" + prefix + "\n" + format + "\n"
                             + juce::String::toHexString(reinterpret_cast<juce::pointer_sized_int>(loader)) + "\n";
        // A true KnobType takes the listed FrameIndexes; false spreads the frames from FirstFrame
        // to LastFrame.
        if (Values::ToBool(mTree[KnobType]))
        {
            // The list is split at whitespace with empty tokens dropped. The default "0 1" gives
            // frames 0 and 1 and adds "0 1 " to the key.
            auto tokens = juce::StringArray::fromTokens(mTree[FrameIndexes].toString(), false);
            tokens.removeEmptyStrings();
            juce::Array<int, juce::DummyCriticalSection, 0> frames;
            for (int i = 0; i < std::min(tokens.size(), Zinc::gcMaxFilmStripFrames); ++i)
            {
                frames.add(Values::ToInt(tokens[i]));
                strip << frames.getLast() << " ";
            }
            if (strip != mLoadedStrip)
            {
                mLookAndFeel.SetSkinImages(path, prefix, mImageExtension, loader, frames, format);
                ++sStripLoads;
            }
        }
        else
        {
            // With the defaults, the key ends in "0:1:2".
            const int first = Values::ToInt(mTree[FirstFrame]);
            const int last = Values::ToInt(mTree[LastFrame]);
            const int count = std::min(Values::ToInt(mTree[NumFrames]), Zinc::gcMaxFilmStripFrames);
            strip << first << ":" << last << ":" << count;
            if (strip != mLoadedStrip)
            {
                mLookAndFeel.SetSkinImages(path, prefix, mImageExtension, loader, first, last, count, format);
                ++sStripLoads;
            }
        }
        mLoadedStrip = strip;
    }

    // Repaints on every call, even when the name was unusable and nothing loaded.
    if (mWidget != nullptr)
        mWidget->repaint();
}
} // namespace Orn::ZincLayout::Modifiers
