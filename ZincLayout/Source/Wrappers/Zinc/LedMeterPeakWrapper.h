#pragma once

// Wrapper of "ZincLedMeterPeak" elements: an Orn::Zinc::LedMeterPeak with its direction, LED
// counts, LED images (always from the image cache at the exact path, never through the image
// loader), LED positions, LED size, lighting mode and stereo-range parameter id. Program code
// feeds the values.
//
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/LedMeterPeak.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class LedMeterPeakWrapper : public Base
{
public:
    static inline const juce::Identifier Vertical{"Vertical"};
    static inline const juce::Identifier NumGreenLeds{"NumGreenLeds"};
    static inline const juce::Identifier NumYellowLeds{"NumYellowLeds"};
    static inline const juce::Identifier NumOrangeLeds{"NumOrangeLeds"};
    static inline const juce::Identifier NumRedLeds{"NumRedLeds"};
    static inline const juce::Identifier OffGreenImage{"OffGreenImage"};
    static inline const juce::Identifier OnGreenImage{"OnGreenImage"};
    static inline const juce::Identifier OffYellowImage{"OffYellowImage"};
    static inline const juce::Identifier OnYellowImage{"OnYellowImage"};
    static inline const juce::Identifier OffOrangeImage{"OffOrangeImage"};
    static inline const juce::Identifier OnOrangeImage{"OnOrangeImage"};
    static inline const juce::Identifier OffRedImage{"OffRedImage"};
    static inline const juce::Identifier OnRedImage{"OnRedImage"};
    static inline const juce::Identifier LedPositions{"LedPositions"};
    static inline const juce::Identifier LedWidth{"LedWidth"};
    static inline const juce::Identifier LedHeight{"LedHeight"};
    static inline const juce::Identifier Mode{"Mode"};
    static inline const juce::Identifier RangeIdentifier{"RangeIdentifier"};

    LedMeterPeakWrapper(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~LedMeterPeakWrapper() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mMeter; }

private:
    // The image at the exact path from the image cache; null without a cache.
    juce::Image LoadFromCache(const juce::String& path) const;

    Orn::Zinc::LedMeterPeak mMeter;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
