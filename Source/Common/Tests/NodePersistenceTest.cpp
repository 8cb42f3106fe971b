/*
 * Tests how a Node is written and read for host sessions, preset files and a settings file, using
 * a root type that has one property for each mix of storage flags and six point children. Each
 * property's Saved* attributes decide which store receives it. Serialize builds a ValueTree or
 * file from the flagged properties and every child. Deserialize checks the root type, replaces the
 * children and restores the flagged properties, while settings go key by key through a
 * PropertiesFile. The fixture sends the debug log to a file in a fresh folder, so warnings and
 * errors are compared word for word. A refused input must leave the node and its listeners
 * untouched.
 */
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/ReadSessionTree.h"
#include "Common/VMResponse.h"
#include "DebugLogCapture.h"
#include "VexaLogger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common;
using namespace Orn::Products::VOR4::Common::State;

// Names shared by the descriptors: Freq, Gain and Enabled belong to points, the rest to the root.
const juce::Identifier kLevel("Level");
const juce::Identifier kMode("Mode");
const juce::Identifier kName("Name");
const juce::Identifier kTrim("Trim");
const juce::Identifier kSpectrum("Spectrum");
const juce::Identifier kResponse("Response");
const juce::Identifier kHidden("Hidden");
const juce::Identifier kLocal("Local");
const juce::Identifier kFreq("Freq");
const juce::Identifier kGain("Gain");
const juce::Identifier kEnabled("Enabled");

// One custom point: the root's children.
struct PointType
{
    static juce::Identifier GetTypeName() { return "PersistTestPoint"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        // Freq ranges from 20 to 20000 with a default of 1000, and Gain ranges from -12 to 12 with
        // a default of 0.
        d.mProperties = {{kFreq, CreateFloatProperty(1000.0f, 20.0f, 20000.0f, 1.0f)},
                         {kGain, CreateFloatProperty(0.0f, -12.0f, 12.0f, 0.5f)},
                         {kEnabled, CreateBoolProperty(true)}};
    }
};

// A root with one property of each kind and six points:
//   Level, Mode, Hidden: sessions, presets and settings; Name: sessions and presets;
//   Trim, Spectrum: sessions only; Response: presets only; Local: nowhere.
struct RootType
{
    static juce::Identifier GetTypeName() { return "PersistTestRoot"; }

    static void FillDescriptor(NodeDescriptor& d)
    {
        // Properties without attributes go to sessions and presets but not to settings (Name).
        // `settings` adds the settings flag and `sessionOnly` clears the preset flag. Response
        // clears the session flag, and Local clears both.
        const auto settings = [](PropertyDescriptor p) { return p.WithAttribute(Attributes::SavedToSettings, true); };
        const auto sessionOnly = [](PropertyDescriptor p) { return p.WithAttribute(Attributes::SavedToPreset, false); };

        d.mProperties = {
            {kLevel, settings(CreateInt32Property(50, 0, 100))},
            {kMode, settings(CreateEnumProperty(0, {0, 1, 2}, {"Linear", "Minimum", "Mixed"}))},
            {kHidden, settings(CreateInt32Property(3, 0, 100))},
            {kName, CreateTextProperty("Untitled", "", 64)},
            {kTrim, sessionOnly(CreateFloatProperty(0.0f, -6.0f, 6.0f, 0.1f))},
            {kSpectrum, sessionOnly(CreateAudioBufferProperty())},
            {kResponse, CreateVMResponseProperty().WithAttribute(Attributes::SavedToSession, false)},
            {kLocal, CreateInt32Property(0, 0, 100)
                         .WithAttribute(Attributes::SavedToSession, false)
                         .WithAttribute(Attributes::SavedToPreset, false)},
        };

        // Six points with Freq 100, 200, ... 600 (100 * (i + 1)).
        d.mInitFunc = [](Node& node) {
            NodeTypeDB::RegisterType<PointType>();

            for (int i = 0; i < 6; ++i)
            {
                Node point(PointType::GetTypeName());
                point.Set(kFreq, 100.0 * (i + 1));
                node.AppendChild(point);
            }
        };
    }
};

