/*
 * Exercises Node, a handle on a juce::ValueTree whose properties, defaults and ranges come from
 * descriptors registered in NodeTypeDB, along with the registry itself. The test types fill
 * descriptors and init functions that append children, so trees of up to three levels can be
 * built. Globals record what the init and reset-children functions saw. Recorder listeners log
 * each property change, child addition and removal as text, so tests can compare order and content
 * exactly. The fixture registers the four test types before each test; later tests cover listener
 * fan-out, filtered and recursive resets, and what copying, moving and assigning a handle carry
 * along.
 */
#include "Common/State/Node.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/NodeTypeDB.h"
#include "DebugLogCapture.h"
#include "VexaLogger.h"

#include "JuceAssertionLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common;
using namespace Orn::Products::VOR4::Common::State;

// These names are shared by several types, so the same identifier reaches a different descriptor
// depending on the type of the node's tree.
const juce::Identifier kLevel("Level");
const juce::Identifier kTitle("Title");
const juce::Identifier kGain("Gain");
const juce::Identifier kBuffer("Buffer");
const juce::Identifier kWide("Wide");

// A leaf: Level 0..10 (default 5, saved to presets), Gain, and Title kept out of presets.
struct LeafType
{
    static juce::Identifier GetTypeName() { return "NodeTestLeaf"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        // The three properties here are why a fresh leaf holds exactly 3 tree properties. The last
        // argument of the text property limits its length:
        // SetNotifiesOnlyWhenTheConstrainedValueChanges expects a longer title cut to its first 8
        // characters.
        d.mProperties = {{kLevel, CreateInt32Property(5, 0, 10)},
                         {kGain, CreateFloatProperty(0.0f, -6.0f, 6.0f, 0.1f)},
                         {kTitle, CreateTextProperty("leaf", "", 8).WithAttribute(Attributes::SavedToPreset, false)}};
    }
};

// What the parent's init function saw of its own node.
struct InitSnapshot
{
    int calls = 0;
    juce::var level, title, buffer, wide;
    // Starts at -1 so a snapshot taken before any init ran can be told apart from an init that saw
    // no children.
    int numChildren = -1;
};
// Construction of a ParentType node writes here, so tests reset it before building one.
InitSnapshot gParentInit;

// A parent whose init appends six leaves; Wide has a default outside its range.
struct ParentType
{
    static juce::Identifier GetTypeName() { return "NodeTestParent"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        // Wide's default of 50 lies outside 0..10; it is stored unconstrained at construction but
        // becomes 10 when reset.
        d.mProperties = {
            {kLevel, CreateInt32Property(5, 0, 10)},
            {kTitle, CreateTextProperty("untitled", "", 8).WithAttribute(Attributes::SavedToPreset, false)},
            {kBuffer, CreateAudioBufferProperty()},
            {kWide, CreateInt32Property(50, 0, 10)}};

        // By the time this runs, every declared property already holds its default and no child
        // exists yet; the first test checks both through the snapshot.
        d.mInitFunc = [](Node& node) {
            ++gParentInit.calls;
            gParentInit.level = node.Get(kLevel);
            gParentInit.title = node.Get(kTitle);
            gParentInit.buffer = node.Get(kBuffer);
            gParentInit.wide = node.Get(kWide);
            gParentInit.numChildren = node.GetNumChildren();

            // Registering again keeps the first descriptor, so calling this on every init leaves
            // the registry as it was.
            NodeTypeDB::RegisterType<LeafType>();

            // Tests rely on exactly six leaves at indices 0 to 5.
            for (int i = 0; i < 6; ++i)
                node.AppendChild(Node(LeafType::GetTypeName()));
        };
    }
};

// A root with one parent child, so that the leaves are its grandchildren.
struct RootType
{
    static juce::Identifier GetTypeName() { return "NodeTestRoot"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        d.mProperties = {{kLevel, CreateInt32Property(5, 0, 10)}};
        // Each root builds its own parent, which in turn builds six leaves, giving
        // RecursiveResetReachesGrandchildren a grandchild to reach.
        d.mInitFunc = [](Node& node) {
            NodeTypeDB::RegisterType<ParentType>();
            node.AppendChild(Node(ParentType::GetTypeName()));
        };
    }
};

// A type whose children are reset by a function of its own.
std::vector<juce::ValueTree> gResetChildrenCalls;

