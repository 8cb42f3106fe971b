#pragma once

// Name tag of a knob or slider, placed in the control's parent and centred on the control plus an
// offset. It draws the control's name (an image at a third of its size, or a text) and holds the
// value label, a CentredLabel that shows and edits the control's value; while the value label is
// visible it covers the name. DynamicLabelHandler owns it and decides which of the two shows.
// Message thread only.

#include "Widgets/CentredLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class DynamicLabel : public juce::Component, public juce::ComponentListener
{
public:
    DynamicLabel();
    ~DynamicLabel() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentVisibilityChanged(juce::Component& component) override;

    // Follows `component` (null: none): centres on it now and after every move, and shows or
    // hides with it. Not owned.
    void SetTarget(juce::Component* component);
    juce::Component* GetTarget() const noexcept { return mTarget.getComponent(); }
    // Centres the label on the target plus the offset (nothing without a target).
    void CentreOnTarget();

    juce::Image image;
    juce::String text;
    int maxLines = 1;
    CentredLabel valueLabel;
    juce::Point<int> offset;
    bool alternatesWithValue = true;

private:
    juce::Component::SafePointer<juce::Component> mTarget;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DynamicLabel)
};
} // namespace Orn::Zinc
