// Panel builder: widgets made from a panel tree in element order, the host's size, lookups by
// "Id", a second Rebuild, destruction, rebuild listeners, live edits through the panel tree, and
// reading panels from XML text and from the resources.
#include "LayoutTestSupport.h"

#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/PanelReader.h"
#include "ZincLayout/Wrappers/Juce/TextButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::Panel;
using Orn::Test::ScopedCustomFactory;
using Orn::Test::TestCustomFactory;
using Orn::Test::TestResources;
using Orn::ZincLayout::Interface::Builder;
using Orn::ZincLayout::Interface::PanelReader;

// The unknown middle element is index 1, so the TextButton is index 2, and the two known widgets
// overlap around (60, 30).
const char* const kThreeElements = R"(<Panel Width="300" Height="200">
  <Label Id="title" X="10" Y="20" Width="100" Height="30" Visible="1" LabelText="Hello"/>
  <NoSuchWidget Id="ghost" X="0" Y="0" Width="10" Height="10" Visible="1"/>
  <TextButton Id="ok" X="50" Y="25" Width="80" Height="24" Visible="1"/>
</Panel>)";

// A TextButton wrapper that records the z-order index it is attached with.
class RecordingTextButton : public Orn::ZincLayout::Wrappers::Juce::TextButton
{
public:
    // Holds a reference to the test's vector, which must outlive the wrapper.
    RecordingTextButton(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager, std::vector<int>& zOrders)
        : TextButton(tree, manager), mZOrders(zOrders)
    {
    }

    void AttachTo(juce::Component* parent, int zOrder) override
    {
        // The index is recorded before the base wrapper attaches the widget.
        mZOrders.push_back(zOrder);
        TextButton::AttachTo(parent, zOrder);
    }

private:
    std::vector<int>& mZOrders;
};

// Only TextButton gets the recording wrapper. Returning null for the others leaves them to the
// builder's own types, as the Label checks below show.
TEST(Builder, KnownElementsBecomeWidgetsInElementOrderAndTheHostTakesThePanelSize)
{
    std::vector<int> zOrders;
    auto factory = std::make_unique<TestCustomFactory>();
    factory->makeWrapper =
        [&](juce::ValueTree& tree,
            Orn::ZincLayout::ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Wrappers::Base> {
        if (!tree.hasType("TextButton"))
            return nullptr;
        return std::make_unique<RecordingTextButton>(tree, manager, zOrders);
    };
    // Installed before the Builder is made, so Rebuild uses it.
    ScopedCustomFactory installed(std::move(factory));

    juce::Component host;
    host.setVisible(true);
    auto panel = Panel(kThreeElements);
    Builder builder(&host, panel);
    // Constructing the builder alone makes no widgets.
    EXPECT_EQ(host.getNumChildComponents(), 0); // nothing before Rebuild
    builder.Rebuild();

    const auto widgets = builder.GetAllWidgets();
    ASSERT_EQ(widgets.size(), 2);
    // Widgets come back in element order, with the unknown element skipped.
    auto* label = dynamic_cast<juce::Label*>(widgets[0]);
    auto* button = dynamic_cast<juce::TextButton*>(widgets[1]);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(button, nullptr);

    EXPECT_EQ(zOrders, std::vector<int>{2}); // the element's index, the unknown one counted
    EXPECT_EQ(host.getIndexOfChildComponent(label), 0);
    EXPECT_EQ(host.getIndexOfChildComponent(button), 1); // in front of the label
    EXPECT_EQ(host.getComponentAt(60, 30), button);      // where both overlap

    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(10, 20, 100, 30));
    EXPECT_EQ(label->getComponentID(), "title");
    EXPECT_EQ(label->getText(), "Hello");
    EXPECT_TRUE(label->isVisible());
    // The host takes Width and Height from the panel element and sits at the origin.
    EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(0, 0, 300, 200));

    EXPECT_EQ(builder.GetWidget("title"), label);
    EXPECT_EQ(builder.GetWidget("ok"), button);
    EXPECT_EQ(builder.GetWidget("ghost"), nullptr); // its type is unknown
    EXPECT_FALSE(builder.GetTreeForWidget("ghost").isValid());
    EXPECT_EQ(panel.getNumChildren(), 3); // the unknown element stays in the tree
}

