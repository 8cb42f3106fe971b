#pragma once

// Wrapper of the panels' "LedMeter" elements (category "VOR STUDIO"): owns the LED meter,
// writes the element's defaults where they are absent and applies every property of the
// element to the meter, at construction and on each later change. "Tick" and "DrawBackground"
// are read as integers, so the text "true" reads false, as stored layouts expect.
//
// Message thread only. Allocates.

#include "CustomWidgets/Components/LedMeter.h"

#include "ZincLayout/PropertyComponents/Base.h"
#include "ZincLayout/Wrappers/Base.h"

#include <memory>

namespace Orn::Tools::InterfaceBuilder
{
class LedMeterWrapper : public ZincLayout::Wrappers::Base
{
public:
    static inline const juce::Identifier BackgroundColour{"BackgroundColour"};
    static inline const juce::Identifier StartColor{"StartColor"};
    static inline const juce::Identifier MiddleColour{"MiddleColour"};
    static inline const juce::Identifier MiddleColourY{"MiddleColourY"};
    static inline const juce::Identifier EndColour{"EndColour"};
    static inline const juce::Identifier EndColourY{"EndColourY"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier Tick{"Tick"};
    static inline const juce::Identifier DrawBackground{"DrawBackground"};
    static inline const juce::Identifier Mode{"Mode"};
    static inline const juce::Identifier RangeIdentifier{"RangeIdentifier"};

    LedMeterWrapper(juce::ValueTree& tree, ZincLayout::ResourceManager* resourceManager);
    ~LedMeterWrapper() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return mMeter.get(); }

    // The editor row of one property of a "LedMeter" element, owned by the caller: check boxes
    // for "Tick" and "DrawBackground", a choice of the mode names for "Mode", colour rows for
    // the four colours, text rows for the stop positions and the corner radius, and the wrapper
    // base's default row for anything else.
    static std::unique_ptr<ZincLayout::PropertyComponents::Base>
    CreatePropertyComponent(juce::ValueTree& tree, const juce::Identifier& property);

private:
    std::unique_ptr<Products::VOR4::Common::Components::LedMeter> mMeter;
};
} // namespace Orn::Tools::InterfaceBuilder