// Child events of the node it listens to, in order.
struct ChildEvents : Node::Listener
{
    void ChildAdded(Node&, int index) override { log.push_back("added " + std::to_string(index)); }
    void ChildRemoved(Node&, Node&, int index) override { log.push_back("removed " + std::to_string(index)); }
    void PropertyChanged(Node&, juce::Identifier property) override
    {
        properties.push_back(property.toString().toStdString());
    }

    std::vector<std::string> log;
    std::vector<std::string> properties;
};

// Registers the types, points the debug log at a fresh file and gives each test a folder.
class NodePersistence : public ::testing::Test
{
protected:
    void SetUp() override
    {
        NodeTypeDB::RegisterType<RootType>();
        // A new Uuid per test gives each run a folder of its own, so files from another run cannot
        // interfere.
        mFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("NodePersistence-" + juce::Uuid().toString());
        ASSERT_TRUE(mFolder.createDirectory());
        mLog.emplace(mFolder.getChildFile("debug.log"));
    }

    void TearDown() override
    {
        // The capture is ended first because its log file sits inside the folder that is deleted
        // next.
        mLog.reset();
        mFolder.deleteRecursively();
    }

    // The log lines written so far, without their time stamps; the log starts afresh.
    juce::StringArray TakeLogLines() { return mLog->Take(); }

    // A root whose every property differs from its default, with four points.
    static Node MakeEditedRoot()
    {
        Node root(RootType::GetTypeName());
        root.Set(kLevel, 42);
        root.Set(kMode, 1);
        root.Set(kHidden, 9);
        // Quotes, angle brackets and an ampersand check that the text survives XML escaping.
        root.Set(kName, "Room \"A\" <near> & far");
        root.Set(kTrim, -2.5);
        root.Set(kLocal, 11);

        juce::AudioBuffer<float> samples(2, 16);
        samples.clear();
        // Spectrum holds a 2-channel, 16-sample buffer at 48000 Hz.
        root.Set(kSpectrum, new RefCountedAudioBuffer(std::move(samples), 48000.0));

        VMResponse::Ptr response = new VMResponse();
        response->referenceLevel = -3.0f;
        response->irWidth = 0.5f;
        response->frequencies = {100.0f, 1000.0f};
        response->gains = {1.5f, -2.0f};
        root.Set(kResponse, response.get());

        // Removing index 5 before index 0 keeps both indices pointing at the intended points. The
        // four left have Freq 200 to 500.
        root.GetNodeRef().removeChild(5, nullptr);
        root.GetNodeRef().removeChild(0, nullptr);

        for (int i = 0; i < root.GetNumChildren(); ++i)
        {
            auto point = root.GetChild(i);
            // Gains 0.5, 1.0, 1.5 and 2.0, with Enabled true, false, true, false.
            point.Set(kGain, 0.5 * (i + 1));
            point.Set(kEnabled, i % 2 == 0);
        }

        return root;
    }

    juce::File mFolder;

private:
    std::optional<Orn::Test::DebugLogCapture> mLog;
};

