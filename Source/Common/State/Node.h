#pragma once

#include "Common/State/NodeDescriptor.h"
#include "Common/State/PropertyDescriptor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <vector>

namespace Orn::Products::VOR4::Common::State
{
// A handle on one typed state tree: the tree's type names the node type (registered in
// NodeTypeDB), its properties are the node's values, its children the child nodes. Copies
// share the tree. Each handle forwards the changes of its own tree (not of the trees below)
// to its own Node::Listeners, synchronously inside the change. The listener list, the list
// of properties kept out of the settings file and the after-user-change function belong to
// the handle, not to the tree. A handle must not be destroyed while it is telling its
// listeners about a change (juce::ValueTree does not allow it either).
// Message thread only (juce::ValueTree is not thread-safe); almost everything allocates.
class Node : public juce::ValueTree::Listener
{
public:
    // Told about changes of a node's own tree. Listeners are not owned; whoever listens
    // keeps its own handle, since a listener stays registered as long as that handle lives.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void PropertyChanged(Node& node, juce::Identifier property) { juce::ignoreUnused(node, property); }
        virtual void ChildAdded(Node& parent, int index) { juce::ignoreUnused(parent, index); }
        virtual void ChildRemoved(Node& parent, Node& child, int index) { juce::ignoreUnused(parent, child, index); }
    };

    using AfterUserChangeFunc = std::function<void(juce::Identifier)>;

    // A handle on no tree.
    Node();
    // A new tree of the registered `type`: every declared property gets its default (the
    // constraint is not applied), then the type's init function runs with this node. An
    // unregistered type gives a tree without properties (and an error line in the log).
    explicit Node(const juce::Identifier& type);
    // A handle on an existing tree; changes nothing.
    explicit Node(const juce::ValueTree& tree);

    // A handle on the same tree with the same after-user-change function and empty
    // listener and ignore lists.
    Node(const Node& other);
    // Takes over the other handle's tree, listeners, ignore list and after-user-change
    // function; `other` keeps its tree but no listeners.
    Node(Node&& other) noexcept;
    // Both assignments re-point this handle to the other's tree and take its
    // after-user-change function; this handle's listeners and ignore list stay (as with
    // juce::ValueTree assignment).
    Node& operator=(const Node& other);
    Node& operator=(Node&& other) noexcept;

    ~Node() override;

    //==============================================================================
    // The stored value, void when absent.
    juce::var Get(const juce::Identifier& property) const;

    // Stores a copy of `value` after the property's constraint (when it has one), without
    // undo. Listeners are told synchronously, and only when the stored value changes (same
    // type and equal content counts as unchanged). A property the type does not declare is
    // a caller's error: nothing is stored (an assertion in debug builds, an error line in
    // the log).
    void Set(const juce::Identifier& property, const juce::var& value);

    // The registered descriptor of the tree's type, null when there is none.
    NodeDescriptor* GetDesc() const;
    // The descriptor of a declared property. A name the type does not declare is a caller's
    // error: it gives a fresh default descriptor (an assertion in debug builds, an error
    // line in the log).
    PropertyDescriptor& GetDesc(const juce::Identifier& property) const;

    // Sets every declared property (or, with a valid `filter`, those whose attribute
    // `filter` is true) to its default through Set. With `recursive`, then runs the type's
    // reset-children function when it has one, otherwise does the same on every child in
    // child order.
    void SetPropertiesToDefault(bool recursive, const juce::Identifier& filter = {});

    //==============================================================================
    int GetNumChildren() const;
    // A handle on the child; an invalid tree (which must not be written) outside
    // 0 .. GetNumChildren() - 1.
    Node GetChild(int index) const;
    std::vector<Node> GetAllChildren() const;
    // Appends the child's tree (removing it from a previous parent), without undo.
    void AppendChild(const Node& child);
    // Removes every child (the last first), without undo; listeners hear each removal.
    void RemoveAllChildren();
    // RemoveAllChildren, then the type's init function with this node when it has one: the
    // type's default children, fresh. The node's own properties are not touched.
    void ResetChildren();
    // -1 without a parent.
    int GetIndexInParent() const;

