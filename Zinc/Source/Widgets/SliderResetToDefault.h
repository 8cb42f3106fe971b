#pragma once

// Reset of a slider to a default value by a modifier-click (or a modifier-double-click).
//
// `SetResetToDefaultParameters` configures any juce::Slider. Sliders of the toolkit inherit the
// mix-in `SliderResetToDefault` and run its two tests from their own mouse handlers: the
// single-click test at the start of mouseUp, before juce::Slider::mouseUp, and the double-click
// test in mouseDoubleClick. A plain juce::Slider is served by a ResetToDefaultListener instead.
// JUCE's own double-click-to-value stays off on all of them.
//
// Message thread only. Configuring a plain slider for the first time allocates its listener.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
struct ResetToDefaultParameters
{
    double value = 0.0;         // value the slider returns to
    bool enabled = false;       // the feature is on
    bool onDoubleClick = false; // true: a double click resets; false: a click without movement
    // At least one of these flags must be held (mouse-button flags count too).
    juce::ModifierKeys::Flags modifiers = juce::ModifierKeys::commandModifier;
};

// Whether a click released with `e` resets `slider` under `parameters`: the slider and its
// parents enabled, no movement since the press, single-click mode, not IncDecButtons, the value
// within the range, and a modifier of the mask held.
bool ShouldResetOnClick(const juce::Slider& slider, const ResetToDefaultParameters& parameters,
                        const juce::MouseEvent& e) noexcept;

// The same test for a double click (double-click mode; movement does not matter).
bool ShouldResetOnDoubleClick(const juce::Slider& slider, const ResetToDefaultParameters& parameters,
                              const juce::MouseEvent& e) noexcept;

class SliderResetToDefault
{
public:
    SliderResetToDefault() = default;
    virtual ~SliderResetToDefault() = default;

    // Stores the settings; nothing else (no repaint, no value change).
    void SetResetToDefaultSettings(const ResetToDefaultParameters& parameters) noexcept
    {
        mResetParameters = parameters;
    }
    const ResetToDefaultParameters& GetResetToDefaultSettings() const noexcept { return mResetParameters; }

protected:
    // To be called first in the slider's mouseUp override. Sets the reset value with a
    // synchronous notification when the click qualifies; no drag gesture is signalled around it.
    bool ResetToDefaultOnMouseUp(juce::Slider& slider, const juce::MouseEvent& e);

    // To be called from the slider's mouseDoubleClick override. When the double click qualifies,
    // sets the reset value with a synchronous notification inside one drag gesture.
    bool ResetToDefaultOnDoubleClick(juce::Slider& slider, const juce::MouseEvent& e);

private:
    ResetToDefaultParameters mResetParameters;
};

// Configures the reset of any slider: stored in the slider's mix-in when it has one, else in the
// one ResetToDefaultListener of that slider (created on the first call, replaced settings on every
// later one). Stores only; no repaint, no value change.
void SetResetToDefaultParameters(juce::Slider& slider, double resetValue, bool resetEnabled, bool resetOnDoubleClick,
                                 juce::ModifierKeys::Flags resetModifiers);

// The settings of a slider; the initial (disabled) settings when it was never configured.
ResetToDefaultParameters GetResetToDefaultParameters(const juce::Slider& slider);
} // namespace Orn::Zinc