struct ResettingType
{
    static juce::Identifier GetTypeName() { return "NodeTestResetting"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        d.mProperties = {{kLevel, CreateInt32Property(5, 0, 10)}};
        // Two leaves give a child at index 1 whose value shows whether a recursive reset touched
        // it.
        d.mInitFunc = [](Node& node) {
            NodeTypeDB::RegisterType<LeafType>();
            node.AppendChild(Node(LeafType::GetTypeName()));
            node.AppendChild(Node(LeafType::GetTypeName()));
        };
        // Only records the tree it was given and resets nothing, so children keep their values
        // after a recursive reset of this type.
        d.mResetChildrenFunc = [](Node& node) { gResetChildrenCalls.push_back(node.GetNode()); };
    }
};

//==============================================================================
// Records the events of the nodes it listens to, tagged with its own name.
struct Recorder : Node::Listener
{
    // The log either binds to a caller's vector, so several recorders interleave their entries and
    // reveal call order, or to this recorder's own vector.
    explicit Recorder(std::string tagIn = {}, std::vector<std::string>* sharedLog = nullptr)
        : tag(std::move(tagIn)), log(sharedLog != nullptr ? *sharedLog : ownLog)
    {
    }

    void PropertyChanged(Node& node, juce::Identifier property) override
    {
        // The value is read back through Get, so the log shows the stored, constrained value:
        // setting Level to 42 logs "Level=10".
        log.push_back(tag + "property " + property.toString().toStdString() + "="
                      + node.Get(property).toString().toStdString());
        trees.push_back(node.GetNode());
    }

    void ChildAdded(Node& parent, int index) override
    {
        log.push_back(tag + "added " + std::to_string(index));
        trees.push_back(parent.GetNode());
    }

    void ChildRemoved(Node& parent, Node& child, int index) override
    {
        // The child's index is read inside the callback; tests expect -1, so the child is already
        // detached when listeners hear of the removal.
        log.push_back(tag + "removed " + std::to_string(index) + " index now "
                      + std::to_string(child.GetIndexInParent()));
        trees.push_back(parent.GetNode());
        removedChildren.push_back(child.GetNode());
    }

    std::string tag;
    std::vector<std::string> ownLog;
    // Declared after ownLog, so ownLog already exists when the constructor binds this reference to
    // it.
    std::vector<std::string>& log;
    std::vector<juce::ValueTree> trees;
    std::vector<juce::ValueTree> removedChildren;
};

class NodeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registration keeps the first descriptor, so running this before every test leaves the
        // registry unchanged after the first time.
        NodeTypeDB::RegisterType<LeafType>();
        NodeTypeDB::RegisterType<ParentType>();
        NodeTypeDB::RegisterType<RootType>();
        NodeTypeDB::RegisterType<ResettingType>();
    }
};

//==============================================================================
TEST_F(NodeFixture, PropertiesHoldTheirDefaultsBeforeTheInitFunctionRuns)
{
    // Constructing the parent runs its init, which overwrites the snapshot, so it is cleared
    // first.
    gParentInit = {};
    const Node parent(ParentType::GetTypeName());

    EXPECT_EQ(gParentInit.calls, 1);
    EXPECT_EQ(gParentInit.numChildren, 0);
    EXPECT_TRUE(gParentInit.level.equalsWithSameType(5));
    EXPECT_TRUE(gParentInit.title.equalsWithSameType("untitled"));
    // The buffer default is a fresh RefCountedAudioBuffer object rather than an empty var.
    EXPECT_NE(dynamic_cast<RefCountedAudioBuffer*>(gParentInit.buffer.getObject()), nullptr);
    // Defaults are stored as they are, without the constraint.
    EXPECT_TRUE(gParentInit.wide.equalsWithSameType(50));

    ASSERT_EQ(parent.GetNumChildren(), 6);

    for (const auto& child : parent.GetAllChildren())
    {
        EXPECT_EQ(child.GetNode().getType(), LeafType::GetTypeName());
        EXPECT_TRUE(child.Get(kLevel).equalsWithSameType(5));
        // The expected value is a double; equalsWithSameType passes only if the stored var holds
        // that type.
        EXPECT_TRUE(child.Get(kGain).equalsWithSameType(0.0));
        EXPECT_TRUE(child.Get(kTitle).equalsWithSameType("leaf"));
    }
}