    juce::ValueTree GetNode() const;
    juce::ValueTree& GetNodeRef();

    //==============================================================================
    // Stored forms. `flag` names the boolean attribute that selects the properties
    // (SavedToSession, SavedToPreset, SavedToSettings). Properties are written and read in
    // the order of their names, so that equal nodes give identical files.

    // A new tree of the node's type with every declared property whose `flag` is true (the
    // to-string hook's text when the property has one, otherwise the value) and, in child
    // order, every child serialised the same way. Undeclared properties are not written.
    juce::ValueTree Serialize(const juce::Identifier& flag) const;

    // Loads a tree form. A tree of another type is refused (false, node unchanged, an error
    // line in the log). Otherwise every flagged property takes the tree's value through its
    // from-string and constrain hooks (and Set), a missing one its default (one warning
    // line each); a number property stored as text that is not one whole finite decimal
    // number also takes its default (a warning line); unflagged properties keep their
    // values. Then all children are replaced
    // (removed last first, then added in order) by nodes built from the child trees; a
    // child of an unregistered type is skipped with a warning line. Returns true.
    bool Deserialize(const juce::ValueTree& tree, const juce::Identifier& flag);

    // Writes the XML form (juce::ValueTree::createXml, written by juce::XmlElement::writeTo
    // through a temporary file renamed over the target). False, and the file untouched,
    // when it exists and `overwrite` is false, when the target is a directory, or when the
    // write fails.
    bool Serialize(const juce::File& file, const juce::Identifier& flag, bool overwrite) const;

    // Reads the XML form through Orn::Zinc::ReadXmlFile. False, with the node unchanged and
    // an error line in the log, when the file is missing or not a regular file, larger than
    // kMaxPresetFileBytes, not well-formed strict UTF-8 XML without a document type
    // declaration, nested deeper than kMaxStoredTreeDepth elements, or of another node type.
    bool Deserialize(const juce::File& file, const juce::Identifier& flag);

    // The tree of an XML form file as Deserialize (file, flag) reads it, so that a caller can
    // look at it before loading it; an invalid tree, with the same error line (naming `flag`),
    // when the file is refused for any of the reasons above except the node type.
    static juce::ValueTree ReadStoredTree(const juce::File& file, const juce::Identifier& flag);

    // Writes every declared property with SavedToSettings true under its name (the
    // to-string hook's text when it has one), except those on this handle's ignore list
    // (each skip is logged). Null is ignored.
    void SavePropertiesToSettings(juce::PropertySet* file) const;
    // Reads back every declared property with SavedToSettings true whose name is a key of
    // the file, through its from-string and constrain hooks, and Sets it; the ignore list
    // is not consulted. Null is ignored.
    void LoadPropertiesFromSettings(juce::PropertySet* file);

    // The largest preset file Deserialize reads.
    static constexpr juce::int64 kMaxPresetFileBytes = 1 << 20;

    //==============================================================================
    // Adds a listener; null and one already present are ignored. There is no removal.
    void AddListener(Listener* listener);

    void SetAfterUserChangeFunc(AfterUserChangeFunc func);
    AfterUserChangeFunc& GetAfterUserChangeFunc();

    // Keeps `property` out of (ignore = true) or lets it back into the settings file.
    void SetIgnorePropertyForSettings(const juce::Identifier& property, bool ignore);
    void ClearIgnorePropertiesForSettingsList();
    const std::vector<juce::Identifier>& GetIgnorePropertiesForSettings() const noexcept;

    //==============================================================================
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;

private:
    void InitializeProperties(const NodeDescriptor& descriptor);

    // Calls `call` on every listener, last registered first, tolerating a list that gets
    // shorter during a call.
    template <typename Callback>
    void CallListeners(Callback&& call);

    juce::ValueTree mTree;
    juce::Array<Listener*> mListeners;
    std::vector<juce::Identifier> mIgnoreForSettings;
    AfterUserChangeFunc mAfterUserChangeFunc;
};
} // namespace Orn::Products::VOR4::Common::State