// Absent panel sizes count as zero and override the host's earlier 40 by 30.
TEST(Builder, AnEmptyPanelGivesAnEmptyHostOfSizeZero)
{
    juce::Component host;
    host.setSize(40, 30);
    auto panel = Panel("<Panel/>");
    Builder builder(&host, panel);
    builder.Rebuild();

    EXPECT_TRUE(builder.GetAllWidgets().isEmpty());
    EXPECT_EQ(host.getNumChildComponents(), 0);
    EXPECT_EQ(host.getWidth(), 0);
    EXPECT_EQ(host.getHeight(), 0);
}

// Absent bounds count as zero and an absent Visible means hidden; the panel's Width alone sizes
// the host to 120 by 0.
TEST(Builder, WidgetsWithoutBoundsOrVisibleAreEmptyAndHidden)
{
    juce::Component host;
    auto panel = Panel(R"(<Panel Width="120"><Label Id="a"/><Label Id="b" X="7" Visible="0"/></Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();

    EXPECT_EQ(host.getWidth(), 120);
    EXPECT_EQ(host.getHeight(), 0);
    EXPECT_EQ(builder.GetWidget("a")->getBounds(), juce::Rectangle<int>());
    EXPECT_EQ(builder.GetWidget("b")->getBounds(), juce::Rectangle<int>(7, 0, 0, 0));
    EXPECT_FALSE(builder.GetWidget("a")->isVisible());
    EXPECT_FALSE(builder.GetWidget("b")->isVisible());
}

// Duplicate ids, a modifier child under the first one, and an element with no Id.
TEST(Builder, LookupsFindTheFirstOfTwoEqualIdsAndNothingForUnknownNames)
{
    juce::Component host;
    auto panel = Panel(R"(<Panel>
      <Label Id="twin" LabelText="first"><Marker Size="1"/></Label>
      <Label Id="twin" LabelText="second"/>
      <TextButton ButtonText="no id"/>
    </Panel>)");
    Builder builder(&host, panel);
    builder.Rebuild();

    auto* first = dynamic_cast<juce::Label*>(builder.GetWidget("twin"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getText(), "first");
    EXPECT_EQ(builder.GetTreeForWidget("twin"), panel.getChild(0));
    // A modifier is found by type among the children of the widget's own element.
    EXPECT_EQ(builder.GetModifierTreeForWidget("twin", "Marker"), panel.getChild(0).getChild(0));

    EXPECT_EQ(builder.GetWidget("Twin"), nullptr); // exact, case-sensitive
    EXPECT_EQ(builder.GetWidget("missing"), nullptr);
    EXPECT_FALSE(builder.GetTreeForWidget("missing").isValid());
    EXPECT_FALSE(builder.GetModifierTreeForWidget("twin", "ZincKnobLookAndFeel").isValid());
    EXPECT_FALSE(builder.GetModifierTreeForWidget("missing", "Marker").isValid());
    EXPECT_FALSE(builder.GetModifierTreeForWidget("twin", "").isValid());

    // An element without "Id" is found by the empty name only.
    EXPECT_EQ(builder.GetWidget(""), builder.GetAllWidgets()[2]);
}

// Rebuild appends; it does not clear the widgets from before.
TEST(Builder, ASecondRebuildAddsASecondSetOfWidgets)
{
    juce::Component host;
    auto panel = Panel(kThreeElements);
    Builder builder(&host, panel);
    builder.Rebuild();
    auto* firstLabel = builder.GetWidget("title");
    builder.Rebuild();

    const auto widgets = builder.GetAllWidgets();
    ASSERT_EQ(widgets.size(), 4);
    EXPECT_EQ(host.getNumChildComponents(), 4);
    EXPECT_EQ(widgets[0], firstLabel);
    // Lookups still return the first-built widget of that Id.
    EXPECT_EQ(builder.GetWidget("title"), firstLabel);
    EXPECT_NE(widgets[2], firstLabel);
}

// Two Rebuilds make four widgets, all of which must go with the builder.
TEST(Builder, DestroyingTheBuilderRemovesEveryWidgetFromTheHost)
{
    juce::Component host;
    auto panel = Panel(kThreeElements);
    juce::Component::SafePointer<juce::Component> label, button;
    {
        Builder builder(&host, panel);
        builder.Rebuild();
        builder.Rebuild();
        label = builder.GetWidget("title");
        button = builder.GetWidget("ok");
        ASSERT_EQ(host.getNumChildComponents(), 4);
    }
    EXPECT_EQ(host.getNumChildComponents(), 0);
    // The SafePointers clear because the widgets are deleted, not only removed from the host.
    EXPECT_EQ(label.getComponent(), nullptr);
    EXPECT_EQ(button.getComponent(), nullptr);
    EXPECT_EQ(panel.getNumChildren(), 3); // the panel tree itself is left as it was
}

// A wrapper that notes its destruction by the "Id" of its element.
class DestructionRecorder : public Orn::ZincLayout::Wrappers::Base
{
public:
    // No resource manager is given; the wrapper only records.
    DestructionRecorder(juce::ValueTree& tree, std::vector<std::string>& log) : Base(tree, nullptr), mLog(log) {}
    // mTree can still be read here, since the base part is destroyed after this body.
    ~DestructionRecorder() override { mLog.push_back(mTree["Id"].toString().toStdString()); }
    juce::Component* GetWidget() override { return &mWidget; }

private:
    std::vector<std::string>& mLog;
    juce::Component mWidget;
};

// Every element, whatever its type, gets a recorder.
TEST(Builder, DestroysTheWrappersTheLastCreatedFirst)
{
    std::vector<std::string> log;
    auto factory = std::make_unique<TestCustomFactory>();
    factory->makeWrapper = [&](juce::ValueTree& tree,
                               Orn::ZincLayout::ResourceManager*) -> std::unique_ptr<Orn::ZincLayout::Wrappers::Base> {
        return std::make_unique<DestructionRecorder>(tree, log);
    };
    ScopedCustomFactory installed(std::move(factory));

    juce::Component host;
    auto panel = Panel(R"(<Panel><A Id="a"/><B Id="b"/><C Id="c"/></Panel>)");
    {
        Builder builder(&host, panel);
        builder.Rebuild();
        EXPECT_TRUE(log.empty());
    }
    // Destroyed in reverse of creation order.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
}

class RecordingListener : public Builder::Listener
{
public:
    RecordingListener(std::vector<std::string>& log, std::string name) : mLog(log), mName(std::move(name)) {}
    void BuilderRebuilt(Builder* builder) override
    {
        mLog.push_back(mName);
        lastBuilder = builder;
        // Records the count at notification time, to show when in the rebuild the call comes.
        widgetsSeen = builder->GetAllWidgets().size();
    }

    Builder* lastBuilder = nullptr;
    int widgetsSeen = -1;

private:
    std::vector<std::string>& mLog;
    std::string mName;
};

// Duplicates and null are not added twice and not called.
TEST(Builder, ListenersHearEveryRebuildTheLastAddedFirst)
{
    juce::Component host;
    auto panel = Panel(kThreeElements);
    Builder builder(&host, panel);
    std::vector<std::string> log;
    RecordingListener a(log, "a"), b(log, "b"), c(log, "c");
    builder.AddListener(&a);
    builder.AddListener(&b);
    builder.AddListener(&c);
    builder.AddListener(&a);      // already there
    builder.AddListener(nullptr); // ignored

    builder.Rebuild();
    // Each listener is called once, with the most recently added one first.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(a.lastBuilder, &builder);
    EXPECT_EQ(a.widgetsSeen, 2); // told after the widgets exist

    builder.RemoveListener(&b);
    log.clear();
    builder.Rebuild();
    // A removed listener is not called again; the second rebuild doubles the widgets to 4.
    EXPECT_EQ(log, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(c.widgetsSeen, 4);
}

// ---------------------------------------------------------------------------------------------
// Live edits

class LiveEdits : public ::testing::Test
{
protected:
    // Each test starts from one built Label and its element.
    LiveEdits()
    {
        builder.Rebuild();
        label = dynamic_cast<juce::Label*>(builder.GetWidget("title"));
        tree = builder.GetTreeForWidget("title");
    }

    juce::Component host;
    juce::ValueTree panel = Panel(R"(<Panel Width="300" Height="200">
      <Label Id="title" X="10" Y="20" Width="100" Height="30" Visible="1">
        <CustomProperties Tooltip="abc" Role="heading"/>
      </Label>
    </Panel>)");
    // Declared after host and panel, because members are built in order and the builder needs
    // both.
    Builder builder{&host, panel};
    juce::Label* label = nullptr;
    juce::ValueTree tree;
};

struct VisibleCase
{
    const char* name;
    juce::var value; // void: the attribute is removed
    bool visible;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const VisibleCase& c, std::ostream* os)
{
    *os << c.name;
}

class LiveVisible : public LiveEdits, public ::testing::WithParamInterface<VisibleCase>
{
};

// One case per row of the table below.
TEST_P(LiveVisible, VisibleFollowsTheAttributeAtOnce)
{
    const auto& c = GetParam();
    ASSERT_NE(label, nullptr);
    // Start from another attribute value and the opposite state, so that the edit must act.
    if (c.value.isVoid())
        tree.setProperty("Visible", "1", nullptr);
    else
        tree.removeProperty("Visible", nullptr);
    // The widget is set against the expected result, so the check proves that the edit changed it.
    label->setVisible(!c.visible);

    if (c.value.isVoid())
        tree.removeProperty("Visible", nullptr);
    else
        tree.setProperty("Visible", c.value, nullptr);

    EXPECT_EQ(label->isVisible(), c.visible);
}

// Case and surrounding spaces do not matter for true words; an unknown word or a removed attribute
// means hidden.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveVisible,
    ::testing::Values(VisibleCase{"text_true", "true", true}, VisibleCase{"text_yes_capitals", "YES", true},
                      VisibleCase{"text_true_capitals", " TRUE ", true}, VisibleCase{"text_one", "1", true},
                      VisibleCase{"typed_true", true, true}, VisibleCase{"text_zero", "0", false},
                      VisibleCase{"text_false", "false", false}, VisibleCase{"typed_false", false, false},
                      VisibleCase{"other_word", "shown", false}, VisibleCase{"removed", juce::var(), false}),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return std::string(info.param.name); });

TEST_F(LiveEdits, ABoundsAttributeReappliesAllFourBounds)
{
    ASSERT_NE(label, nullptr);
    label->setBounds(0, 0, 1, 1); // moved behind the tree's back

    tree.setProperty("Width", 150, nullptr);
    // All four bounds are reapplied from the tree, undoing the move above.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(10, 20, 150, 30));

    tree.setProperty("X", "-5", nullptr);
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(-5, 20, 150, 30));

    tree.removeProperty("Height", nullptr);
    // A removed Height counts as zero.
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(-5, 20, 150, 0));
}