//==============================================================================
TEST_F(NodePersistence, SerializeWritesFlaggedPropertiesByNameAndEveryChild)
{
    const auto root = MakeEditedRoot();
    // Response and Local lack the session flag, which leaves six properties. They are written
    // sorted by name, not in declaration order.
    const auto tree = root.Serialize(Attributes::SavedToSession);

    EXPECT_EQ(tree.getType(), RootType::GetTypeName());
    ASSERT_EQ(tree.getNumProperties(), 6);
    const char* expectedOrder[] = {"Hidden", "Level", "Mode", "Name", "Spectrum", "Trim"};

    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(tree.getPropertyName(i).toString(), expectedOrder[i]);

    EXPECT_TRUE(tree[kLevel].equalsWithSameType(42));
    // Mode value 1 is written as its name "Minimum".
    EXPECT_TRUE(tree[kMode].equalsWithSameType("Minimum")); // an enum by its name
    EXPECT_TRUE(tree[kSpectrum].isString());
    EXPECT_TRUE(tree[kSpectrum].toString().startsWith("AudioBuffer with SR=48000")) << tree[kSpectrum].toString();
    EXPECT_TRUE(tree[kSpectrum].toString().endsWith(", Size=16, NumCh=2")) << tree[kSpectrum].toString();
    EXPECT_TRUE(tree[kTrim].equalsWithSameType(-2.5));
    ASSERT_EQ(tree.getNumChildren(), 4);
    // Child 0 is the 200 Hz point, since the 100 Hz one was removed. Every declared point property
    // is written, three in all.
    EXPECT_TRUE(tree.getChild(0)[kFreq].equalsWithSameType(200.0));
    EXPECT_EQ(tree.getChild(0).getNumProperties(), 3);

    // Undeclared values of the node are not written.
    auto withExtra = root;
    // A value set directly on the ValueTree has no descriptor, so Serialize does not write it.
    withExtra.GetNodeRef().setProperty("Stray", 1, nullptr);
    EXPECT_FALSE(withExtra.Serialize(Attributes::SavedToSession).hasProperty("Stray"));
}

