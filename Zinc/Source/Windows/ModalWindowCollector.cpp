#include "Windows/ModalWindowCollector.h"

#include "Windows/ModalHolder.h"
#include "Windows/TopModalWindowCollector.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Orn::Zinc
{
namespace
{
template <typename Type>
juce::Component* FindSelfOrAncestor(juce::Component* component, bool includeSelf)
{
    for (auto* c = includeSelf ? component : component->getParentComponent(); c != nullptr;
         c = c->getParentComponent())
        if (dynamic_cast<Type*>(c) != nullptr)
            return c;
    return nullptr;
}
} // namespace

ModalWindowCollector::~ModalWindowCollector()
{
    DeleteAllWindows();
}

void ModalWindowCollector::DeleteAllWindows()
{
    // Each window leaves the list before it is deleted, so a window that closes itself from its
    // destructor finds nothing to delete.
    while (! windows.isEmpty())
        windows.removeLast();
}

juce::Component* ModalWindowCollector::FindHost(juce::Component* parent)
{
    if (parent == nullptr)
        return nullptr;

    if (dynamic_cast<ModalHolder*>(parent) != nullptr || dynamic_cast<juce::AudioProcessorEditor*>(parent) != nullptr)
        return parent;
    if (auto* holder = FindSelfOrAncestor<ModalHolder>(parent, false))
        return holder;
    if (auto* editor = FindSelfOrAncestor<juce::AudioProcessorEditor>(parent, false))
        return editor;
    return FindSelfOrAncestor<TopModalWindowCollector>(parent, true);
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

    if (! windows.contains(window))
        windows.add(window);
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