// Each attribute of a CustomProperties child becomes a component property; values of every type
// arrive as text.
TEST_F(LiveEdits, CustomPropertiesBecomeComponentPropertiesAsText)
{
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getProperties()["Tooltip"], juce::var("abc"));
    EXPECT_EQ(label->getProperties()["Role"], juce::var("heading"));

    auto custom = tree.getChildWithName("CustomProperties");
    custom.setProperty("Tooltip", 5, nullptr);
    EXPECT_TRUE(label->getProperties()["Tooltip"].isString());
    // The integer 5 arrives as the text "5".
    EXPECT_EQ(label->getProperties()["Tooltip"], juce::var("5"));

    custom.setProperty("New", 2.5, nullptr);
    EXPECT_EQ(label->getProperties()["New"], juce::var("2.5"));

    // Common names inside the custom properties are properties too, nothing else.
    custom.setProperty("Visible", 0, nullptr);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getProperties()["Visible"], juce::var("0"));

    custom.removeProperty("Role", nullptr);
    // Removing the attribute removes the property.
    EXPECT_FALSE(label->getProperties().contains("Role"));
}

TEST_F(LiveEdits, AnIdChangeRenamesTheWidget)
{
    ASSERT_NE(label, nullptr);
    tree.setProperty("Id", "heading", nullptr);

    EXPECT_EQ(label->getComponentID(), "heading");
    // The lookup follows the new Id, and the old name no longer finds the widget.
    EXPECT_EQ(builder.GetWidget("heading"), label);
    EXPECT_EQ(builder.GetWidget("title"), nullptr);
}