TEST_F(NodePersistence, HostSessionRoundTripRestoresPropertiesAndRebuildsChildren)
{
    const auto source = MakeEditedRoot();
    juce::MemoryOutputStream blob;
    source.Serialize(Attributes::SavedToSession).writeToStream(blob);

    Node target(RootType::GetTypeName());
    target.Set(kLocal, 7);
    target.Set(kResponse, source.Get(kResponse));
    ChildEvents events;
    target.AddListener(&events);

    // ReadSessionTree must give the same tree as JUCE's own readFromData for the binary blob.
    const auto tree = ReadSessionTree(blob.getData(), blob.getDataSize());
    ASSERT_TRUE(tree.isValid());
    EXPECT_TRUE(tree.isEquivalentTo(juce::ValueTree::readFromData(blob.getData(), blob.getDataSize())));
    ASSERT_TRUE(target.Deserialize(tree, Attributes::SavedToSession));

    // The six default points are removed last first, then the four stored points are added in
    // order.
    EXPECT_EQ(events.log, (std::vector<std::string>{"removed 5", "removed 4", "removed 3", "removed 2", "removed 1",
                                                    "removed 0", "added 0", "added 1", "added 2", "added 3"}));

    EXPECT_TRUE(target.Get(kLevel).equalsWithSameType(42));
    EXPECT_TRUE(target.Get(kMode).equalsWithSameType(1));
    EXPECT_TRUE(target.Get(kHidden).equalsWithSameType(9));
    EXPECT_TRUE(target.Get(kName).equalsWithSameType("Room \"A\" <near> & far"));
    EXPECT_TRUE(target.Get(kTrim).equalsWithSameType(-2.5));

    // A buffer's stored text is only a description: it comes back empty, as a new object.
    auto* spectrum = dynamic_cast<RefCountedAudioBuffer*>(target.Get(kSpectrum).getObject());
    ASSERT_NE(spectrum, nullptr);
    EXPECT_NE(spectrum, source.Get(kSpectrum).getObject());
    EXPECT_EQ(spectrum->buffer.getNumSamples(), 0);

    // Properties not flagged for sessions keep their values.
    EXPECT_TRUE(target.Get(kLocal).equalsWithSameType(7));
    // The very same object stays in place: the session load neither copies nor replaces it.
    EXPECT_EQ(target.Get(kResponse).getObject(), source.Get(kResponse).getObject());

    ASSERT_EQ(target.GetNumChildren(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto point = target.GetChild(i);
        // Point i has Freq 100 * (i + 2), because the first default point was removed in the
        // source.
        EXPECT_TRUE(point.Get(kFreq).equalsWithSameType(100.0 * (i + 2)));
        EXPECT_TRUE(point.Get(kGain).equalsWithSameType(0.5 * (i + 1)));
        EXPECT_TRUE(point.Get(kEnabled).equalsWithSameType(i % 2 == 0));
    }

    // The two trees must match except for Spectrum, which now holds the description of an empty
    // buffer.
    const auto emptyBufferText = CreateAudioBufferProperty().mToStringFunc(new RefCountedAudioBuffer());
    EXPECT_TRUE(target.Serialize(Attributes::SavedToSession)
                    .isEquivalentTo(
                        source.Serialize(Attributes::SavedToSession).setProperty(kSpectrum, emptyBufferText, nullptr)));
}

TEST_F(NodePersistence, DeserializingANodesOwnTreeKeepsItsChildren)
{
    auto root = MakeEditedRoot();
    // A deep copy is taken first, because the node's own tree is both the input and the target
    // below.
    const auto before = root.GetNode().createCopy();

    ASSERT_TRUE(root.Deserialize(root.GetNode(), Attributes::SavedToPreset));
    ASSERT_EQ(root.GetNumChildren(), 4);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(root.GetNode().getChild(i).isEquivalentTo(before.getChild(i)));

    EXPECT_TRUE(root.Get(kName).equalsWithSameType(before[kName]));
}

//==============================================================================
TEST_F(NodePersistence, PresetMatchesTheReferenceFileAndReadsBack)
{
    const auto source = MakeEditedRoot();
    const auto written = mFolder.getChildFile("preset.xml");
    // The final true allows replacing an existing file; with false an existing file is refused, as
    // tested further down.
    ASSERT_TRUE(source.Serialize(written, Attributes::SavedToPreset, true));

    const auto golden = juce::File(ORN_COMMON_GOLDEN_DIR).getChildFile("PersistTestPreset.xml");

    // When ORN_UPDATE_GOLDEN is set in the environment, the reference file is overwritten with
    // this run's output before the comparison.
    if (std::getenv("ORN_UPDATE_GOLDEN") != nullptr)
        ASSERT_TRUE(written.copyFileTo(golden));

    juce::MemoryBlock expected, actual;
    ASSERT_TRUE(golden.loadFileAsData(expected)) << golden.getFullPathName();
    ASSERT_TRUE(written.loadFileAsData(actual));
    // The file is compared byte for byte; on a mismatch the written text is printed.
    EXPECT_EQ(actual, expected) << written.loadFileAsString();

    // The bare reading gives the written tree, to be looked at before it is loaded.
    const auto read = Node::ReadStoredTree(written, Attributes::SavedToPreset);
    const auto writtenXml = source.Serialize(Attributes::SavedToPreset).createXml();
    ASSERT_NE(writtenXml, nullptr);
    EXPECT_TRUE(read.isEquivalentTo(juce::ValueTree::fromXml(*writtenXml)));

    Node target(RootType::GetTypeName());
    // Trim is session-only, so a preset load must leave this 4.0 in place.
    target.Set(kTrim, 4.0);
    ASSERT_TRUE(target.Deserialize(written, Attributes::SavedToPreset));
    EXPECT_TRUE(
        target.Serialize(Attributes::SavedToPreset).isEquivalentTo(source.Serialize(Attributes::SavedToPreset)));
    EXPECT_TRUE(target.Get(kMode).equalsWithSameType(1));
    EXPECT_TRUE(target.Get(kTrim).equalsWithSameType(4.0)); // not part of presets

    auto* response = dynamic_cast<VMResponse*>(target.Get(kResponse).getObject());
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->frequencies, (std::vector<float>{100.0f, 1000.0f}));
    EXPECT_EQ(response->gains, (std::vector<float>{1.5f, -2.0f}));
    EXPECT_EQ(response->irWidth, 0.5f);

    // Bool values come back as the text JUCE reads as a bool.
    EXPECT_TRUE(static_cast<bool>(target.GetChild(0).Get(kEnabled)));
    EXPECT_FALSE(static_cast<bool>(target.GetChild(1).Get(kEnabled)));
}

