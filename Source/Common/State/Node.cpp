/*
 * Gives each typed juce::ValueTree a handle whose behaviour comes from the descriptor that
 * NodeTypeDB registers for the tree's type. Set checks each write against that descriptor and its
 * constraint. The serialise, deserialise and settings paths share FlaggedProperties, StoredForm
 * and ReadBack, so every stored form lists the same properties in name order and reads them back
 * through the same hooks. Each handle registers itself as a juce listener on its tree and forwards
 * only its own tree's changes to its Node::Listeners, last registered first. File reads go through
 * ReadStoredTree, which applies the size and depth limits before any node is touched.
 */
#include "Common/State/Node.h"

#include "Common/State/NodeTypeDB.h"
#include "Common/State/ReadSessionTree.h"
#include "Resources/SafeXmlReader.h"
#include "Resources/XmlValueTree.h"
#include "Utils/StrictParsing.h"
#include "VexaLogger.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
// For log lines: the type name in quotes, or (no tree) for an invalid tree; a tree of type Osc
// gives "Osc" with its quotes.
juce::String TypeText(const juce::ValueTree& tree)
{
    return tree.isValid() ? "\"" + tree.getType().toString() + "\"" : juce::String("(no tree)");
}

using DeclaredProperty = std::pair<juce::Identifier, const PropertyDescriptor*>;

// The declared properties whose attribute `flag` is true, in the order of their names.
std::vector<DeclaredProperty> FlaggedProperties(const NodeDescriptor& descriptor, const juce::Identifier& flag)
{
    // Each attribute value is cast to bool, so a property without the attribute (a void var)
    // counts as false and is left out.
    std::vector<DeclaredProperty> properties;

    for (const auto& [name, property] : descriptor.mProperties)
        if (static_cast<bool>(property.mAttributes[flag]))
            properties.emplace_back(name, &property);

    // Names are compared as text, so the order is fixed by the names alone and not by the
    // container's order; "gain" and "attack" come out as attack, gain.
    std::sort(properties.begin(), properties.end(), [](const DeclaredProperty& a, const DeclaredProperty& b) {
        return a.first.toString() < b.first.toString();
    });
    return properties;
}

// A stored value as it is written: the to-string hook's text when the property has one.
juce::var StoredForm(const PropertyDescriptor& property, const juce::var& value)
{
    // Without a to-string hook the value is stored unchanged.
    return property.mToStringFunc ? juce::var(property.mToStringFunc(value)) : value;
}

bool IsNumberType(const juce::Identifier& type)
{
    return type == PropertyTypes::Int32 || type == PropertyTypes::Float32 || type == PropertyTypes::Float64;
}

// A stored value read back through the from-string (on its text) and constrain hooks. A number
// stored as text must be one whole finite decimal number; anything else gives the property's
// default, with a warning line.
juce::var ReadBack(const juce::Identifier& name, const PropertyDescriptor& property, juce::var value)
{
    // Only a number property whose value arrives as text is parsed; a value that is already a
    // number skips the check. "0.5" for a Float32 becomes the double 0.5 before the hooks run.
    if (value.isString() && IsNumberType(property.GetType()))
    {
        const auto text = value.toString();
        double number = 0.0;

        if (!Orn::Zinc::ParseDecimal(text.toStdString(), number))
        {
            // The bad text is cut to its first 64 characters so that a long value cannot flood the
            // log line.
            ORN_DEBUG_LOG(VexaLogger::Severity::Warning, "STATE: Property '" + name.toString() + "' holds '"
                                                             + text.substring(0, 64)
                                                             + "', which is no number; its default is kept.");
            // The default is returned as it is: neither the from-string hook nor the constraint
            // runs on it.
            return property.GetDefault();
        }

        value = number;
    }

    // The from-string hook always receives text, so a parsed number or a plain var is turned back
    // into a string first.
    if (property.mFromStringFunc)
        value = property.mFromStringFunc(value.toString());

    // The constraint edits the value in place.
    if (property.mConstrainFunc)
        property.mConstrainFunc(value);

    return value;
}

