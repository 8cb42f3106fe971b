/*
 * Keeps the shown windows in an OwnedArray, which deletes them on Close, on DeleteAllWindows and
 * in the destructor. FindHost chooses where a window is added, searching holders and editors
 * before top-level collectors. Find and Holds let callers locate the collector that owns a window.
 */
#include "Windows/ModalWindowCollector.h"

#include "Windows/ModalHolder.h"
#include "Windows/TopModalWindowCollector.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Orn::Zinc
{
ModalWindowCollector::~ModalWindowCollector()
{
    DeleteAllWindows();
}

void ModalWindowCollector::DeleteAllWindows()
{
    // Each window leaves the list before it is deleted, so a window that closes itself from its
    // destructor finds nothing to delete.
    while (!windows.isEmpty())
        windows.removeLast();
}

juce::Component* ModalWindowCollector::FindHost(juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;

    // Search order: the parent itself as holder or editor, then any ModalHolder ancestor, then any
    // editor ancestor, then the parent or an ancestor as TopModalWindowCollector. A holder far
    // above therefore wins over a nearer editor.
    if (dynamic_cast<ModalHolder*>(parent) != nullptr || dynamic_cast<juce::AudioProcessorEditor*>(parent) != nullptr)
        return parent;
    if (auto* holder = parent->findParentComponentOfClass<ModalHolder>())
        return holder;
    if (auto* editor = parent->findParentComponentOfClass<juce::AudioProcessorEditor>())
        return editor;
    if (dynamic_cast<TopModalWindowCollector*>(parent) != nullptr)
        return parent;
    return dynamic_cast<juce::Component*>(parent->findParentComponentOfClass<TopModalWindowCollector>());
}

void ModalWindowCollector::Show(juce::Component* window, juce::Component* parent, bool centre)
{
    if (window == nullptr)
        return;

    if (auto* host = FindHost(parent); host != nullptr && host != window)
    {
        host->addAndMakeVisible(window);
        if (centre)
            window->setBounds(host->getLocalBounds().withSizeKeepingCentre(window->getWidth(), window->getHeight()));
        window->setVisible(true);
    }

    // The window is taken even without a host, and at most once, so the array holds it only once.
    if (!windows.contains(window))
        windows.add(window);
}

ModalWindowCollector* ModalWindowCollector::Find(juce::Component* component)
{
    for (; component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<ModalWindowCollector*>(component))
            return collector;
    return nullptr;
}

void ModalWindowCollector::Close(juce::Component* window)
{
    if (window != nullptr && windows.contains(window))
        windows.removeObject(window, true);
}

bool ModalWindowCollector::Holds(const juce::Component* window) const noexcept
{
    return window != nullptr && windows.contains(window);
}
} // namespace Orn::Zinc
