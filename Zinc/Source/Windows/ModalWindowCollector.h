#pragma once

// Owns the modal windows shown through it, in the order shown, and hosts each one in the nearest
// modal holder, plug-in editor or top-level collector above the parent it is shown from.
// Message thread only; Show allocates.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class ModalWindowCollector
{
public:
    ModalWindowCollector() = default;
    // Deletes the windows still held, the last shown first.
    virtual ~ModalWindowCollector();

    // Adds the window to the host found from the parent (made visible, centred in the host when
    // asked) and takes ownership of it, also when no host is found. A null window is ignored; a
    // window already held is not taken twice.
    void Show(juce::Component* window, juce::Component* parent, bool centre);

    // Removes the window from the list and deletes it; nothing when it is not held here.
    void Close(juce::Component* window);

    bool Holds(const juce::Component* window) const noexcept;
    int GetNumWindows() const noexcept { return windows.size(); }

    // The host a window shown from this parent is added to, or null.
    static juce::Component* FindHost(juce::Component* parent);

    // The collector that is the component or its nearest parent, or null.
    static ModalWindowCollector* Find(juce::Component* component);

protected:
    void DeleteAllWindows();

private:
    juce::OwnedArray<juce::Component> windows;

    JUCE_DECLARE_NON_COPYABLE(ModalWindowCollector)
};
} // namespace Orn::Zinc
