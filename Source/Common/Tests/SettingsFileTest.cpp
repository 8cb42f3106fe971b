/*
 * Tests the settings store against real files in a fresh temporary folder. Values round-trip
 * through it and through juce::PropertiesFile in both directions, and element-valued entries read
 * exactly as JUCE reads them. Files the store refuses are copied aside, the settings start from
 * defaults and one error line is logged. Numbers read from settings into a node pass a strict
 * check. The fixture gives each test its own folder, settings path and captured debug log, and
 * DamagedSettings runs one test over a table of refused byte strings.
 */
#include "Common/State/SettingsFile.h"

#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "DebugLogCapture.h"

#include <gtest/gtest.h>

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <ostream>
#include <string>

namespace
{
using Orn::Products::VOR4::Common::State::SettingsFile;

class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Uuid in the folder name keeps runs that share the temp directory apart. The ASSERT
        // inside SetUp stops the test when the folder cannot be made.
        mFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("SettingsFile-" + juce::Uuid().toString());
        ASSERT_TRUE(mFolder.createDirectory());
        // Only named here, not created: RoundTripsAndSharesJucesFormat checks that the file still
        // does not exist after the store is constructed.
        mFile = mFolder.getChildFile("VOR 4.settings");
        // The log capture writes into the test folder, which is why FilesInFolder has to skip
        // debug.log.
        mLog.emplace(mFolder.getChildFile("debug.log"));
    }

    void TearDown() override
    {
        // The capture is ended first, before the folder holding its file is removed.
        mLog.reset();
        mFolder.deleteRecursively();
    }

    // JUCE's replaceWithData deletes the file for no bytes.
    bool Write(const std::string& bytes) const
    {
        // For empty bytes the file is deleted and recreated with zero length, so both branches
        // leave a file at mFile. The result is false if either step fails.
        return bytes.empty() ? mFile.deleteFile() && mFile.create().wasOk()
                             : mFile.replaceWithData(bytes.data(), bytes.size());
    }

    juce::StringArray FilesInFolder() const
    {
        // The sort is case-sensitive so expected lists can be written in a fixed order. For
        // example "VOR 4.settings(2).damaged" sorts before "VOR 4.settings.damaged" because '('
        // comes before '.'.
        juce::StringArray names;
        // Direct children only (false means not recursive), and files only.
        for (const auto& file : mFolder.findChildFiles(juce::File::findFiles, false))
            if (file.getFileName() != "debug.log")
                names.add(file.getFileName());
        names.sort(false);
        return names;
    }

    juce::File mFolder;
    juce::File mFile;
    std::optional<Orn::Test::DebugLogCapture> mLog;
};

// Values survive a save and a load, and the file is one juce::PropertiesFile reads and writes:
// a value JUCE stores as an element (it looks like XML) comes back as its text.
TEST_F(SettingsFileTest, RoundTripsAndSharesJucesFormat)
{
    // Markup characters, quotes, CR/LF/tab, a control character and non-ASCII UTF-8 in one value,
    // so any loss in escaping or encoding shows up.
    const juce::String awkward = juce::String("a <b> & \"c\"\r\n\t") + juce::String::charToString(1)
                                 + juce::String::fromUTF8("\xe2\x88\x92 \xf0\x9f\x98\x80");
    {
        SettingsFile settings(mFile);
        EXPECT_FALSE(mFile.exists());
        settings.setValue("Text", awkward);
        settings.setValue("Number", 42);
        // The block ends the first store before the file is reopened, so the reads below come from
        // disk.
        ASSERT_TRUE(settings.Save());
    }

    const SettingsFile ours(mFile);
    EXPECT_EQ(ours.getValue("Text"), awkward);
    EXPECT_EQ(ours.getIntValue("Number"), 42);

    juce::PropertiesFile::Options options;
    // -1 turns off JUCE's timed autosave, so the file is written only by the explicit save()
    // below.
    options.millisecondsBeforeSaving = -1;
    {
        juce::PropertiesFile juces(mFile, options);
        EXPECT_EQ(juces.getValue("Text"), awkward);
        juces.setValue("Xml", "<Inner a=\"1\"/>");
        ASSERT_TRUE(juces.save());
    }

    const SettingsFile fromJuce(mFile);
    EXPECT_EQ(fromJuce.getValue("Text"), awkward);
    EXPECT_EQ(fromJuce.getValue("Xml"), "<Inner a=\"1\"/>");
    // Nothing was logged over the whole round trip, so no read here was treated as damaged.
    EXPECT_TRUE(mLog->Take().isEmpty());
}

