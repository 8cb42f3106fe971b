#include "Common/State/Node.h"

#include "Common/State/NodeTypeDB.h"
#include "VexaLogger.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
juce::String TypeText (const juce::ValueTree& tree)
{
    return tree.isValid() ? "\"" + tree.getType().toString() + "\"" : juce::String ("(no tree)");
}
} // namespace

Node::Node()
{
    mTree.addListener (this);
}

Node::Node (const juce::Identifier& type)
    : mTree (type)
{
    mTree.addListener (this);

    const auto* descriptor = NodeTypeDB::GetDescriptor (type);

    if (descriptor == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG (VexaLogger::Severity::Error, "STATE: node type \"" + type.toString() + "\" is not registered");
        return;
    }

    InitializeProperties (*descriptor);

    if (descriptor->mInitFunc)
    {
        const auto init = descriptor->mInitFunc;
        init (*this);
    }
}

Node::Node (const juce::ValueTree& tree)
    : mTree (tree)
{
    mTree.addListener (this);
}

Node::Node (const Node& other)
    : juce::ValueTree::Listener(),
      mTree (other.mTree),
      mAfterUserChangeFunc (other.mAfterUserChangeFunc)
{
    mTree.addListener (this);
}

Node::Node (Node&& other) noexcept
    : juce::ValueTree::Listener(),
      mTree (other.mTree),
      mListeners (std::move (other.mListeners)),
      mIgnoreForSettings (std::move (other.mIgnoreForSettings)),
      mAfterUserChangeFunc (std::move (other.mAfterUserChangeFunc))
{
    other.mListeners.clear();
    other.mIgnoreForSettings.clear();
    mTree.addListener (this);
}

Node& Node::operator= (const Node& other)
{
    if (this != &other)
    {
        mTree = other.mTree; // stays registered: the handle keeps its juce listener list
        mAfterUserChangeFunc = other.mAfterUserChangeFunc;
    }

    return *this;
}

Node& Node::operator= (Node&& other) noexcept
{
    if (this != &other)
    {
        mTree = other.mTree;
        mAfterUserChangeFunc = std::move (other.mAfterUserChangeFunc);
    }

    return *this;
}

Node::~Node()
{
    mTree.removeListener (this);
}

//==============================================================================
juce::var Node::Get (const juce::Identifier& property) const
{
    return mTree.getProperty (property);
}

void Node::Set (const juce::Identifier& property, const juce::var& value)
{
    const auto* descriptor = GetDesc();
    const PropertyDescriptor* declared = nullptr;

    if (descriptor != nullptr)
        if (const auto found = descriptor->mProperties.find (property); found != descriptor->mProperties.end())
            declared = &found->second;

    if (declared == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG (VexaLogger::Severity::Error,
                       "STATE: Set of undeclared property \"" + property.toString() + "\" on node type " + TypeText (mTree) + " ignored");
        return;
    }

    juce::var constrained (value);

    if (declared->mConstrainFunc)
        declared->mConstrainFunc (constrained);

    mTree.setProperty (property, constrained, nullptr);
}

NodeDescriptor* Node::GetDesc() const
{
    return mTree.isValid() ? NodeTypeDB::GetDescriptor (mTree.getType()) : nullptr;
}

PropertyDescriptor& Node::GetDesc (const juce::Identifier& property) const
{
    if (auto* descriptor = GetDesc())
    {
        const auto found = descriptor->mProperties.find (property);

        if (found != descriptor->mProperties.end())
            return found->second;
    }

    jassertfalse;
    ORN_DEBUG_LOG (VexaLogger::Severity::Error,
                   "STATE: property \"" + property.toString() + "\" is not declared by node type " + TypeText (mTree));

    // Callers get a descriptor that describes nothing; whatever they did to the last one is
    // undone first.
    static PropertyDescriptor undeclared;
    undeclared = PropertyDescriptor();
    return undeclared;
}

void Node::SetPropertiesToDefault (bool recursive, const juce::Identifier& filter)
{
    const auto* descriptor = GetDesc();

    if (descriptor == nullptr)
    {
        jassertfalse;
        ORN_DEBUG_LOG (VexaLogger::Severity::Error, "STATE: cannot reset node type " + TypeText (mTree) + ": not registered");
        return;
    }

    // Listeners run inside Set, so the work list is taken before the first change.
    std::vector<std::pair<juce::Identifier, juce::var>> defaults;
    defaults.reserve (descriptor->mProperties.size());

    for (const auto& [name, property] : descriptor->mProperties)
        if (! filter.isValid() || static_cast<bool> (property.mAttributes[filter]))
            defaults.emplace_back (name, property.GetDefault());

    const auto resetChildren = descriptor->mResetChildrenFunc;

    for (const auto& [name, value] : defaults)
        Set (name, value);

    if (! recursive)
        return;

    if (resetChildren)
    {
        resetChildren (*this);
        return;
    }

    for (int i = 0; i < mTree.getNumChildren(); ++i)
        GetChild (i).SetPropertiesToDefault (true, filter);
}

//==============================================================================
int Node::GetNumChildren() const
{
    return mTree.getNumChildren();
}

Node Node::GetChild (int index) const
{
    return Node (mTree.getChild (index));
}

std::vector<Node> Node::GetAllChildren() const
{
    std::vector<Node> children;
    children.reserve (static_cast<size_t> (mTree.getNumChildren()));

    for (int i = 0; i < mTree.getNumChildren(); ++i)
        children.emplace_back (mTree.getChild (i));

    return children;
}

void Node::AppendChild (const Node& child)
{
    mTree.appendChild (child.mTree, nullptr);
}

int Node::GetIndexInParent() const
{
    return mTree.getParent().indexOf (mTree);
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
void Node::AddListener (Listener* listener)
{
    if (listener != nullptr)
        mListeners.addIfNotAlreadyThere (listener);
}

void Node::SetAfterUserChangeFunc (AfterUserChangeFunc func)
{
    mAfterUserChangeFunc = std::move (func);
}

Node::AfterUserChangeFunc& Node::GetAfterUserChangeFunc()
{
    return mAfterUserChangeFunc;
}

void Node::SetIgnorePropertyForSettings (const juce::Identifier& property, bool ignore)
{
    const auto found = std::find (mIgnoreForSettings.begin(), mIgnoreForSettings.end(), property);

    if (ignore)
    {
        if (found == mIgnoreForSettings.end())
            mIgnoreForSettings.push_back (property);
    }
    else if (found != mIgnoreForSettings.end())
    {
        mIgnoreForSettings.erase (found);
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
void Node::CallListeners (Callback&& call)
{
    for (int i = mListeners.size();;)
    {
        i = std::min (i, mListeners.size()) - 1;

        if (i < 0)
            break;

        call (*mListeners.getUnchecked (i));
    }
}

void Node::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != mTree)
        return;

    CallListeners ([this, &property] (Listener& l) { l.PropertyChanged (*this, property); });
}

void Node::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    if (parent != mTree)
        return;

    const int index = mTree.indexOf (child);
    CallListeners ([this, index] (Listener& l) { l.ChildAdded (*this, index); });
}

void Node::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index)
{
    if (parent != mTree)
        return;

    Node removed (child);
    CallListeners ([this, &removed, index] (Listener& l) { l.ChildRemoved (*this, removed, index); });
}

void Node::InitializeProperties (const NodeDescriptor& descriptor)
{
    mTree.removeAllProperties (nullptr);

    for (const auto& [name, property] : descriptor.mProperties)
        mTree.setProperty (name, property.GetDefault(), nullptr);
}
} // namespace Orn::Products::VOR4::Common::State
