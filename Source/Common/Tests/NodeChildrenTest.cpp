// Dropping and resetting a node's children: notifications, fresh default children, types
// without an init function.
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;

// One property name shared by all three test types.
const juce::Identifier kValue("Value");

struct ChildType
{
    static juce::Identifier GetTypeName() { return "NodeChildrenTestChild"; }
    static void FillDescriptor(NodeDescriptor& d) { d.mProperties = {{kValue, CreateInt32Property(0, 0, 100)}}; }
};

// Three children when new, child i with value i.
struct ParentType
{
    static juce::Identifier GetTypeName() { return "NodeChildrenTestParent"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        d.mProperties = {{kValue, CreateInt32Property(7, 0, 100)}};
        // The init function registers ChildType itself before it builds the children. That way a
        // parent can be created even where only ParentType was registered.
        d.mInitFunc = [](Node& node) {
            NodeTypeDB::RegisterType<ChildType>();

            for (int i = 0; i < 3; ++i)
            {
                Node child(ChildType::GetTypeName());
                child.Set(kValue, i);
                node.AppendChild(child);
            }
        };
    }
};

// No init function.
struct PlainType
{
    static juce::Identifier GetTypeName() { return "NodeChildrenTestPlain"; }
    static void FillDescriptor(NodeDescriptor& d) { d.mProperties = {{kValue, CreateInt32Property(0, 0, 100)}}; }
};

// Records each notification as text, so a test can compare the whole sequence of events at once.
struct Log : Node::Listener
{
    void PropertyChanged(Node&, juce::Identifier property) override
    {
        events.push_back("property " + property.toString().toStdString());
    }
    void ChildAdded(Node&, int index) override { events.push_back("added " + std::to_string(index)); }
    void ChildRemoved(Node&, Node&, int index) override { events.push_back("removed " + std::to_string(index)); }

    std::vector<std::string> events;
};

// Called at the start of every test, so registering a type again must be harmless.
void Register()
{
    NodeTypeDB::RegisterType<ChildType>();
    NodeTypeDB::RegisterType<ParentType>();
    NodeTypeDB::RegisterType<PlainType>();
}

TEST(NodeChildren, RemoveAllChildrenTellsEachRemovalLastFirst)
{
    Register();
    Node parent(ParentType::GetTypeName());
    Log log;
    parent.AddListener(&log);

    parent.RemoveAllChildren();
    EXPECT_EQ(parent.GetNumChildren(), 0);
    // Removal runs from the last index down, so each reported index was valid when it was
    // reported. The parent's own property keeps its default of 7.
    EXPECT_EQ(log.events, (std::vector<std::string>{"removed 2", "removed 1", "removed 0"}));
    EXPECT_EQ(parent.Get(kValue), juce::var(7));

    // Nothing left: nothing happens, nobody is told.
    log.events.clear();
    // With no children left, neither the parent nor a type without an init function sends any
    // notice.
    parent.RemoveAllChildren();
    Node plain(PlainType::GetTypeName());
    plain.AddListener(&log);
    plain.RemoveAllChildren();
    EXPECT_TRUE(log.events.empty());
}

TEST(NodeChildren, ResetChildrenRebuildsTheDefaultChildren)
{
    Register();
    Node parent(ParentType::GetTypeName());
    parent.Set(kValue, 50);
    parent.GetChild(0).Set(kValue, 99);
    // A fourth child of another type, so ResetChildren must drop extras as well as rebuild the
    // first three.
    parent.AppendChild(Node(PlainType::GetTypeName()));
    // The old first child's tree is kept, to check later that it was detached and not reused.
    const auto oldFirst = parent.GetChild(0).GetNode();

    Log log;
    parent.AddListener(&log);
    parent.ResetChildren();

    ASSERT_EQ(parent.GetNumChildren(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(parent.GetChild(i).GetNode().getType(), ChildType::GetTypeName());
        EXPECT_EQ(parent.GetChild(i).Get(kValue), juce::var(i));
    }
    EXPECT_NE(parent.GetChild(0).GetNode(), oldFirst);
    EXPECT_FALSE(oldFirst.getParent().isValid());
    // The node's own properties are not touched.
    EXPECT_EQ(parent.Get(kValue), juce::var(50));
    // Four removals, last first, followed by the init function's three additions in order.
    EXPECT_EQ(log.events, (std::vector<std::string>{"removed 3", "removed 2", "removed 1", "removed 0", "added 0",
                                                    "added 1", "added 2"}));
}

TEST(NodeChildren, ResetChildrenWithoutInitFunctionLeavesNone)
{
    Register();
    Node plain(PlainType::GetTypeName());
    plain.AppendChild(Node(PlainType::GetTypeName()));
    plain.AppendChild(Node(ChildType::GetTypeName()));
    plain.ResetChildren();
    EXPECT_EQ(plain.GetNumChildren(), 0);

    // A handle on no tree or on an unregistered type changes nothing and does not crash.
    Node none;
    none.ResetChildren();
    none.RemoveAllChildren();
    EXPECT_EQ(none.GetNumChildren(), 0);
    // An unregistered type whose child is added straight to the ValueTree, bypassing Node.
    // ResetChildren still leaves it with no children.
    Node foreign(juce::ValueTree("NodeChildrenTestUnregistered"));
    foreign.GetNodeRef().appendChild(juce::ValueTree("Anything"), nullptr);
    foreign.ResetChildren();
    EXPECT_EQ(foreign.GetNumChildren(), 0);
}

} // namespace