TEST_F(NodeFixture, EveryNodeGetsItsOwnDefaultBuffer)
{
    const Node a(ParentType::GetTypeName());
    const Node b(ParentType::GetTypeName());
    // Each node must hold its own buffer object; a shared default object would make the two
    // pointers equal.
    EXPECT_NE(a.Get(kBuffer).getObject(), b.Get(kBuffer).getObject());
}

TEST_F(NodeFixture, SetNotifiesOnlyWhenTheConstrainedValueChanges)
{
    Node leaf(LeafType::GetTypeName());
    Recorder rec;
    leaf.AddListener(&rec);

    // 5 is already the default, and the string "5" is constrained to the int 5, so neither call
    // produces an event.
    leaf.Set(kLevel, 5);
    leaf.Set(kLevel, "5"); // constrained to the int 5: unchanged
    EXPECT_TRUE(rec.log.empty());

    // 42 is clamped to the range 0..10, giving 10 and one event.
    leaf.Set(kLevel, 42);
    EXPECT_TRUE(leaf.Get(kLevel).equalsWithSameType(10));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"property Level=10"}));

    // 42 clamps to 10 again, which equals the stored value, so no second event.
    leaf.Set(kLevel, 42);
    EXPECT_EQ(rec.log.size(), 1u);

    // "a much longer title" is cut to 8 characters, "a much l", which differs from "leaf" and so
    // notifies.
    leaf.Set(kTitle, "a much longer title");
    EXPECT_TRUE(leaf.Get(kTitle).equalsWithSameType("a much l"));
    EXPECT_EQ(rec.log.size(), 2u);
}

TEST_F(NodeFixture, SetOfAnUndeclaredPropertyChangesNothing)
{
    Node leaf(LeafType::GetTypeName());
    Recorder rec;
    leaf.AddListener(&rec);

    // Assertions raised while this object lives are collected instead of failing, and Take hands
    // them over for counting.
    Orn::Test::ExpectedJuceAssertions misuse;
    leaf.Set("Undeclared", 3);
    EXPECT_EQ(misuse.Take().size(), 1);

    EXPECT_FALSE(leaf.GetNode().hasProperty("Undeclared"));
    // Level, Gain and Title were written at construction; the undeclared name adds none.
    EXPECT_EQ(leaf.GetNode().getNumProperties(), 3);
    EXPECT_TRUE(rec.log.empty());
}

// Caller errors are reported in the debug log; the log is pointed at a temporary file.
class NodeErrorLog : public NodeFixture
{
protected:
    void SetUp() override
    {
        NodeFixture::SetUp();
        // A uniquely named temporary file per test keeps lines from other tests out of the count.
        mLog.emplace(juce::File::getSpecialLocation(juce::File::tempDirectory)
                         .getChildFile("NodeTest-" + juce::Uuid().toString() + ".log"));
    }

    // Releasing the capture before the next test starts lets that test point the log at its own
    // file.
    void TearDown() override { mLog.reset(); }

    // The lines written so far, time stamps included.
    juce::StringArray Lines() const
    {
        juce::StringArray lines;
        lines.addLines(mLog->Text());
        // Drops blank lines such as the one a trailing newline leaves, so the count is of entries
        // only.
        lines.removeEmptyStrings();
        return lines;
    }

    std::optional<Orn::Test::DebugLogCapture> mLog;
};

TEST_F(NodeErrorLog, UndeclaredPropertiesAndUnregisteredTypesAreLoggedAsStateErrors)
{
    Node leaf(LeafType::GetTypeName());
    Orn::Test::ExpectedJuceAssertions misuse;
    leaf.Set("Undeclared", 1);
    Node stray(juce::Identifier("NodeTestNeverRegistered"));
    // One assertion for the undeclared property and one for the unregistered type, logged in that
    // order.
    EXPECT_EQ(misuse.Take().size(), 2);

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 2);
    // The "] " before ERROR is the end of the time-stamp prefix each line carries.
    EXPECT_TRUE(lines[0].contains("] ERROR: STATE: ")) << lines[0];
    EXPECT_TRUE(lines[0].contains("Undeclared")) << lines[0];
    EXPECT_TRUE(lines[0].contains("NodeTestLeaf")) << lines[0];
    EXPECT_TRUE(lines[1].contains("] ERROR: STATE: ")) << lines[1];
    EXPECT_TRUE(lines[1].contains("NodeTestNeverRegistered")) << lines[1];
}

