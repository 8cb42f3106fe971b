/*
 * Routes a mix-in window's show and close requests to a ModalWindowCollector found by walking up
 * the component tree.
 */
#include "Windows/ModalWindow.h"

#include "Windows/ModalWindowCollector.h"

namespace Orn::Zinc
{
namespace
{
ModalWindowCollector* FindCollector(juce::Component* component, bool includeSelf)
{
    // With includeSelf, the component itself may be the collector; otherwise only its ancestors
    // count. The component is dereferenced, so it must not be null.
    if (auto* collector = dynamic_cast<ModalWindowCollector*>(component); collector != nullptr && includeSelf)
        return collector;
    return component->findParentComponentOfClass<ModalWindowCollector>();
}
} // namespace

void ModalWindow::Show(juce::Component* parent, bool centre)
{
    // The cross-cast succeeds only when the concrete window also derives from juce::Component;
    // otherwise nothing is handed to a collector.
    if (auto* self = dynamic_cast<juce::Component*>(this); self != nullptr && parent != nullptr)
        if (auto* collector = FindCollector(parent, true))
            collector->Show(self, parent, centre);

    WindowShown();
}

void ModalWindow::Close(juce::Component* window)
{
    if (window == nullptr)
        return;

    // The nearest collector above the window that holds it.
    for (auto* collector = FindCollector(window, false); collector != nullptr;)
    {
        if (collector->Holds(window))
        {
            collector->Close(window);
            return;
        }
        auto* component = dynamic_cast<juce::Component*>(collector);
        // A collector that is not a component has no parents to search, so the walk stops there.
        collector = component != nullptr ? FindCollector(component, false) : nullptr;
    }
}
} // namespace Orn::Zinc
