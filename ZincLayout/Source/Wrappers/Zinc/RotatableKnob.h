#pragma once

// Wrapper of "ZincRotatableKnob" elements: the toolkit's two-axis film-strip knob with its value
// ranges, angles, drag settings, image inset and the frames named by "FilmStripPath" and
// "FilmStripFileName" (a prefix, "_" and a zero-padded number whose width gives the format).
// "NumFrames" alone sets the frame range without loading; at most 1024 frames
// (gcMaxFilmStripFrames) are loaded. Message thread only; loading
// allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/RotatableKnob.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class RotatableKnob : public Base
{
public:
    static inline const juce::Identifier EnableRightClick{"EnableRightClick"};
    static inline const juce::Identifier VerticalRangeStart{"VerticalRangeStart"};
    static inline const juce::Identifier VerticalRangeEnd{"VerticalRangeEnd"};
    static inline const juce::Identifier HorizontalRangeStart{"HorizontalRangeStart"};
    static inline const juce::Identifier HorizontalRangeEnd{"HorizontalRangeEnd"};
    static inline const juce::Identifier StartAngle{"StartAngle"};
    static inline const juce::Identifier EndAngle{"EndAngle"};
    static inline const juce::Identifier DragSensitivity{"DragSensitivity"};
    static inline const juce::Identifier Velocity{"Velocity"};
    static inline const juce::Identifier FilmStripPath{"FilmStripPath"};
    static inline const juce::Identifier FilmStripFileName{"FilmStripFileName"};
    static inline const juce::Identifier NumFrames{"NumFrames"};
    static inline const juce::Identifier ImageInset{"ImageInset"};

    RotatableKnob(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~RotatableKnob() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mKnob; }

private:
    void SetFrameRange();
    void LoadFilmStrip();

    Orn::Zinc::RotatableKnob mKnob;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
