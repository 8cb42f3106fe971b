#pragma once

// Base of every widget wrapper: sits between a panel element and the widget it stands for.
// A concrete wrapper creates its widget, writes the defaults of its own properties
// (SetDefaultPropertyValue), binds its fixed modifiers (AddModifierTree), replays the element
// (UpdatePropertiesAndChildren) and from then on applies every change of the element at once.
// It destroys its widget in its own destructor, before this base deletes the modifiers, so a
// look-and-feel owned by a modifier outlives the widget that uses it.
//
// Message thread only, like the panel tree. Allocates.

#include "ZincLayout/Modifiers/Base.h"
#include "ZincLayout/ResourceManager.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Orn::ZincLayout::PropertyComponents
{
class Base;
}

namespace Orn::ZincLayout::Wrappers
{
class Base : public juce::ValueTree::Listener
{
public:
    Base(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~Base() override;

    // Applies a change of the element or of an element below it: a "CustomProperties" attribute
    // becomes a component property of the widget; "Id", the bounds and "Visible" act on the
    // widget. Concrete wrappers call this first and then handle their own properties when the
    // changed tree is their own element.
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged(juce::ValueTree&) override {}

    virtual juce::Component* GetWidget() = 0;

    // Adds the widget to parent at that z-order index (0 is the back), then shows it only when
    // the element's "Visible" reads as true.
    virtual void AttachTo(juce::Component* parent, int zOrder);
    virtual void DetachFrom(juce::Component* parent);

    // Called after the OpenGL conversion flag changed.
    virtual void OpenGLConverterEnabledChanged() {}

    // Sets the property when the element lacks it, without telling this wrapper; a present
    // value, even an empty text, is kept.
    void SetDefaultPropertyValue(const juce::Identifier& property, const juce::var& value);

    // Binds the modifier of that type to the widget: the element's first child of the type is
    // reused with its attributes, else a new child is made and, when a factory knows the type,
    // appended to the element. Returns the modifier element; a null type gives an invalid tree.
    juce::ValueTree AddModifierTree(const juce::Identifier& type);

    // Replays every property of the element, then every child (added, then each of its
    // properties), through the change handlers.
    void UpdatePropertiesAndChildren();

    // The property-editor row a wrapper offers unless it edits the property otherwise: a
    // check box for "Visible", a text row for every other property; owned by the caller.
    static std::unique_ptr<PropertyComponents::Base> CreateDefaultPropertyComponent(juce::ValueTree& tree,
                                                                                    const juce::Identifier& property);

    // Whether images are handed to the resource manager's OpenGL image converter; a change
    // calls OpenGLConverterEnabledChanged.
    void SetOpenGLConversionEnabled(bool enabled);
    bool IsOpenGLConversionEnabled() const noexcept { return mOpenGLConversionEnabled; }

    juce::ValueTree& GetTree() noexcept { return mTree; }
    ResourceManager* GetResourceManager() const noexcept { return mResourceManager; }
    const std::vector<std::unique_ptr<Modifiers::Base>>& GetModifiers() const noexcept { return mModifiers; }

protected:
    juce::ValueTree mTree;
    ResourceManager* mResourceManager;
    bool mOpenGLConversionEnabled = false;
    std::vector<std::unique_ptr<Modifiers::Base>> mModifiers;

private:
    void ApplyBounds();

    JUCE_DECLARE_NON_COPYABLE(Base)
};
} // namespace Orn::ZincLayout::Wrappers