TEST_F(NodeFixture, DescriptorsAreFoundThroughTheTreeType)
{
    Node leaf(LeafType::GetTypeName());

    ASSERT_NE(leaf.GetDesc(), nullptr);
    EXPECT_EQ(leaf.GetDesc(), NodeTypeDB::GetDescriptor(LeafType::GetTypeName()));
    EXPECT_EQ(leaf.GetDesc()->mType, LeafType::GetTypeName());
    EXPECT_EQ(leaf.GetDesc(kLevel).GetType(), PropertyTypes::Int32);
    EXPECT_EQ(&leaf.GetDesc(kLevel), &leaf.GetDesc()->mProperties.at(kLevel));

    // An undeclared name (asserted) gives a descriptor that describes nothing, even after a
    // caller changed the one it got before.
    Orn::Test::ExpectedJuceAssertions misuse;
    // The returned descriptor can be written to, but the next lookup still reports Void, so a
    // change made through it never sticks. Each of the two lookups asserts once.
    leaf.GetDesc("Undeclared").mAttributes.set(Attributes::Type, "Int32");
    EXPECT_EQ(leaf.GetDesc("Undeclared").GetType(), PropertyTypes::Void);
    EXPECT_EQ(misuse.Take().size(), 2);

    // A default-constructed Node has no type to look up, so it has no descriptor.
    EXPECT_EQ(Node().GetDesc(), nullptr);
}

TEST_F(NodeFixture, AnUnregisteredTypeGivesABareTreeThatCannotBeSet)
{
    Orn::Test::ExpectedJuceAssertions misuse; // a caller's error, asserted at each step
    // Constructing, Set and SetPropertiesToDefault each assert once, giving the count of 3 below;
    // the tree still exists with the requested type but gains no properties.
    Node stray(juce::Identifier("NodeTestNeverRegistered"));

    EXPECT_TRUE(stray.GetNode().isValid());
    EXPECT_EQ(stray.GetNode().getType().toString(), "NodeTestNeverRegistered");
    EXPECT_EQ(stray.GetDesc(), nullptr);

    stray.Set(kLevel, 1);
    stray.SetPropertiesToDefault(true);
    EXPECT_EQ(stray.GetNode().getNumProperties(), 0);
    EXPECT_EQ(misuse.Take().size(), 3);
}

//==============================================================================
TEST_F(NodeFixture, ChangesOfAChildReachOnlyTheChildsListeners)
{
    Node parent(ParentType::GetTypeName());
    Recorder parentRec("parent ");
    parent.AddListener(&parentRec);

    auto child = parent.GetChild(2);
    // Two handles on the same child tree; a change made through one reaches the listeners of both.
    auto otherHandle = parent.GetChild(2);
    Recorder childRec("child ");
    Recorder otherRec("other ");
    child.AddListener(&childRec);
    otherHandle.AddListener(&otherRec);

    child.Set(kLevel, 1);

    // A child's property change does not reach listeners on the parent.
    EXPECT_TRUE(parentRec.log.empty());
    EXPECT_EQ(childRec.log, (std::vector<std::string>{"child property Level=1"}));
    EXPECT_EQ(otherRec.log, (std::vector<std::string>{"other property Level=1"}));

    parent.Set(kLevel, 2);
    EXPECT_EQ(parentRec.log, (std::vector<std::string>{"parent property Level=2"}));
    EXPECT_EQ(childRec.log.size(), 1u);
}

TEST_F(NodeFixture, AListenerAddedTwiceIsCalledOnce)
{
    Node leaf(LeafType::GetTypeName());
    Recorder rec;
    leaf.AddListener(&rec);
    leaf.AddListener(&rec);
    // The null listener is ignored, and the duplicate is stored once, so one change gives one
    // event.
    leaf.AddListener(nullptr);

    leaf.Set(kLevel, 3);
    EXPECT_EQ(rec.log.size(), 1u);
}

TEST_F(NodeFixture, ListenersAreCalledLastRegisteredFirst)
{
    Node leaf(LeafType::GetTypeName());
    std::vector<std::string> log;
    Recorder a("a ", &log), b("b ", &log), c("c ", &log);
    leaf.AddListener(&a);
    leaf.AddListener(&b);
    leaf.AddListener(&c);

    leaf.Set(kLevel, 3);
    // Listeners registered a, b, c are called c, b, a.
    EXPECT_EQ(log, (std::vector<std::string>{"c property Level=3", "b property Level=3", "a property Level=3"}));
}

