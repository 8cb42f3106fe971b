#pragma once

// Wrapper of "ZincDelayGraph" elements: an Orn::Zinc::DelayGraph with its colours and its corner
// radius and band width (always applied together). Message thread only.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/DelayGraph.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class DelayGraph : public Base
{
public:
    static inline const juce::Identifier BackgroundColour{"BackgroundColour"};
    static inline const juce::Identifier BandColour{"BandColour"};
    static inline const juce::Identifier BandSelectedColour{"BandSelectedColour"};
    static inline const juce::Identifier BandDivisorColour{"BandDivisorColour"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier WidthBands{"WidthBands"};

    DelayGraph(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~DelayGraph() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mGraph; }

private:
    Orn::Zinc::DelayGraph mGraph;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