juce::String DeserializedText(const juce::Identifier& flag)
{
    return "STATE: Deserialized(" + flag.toString() + ") ";
}

// The preset file's bytes, or nothing (with the reason) when it cannot or must not be read.
} // namespace

Node::Node()
{
    // Even the handle on no tree registers, so that a later assignment of a tree finds it already
    // listening.
    mTree.addListener(this);
}

Node::Node(const juce::Identifier& type) : mTree(type)
{
    mTree.addListener(this);

    // An unregistered type leaves the fresh tree with no properties at all.
    const auto* descriptor = NodeTypeDB::GetDescriptor(type);

    if (descriptor == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "STATE: node type \"" + type.toString() + "\" is not registered");
        return;
    }

    InitializeProperties(*descriptor);

    if (descriptor->mInitFunc)
    {
        // A copy of the init function is called, so the call does not depend on the descriptor's
        // member while init changes the node.
        const auto init = descriptor->mInitFunc;
        init(*this);
    }
}

Node::Node(const juce::ValueTree& tree) : mTree(tree)
{
    mTree.addListener(this);
}

Node::Node(const Node& other)
    : juce::ValueTree::Listener(), mTree(other.mTree), mAfterUserChangeFunc(other.mAfterUserChangeFunc)
{
    mTree.addListener(this);
}

Node::Node(Node&& other) noexcept
    : juce::ValueTree::Listener(), mTree(other.mTree), mListeners(std::move(other.mListeners)),
      mIgnoreForSettings(std::move(other.mIgnoreForSettings)),
      mAfterUserChangeFunc(std::move(other.mAfterUserChangeFunc))
{
    // Cleared explicitly so that the moved-from handle is left with empty lists and no longer
    // notifies the moved listeners.
    other.mListeners.clear();
    other.mIgnoreForSettings.clear();
    mTree.addListener(this);
}

Node& Node::operator=(const Node& other)
{
    if (this != &other)
    {
        mTree = other.mTree; // stays registered: the handle keeps its juce listener list
        mAfterUserChangeFunc = other.mAfterUserChangeFunc;
    }

    return *this;
}

Node& Node::operator=(Node&& other) noexcept
{
    if (this != &other)
    {
        // The tree handle is copied rather than moved, so `other` still refers to its tree and
        // stays registered on it.
        mTree = other.mTree;
        mAfterUserChangeFunc = std::move(other.mAfterUserChangeFunc);
    }

    return *this;
}

Node::~Node()
{
    // Unregisters before the tree handle is released, so juce never calls back into a destroyed
    // handle.
    mTree.removeListener(this);
}

//==============================================================================
juce::var Node::Get(const juce::Identifier& property) const
{
    return mTree.getProperty(property);
}

void Node::Set(const juce::Identifier& property, const juce::var& value)
{
    // Descriptor lookup by the tree's type: an invalid or unregistered tree gives no declared
    // property, and the Set is refused.
    const auto* descriptor = GetDesc();
    const PropertyDescriptor* declared = nullptr;

    if (descriptor != nullptr)
        if (const auto found = descriptor->mProperties.find(property); found != descriptor->mProperties.end())
            declared = &found->second;

    if (declared == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "STATE: Set of undeclared property \"" + property.toString()
                                                       + "\" on node type " + TypeText(mTree) + " ignored");
        return;
    }

    // A copy, so that the constraint can change it without touching the caller's value.
    juce::var constrained(value);

    if (declared->mConstrainFunc)
        declared->mConstrainFunc(constrained);

    // A null undo manager, so the change is not recorded; juce notifies only when the stored value
    // differs.
    mTree.setProperty(property, constrained, nullptr);
}

NodeDescriptor* Node::GetDesc() const
{
    return mTree.isValid() ? NodeTypeDB::GetDescriptor(mTree.getType()) : nullptr;
}

PropertyDescriptor& Node::GetDesc(const juce::Identifier& property) const
{
    if (auto* descriptor = GetDesc())
    {
        const auto found = descriptor->mProperties.find(property);

        if (found != descriptor->mProperties.end())
            return found->second;
    }

    jassertfalse;
    ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                  "STATE: property \"" + property.toString() + "\" is not declared by node type " + TypeText(mTree));

    // Callers get a descriptor that describes nothing; whatever they did to the last one is
    // undone first.
    static PropertyDescriptor undeclared;
    undeclared = PropertyDescriptor();
    return undeclared;
}