// Moving a node away while it notifies leaves it with no listeners; the loop stops there.
struct MoveAway : Node::Listener
{
    // On its first call it moves the watched node into target; later calls only count, since
    // target is already set.
    MoveAway(Node& sourceIn, std::optional<Node>& targetIn) : source(sourceIn), target(targetIn) {}

    void PropertyChanged(Node&, juce::Identifier) override
    {
        ++calls;

        if (!target)
            target.emplace(std::move(source));
    }

    Node& source;
    std::optional<Node>& target;
    int calls = 0;
};

TEST_F(NodeFixture, AListenerListThatShrinksDuringANotificationIsSafe)
{
    Node leaf(LeafType::GetTypeName());
    std::optional<Node> moved;
    Recorder rec;
    MoveAway mover(leaf, moved);
    leaf.AddListener(&rec);
    // Registered last, the mover is called first; once it moves the node away, the moved-from node
    // has no listeners left, so rec is never called for Level=3.
    leaf.AddListener(&mover);

    leaf.Set(kLevel, 3);
    EXPECT_EQ(mover.calls, 1);
    EXPECT_TRUE(rec.log.empty());
    ASSERT_TRUE(moved.has_value());

    // The listeners went with the move: the mover is called again, and rec now hears the change.
    moved->Set(kLevel, 4);
    EXPECT_EQ(mover.calls, 2);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"property Level=4"}));
}

TEST_F(NodeFixture, ChildAddedAndRemovedAreForwardedWithTheirIndices)
{
    Node parent(ParentType::GetTypeName());
    Recorder rec;
    parent.AddListener(&rec);

    parent.AppendChild(Node(LeafType::GetTypeName()));
    const auto removedTree = parent.GetNode().getChild(2);
    // The removal is made on the raw tree, not through Node, yet it is still forwarded, so events
    // come from the tree itself. The appended child lands at index 6 because six leaves already
    // exist.
    parent.GetNodeRef().removeChild(2, nullptr);

    EXPECT_EQ(rec.log, (std::vector<std::string>{"added 6", "removed 2 index now -1"}));
    ASSERT_EQ(rec.removedChildren.size(), 1u);
    EXPECT_EQ(rec.removedChildren[0], removedTree);
    EXPECT_EQ(rec.trees[0], parent.GetNode());
    EXPECT_EQ(parent.GetNumChildren(), 6);
}

TEST_F(NodeFixture, IndexInParent)
{
    Node parent(ParentType::GetTypeName());
    EXPECT_EQ(parent.GetIndexInParent(), -1);
    EXPECT_EQ(parent.GetChild(3).GetIndexInParent(), 3);
    EXPECT_EQ(Node().GetIndexInParent(), -1);

    const auto children = parent.GetAllChildren();
    ASSERT_EQ(children.size(), 6u);

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(children[static_cast<size_t>(i)].GetNode(), parent.GetNode().getChild(i));

    EXPECT_FALSE(parent.GetChild(6).GetNode().isValid());
    EXPECT_FALSE(parent.GetChild(-1).GetNode().isValid());
}

//==============================================================================
TEST_F(NodeFixture, ResetWithAFilterTouchesOnlyFlaggedPropertiesOfThisNode)
{
    Node parent(ParentType::GetTypeName());
    parent.Set(kLevel, 9);
    parent.Set(kTitle, "changed");
    parent.GetChild(0).Set(kLevel, 1);

    Recorder rec;
    parent.AddListener(&rec);
    // Non-recursive and filtered to SavedToPreset: Level is reset, Title is skipped because it is
    // not saved to presets, and the child keeps its value.
    parent.SetPropertiesToDefault(false, Attributes::SavedToPreset);

    EXPECT_TRUE(parent.Get(kLevel).equalsWithSameType(5));
    EXPECT_TRUE(parent.Get(kTitle).equalsWithSameType("changed"));
    EXPECT_TRUE(parent.GetChild(0).Get(kLevel).equalsWithSameType(1));

    // Level changed; the new default buffer counts as a change too; Wide's default is
    // constrained to 10 on the way in.
    std::sort(rec.log.begin(), rec.log.end());
    ASSERT_EQ(rec.log.size(), 3u);
    // rfind at position 0 returning 0 means the entry starts with this prefix; the buffer's text
    // varies.
    EXPECT_EQ(rec.log[0].rfind("property Buffer=", 0), 0u);
    EXPECT_EQ(rec.log[1], "property Level=5");
    EXPECT_EQ(rec.log[2], "property Wide=10");
}

