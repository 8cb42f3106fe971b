#pragma once

// Mix-in for a window class that is also a juce::Component: Show hands the window to the nearest
// collector above a parent, which hosts and owns it; Close lets that collector delete it.
// Message thread only.

namespace juce
{
class Component;
}

namespace Orn::Zinc
{
class ModalWindow
{
public:
    ModalWindow() = default;
    virtual ~ModalWindow() = default;

    // Called at the end of every Show, also when no collector took the window.
    virtual void WindowShown() {}

    // Shows this window through the parent's nearest collector (the parent itself or an
    // ancestor). Without one the window is neither shown nor owned.
    void Show(juce::Component* parent, bool centre);

    // Deletes the window through the nearest collector above it; nothing when there is none or
    // the collector does not hold it. Called by the window itself, which is gone on return.
    void Close(juce::Component* window);

    ModalWindow(const ModalWindow&) = delete;
    ModalWindow& operator=(const ModalWindow&) = delete;
};
} // namespace Orn::Zinc
