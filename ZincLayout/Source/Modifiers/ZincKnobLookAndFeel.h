#pragma once

// Modifier "ZincKnobLookAndFeel": draws a knob from a film strip of frame images in the
// resources. It owns the look-and-feel it sets on the widget (the widget is destroyed first),
// reads its element at every change and reloads the strip when the frames it names changed
// (once while a panel is built, not once per replayed property), and whenever the image loader
// has new images. At most gcMaxFilmStripFrames (1024) frames: "NumFrames" beyond it loads that
// many, "FrameIndexes" beyond it its first that many (numbers read by Values::ToInt).
// Message thread only; loading allocates.

#include "ZincLayout/Modifiers/Base.h"

#include "Resources/ImageLoader.h"
#include "Widgets/KnobImageLookAndFeel.h"

namespace Orn::ZincLayout::Modifiers
{
class ZincKnobLookAndFeel : public Base, public Zinc::ImageLoader::Listener
{
public:
    static inline const juce::Identifier KnobImagePath{"KnobImagePath"};
    static inline const juce::Identifier KnobImageName{"KnobImageName"};
    static inline const juce::Identifier KnobType{"KnobType"};
    static inline const juce::Identifier FirstFrame{"FirstFrame"};
    static inline const juce::Identifier LastFrame{"LastFrame"};
    static inline const juce::Identifier NumFrames{"NumFrames"};
    static inline const juce::Identifier FrameIndexes{"FrameIndexes"};
    static inline const juce::Identifier AlphaThreshold{"AlphaThreshold"};

    ZincKnobLookAndFeel(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ZincKnobLookAndFeel() override;

    // Sets the look-and-feel on the widget (when not null), then replays every property.
    void SetWidget(juce::Component* widget) override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void ImageLoaderReady() override;

    // Reads the whole element and reloads the frames when they differ from the loaded ones:
    // folder "KnobImagePath" (a "/" added when it is not empty and lacks one), name
    // "KnobImageName" split at "_" into a prefix and a zero-padded number whose width gives the
    // format, frames evenly spread ("KnobType" false) or listed ("FrameIndexes"). A name without
    // "_" or with an empty prefix keeps the frames. Repaints the widget.
    void SetAllStripImageProperties();

    Zinc::KnobImageLookAndFeel& GetLookAndFeel() noexcept { return mLookAndFeel; }
    // How often any film-strip modifier of the process loaded its strip.
    static int GetStripLoadsInProcess() noexcept { return sStripLoads; }

private:
    juce::Component* mWidget = nullptr;
    Zinc::KnobImageLookAndFeel mLookAndFeel;
    juce::String mImageExtension{".png"};
    Zinc::ImageLoader* mImageLoader = nullptr; // the loader listened to
    juce::String mLoadedStrip;                 // what the loaded frames were made from
    static inline int sStripLoads = 0;
};
} // namespace Orn::ZincLayout::Modifiers