TEST_F(NodeFixture, RecursiveResetReachesGrandchildren)
{
    Node root(RootType::GetTypeName());
    auto parent = root.GetChild(0);
    auto grandchild = parent.GetChild(4);

    root.Set(kLevel, 0);
    parent.Set(kTitle, "changed");
    grandchild.Set(kLevel, 0);
    grandchild.Set(kTitle, "changed");

    // Recursive but filtered, so Level is reset at every depth while Title keeps "changed" on both
    // the parent and the grandchild.
    root.SetPropertiesToDefault(true, Attributes::SavedToPreset);
    EXPECT_TRUE(root.Get(kLevel).equalsWithSameType(5));
    EXPECT_TRUE(grandchild.Get(kLevel).equalsWithSameType(5));
    EXPECT_TRUE(parent.Get(kTitle).equalsWithSameType("changed"));
    EXPECT_TRUE(grandchild.Get(kTitle).equalsWithSameType("changed"));

    // Without a filter, every property is reset, including the titles kept out of presets.
    root.SetPropertiesToDefault(true);
    EXPECT_TRUE(parent.Get(kTitle).equalsWithSameType("untitled"));
    EXPECT_TRUE(grandchild.Get(kTitle).equalsWithSameType("leaf"));
}

TEST_F(NodeFixture, AResetChildrenFunctionReplacesTheRecursion)
{
    Node node(ResettingType::GetTypeName());
    node.Set(kLevel, 0);
    node.GetChild(1).Set(kLevel, 0);
    gResetChildrenCalls.clear();

    // A non-recursive reset does not call the reset-children function.
    node.SetPropertiesToDefault(false);
    EXPECT_TRUE(gResetChildrenCalls.empty());

    node.Set(kLevel, 0);
    // A recursive reset resets this node's own properties, then calls the function once with this
    // tree instead of recursing, so child 1 keeps Level 0.
    node.SetPropertiesToDefault(true);

    EXPECT_TRUE(node.Get(kLevel).equalsWithSameType(5));
    ASSERT_EQ(gResetChildrenCalls.size(), 1u);
    EXPECT_EQ(gResetChildrenCalls[0], node.GetNode());
    EXPECT_TRUE(node.GetChild(1).Get(kLevel).equalsWithSameType(0));
}

//==============================================================================
int gFirstFills = 0;
// Count how many times each descriptor fill runs; both start at zero and are never reset.
int gSecondFills = 0;

struct DuplicateFirst
{
    static juce::Identifier GetTypeName() { return "NodeTestDuplicate"; }
    static void FillDescriptor(NodeDescriptor& d)
    {
        ++gFirstFills;
        d.mProperties = {{kLevel, CreateInt32Property(1, 0, 10)}};
    }
};

struct DuplicateSecond
{
    static juce::Identifier GetTypeName() { return "NodeTestDuplicate"; }
    static void FillDescriptor(NodeDescriptor& d)
    {
        ++gSecondFills;
        d.mProperties = {{kGain, CreateFloatProperty(0.0f, -1.0f, 1.0f, 0.1f)}};
    }
};

// A plain test with no fixture, so only the types it registers itself are relied on. The fill
// counters assume the test runs once in the process.
TEST(NodeTypeDB, RegisteringATypeTwiceKeepsTheFirstDescriptor)
{
    const auto countOf = [](const juce::Identifier& type) {
        const auto& types = NodeTypeDB::GetTypes();
        return std::count(types.begin(), types.end(), type);
    };

    NodeTypeDB::RegisterType<DuplicateFirst>();
    auto* first = NodeTypeDB::GetDescriptor("NodeTestDuplicate");
    NodeTypeDB::RegisterType<DuplicateFirst>();
    // The second registration of DuplicateFirst does not fill again, and DuplicateSecond, with the
    // same name, is ignored without being filled.
    NodeTypeDB::RegisterType<DuplicateSecond>();

    EXPECT_EQ(gFirstFills, 1);
    EXPECT_EQ(gSecondFills, 0);
    EXPECT_EQ(countOf("NodeTestDuplicate"), 1);
    ASSERT_EQ(NodeTypeDB::GetDescriptor("NodeTestDuplicate"), first);
    EXPECT_EQ(first->mType.toString(), "NodeTestDuplicate");
    EXPECT_EQ(first->mProperties.count(kLevel), 1u);
    EXPECT_EQ(first->mProperties.count(kGain), 0u);

    EXPECT_EQ(NodeTypeDB::GetDescriptor("NodeTestNeverRegistered"), nullptr);
    // An empty identifier finds no descriptor, like a type that was never registered.
    EXPECT_EQ(NodeTypeDB::GetDescriptor(juce::Identifier()), nullptr);
}