// A value JUCE stores as an element reads as JUCE's own reader reads it: its one-line XML text,
// escapes as JUCE writes them, elements and text at any depth that do not mix.
TEST_F(SettingsFileTest, ElementValuesReadAsJuceReadsThem)
{
    // Escaped attribute text, a character reference, text children, empty children and nested
    // elements in one value.
    const juce::String value = juce::String::fromUTF8("<Outer x=\"\xc3\xa9 &amp; &lt;&gt; `^\" y=\"a&#10;b\">"
                                                      "<In>t &amp; u\xe2\x88\x92</In><In/><In><Deep z=\"1\"/></In>"
                                                      "</Outer>");
    juce::PropertiesFile::Options options;
    options.millisecondsBeforeSaving = -1;
    juce::String juces;
    {
        juce::PropertiesFile file(mFile, options);
        file.setValue("Xml", value);
        ASSERT_TRUE(file.save());
    }
    // Confirms JUCE really stored the value as nested elements rather than as an escaped
    // attribute, before the readers are compared.
    ASSERT_TRUE(mFile.loadFileAsString().contains("<Deep z=\"1\"/>"));
    // JUCE's own reading of the value is the reference the store must match exactly.
    juces = juce::PropertiesFile(mFile, options).getValue("Xml");

    const SettingsFile ours(mFile);
    // A default juce::File means no damaged copy was made.
    EXPECT_EQ(ours.GetDamagedCopy(), juce::File());
    EXPECT_EQ(ours.getValue("Xml"), juces);
    // Beyond matching JUCE's text, the value must still parse to the same element tree as the
    // original, with attributes in the same order (false).
    EXPECT_TRUE(juce::parseXML(ours.getValue("Xml"))->isEquivalentTo(juce::parseXML(value).get(), false));
}

// One refused input: a test name for reports and the exact bytes to write.
struct DamagedCase
{
    const char* name;
    std::string bytes;
};

// Lets gtest print a case by its name instead of its bytes, which for the 4 MiB case would be
// huge.
void PrintTo(const DamagedCase& c, std::ostream* os)
{
    *os << c.name;
}

class DamagedSettings : public SettingsFileTest, public ::testing::WithParamInterface<DamagedCase>
{
};

// A refused file is kept, byte for byte, beside the settings as "<name>.damaged"; the settings
// start from defaults with one error line, and saving writes a fresh file. A second damaged
// file never replaces the first copy.
TEST_P(DamagedSettings, IsKeptAsideAndTheSettingsStartFromDefaults)
{
    const auto& bytes = GetParam().bytes;
    // Write covers the Empty case, where the file must exist with zero bytes.
    ASSERT_TRUE(Write(bytes));

    {
        SettingsFile settings(mFile);
        // Nothing from the refused file is loaded.
        EXPECT_EQ(settings.getAllProperties().size(), 0);
        EXPECT_EQ(settings.GetDamagedCopy(), mFolder.getChildFile("VOR 4.settings.damaged"));

        // Exactly one line is expected for the refusal; its prefix and suffix are checked, the
        // reason in between is not.
        const auto lines = mLog->Take();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].startsWith("ERROR: SESSION: Settings file '" + mFile.getFullPathName() + "' refused ("))
            << lines[0];
        EXPECT_TRUE(lines[0].endsWith("starting from defaults.")) << lines[0];

        settings.setValue("Fresh", 1);
        ASSERT_TRUE(settings.Save());
    }

    juce::MemoryBlock kept;
    ASSERT_TRUE(mFolder.getChildFile("VOR 4.settings.damaged").loadFileAsData(kept));
    // Compared as std::string with an explicit size, so embedded zero or invalid bytes are
    // compared byte for byte.
    EXPECT_EQ(std::string(static_cast<const char*>(kept.getData()), kept.getSize()), bytes);
    // The fresh file saved above loads without being refused.
    EXPECT_EQ(SettingsFile(mFile).getIntValue("Fresh"), 1);

    // Damaging the file again makes a second copy under a numbered name, while the first copy
    // stays as it was.
    ASSERT_TRUE(Write(bytes));
    const SettingsFile again(mFile);
    EXPECT_EQ(FilesInFolder(), juce::StringArray("VOR 4.settings(2).damaged", "VOR 4.settings.damaged"));
    EXPECT_EQ(again.GetDamagedCopy().getFileName(), "VOR 4.settings(2).damaged");
}

