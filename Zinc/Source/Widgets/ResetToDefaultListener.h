#pragma once

// Reset to default for a plain juce::Slider, which has no mix-in to keep the settings: one
// mouse and component listener per slider, created by SetResetToDefaultParameters and found again
// on a later call. It deletes itself when its slider is deleted.
//
// JUCE calls a component's mouse listeners after the component's own handlers, so on a plain
// slider the single-click reset follows JUCE's end of the drag instead of preceding it.
//
// Message thread only; creating one allocates.

#include "Widgets/SliderResetToDefault.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class ResetToDefaultListener final : public juce::MouseListener, private juce::ComponentListener
{
public:
    // The listener of `slider`, created and attached when there is none yet.
    static ResetToDefaultListener& GetOrCreate(juce::Slider& slider);

    // The listener of `slider`, or null.
    static ResetToDefaultListener* Find(const juce::Slider& slider) noexcept;

    // Number of listeners alive, for all sliders together.
    static int GetNumListeners() noexcept;

    void SetParameters(const ResetToDefaultParameters& parameters) noexcept { mResetParameters = parameters; }
    const ResetToDefaultParameters& GetParameters() const noexcept { return mResetParameters; }

    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

private:
    explicit ResetToDefaultListener(juce::Slider& slider);
    ~ResetToDefaultListener() override;

    void componentBeingDeleted(juce::Component& component) override;

    juce::Slider& mOwner;
    ResetToDefaultParameters mResetParameters;

    JUCE_DECLARE_NON_COPYABLE(ResetToDefaultListener)
};
} // namespace Orn::Zinc
