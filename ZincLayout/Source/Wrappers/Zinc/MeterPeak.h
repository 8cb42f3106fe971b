#pragma once

// Wrapper of "ZincMeterPeak" elements: an Orn::Zinc::MeterPeak over the straight 0..1 range with
// its orientation and text style, drawn by the wrapper's own DefaultMeterPeakLookAndFeel unless
// "LookAndFeel" selects a modifier type: the 1-based position in the custom factory's list for
// the element, 0 for none. A selection's modifier and its child element go on the next change;
// whenever no modifier is installed the meter wears the default look-and-feel again (the
// toolkit meter paints solid red without one). A value outside the list installs nothing.
//
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/DefaultMeterPeakLookAndFeel.h"
#include "Widgets/MeterPeak.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class MeterPeak : public Base
{
public:
    static inline const juce::Identifier Orientation{"Orientation"};
    static inline const juce::Identifier TextStyle{"TextStyle"};
    static inline const juce::Identifier LookAndFeel{"LookAndFeel"};

    MeterPeak(juce::ValueTree& tree, ResourceManager* resourceManager);
    // Takes the meter's look-and-feel away before the meter and the look-and-feel go.
    ~MeterPeak() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mMeter; }

    Orn::Zinc::DefaultMeterPeakLookAndFeel& GetDefaultLookAndFeel() noexcept { return mDefaultLookAndFeel; }
    // The element of the current selection; invalid when there is none.
    const juce::ValueTree& GetSelectedModifierTree() const noexcept { return mSelection; }

private:
    void SelectLookAndFeel(int position);

    Orn::Zinc::DefaultMeterPeakLookAndFeel mDefaultLookAndFeel;
    Orn::Zinc::MeterPeak mMeter{Orn::Zinc::MeterPeak::Vertical, Orn::Zinc::MeterPeak::NoText};
    juce::ValueTree mSelection;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
