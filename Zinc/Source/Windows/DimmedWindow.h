#pragma once

// A document window that, while visible, covers its host component with a translucent black
// layer. The host is the one given at construction (watched: a host that is deleted first counts
// as none), else the nearest modal holder or plug-in editor above the window. The layer takes
// the host's bounds when the window is shown and does not follow later resizes.
// Message thread only.

#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class DimmedWindow : public juce::DocumentWindow
{
public:
    DimmedWindow(const juce::String& title, juce::Colour backgroundColour, int requiredButtons, bool addToDesktop,
                 juce::Component* host);
    ~DimmedWindow() override;

    void setVisible(bool shouldBeVisible) override;

    // The dimming layer (a child of the host only while the window is visible).
    const juce::Component& GetDimmingLayer() const noexcept { return layer; }

private:
    juce::Component* FindHost();

    LambdaComponent layer;
    juce::Component::SafePointer<juce::Component> host;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DimmedWindow)
};
} // namespace Orn::Zinc