// Visible on any deeper child of the element acts on the widget; bounds do not.
TEST_F(LiveEdits, CommonAttributesOfADeeperElementActOnTheWidget)
{
    ASSERT_NE(label, nullptr);
    auto deeper = juce::ValueTree("Marker");
    tree.appendChild(deeper, nullptr);

    deeper.setProperty("Visible", false, nullptr);
    EXPECT_FALSE(label->isVisible());
    deeper.setProperty("Width", 999, nullptr); // the bounds come from the widget's own element
    EXPECT_EQ(label->getBounds(), juce::Rectangle<int>(10, 20, 100, 30));
}

// Only Rebuild makes widgets from the root's children; a later child leaves the single widget
// alone.
TEST_F(LiveEdits, ElementsAddedToTheRootAfterRebuildMakeNoWidget)
{
    panel.appendChild(Panel(R"(<Label Id="late" Visible="1"/>)"), nullptr);
    EXPECT_EQ(builder.GetWidget("late"), nullptr);
    EXPECT_EQ(host.getNumChildComponents(), 1);
}

// ---------------------------------------------------------------------------------------------
// Resource manager

TEST(Builder, GivesWrappersTheObjectsItWasGiven)
{
    // A builder starts with no loader, resources or caches until they are given.
    TestResources resources;
    juce::Component host;
    auto panel = Panel("<Panel/>");
    Builder builder(&host, panel);

    EXPECT_EQ(builder.GetImageLoader(), nullptr);
    EXPECT_EQ(builder.GetResourcesPtr(), nullptr);
    EXPECT_EQ(builder.GetImageCache(), nullptr);
    EXPECT_EQ(builder.GetFontCache(), nullptr);
    EXPECT_EQ(builder.GetOpenGLImageConverter(), nullptr);

    const auto original = resources.GetResources();
    const int referencesBefore = original->getReferenceCount();
    resources.Equip(builder);
    EXPECT_EQ(builder.GetResourcesPtr(), original);
    // Equip adds one reference to the resources.
    EXPECT_EQ(original->getReferenceCount(), referencesBefore + 1);
    EXPECT_EQ(builder.GetImageCache(), &resources.GetImageCache());
    EXPECT_EQ(builder.GetFontCache(), &resources.GetFontCache());

    // Replacing the resources releases the previous ones.
    const Orn::Zinc::Resources::Ptr replacement(new Orn::Zinc::Resources());
    builder.SetResources(replacement);
    EXPECT_EQ(builder.GetResourcesPtr(), replacement);
    // The count falls back to where it started once the replacement is set.
    EXPECT_EQ(original->getReferenceCount(), referencesBefore);
}

