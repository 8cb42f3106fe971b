#pragma once

// Wrapper of "ZincWaveDisplayer" elements: an Orn::Zinc::WaveDisplayer with its wave colour
// ("WaveColour") and the ids of the parameters that give its frequency and amplitude. Message
// thread only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/WaveDisplayer.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class WaveDisplayer : public Base
{
public:
    static inline const juce::Identifier WaveColour{"WaveColour"};
    static inline const juce::Identifier FreqParameterId{"FreqParameterId"};
    static inline const juce::Identifier AmpParameterId{"AmpParameterId"};

    WaveDisplayer(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~WaveDisplayer() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mDisplay; }

private:
    Orn::Zinc::WaveDisplayer mDisplay;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
