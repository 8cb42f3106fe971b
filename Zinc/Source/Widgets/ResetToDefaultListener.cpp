#include "Widgets/ResetToDefaultListener.h"

#include <algorithm>
#include <vector>

namespace Orn::Zinc
{
namespace
{
// Every live listener; message thread only. Never destroyed, so a slider that dies during static
// destruction still finds it.
std::vector<ResetToDefaultListener*>& Registry()
{
    static auto* listeners = new std::vector<ResetToDefaultListener*>();
    return *listeners;
}
} // namespace

ResetToDefaultListener& ResetToDefaultListener::GetOrCreate(juce::Slider& slider)
{
    if (auto* existing = Find(slider))
        return *existing;
    return *new ResetToDefaultListener(slider); // deletes itself with the slider
}

ResetToDefaultListener* ResetToDefaultListener::Find(const juce::Slider& slider) noexcept
{
    for (auto* listener : Registry())
        if (&listener->mOwner == &slider)
            return listener;
    return nullptr;
}

int ResetToDefaultListener::GetNumListeners() noexcept
{
    return static_cast<int>(Registry().size());
}

ResetToDefaultListener::ResetToDefaultListener(juce::Slider& slider) : mOwner(slider)
{
    Registry().push_back(this);
    mOwner.addMouseListener(this, false);
    mOwner.addComponentListener(this);
}

ResetToDefaultListener::~ResetToDefaultListener()
{
    auto& listeners = Registry();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), this), listeners.end());
}

void ResetToDefaultListener::mouseUp(const juce::MouseEvent& e)
{
    // Runs after juce::Slider::mouseUp has ended the drag.
    if (ShouldResetOnClick(mOwner, mResetParameters, e))
        mOwner.setValue(mResetParameters.value, juce::sendNotificationSync);
}

void ResetToDefaultListener::mouseDoubleClick(const juce::MouseEvent& e)
{
    if (ShouldResetOnDoubleClick(mOwner, mResetParameters, e))
    {
        const juce::Slider::ScopedDragNotification drag(mOwner);
        mOwner.setValue(mResetParameters.value, juce::sendNotificationSync);
    }
}

void ResetToDefaultListener::componentBeingDeleted(juce::Component& component)
{
    // Called from ~Component: only the juce::Component part of the slider is left.
    component.removeMouseListener(this);
    component.removeComponentListener(this);
    delete this;
}
} // namespace Orn::Zinc