// ---------------------------------------------------------------------------------------------
// Reading panels

TEST(PanelReader, ReadsXmlTextIntoAPanelTree)
{
    // The constant text parses to a Panel with its three children.
    const auto panel = PanelReader::Read(juce::String(kThreeElements));
    ASSERT_TRUE(panel.isValid());
    EXPECT_TRUE(panel.hasType("Panel"));
    EXPECT_EQ(panel.getNumChildren(), 3);
    EXPECT_EQ(panel.getChild(0)["LabelText"], juce::var("Hello"));
    EXPECT_TRUE(panel.getChild(0)["X"].isString()); // attributes stay text
}

// Every refusal below returns an invalid tree instead of throwing.
TEST(PanelReader, RefusesWhatIsNotAPanel)
{
    EXPECT_FALSE(PanelReader::Read(juce::String()).isValid());
    EXPECT_FALSE(PanelReader::Read(juce::String("<Panel><Label></Panel>")).isValid());
    EXPECT_FALSE(PanelReader::Read(juce::String("no xml at all")).isValid());
    // A null buffer is refused even with a nonzero length.
    EXPECT_FALSE(PanelReader::Read(nullptr, 10).isValid());

    // A well-formed panel just above the size limit.
    juce::String big = "<Panel Filler=\"";
    // The filler alone equals the limit, so the whole text, with its markup, is above it.
    big += juce::String::repeatedString("x", static_cast<int>(PanelReader::scMaxPanelBytes));
    big += "\"/>";
    EXPECT_FALSE(PanelReader::Read(big).isValid());

    // Panels are outside input: no document types, no nesting beyond the limit, strict UTF-8;
    // a processing instruction inside an element (which hung JUCE's parser) is dropped.
    EXPECT_FALSE(PanelReader::Read(juce::String("<!DOCTYPE Panel><Panel/>")).isValid());
    // One level more than the depth limit.
    EXPECT_FALSE(PanelReader::Read(juce::String::repeatedString("<Panel>", PanelReader::scMaxPanelDepth + 1)
                                   + juce::String::repeatedString("</Panel>", PanelReader::scMaxPanelDepth + 1))
                     .isValid());
    const char overlong[] = "<Panel X=\"\xc1\x81\"/>";
    // The text <Panel X=" is 10 bytes, so the first escaped byte sits at offset 10.
    EXPECT_FALSE(PanelReader::Read(overlong, sizeof(overlong) - 1).isValid());
    // The panel is still read, and the Label is its only child.
    EXPECT_EQ(PanelReader::Read(juce::String("<Panel><?b?>c<Label/></Panel>")).getNumChildren(), 1);
}

