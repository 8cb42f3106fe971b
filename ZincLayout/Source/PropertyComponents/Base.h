#pragma once

// Base of the property-editor rows of layout-editing tools: one property of one element, its
// name on the left and an editor for its value on the right. A row shows the property's
// current value and follows later changes of it without notifying anyone; what the user does
// is reported to the row's listeners, which decide whether to write the tree. A row never
// writes the tree itself.
//
// Message thread only. Allocates.

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::ZincLayout::PropertyComponents
{
class Base : public juce::Component, public juce::ValueTree::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // The user set a new value.
        virtual void PropertyValueChanged(Base* source, const juce::var& newValue) = 0;
        // The user asked to remove a custom property.
        virtual void PropertyRemoveRequested(Base* source) = 0;
    };

    // Listens to the tree from now on; the name label shows the property's name with the
    // tooltip text.
    Base(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip);
    ~Base() override;

    // Listeners are told the last added first; adding one twice has no effect.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // Not owned; null (the default) for none.
    void SetUndoManager(juce::UndoManager* undoManager) noexcept { mUndoManager = undoManager; }

    // The colours a colour editor offers as swatches (not owned); ignored by other rows.
    virtual void SetColorPalette(juce::Array<juce::Colour>* palette);

    juce::ValueTree& GetTree() noexcept { return mTree; }
    const juce::Identifier& GetProperty() const noexcept { return mProperty; }
    juce::Label& GetNameLabel() noexcept { return mNameLabel; }
    // The value editor, laid out beside the name.
    juce::Component* GetEditor() const noexcept { return mEditor; }

    // Name label: the leftmost 150 pixels (all of a narrower row); editor: the rest less one
    // pixel at the right; both less one pixel at the top and the bottom.
    void resized() override;

    void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override {}
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override {}
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override {}
    void valueTreeParentChanged(juce::ValueTree&) override {}

    static constexpr int scNameWidth = 150;

protected:
    // Makes the editor a visible child laid out by resized().
    void SetEditor(juce::Component& editor);

    // True for a change of the row's own property on its own tree.
    bool IsOwnProperty(const juce::ValueTree& tree, const juce::Identifier& property) const
    {
        return property == mProperty && tree == mTree;
    }

    void SendValueChanged(const juce::var& newValue);
    void SendRemoveRequested();

    juce::ValueTree mTree;
    juce::Identifier mProperty;
    juce::ListenerList<Listener> mListeners;
    juce::UndoManager* mUndoManager = nullptr;

private:
    juce::Label mNameLabel;
    juce::Component* mEditor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Base)
};
} // namespace Orn::ZincLayout::PropertyComponents
