/*
 * Decides when a click or double-click puts a slider back to its default value, and performs the
 * reset. The settings live in the SliderResetToDefault mixin when the slider derives from it,
 * otherwise in a ResetToDefaultListener for that slider. The setter and getter check those two
 * places in the same order.
 */
#include "Widgets/SliderResetToDefault.h"

#include "Widgets/ResetToDefaultListener.h"

namespace Orn::Zinc
{
namespace
{
// A reset needs it enabled, an enabled slider that is not IncDecButtons, a default inside the
// current range, and at least one configured modifier flag held. With a range of 0..1, a default
// of 2 never resets.
bool QualifiesForReset(const juce::Slider& slider, const ResetToDefaultParameters& parameters,
                       const juce::MouseEvent& e) noexcept
{
    // isEnabled() also covers every parent.
    return parameters.enabled && slider.isEnabled() && slider.getSliderStyle() != juce::Slider::IncDecButtons
           && slider.getMinimum() <= parameters.value && parameters.value <= slider.getMaximum()
           && (e.mods.getRawFlags() & parameters.modifiers) != 0;
}
} // namespace

bool ShouldResetOnClick(const juce::Slider& slider, const ResetToDefaultParameters& parameters,
                        const juce::MouseEvent& e) noexcept
{
    // A drag between press and release cancels a click reset.
    return !parameters.onDoubleClick && !e.mouseWasDraggedSinceMouseDown() && QualifiesForReset(slider, parameters, e);
}

bool ShouldResetOnDoubleClick(const juce::Slider& slider, const ResetToDefaultParameters& parameters,
                              const juce::MouseEvent& e) noexcept
{
    return parameters.onDoubleClick && QualifiesForReset(slider, parameters, e);
}

bool SliderResetToDefault::ResetToDefaultOnMouseUp(juce::Slider& slider, const juce::MouseEvent& e)
{
    if (!ShouldResetOnClick(slider, mResetParameters, e))
        return false;

    slider.setValue(mResetParameters.value, juce::sendNotificationSync);
    return true;
}

bool SliderResetToDefault::ResetToDefaultOnDoubleClick(juce::Slider& slider, const juce::MouseEvent& e)
{
    if (!ShouldResetOnDoubleClick(slider, mResetParameters, e))
        return false;

    // Brackets the change with drag start and end notifications, so listeners see it as one
    // gesture.
    const juce::Slider::ScopedDragNotification drag(slider);
    slider.setValue(mResetParameters.value, juce::sendNotificationSync);
    return true;
}

void SetResetToDefaultParameters(juce::Slider& slider, double resetValue, bool resetEnabled, bool resetOnDoubleClick,
                                 juce::ModifierKeys::Flags resetModifiers)
{
    const ResetToDefaultParameters parameters{resetValue, resetEnabled, resetOnDoubleClick, resetModifiers};

    // A slider with the mixin keeps its own settings; any other slider's settings go to the
    // listener from ResetToDefaultListener::GetOrCreate.
    if (auto* mixin = dynamic_cast<SliderResetToDefault*>(&slider))
        mixin->SetResetToDefaultSettings(parameters);
    else
        ResetToDefaultListener::GetOrCreate(slider).SetParameters(parameters);
}

ResetToDefaultParameters GetResetToDefaultParameters(const juce::Slider& slider)
{
    if (const auto* mixin = dynamic_cast<const SliderResetToDefault*>(&slider))
        return mixin->GetResetToDefaultSettings();
    if (const auto* listener = ResetToDefaultListener::Find(slider))
        return listener->GetParameters();
    // When neither store is found, default-constructed parameters are returned.
    return {};
}
} // namespace Orn::Zinc