// Positions and sizes are held within +-65536 (sizes from 0) before a widget or the host gets
// them: beyond the int range they overflowed JUCE's rectangle arithmetic.
TEST(Builder, PositionsAndSizesAreHeldWithinThePanelBounds)
{
    struct Case
    {
        const char* x;
        const char* y;
        const char* width;
        const char* height;
        juce::Rectangle<int> bounds;
    };
    // Each value is held to -65536..65536, and sizes to 0 and above. Example: width "3000000000"
    // gives 65536, x "-3000000000" gives -65536, width "-5" gives 0, and height "65537" gives
    // 65536.
    const Case cases[] = {
        {"1", "2", "3000000000", "4", {1, 2, 65536, 4}},
        {"-3000000000", "-70000", "2147483647", "65536", {-65536, -65536, 65536, 65536}},
        {"65536", "-65536", "-5", "65537", {65536, -65536, 0, 65536}},
        {"1e2222222222", "99999999999999999999", "-99999999999999999999", "7", {1, 65536, 0, 7}},
        {"10", "20", "100", "30", {10, 20, 100, 30}},
    };
    for (const auto& c : cases)
    {
        juce::Component host;
        auto panel =
            Panel(juce::String("<Panel Width=\"") + c.width + "\" Height=\"" + c.height + "\"><Label Id=\"l\" X=\""
                  + c.x + "\" Y=\"" + c.y + "\" Width=\"" + c.width + "\" Height=\"" + c.height + "\"/></Panel>");
        Builder builder(&host, panel);
        builder.Rebuild();
        auto* label = builder.GetWidget("l");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getBounds(), c.bounds) << c.x << " " << c.y << " " << c.width << " " << c.height;
        // The host takes the held panel sizes at the origin.
        EXPECT_EQ(host.getBounds(), juce::Rectangle<int>(c.bounds.getWidth(), c.bounds.getHeight()));

        // A live edit is held alike.
        builder.GetTreeForWidget("l").setProperty("X", "-4000000000", nullptr);
        // The Label's X edited to -4000000000 is held to -65536 as well.
        EXPECT_EQ(label->getX(), -65536);
    }
}