// Each case is a separate reason to refuse. FourMebibyteValue builds 4 << 20 = 4,194,304 'v' bytes
// for one value, and TooDeep opens 20 elements without closing any.
INSTANTIATE_TEST_SUITE_P(
    SettingsFile, DamagedSettings,
    ::testing::Values(
        DamagedCase{"ProcessingInstructionUnderAnotherRoot", "<a><?b?>c</a>"},
        DamagedCase{"Truncated", "<PROPERTIES><VALUE name=\"a\" val=\"1\"/>"},
        DamagedCase{"DocumentType", "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]><PROPERTIES/>"},
        DamagedCase{"OverlongUtf8", "<PROPERTIES><VALUE name=\"a\" val=\"\xc1\x81\"/></PROPERTIES>"},
        DamagedCase{"TooDeep", std::string(20, '<') + "x"}, DamagedCase{"Empty", ""},
        // Found by fuzzing: JUCE's single-line writer crashed on these values.
        DamagedCase{"ValueMixingTextAndElements",
                    "<PROPERTIES><VALUE name=\"x\"><a>t<b><c/></b></a></VALUE></PROPERTIES>"},
        DamagedCase{"MixedValueThreeLevelsDeep",
                    "<PROPERTIES><VALUE name=\"a\" val=\"1\"/><VALUE name=\"x\"><a><b><c>t<d>u<e/>"
                    "</d></c></b></a></VALUE></PROPERTIES>"},
        DamagedCase{"ValueElementBesideText", "<PROPERTIES><VALUE name=\"x\">t<a><b/></a></VALUE></PROPERTIES>"},
        DamagedCase{"FourMebibyteValue",
                    "<PROPERTIES><VALUE name=\"x\" val=\"" + std::string(4 << 20, 'v') + "\"/></PROPERTIES>"},
        DamagedCase{"InvalidUtf8InAValue", "<PROPERTIES><VALUE name=\"x\" val=\"a\xff\xfe\"/></PROPERTIES>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Settings read into a node go through the strict number check like presets do.
const juce::Identifier kGain("Gain");

// A node type with one float property marked SavedToSettings, so LoadPropertiesFromSettings reads
// it.
struct GainType
{
    static juce::Identifier GetTypeName() { return "SettingsFileTestNode"; }
    static void FillDescriptor(Orn::Products::VOR4::Common::State::NodeDescriptor& d)
    {
        using namespace Orn::Products::VOR4::Common::State;
        d.mProperties = {
            {kGain, CreateFloatProperty(-3.0f, -12.0f, 12.0f, 0.0f).WithAttribute(Attributes::SavedToSettings, true)}};
    }
};

TEST_F(SettingsFileTest, NumbersFromTheFileAreReadStrictly)
{
    using namespace Orn::Products::VOR4::Common::State;
    // Registered before the Node below is made from its type name.
    NodeTypeDB::RegisterType<GainType>();
    // 2e2222222222 is far beyond float range. "Other" has no property in the node type, so only
    // Gain is read.
    ASSERT_TRUE(mFile.replaceWithText(
        "<PROPERTIES><VALUE name=\"Gain\" val=\"2e2222222222\"/><VALUE name=\"Other\" val=\"x\"/></PROPERTIES>"));

    SettingsFile settings(mFile);
    Node node(GainType::GetTypeName());
    node.Set(kGain, 6.0f);
    node.LoadPropertiesFromSettings(&settings);
    // The test set 6 before loading, so reading -3 shows that the refused number replaced the
    // value instead of leaving it.
    EXPECT_EQ(static_cast<float>(node.Get(kGain)), -3.0f);

    // A plain decimal string passes the check and is applied.
    settings.setValue("Gain", "4.5");
    node.LoadPropertiesFromSettings(&settings);
    EXPECT_EQ(static_cast<float>(node.Get(kGain)), 4.5f);
}
} // namespace