void Node::SetPropertiesToDefault(bool recursive, const juce::Identifier& filter)
{
    const auto* descriptor = GetDesc();

    if (descriptor == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "STATE: cannot reset node type " + TypeText(mTree) + ": not registered");
        return;
    }

    // Listeners run inside Set, so the work list is taken before the first change.
    std::vector<std::pair<juce::Identifier, juce::var>> defaults;
    // One entry per declared property at most, so the reserve covers the largest work list.
    defaults.reserve(descriptor->mProperties.size());

    for (const auto& [name, property] : descriptor->mProperties)
        if (!filter.isValid() || static_cast<bool>(property.mAttributes[filter]))
            defaults.emplace_back(name, property.GetDefault());

    // Copied before the Sets run, so the reset-children function that runs is the one that was
    // present when the reset began.
    const auto resetChildren = descriptor->mResetChildrenFunc;

    for (const auto& [name, value] : defaults)
        Set(name, value);

    if (!recursive)
        return;

    if (resetChildren)
    {
        resetChildren(*this);
        return;
    }

    // Each child gets a temporary handle with no listeners, and the reset recurses with the same
    // filter; the child count is read again on each round.
    for (int i = 0; i < mTree.getNumChildren(); ++i)
        GetChild(i).SetPropertiesToDefault(true, filter);
}

//==============================================================================
int Node::GetNumChildren() const
{
    return mTree.getNumChildren();
}

Node Node::GetChild(int index) const
{
    // juce::ValueTree::getChild gives an invalid tree outside the range, and the handle then wraps
    // it.
    return Node(mTree.getChild(index));
}

std::vector<Node> Node::GetAllChildren() const
{
    std::vector<Node> children;
    children.reserve(static_cast<size_t>(mTree.getNumChildren()));

    for (int i = 0; i < mTree.getNumChildren(); ++i)
        children.emplace_back(mTree.getChild(i));

    return children;
}

void Node::AppendChild(const Node& child)
{
    mTree.appendChild(child.mTree, nullptr);
}

void Node::RemoveAllChildren()
{
    mTree.removeAllChildren(nullptr);
}

void Node::ResetChildren()
{
    RemoveAllChildren();

    const auto* descriptor = GetDesc();

    if (descriptor == nullptr || !descriptor->mInitFunc)
        return;

    const auto init = descriptor->mInitFunc;
    init(*this);
}

int Node::GetIndexInParent() const
{
    // Without a parent, getParent is invalid and indexOf returns -1.
    return mTree.getParent().indexOf(mTree);
}

juce::ValueTree Node::GetNode() const
{
    return mTree;
}

juce::ValueTree& Node::GetNodeRef()
{
    return mTree;
}

//==============================================================================
juce::ValueTree Node::Serialize(const juce::Identifier& flag) const
{
    // A handle on no tree serialises to an invalid tree, which callers can test with isValid.
    if (!mTree.isValid())
        return {};

    juce::ValueTree tree(mTree.getType());

    // An unregistered type writes only its type and children, without properties.
    if (const auto* descriptor = GetDesc())
        for (const auto& [name, property] : FlaggedProperties(*descriptor, flag))
            tree.setProperty(name, StoredForm(*property, mTree.getProperty(name)), nullptr);

    for (int i = 0; i < mTree.getNumChildren(); ++i)
        tree.appendChild(GetChild(i).Serialize(flag), nullptr);

    return tree;
}