TEST_F(NodePersistence, PresetTextsWithAnyCharactersReadBack)
{
    // Tab, quotes, XML special characters, control character 1, non-ASCII characters and CRLF, all
    // of which must come back unchanged.
    const juce::String awkward = juce::String("tab\there \"q\" 'a' <&> ") + juce::String::charToString(1)
                                 + juce::String::fromUTF8("\xe2\x82\xac \xf0\x9f\x98\x80") + "\r\nend";
    Node source(RootType::GetTypeName());
    source.Set(kName, awkward);
    const auto file = mFolder.getChildFile("awkward.xml");
    ASSERT_TRUE(source.Serialize(file, Attributes::SavedToPreset, true));

    Node target(RootType::GetTypeName());
    ASSERT_TRUE(target.Deserialize(file, Attributes::SavedToPreset));
    EXPECT_EQ(target.Get(kName).toString(), awkward);
}

//==============================================================================
TEST_F(NodePersistence, SettingsStoreEnumsByNameAndSkipIgnoredProperties)
{
    juce::PropertiesFile::Options options;
    // A negative delay stops the PropertiesFile from writing to disk on its own, so the test reads
    // values straight from memory.
    options.millisecondsBeforeSaving = -1;
    juce::PropertiesFile settings(mFolder.getChildFile("settings.xml"), options);

    auto source = MakeEditedRoot();
    source.Set(kMode, 2);
    // Hidden is put on the ignore list, so saving skips it and logs one line for the skip.
    source.SetIgnorePropertyForSettings(kHidden, true);
    TakeLogLines();
    source.SavePropertiesToSettings(&settings);

    EXPECT_EQ(settings.getValue("Mode"), "Mixed");
    EXPECT_EQ(settings.getValue("Level"), "42");
    EXPECT_FALSE(settings.containsKey("Hidden"));
    // Only Mode and Level remain: Hidden is skipped, and no other property carries the settings
    // flag.
    EXPECT_EQ(settings.getAllProperties().size(), 2);
    EXPECT_EQ(TakeLogLines(), juce::StringArray("SESSION: Skipping saving property: Hidden"));

    // Loading does not consult the ignore list; unusable text is brought into range;
    // keys of properties not saved to settings are ignored.
    settings.setValue("Hidden", 17);
    settings.setValue("Name", "not a settings property");
    Node target(RootType::GetTypeName());
    target.SetIgnorePropertyForSettings(kHidden, true);
    target.LoadPropertiesFromSettings(&settings);

    EXPECT_TRUE(target.Get(kMode).equalsWithSameType(2));
    EXPECT_TRUE(target.Get(kLevel).equalsWithSameType(42));
    EXPECT_TRUE(target.Get(kHidden).equalsWithSameType(17));
    EXPECT_TRUE(target.Get(kName).equalsWithSameType("Untitled"));

    // A stored number that is no whole decimal number gives the default, with a warning.
    settings.setValue("Level", "abc");
    // With the Mode key removed, the load must keep Mode at the 2 it already holds.
    settings.removeValue("Mode");
    TakeLogLines();
    target.LoadPropertiesFromSettings(&settings);
    EXPECT_TRUE(target.Get(kLevel).equalsWithSameType(50));
    EXPECT_EQ(
        TakeLogLines(),
        juce::StringArray("WARNING: STATE: Property 'Level' holds 'abc', which is no number; its default is kept."));
    EXPECT_TRUE(target.Get(kMode).equalsWithSameType(2)); // missing key: unchanged

    // A null PropertiesFile pointer is accepted by both calls.
    target.LoadPropertiesFromSettings(nullptr);
    target.SavePropertiesToSettings(nullptr);
}