struct OrderB
{
    static juce::Identifier GetTypeName() { return "NodeTestOrderB"; }
    static void FillDescriptor(NodeDescriptor&) {}
};

// Registers B while it is being filled, so B is complete (and listed) first.
struct OrderA
{
    static juce::Identifier GetTypeName() { return "NodeTestOrderA"; }
    // Registering B while A's descriptor is being filled completes B first, so B is listed before
    // A.
    static void FillDescriptor(NodeDescriptor&) { NodeTypeDB::RegisterType<OrderB>(); }
};

struct OrderC
{
    static juce::Identifier GetTypeName() { return "NodeTestOrderC"; }
    static void FillDescriptor(NodeDescriptor&) {}
};

TEST(NodeTypeDB, TypesAreListedInTheOrderTheirRegistrationCompleted)
{
    NodeTypeDB::RegisterType<OrderA>();
    NodeTypeDB::RegisterType<OrderC>();

    const auto& types = NodeTypeDB::GetTypes();
    const auto at = [&types](const char* type) {
        // Returns the position of the type, or the list's size when it is absent; that is why C is
        // checked against end before the comparisons.
        return std::find(types.begin(), types.end(), juce::Identifier(type)) - types.begin();
    };
    const auto end = static_cast<std::ptrdiff_t>(types.size());

    ASSERT_LT(at("NodeTestOrderC"), end);
    EXPECT_LT(at("NodeTestOrderB"), at("NodeTestOrderA"));
    EXPECT_LT(at("NodeTestOrderA"), at("NodeTestOrderC"));
    EXPECT_EQ(NodeTypeDB::GetDescriptor("NodeTestOrderB")->mType.toString(), "NodeTestOrderB");
}

//==============================================================================
TEST_F(NodeFixture, ACopySharesTheTreeButNotTheListeners)
{
    Node original(LeafType::GetTypeName());
    Recorder rec;
    original.AddListener(&rec);
    original.SetIgnorePropertyForSettings(kLevel, true);
    juce::Identifier userChanged;
    original.SetAfterUserChangeFunc([&userChanged](juce::Identifier id) { userChanged = id; });

    // The copy shares the tree and the after-user-change function but starts with no listeners and
    // an empty ignore list.
    Node copy(original);
    EXPECT_EQ(copy.GetNode(), original.GetNode());
    EXPECT_TRUE(copy.GetIgnorePropertiesForSettings().empty());
    ASSERT_TRUE(copy.GetAfterUserChangeFunc());
    copy.GetAfterUserChangeFunc()(kGain);
    EXPECT_EQ(userChanged, kGain);

    Recorder copyRec("copy ");
    copy.AddListener(&copyRec);
    copy.Set(kLevel, 7);

    EXPECT_TRUE(original.Get(kLevel).equalsWithSameType(7));
    // Both listeners sit on the shared tree and each hears the single change once.
    EXPECT_EQ(rec.log, (std::vector<std::string>{"property Level=7"}));
    EXPECT_EQ(copyRec.log, (std::vector<std::string>{"copy property Level=7"}));
}

TEST_F(NodeFixture, AMovedNodeKeepsItsListenersIgnoreListAndFunction)
{
    Node source(LeafType::GetTypeName());
    Recorder rec;
    source.AddListener(&rec);
    source.SetIgnorePropertyForSettings(kTitle, true);
    int userChanges = 0;
    source.SetAfterUserChangeFunc([&userChanges](juce::Identifier) { ++userChanges; });
    const auto tree = source.GetNode();

    // The move carries the tree, the listeners, the ignore list and the function to target.
    Node target(std::move(source));
    EXPECT_EQ(target.GetNode(), tree);
    EXPECT_EQ(target.GetIgnorePropertiesForSettings(), (std::vector<juce::Identifier>{kTitle}));
    ASSERT_TRUE(target.GetAfterUserChangeFunc());
    target.GetAfterUserChangeFunc()(kTitle);
    EXPECT_EQ(userChanges, 1);

    // A fresh handle on the same tree still reaches rec, which was added through the moved-from
    // handle, so listeners follow the tree rather than the handle used to set it.
    Node other(tree);
    other.Set(kLevel, 2);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"property Level=2"}));
    EXPECT_EQ(rec.trees.back(), tree);
}