bool Node::Deserialize(const juce::ValueTree& tree, const juce::Identifier& flag)
{
    const auto* descriptor = GetDesc();

    if (descriptor == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      DeserializedText(flag) + "into node type " + TypeText(mTree) + ", which is not registered");
        return false;
    }

    // Checked before anything changes, so a refused tree leaves the node exactly as it was.
    if (tree.getType() != mTree.getType())
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, DeserializedText(flag) + "node of type '" + tree.getType().toString()
                                                       + "' instead of expected '" + mTree.getType().toString() + "'!");
        return false;
    }

    // Taken before anything changes: listeners run inside every change, and the tree may
    // even be this node's own.
    std::vector<std::pair<juce::Identifier, juce::var>> present;
    std::vector<std::pair<juce::Identifier, juce::var>> missing;

    for (const auto& [name, property] : FlaggedProperties(*descriptor, flag))
    {
        // getPropertyPointer tells an absent property apart from one stored as void: only absence
        // counts as missing.
        if (const auto* value = tree.getPropertyPointer(name))
            present.emplace_back(name, ReadBack(name, *property, *value));
        else
            missing.emplace_back(name, property->GetDefault());
    }

    std::vector<juce::ValueTree> childTrees;
    childTrees.reserve(static_cast<size_t>(tree.getNumChildren()));

    for (int i = 0; i < tree.getNumChildren(); ++i)
        childTrees.push_back(tree.getChild(i));

    // Through Set, so the constraint runs again after ReadBack and the listeners hear each change.
    for (const auto& [name, value] : present)
        Set(name, value);

    for (const auto& [name, value] : missing)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Warning,
                      DeserializedText(flag) + "node has missing property '" + name.toString() + "'!");
        // Written directly, not through Set: the default is stored without the constraint, and
        // listeners still hear the change.
        mTree.setProperty(name, value, nullptr);
    }

    mTree.removeAllChildren(nullptr);

    for (const auto& childTree : childTrees)
    {
        const auto type = childTree.getType();

        if (NodeTypeDB::GetDescriptor(type) == nullptr)
        {
            ORN_DEBUG_LOG(VexaLogger::Severity::Warning,
                          DeserializedText(flag) + "skipped child of unregistered type '" + type.toString() + "'!");
            continue;
        }

        // Node(type) fills the defaults and runs the init function; Deserialize then replaces
        // whatever children init made with those of the stored child tree.
        Node child(type);
        child.Deserialize(childTree, flag);
        AppendChild(child);
    }

    return true;
}

bool Node::Serialize(const juce::File& file, const juce::Identifier& flag, bool overwrite) const
{
    // A default-constructed File, a directory, or an existing file without `overwrite` is refused
    // before the XML is built.
    if (file == juce::File() || file.isDirectory() || (file.exists() && !overwrite))
        return false;

    // createXml gives null for an invalid tree, so a handle on no tree writes nothing and returns
    // false.
    const auto xml = Serialize(flag).createXml();
    return xml != nullptr && xml->writeTo(file);
}

bool Node::Deserialize(const juce::File& file, const juce::Identifier& flag)
{
    const auto tree = ReadStoredTree(file, flag);
    // Short-circuit: a refused file never reaches the tree form, so the node stays unchanged.
    return tree.isValid() && Deserialize(tree, flag);
}

juce::ValueTree Node::ReadStoredTree(const juce::File& file, const juce::Identifier& flag)
{
    // Logs the reason with the file's full path and gives an invalid tree, which the callers read
    // as refusal.
    const auto refuse = [&file, &flag](const juce::String& reason) {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      DeserializedText(flag) + "file '" + file.getFullPathName() + "' refused: " + reason);
        return juce::ValueTree();
    };

    // The limits are applied while reading, before any tree is built: at most kMaxPresetFileBytes
    // bytes and kMaxStoredTreeDepth levels of nesting.
    Orn::Zinc::XmlReadLimits limits;
    limits.maxBytes = static_cast<std::size_t>(kMaxPresetFileBytes);
    limits.maxDepth = kMaxStoredTreeDepth;
    const auto xml = Orn::Zinc::ReadXmlFile(file, limits);

    if (xml.element == nullptr)
        return refuse(xml.error);

    auto tree = Orn::Zinc::TreeFromXml(*xml.element);

    // An element that converts to an invalid tree is refused like a bad file.
    if (!tree.isValid())
        return refuse("no tree");

    return tree;
}