//==============================================================================
TEST_F(NodePersistence, AMissingPropertyGetsItsDefaultAndOneWarning)
{
    auto tree = MakeEditedRoot().Serialize(Attributes::SavedToSession);
    // With Level missing, the load sets its default of 50 rather than keeping the 77 set below,
    // and logs one warning. The properties present are restored as usual.
    tree.removeProperty(kLevel, nullptr);

    Node target(RootType::GetTypeName());
    target.Set(kLevel, 77);
    TakeLogLines();
    ASSERT_TRUE(target.Deserialize(tree, Attributes::SavedToSession));

    EXPECT_TRUE(target.Get(kLevel).equalsWithSameType(50));
    EXPECT_TRUE(target.Get(kHidden).equalsWithSameType(9));
    EXPECT_EQ(TakeLogLines(),
              juce::StringArray("WARNING: STATE: Deserialized(SavedToSession) node has missing property 'Level'!"));
}

TEST_F(NodePersistence, AWrongRootTypeIsRefusedAndChangesNothing)
{
    auto target = MakeEditedRoot();
    const auto before = target.GetNode().createCopy();
    ChildEvents events;
    target.AddListener(&events);
    TakeLogLines();

    // A serialized point has type PersistTestPoint, and an empty ValueTree is invalid. Both are
    // refused, each logging one error line; only the first line is checked word for word.
    EXPECT_FALSE(
        target.Deserialize(target.GetChild(0).Serialize(Attributes::SavedToSession), Attributes::SavedToSession));
    EXPECT_FALSE(target.Deserialize(juce::ValueTree(), Attributes::SavedToSession));

    EXPECT_TRUE(target.GetNode().isEquivalentTo(before));
    EXPECT_TRUE(events.log.empty());
    EXPECT_TRUE(events.properties.empty());
    const auto lines = TakeLogLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], "ERROR: STATE: Deserialized(SavedToSession) node of type 'PersistTestPoint' instead of "
                        "expected 'PersistTestRoot'!");
}

TEST_F(NodePersistence, AChildOfAnUnregisteredTypeIsSkipped)
{
    auto tree = MakeEditedRoot().Serialize(Attributes::SavedToPreset);
    // An unregistered child, itself holding a child, is inserted at index 1. It is skipped whole,
    // so four points remain and child 1 is the 300 Hz point.
    juce::ValueTree stranger("PersistTestNeverRegistered");
    stranger.appendChild(juce::ValueTree("PersistTestNeverRegisteredEither"), nullptr);
    tree.addChild(stranger, 1, nullptr);

    Node target(RootType::GetTypeName());
    TakeLogLines();
    ASSERT_TRUE(target.Deserialize(tree, Attributes::SavedToPreset));

    ASSERT_EQ(target.GetNumChildren(), 4);
    EXPECT_TRUE(target.GetChild(1).Get(kFreq).equalsWithSameType(300.0));
    EXPECT_EQ(TakeLogLines(), juce::StringArray("WARNING: STATE: Deserialized(SavedToPreset) skipped child of "
                                                "unregistered type 'PersistTestNeverRegistered'!"));
}