TEST_F(NodeFixture, NodesInAGrowingVectorKeepDeliveringEvents)
{
    std::vector<Node> nodes;
    std::vector<Recorder> recorders(40);

    for (size_t i = 0; i < recorders.size(); ++i)
    {
        nodes.emplace_back(LeafType::GetTypeName());
        nodes.back().AddListener(&recorders[i]);
    }

    ASSERT_GT(nodes.capacity(), 1u);

    for (size_t i = 0; i < nodes.size(); ++i)
        Node(nodes[i].GetNode()).Set(kLevel, static_cast<int>(i % 11));

    for (size_t i = 0; i < recorders.size(); ++i)
    {
        if (i % 11 == 5)
        {
            EXPECT_TRUE(recorders[i].log.empty()) << i;
        }
        else
        {
            ASSERT_EQ(recorders[i].log.size(), 1u) << i;
            EXPECT_EQ(recorders[i].log[0], "property Level=" + std::to_string(i % 11)) << i;
            // Events must still arrive after the vector reallocated and moved the nodes that
            // registered the recorders.
            EXPECT_EQ(recorders[i].trees[0], nodes[i].GetNode()) << i;
        }
    }
}

TEST_F(NodeFixture, AssignmentRepointsTheHandleAndKeepsItsListeners)
{
    Node a(LeafType::GetTypeName());
    Node b(LeafType::GetTypeName());
    const auto oldTree = a.GetNode();
    Recorder recA("a ");
    a.AddListener(&recA);
    a.SetIgnorePropertyForSettings(kGain, true);
    bool bFunctionCalled = false;
    b.SetAfterUserChangeFunc([&bFunctionCalled](juce::Identifier) { bFunctionCalled = true; });

    // Assignment repoints a at b's tree and takes b's function, but keeps a's listeners and ignore
    // list.
    a = b;
    EXPECT_EQ(a.GetNode(), b.GetNode());
    EXPECT_EQ(a.GetIgnorePropertiesForSettings(), (std::vector<juce::Identifier>{kGain}));
    ASSERT_TRUE(a.GetAfterUserChangeFunc());
    a.GetAfterUserChangeFunc()(kLevel);
    EXPECT_TRUE(bFunctionCalled);

    Node(oldTree).Set(kLevel, 1);
    // The old tree no longer reaches recA.
    EXPECT_TRUE(recA.log.empty());

    b.Set(kLevel, 2);
    // recA now follows b's tree, so a change made through b reaches it.
    EXPECT_EQ(recA.log, (std::vector<std::string>{"a property Level=2"}));

    Node c(ParentType::GetTypeName());
    // Move-assignment also keeps recA, which now follows the parent tree taken from c.
    a = std::move(c);
    a.Set(kLevel, 3);
    EXPECT_EQ(recA.log.back(), "a property Level=3");
    EXPECT_EQ(recA.trees.back().getType(), ParentType::GetTypeName());
}

TEST_F(NodeFixture, IgnoreListHoldsEachNameOnce)
{
    Node leaf(LeafType::GetTypeName());
    leaf.SetIgnorePropertyForSettings(kLevel, true);
    // Adding a name twice stores it once; names are kept in the order first added.
    leaf.SetIgnorePropertyForSettings(kLevel, true);
    leaf.SetIgnorePropertyForSettings(kGain, true);
    EXPECT_EQ(leaf.GetIgnorePropertiesForSettings(), (std::vector<juce::Identifier>{kLevel, kGain}));

    leaf.SetIgnorePropertyForSettings(kLevel, false);
    // Removing a name that is not in the list changes nothing.
    leaf.SetIgnorePropertyForSettings(kTitle, false);
    EXPECT_EQ(leaf.GetIgnorePropertiesForSettings(), (std::vector<juce::Identifier>{kGain}));

    leaf.ClearIgnorePropertiesForSettingsList();
    EXPECT_TRUE(leaf.GetIgnorePropertiesForSettings().empty());
}
} // namespace
