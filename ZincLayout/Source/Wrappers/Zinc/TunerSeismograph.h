#pragma once

// Wrapper of "ZincTunerSeismograph" elements: an Orn::Zinc::TunerSeismograph whose trace colour is "WaveColor"
// (stored by the widget; the owner repaints). Program code feeds the samples. Message thread
// only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/TunerSeismograph.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class TunerSeismograph : public Base
{
public:
    static inline const juce::Identifier WaveColor{"WaveColor"};

    TunerSeismograph(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~TunerSeismograph() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mDisplay; }

private:
    Orn::Zinc::TunerSeismograph mDisplay;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