void Node::SavePropertiesToSettings(juce::PropertySet* file) const
{
    const auto* descriptor = GetDesc();

    // A null settings set or an unregistered type writes nothing, without a log line.
    if (file == nullptr || descriptor == nullptr)
        return;

    for (const auto& [name, property] : FlaggedProperties(*descriptor, Attributes::SavedToSettings))
    {
        if (std::find(mIgnoreForSettings.begin(), mIgnoreForSettings.end(), name) != mIgnoreForSettings.end())
        {
            ORN_DEBUG_LOG(VexaLogger::Severity::Info, "SESSION: Skipping saving property: " + name.toString());
            continue;
        }

        // Stored under the property's name as its key, the same key that
        // LoadPropertiesFromSettings looks up.
        file->setValue(name.toString(), StoredForm(*property, mTree.getProperty(name)));
    }
}

void Node::LoadPropertiesFromSettings(juce::PropertySet* file)
{
    const auto* descriptor = GetDesc();

    if (file == nullptr || descriptor == nullptr)
        return;

    for (const auto& [name, property] : FlaggedProperties(*descriptor, Attributes::SavedToSettings))
        if (file->containsKey(name.toString()))
            Set(name, ReadBack(name, *property, juce::var(file->getValue(name.toString()))));
}

//==============================================================================
void Node::AddListener(Listener* listener)
{
    // addIfNotAlreadyThere compares pointers, so each listener object is called at most once per
    // change.
    if (listener != nullptr)
        mListeners.addIfNotAlreadyThere(listener);
}

void Node::SetAfterUserChangeFunc(AfterUserChangeFunc func)
{
    mAfterUserChangeFunc = std::move(func);
}

Node::AfterUserChangeFunc& Node::GetAfterUserChangeFunc()
{
    return mAfterUserChangeFunc;
}

void Node::SetIgnorePropertyForSettings(const juce::Identifier& property, bool ignore)
{
    const auto found = std::find(mIgnoreForSettings.begin(), mIgnoreForSettings.end(), property);

    if (ignore)
    {
        if (found == mIgnoreForSettings.end())
            mIgnoreForSettings.push_back(property);
    }
    else if (found != mIgnoreForSettings.end())
    {
        mIgnoreForSettings.erase(found);
    }
}

void Node::ClearIgnorePropertiesForSettingsList()
{
    mIgnoreForSettings.clear();
}

const std::vector<juce::Identifier>& Node::GetIgnorePropertiesForSettings() const noexcept
{
    return mIgnoreForSettings;
}

//==============================================================================
template <typename Callback>
void Node::CallListeners(Callback&& call)
{
    // Starts one past the last index; each round clamps to the current size first. With three
    // listeners, the indexes are 2, 1, 0; if the list shrinks to one during the call at 2, the
    // next index is min(2, 1) - 1 = 0.
    for (int i = mListeners.size();;)
    {
        i = std::min(i, mListeners.size()) - 1;

        if (i < 0)
            break;

        call(*mListeners.getUnchecked(i));
    }
}

void Node::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    // juce also reports changes from trees below this one; only this node's own tree is forwarded.
    if (tree != mTree)
        return;

    CallListeners([this, &property](Listener& l) { l.PropertyChanged(*this, property); });
}

void Node::valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent != mTree)
        return;

    // The juce callback gives no index, so it is looked up after the insertion.
    const int index = mTree.indexOf(child);
    CallListeners([this, index](Listener& l) { l.ChildAdded(*this, index); });
}

void Node::valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index)
{
    if (parent != mTree)
        return;

    // The removed tree gets a temporary handle that lives until every listener has been called.
    Node removed(child);
    CallListeners([this, &removed, index](Listener& l) { l.ChildRemoved(*this, removed, index); });
}

void Node::InitializeProperties(const NodeDescriptor& descriptor)
{
    // Removes every existing property first, so the tree holds exactly the declared ones, with
    // defaults stored without the constraint.
    mTree.removeAllProperties(nullptr);

    for (const auto& [name, property] : descriptor.mProperties)
        mTree.setProperty(name, property.GetDefault(), nullptr);
}
} // namespace Orn::Products::VOR4::Common::State
