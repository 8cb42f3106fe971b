#pragma once

// Wrapper of "ZincTunerOscilloscope" elements: an Orn::Zinc::TunerOscilloscope whose trace colour is "WaveColor"
// (stored by the widget; the owner repaints). Program code feeds the samples. Message thread
// only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/TunerOscilloscope.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class TunerOscilloscope : public Base
{
public:
    static inline const juce::Identifier WaveColor{"WaveColor"};

    TunerOscilloscope(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~TunerOscilloscope() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mDisplay; }

private:
    Orn::Zinc::TunerOscilloscope mDisplay;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