TEST_F(NodePersistence, WritingAPresetNeverHarmsWhatIsThere)
{
    const auto source = MakeEditedRoot();

    const auto existing = mFolder.getChildFile("existing.vor4t");
    ASSERT_TRUE(existing.replaceWithText("keep me"));
    // With replacing not allowed, an existing file stays untouched and Serialize returns false.
    EXPECT_FALSE(source.Serialize(existing, Attributes::SavedToPreset, false));
    EXPECT_EQ(existing.loadFileAsString(), "keep me");

    const auto folder = mFolder.getChildFile("planted.vor4t");
    ASSERT_TRUE(folder.createDirectory());
    ASSERT_TRUE(folder.getChildFile("inside.txt").replaceWithText("inside"));
    // A folder at the target path is refused even with replacing allowed, whether or not it holds
    // files.
    EXPECT_FALSE(source.Serialize(folder, Attributes::SavedToPreset, true));
    EXPECT_TRUE(folder.isDirectory());
    EXPECT_EQ(folder.getChildFile("inside.txt").loadFileAsString(), "inside");

    const auto emptyFolder = mFolder.getChildFile("empty.vor4t");
    ASSERT_TRUE(emptyFolder.createDirectory());
    EXPECT_FALSE(source.Serialize(emptyFolder, Attributes::SavedToPreset, true));
    EXPECT_TRUE(emptyFolder.isDirectory());

    // A missing parent folder is refused and is not created.
    EXPECT_FALSE(
        source.Serialize(mFolder.getChildFile("missing").getChildFile("p.vor4t"), Attributes::SavedToPreset, true));

    // Nothing but the targets is left behind (no temporary files).
    juce::StringArray names;

    // The listing leaves out the debug log file, which lives in the same folder.
    for (const auto& entry : mFolder.findChildFiles(juce::File::findFilesAndDirectories, false))
        if (entry != Orn::VexaLogger::gsOrn_DebugLogFile)
            names.add(entry.getFileName());

    names.sort(false);
    EXPECT_EQ(names, juce::StringArray("empty.vor4t", "existing.vor4t", "planted.vor4t"));

    // With replacing allowed, the "keep me" file is overwritten, and it loads back as a preset.
    EXPECT_TRUE(source.Serialize(existing, Attributes::SavedToPreset, true));
    Node target(RootType::GetTypeName());
    EXPECT_TRUE(target.Deserialize(existing, Attributes::SavedToPreset));
    EXPECT_TRUE(target.Get(kLevel).equalsWithSameType(42));
}

TEST_F(NodePersistence, UnreadablePresetsAreRefusedAndChangeNothing)
{
    struct Case
    {
        const char* name;
        std::string content; // written to the file unless empty
    };

    // Each case must be refused with one error line and an unchanged node: a missing file, text
    // that is not XML, a cut-off document, the wrong root type, a document type with a
    // self-referencing entity and one naming an outside file.
    const Case cases[] = {
        {"missing", ""},
        {"not xml", "this is not xml"},
        {"truncated", "<?xml version=\"1.0\"?>\n<PersistTestRoot Level=\"7\">"},
        {"another type", "<PersistTestPoint Freq=\"300\"/>"},
        {"document type", "<!DOCTYPE PersistTestRoot [<!ENTITY a \"&a;\">]><PersistTestRoot Name=\"&a;\"/>"},
        {"external entity", "<!DOCTYPE PersistTestRoot SYSTEM \"/etc/hostname\"><PersistTestRoot Name=\"&x;\"/>"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto file = mFolder.getChildFile(juce::String(c.name).replaceCharacter(' ', '_') + ".vor4t");

        // An empty content means no file is written, so the "missing" case reads a file that does
        // not exist.
        if (!c.content.empty())
            ASSERT_TRUE(file.replaceWithData(c.content.data(), c.content.size()));

        auto target = MakeEditedRoot();
        const auto before = target.GetNode().createCopy();
        TakeLogLines();

        EXPECT_FALSE(target.Deserialize(file, Attributes::SavedToPreset));
        EXPECT_TRUE(target.GetNode().isEquivalentTo(before));

        const auto lines = TakeLogLines();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith("ERROR: STATE: Deserialized(SavedToPreset) ")) << lines[0];

        // The bare reading refuses the same files with the same line; a tree of another type
        // is read (the type is the loader's concern).
        const bool otherType = juce::String(c.name) == "another type";
        const auto tree = Node::ReadStoredTree(file, Attributes::SavedToPreset);
        EXPECT_EQ(tree.isValid(), otherType);
        const auto readLines = TakeLogLines();
        if (otherType)
            EXPECT_TRUE(tree.hasType("PersistTestPoint")) << tree.getType().toString();
        else
            EXPECT_EQ(readLines, lines);
    }

    // A folder in place of the file.
    auto target = MakeEditedRoot();
    // A folder and a default-constructed File are both refused.
    EXPECT_FALSE(target.Deserialize(mFolder, Attributes::SavedToPreset));
    EXPECT_FALSE(target.Deserialize(juce::File(), Attributes::SavedToPreset));
}
} // namespace