// Each refusal writes a reason; only its start is checked, since some reasons go on with details.
TEST(PanelReader, TellsWhyAPanelWasRefused)
{
    const struct
    {
        juce::String xml;
        const char* reason;
    } cases[] = {
        {"", "empty"},
        {"<Panel><Label></Panel>", "not well-formed XML (line 1"},
        {"<!DOCTYPE Panel><Panel/>", "document type declarations are not accepted"},
        {juce::String::repeatedString("<Panel>", PanelReader::scMaxPanelDepth + 1)
             + juce::String::repeatedString("</Panel>", PanelReader::scMaxPanelDepth + 1),
         "nested deeper than 64 elements"},
        {"<Panel Filler=\"" + juce::String::repeatedString("x", static_cast<int>(PanelReader::scMaxPanelBytes))
             + "\"/>",
         "larger than 4194304 bytes"},
    };
    for (const auto& c : cases)
    {
        juce::String error;
        EXPECT_FALSE(PanelReader::Read(c.xml, &error).isValid()) << c.reason;
        EXPECT_TRUE(error.startsWith(c.reason)) << error;
    }

    // A success clears a message left from before.
    juce::String error = "left over";
    EXPECT_TRUE(PanelReader::Read(juce::String(kThreeElements), &error).isValid());
    EXPECT_TRUE(error.isEmpty()) << error;

    const char overlong[] = "<Panel X=\"\xc1\x81\"/>";
    EXPECT_FALSE(PanelReader::Read(overlong, sizeof(overlong) - 1, &error).isValid());
    // The reason names the byte offset worked out in the test above.
    EXPECT_EQ(error, "invalid UTF-8 at byte 10");

    TestResources resources;
    resources.AddText("Panels/Broken.xml", "<Panel>");
    // A missing resource is reported by its path.
    EXPECT_FALSE(PanelReader::ReadFromResources(*resources.GetResources(), "Panels/Missing.xml", &error).isValid());
    EXPECT_EQ(error, "no resource Panels/Missing.xml");
    // A resource with broken XML is refused with the same reason as broken text.
    EXPECT_FALSE(PanelReader::ReadFromResources(*resources.GetResources(), "Panels/Broken.xml", &error).isValid());
    EXPECT_TRUE(error.startsWith("not well-formed XML")) << error;
}

TEST(PanelReader, ReadsPanelsFromTheResources)
{
    TestResources resources;
    resources.AddText("Panels/Main.xml", kThreeElements);

    // Reading from a resource path gives the same tree as reading the text directly.
    const auto panel = PanelReader::ReadFromResources(*resources.GetResources(), "Panels/Main.xml");
    ASSERT_TRUE(panel.isValid());
    EXPECT_EQ(panel.getNumChildren(), 3);
    EXPECT_FALSE(PanelReader::ReadFromResources(*resources.GetResources(), "Panels/Missing.xml").isValid());

    resources.AddText("Panels/Big.xml",
                      "<Panel Filler=\""
                          + juce::String::repeatedString("x", static_cast<int>(PanelReader::scMaxPanelBytes)) + "\"/>");
    // The size limit applies to resources too.
    EXPECT_FALSE(PanelReader::ReadFromResources(*resources.GetResources(), "Panels/Big.xml").isValid());
}
} // namespace
