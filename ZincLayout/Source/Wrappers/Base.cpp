/*
 * Links a panel element to its widget. The wrapper listens to its element tree, applies the common
 * properties to the widget as they change, and owns the modifier wrappers bound to the widget.
 * Concrete wrappers write defaults and bind modifiers in their constructors, then push the
 * element's current state through the same handlers that later changes use.
 */
#include "ZincLayout/Wrappers/Base.h"

#include "ZincLayout/Identifiers.h"
#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Properties.h"
#include "ZincLayout/PropertyComponents/Checkbox.h"
#include "ZincLayout/PropertyComponents/String.h"
#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers
{
Base::Base(juce::ValueTree& tree, ResourceManager* resourceManager) : mTree(tree), mResourceManager(resourceManager)
{
    mTree.addListener(this);
}

Base::~Base()
{
    mTree.removeListener(this);
    // Modifiers are destroyed from the back, so the last one bound goes first.
    while (!mModifiers.empty())
        mModifiers.pop_back();
}

void Base::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    auto* widget = GetWidget();
    // Nothing can be applied without a widget.
    if (widget == nullptr)
        return;

    // Custom attributes are copied to the widget as text, and removing one from the element
    // removes it from the widget.
    if (tree.hasType(Identifiers::CustomProperties))
    {
        if (tree.hasProperty(property))
            widget->getProperties().set(property, tree[property].toString());
        else
            widget->getProperties().remove(property);
        return;
    }

    if (property == Properties::Id)
        widget->setComponentID(tree[Properties::Id].toString());
    else if (property == Properties::X || property == Properties::Y || property == Properties::Width
             || property == Properties::Height)
        ApplyBounds();
    else if (property == Properties::Visible)
        widget->setVisible(Values::ToBool(tree[Properties::Visible]));
}

void Base::AttachTo(juce::Component* parent, int zOrder)
{
    auto* widget = GetWidget();
    if (widget == nullptr)
        return;
    if (parent != nullptr)
        parent->addAndMakeVisible(widget, zOrder);
    // Visibility is set even without a parent; an absent "Visible" reads false, so such a widget
    // stays hidden.
    widget->setVisible(Values::ToBool(mTree[Properties::Visible]));
}

void Base::DetachFrom(juce::Component* parent)
{
    if (parent != nullptr)
        parent->removeChildComponent(GetWidget());
}

void Base::SetDefaultPropertyValue(const juce::Identifier& property, const juce::var& value)
{
    // Excluding this listener means the value is not applied here; the constructor's later replay
    // applies it. A null undo manager keeps the default out of undo history.
    if (!mTree.hasProperty(property))
        mTree.setPropertyExcludingListener(this, property, value, nullptr);
}

juce::ValueTree Base::AddModifierTree(const juce::Identifier& type)
{
    if (type.isNull())
        return {};

    auto child = mTree.getChildWithName(type);
    const bool isNew = !child.isValid();
    if (isNew)
        child = juce::ValueTree(type);

    // The modifier is created before the child is appended, so an unknown type leaves a new child
    // outside the element.
    auto modifier = Interface::Factory::CreateModifierWrapper(child, mResourceManager);
    if (modifier == nullptr)
        return child;

    modifier->SetWidget(GetWidget());
    mModifiers.push_back(std::move(modifier));
    if (isNew)
        mTree.appendChild(child, nullptr);
    return child;
}

void Base::UpdatePropertiesAndChildren()
{
    // The calls dispatch to the concrete wrapper's overrides only when this is called from its
    // constructor body or later, not from this base's constructor.
    for (int i = 0; i < mTree.getNumProperties(); ++i)
        valueTreePropertyChanged(mTree, mTree.getPropertyName(i));

    // Only direct children are replayed; their own children are not.
    for (int c = 0; c < mTree.getNumChildren(); ++c)
    {
        auto child = mTree.getChild(c);
        valueTreeChildAdded(mTree, child);
        for (int i = 0; i < child.getNumProperties(); ++i)
            valueTreePropertyChanged(child, child.getPropertyName(i));
    }
}

void Base::SetOpenGLConversionEnabled(bool enabled)
{
    // Returns early so the hook runs only on a real change.
    if (enabled == mOpenGLConversionEnabled)
        return;
    mOpenGLConversionEnabled = enabled;
    OpenGLConverterEnabledChanged();
}

std::unique_ptr<PropertyComponents::Base> Base::CreateDefaultPropertyComponent(juce::ValueTree& tree,
                                                                               const juce::Identifier& property)
{
    if (property == Properties::Visible)
        return std::make_unique<PropertyComponents::Checkbox>(tree, property, juce::String());
    return std::make_unique<PropertyComponents::String>(tree, property, juce::String());
}

void Base::ApplyBounds()
{
    // Absent attributes read 0. A "Width" of "-5" becomes 0 and an "X" of "70000" becomes 65536.
    // The widget is not null-checked here; the only caller checks it first.
    GetWidget()->setBounds(Values::ToPosition(mTree[Properties::X]), Values::ToPosition(mTree[Properties::Y]),
                           Values::ToSize(mTree[Properties::Width]), Values::ToSize(mTree[Properties::Height]));
}
} // namespace Orn::ZincLayout::Wrappers
