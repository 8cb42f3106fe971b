#pragma once

// Base of every modifier: an object configured by a child element of a widget element that
// changes how the widget looks or behaves. A modifier listens to its element from construction
// to destruction, writes its defaults in its constructor and does its work in SetWidget and in
// its property-change handler; it owns whatever it installs on the widget. Message thread only.

#include "ZincLayout/ResourceManager.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::ZincLayout::Modifiers
{
class Base : public juce::ValueTree::Listener
{
public:
    Base(juce::ValueTree& modifierTree, ResourceManager* resourceManager);
    ~Base() override;

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged(juce::ValueTree&) override {}

    // The widget the modifier acts on; kept by the concrete modifier.
    virtual void SetWidget(juce::Component* widget) = 0;

    juce::ValueTree& GetTree() noexcept { return mTree; }
    ResourceManager* GetResourceManager() const noexcept { return mResourceManager; }

protected:
    // Sets the property when the element lacks it, without telling this modifier; a present
    // value, even an empty text, is kept.
    void SetDefaultPropertyValue(const juce::Identifier& property, const juce::var& value);

    juce::ValueTree mTree;
    ResourceManager* mResourceManager;

private:
    JUCE_DECLARE_NON_COPYABLE(Base)
};
} // namespace Orn::ZincLayout::Modifiers
