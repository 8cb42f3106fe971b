// The correction node and its custom points: every property's type, default, category and
// persistence flags, clamps and replacements, texts, the session, preset and settings forms,
// the default points and their reset, registration.
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"

#include "Common/Constants.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/SpeakerData.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/VMResponse.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace
{
namespace Common = Orn::Products::VOR4::Common;
namespace S = Common::State;
using namespace Orn::Products::VOR4::Correction::State;
namespace P = Properties;

// Prefixed to the expected texts of negative trims in the Texts test, where the display text
// differs from what var::toString would give.
const juce::String kMinus = juce::CharPointer_UTF8("\xe2\x88\x92");

// Each test registers the node type in SetUp before building a root by its type name, so
// registration runs once per test in the same process.
class CorrectionNode : public ::testing::Test
{
protected:
    // Repeated across tests; NewNodeHasSixDefaultPoints expects the type list to still hold each
    // name once.
    void SetUp() override { S::NodeTypeDB::RegisterType<VOR4CorrectionNode>(); }

    // The tests below rely on a freshly built root already holding six custom-point children.
    static S::Node MakeRoot() { return S::Node(VOR4CorrectionNode::GetTypeName()); }

    // Uses the descriptor's value-to-text function when it has one and falls back to var::toString
    // otherwise, so properties without a formatter are compared against their raw text.
    static juce::String DisplayText(const S::Node& node, const juce::Identifier& property, const juce::var& value)
    {
        const auto& desc = node.GetDesc(property);
        return desc.mValToTextFunc ? desc.mValToTextFunc(value) : value.toString();
    }
};

//==============================================================================
TEST_F(CorrectionNode, EveryPropertyHasItsTypeDefaultCategoryAndFlags)
{
    // Bit flags so a row can name several forms at once, e.g. session | settings is 3; each bit is
    // checked on its own against one attribute.
    enum Saved
    {
        none = 0,
        session = 1,
        settings = 2,
        preset = 4
    };

    // Property, type and category are held by reference, so the rows rely on those identifiers
    // outliving the tables.
    struct Row
    {
        const juce::Identifier& property;
        const juce::Identifier& type;
        juce::var def; // void: an object default, checked below
        const juce::Identifier& category;
        int saved;
    };

    using namespace S::PropertyTypes;
    const auto& user = S::PropertyCategories::User;
    const auto& internal = S::PropertyCategories::Internal;
    const auto& trimming = S::PropertyCategories::Trimming;

    // Its size must equal the descriptor's property count, so a property added to the node without
    // a row here fails the test. The RTAAveraging default is written as 0.4f widened to double
    // because the comparison below is exact and type-sensitive.
    const std::vector<Row> root = {
        {P::GammaCorrection, Float32, 0.0, user, settings},
        {P::ViewedMainPanelId, Enum, "PanelPlay", user, session},
        {P::RTAEnabled, Bool, false, user, session | settings},
        {P::SelectedCustomPoint, Int32, -1, user, none},
        {P::IsCalculatingFilter, Bool, false, internal, none},
        {P::CorrectionSpeaker, Enum, Common::GetDefaultSpeaker(), internal, none},
        {P::CurveEnabledBeforeL, Bool, true, user, session | settings},
        {P::CurveEnabledBeforeR, Bool, true, user, session | settings},
        {P::CurveEnabledAfterL, Bool, true, user, session | settings},
        {P::CurveEnabledAfterR, Bool, true, user, session | settings},
        {P::CurveEnabledTarget, Bool, true, user, session | settings},
        {P::AfterFFT, AudioBuffer, {}, internal, none},
        {P::MaxAllowableTrim, Float32, 0.0, internal, none},
        {P::ScaleRatioW, Float32, 1.0, internal, settings},
        {P::ScaleRatioH, Float32, 1.0, internal, settings},
        {P::LightMode, Bool, false, user, session | settings},
        {P::Measurement, Text, "", user, settings},
        {P::MeasurementFFT, AudioBuffer, {}, internal, none},
        {P::MeasurementChangedByUser, Bool, false, internal, none},
        {P::MeasurementIsNeutral, Bool, false, internal, none},
        {P::VirtualMonitoringResponse, VMResponse, {}, internal, none},
        {P::FilterIRLatency, Int32, 0, internal, none},
        {P::FilterIRPhase, Enum, 0, internal, none},
        {P::FilterIR, AudioBuffer, {}, internal, none},
        {P::IRWidth, Float32, 1.0, internal, none},
        {P::Target, Text, "", user, settings},
        {P::VirtualMonitoring, Enum, "off", user, settings},
        {P::CombinedLR, Bool, false, user, settings},
        {P::SmoothingType, Enum, "Med", user, settings},
        {P::CorrectionEnabled, Bool, true, user, session},
        {P::LowRange, Float32, 40.0, user, settings},
        {P::HighRange, Float32, 20000.0, user, settings},
        {P::Trim, Float32, 0.0, user, settings},
        {P::MeterPreOrPost, Enum, "Post", user, session | settings},
        {P::MeterType, Enum, "Peak", user, session | settings},
        {P::PhaseType, Enum, "Natural", user, settings},
        {P::RTANumPoints, Int32, 12, trimming, none},
        {P::RTAOverlap, Int32, 6, trimming, none},
        {P::RTAAveraging, Float32, static_cast<double>(0.4f), trimming, none},
        {P::RTARelease, Float32, 500.0, trimming, none},
        {P::RTASlope, Float32, 3.0, trimming, none},
        {P::CurveSmoothing, Float32, 0.25, trimming, none},
        {P::IRSizeNatural, Enum, 5, trimming, none},
        {P::IRSizeLinear, Enum, 3, trimming, none},
    };
    // Point properties are saved to the session and presets but not to the settings file.
    const std::vector<Row> point = {
        {P::PointFreq, Float32, 1000.0, user, session | preset},
        {P::PointGain, Float32, 0.0, user, session | preset},
    };

    // Child 0 stands for every point; its descriptor is the one checked against the point table.
    const auto node = MakeRoot();
    ASSERT_EQ(node.GetNumChildren(), 6);
    const auto child = node.GetChild(0);

    // Each table is paired with the node it describes; pointers give the braced list a single pair
    // type.
    for (const auto& [table, n] : {std::pair{&root, &node}, std::pair{&point, &child}})
    {
        // ASSERT stops here on a count mismatch, so a missing or extra row never reaches the
        // per-row checks.
        ASSERT_EQ(n->GetDesc()->mProperties.size(), table->size());

        for (const auto& row : *table)
        {
            const auto name = row.property.toString();
            const auto& desc = n->GetDesc(row.property);
            const auto value = n->Get(row.property);
            EXPECT_EQ(desc.GetType(), row.type) << name;
            EXPECT_EQ(desc.mAttributes[S::Attributes::Category].toString(), row.category.toString()) << name;
            // Each flag bit is compared with its own attribute, so a property saved to more forms
            // than its row says fails too.
            EXPECT_EQ(static_cast<bool>(desc.mAttributes[S::Attributes::SavedToSession]), (row.saved & session) != 0)
                << name;
            EXPECT_EQ(static_cast<bool>(desc.mAttributes[S::Attributes::SavedToSettings]), (row.saved & settings) != 0)
                << name;
            EXPECT_EQ(static_cast<bool>(desc.mAttributes[S::Attributes::SavedToPreset]), (row.saved & preset) != 0)
                << name;

            // Every Float32 property is expected to carry an Interval of 0.
            if (row.type == Float32)
                EXPECT_EQ(static_cast<double>(desc.mAttributes[S::Attributes::Interval]), 0.0) << name;

            // Object defaults are checked by content: an AudioBuffer default must be a buffer
            // object with no channels and a sample rate of 0; a failed cast yields nullptr and
            // ends the test.
            if (row.type == AudioBuffer)
            {
                const auto* buffer = dynamic_cast<Common::RefCountedAudioBuffer*>(value.getObject());
                ASSERT_NE(buffer, nullptr) << name;
                EXPECT_EQ(buffer->buffer.getNumChannels(), 0) << name;
                EXPECT_EQ(buffer->sampleRate, 0.0) << name;
            }
            else if (row.type == VMResponse)
            {
                const auto* response = dynamic_cast<Common::VMResponse*>(value.getObject());
                ASSERT_NE(response, nullptr) << name;
                EXPECT_TRUE(response->frequencies.empty()) << name;
                EXPECT_EQ(response->irWidth, 1.0f) << name;
            }
            else
            {
                // Type-sensitive, so an Int32 default of -1 would not match a double -1.0.
                EXPECT_TRUE(desc.GetDefault().equalsWithSameType(row.def)) << name;

                // Only the root's current values equal the descriptor defaults; child 0 holds 41
                // Hz while the PointFreq default is 1000 Hz.
                if (n == &node)
                    EXPECT_TRUE(value.equalsWithSameType(row.def)) << name << " is " << value.toString();
            }
        }
    }

    // Ranges and slider mid points.
    struct Range
    {
        const juce::Identifier& property;
        double min, max;
        juce::var midPoint;
    };
    // A void midPoint means the property sets none; FilterIRLatency spans the whole int range.
    const Range ranges[] = {
        {P::GammaCorrection, -1, 1, {}},
        {P::SelectedCustomPoint, -1, 5, {}},
        {P::MaxAllowableTrim, -30, 0, {}},
        {P::ScaleRatioW, 0.5, 3, {}},
        {P::ScaleRatioH, 0.5, 3, {}},
        {P::FilterIRLatency, INT_MIN, INT_MAX, {}},
        {P::IRWidth, 0, 1, {}},
        {P::LowRange, 20, 200, 60.0},
        {P::HighRange, 200, 20000, 2000.0},
        {P::Trim, -30, 0, {}},
        {P::RTANumPoints, 8, 15, {}},
        {P::RTAOverlap, 1, 16, {}},
        {P::RTAAveraging, 0, 1, {}},
        {P::RTARelease, 0, 2000, {}},
        {P::RTASlope, -9, 9, {}},
        {P::CurveSmoothing, 0, 2, {}},
        {P::PointFreq, 20, 20000, 1000.0},
        {P::PointGain, -6, 6, {}},
    };

    for (const auto& r : ranges)
    {
        // Point properties live on the child's descriptor, not on the root's.
        const auto& desc = (r.property == P::PointFreq || r.property == P::PointGain) ? child.GetDesc(r.property)
                                                                                      : node.GetDesc(r.property);
        EXPECT_EQ(static_cast<double>(desc.mAttributes[S::Attributes::Min]), r.min) << r.property.toString();
        EXPECT_EQ(static_cast<double>(desc.mAttributes[S::Attributes::Max]), r.max) << r.property.toString();
        // equals compares loosely, unlike the equalsWithSameType checks above, so the mid point's
        // numeric type is not checked.
        EXPECT_TRUE(desc.mAttributes[S::Attributes::MidPoint].equals(r.midPoint)) << r.property.toString();
    }

    // The monitor models come from the monitor-model table.
    const auto& speaker = node.GetDesc(P::CorrectionSpeaker);
    // The allowed values and their names are parallel arrays; a null array stops the test before
    // indexing.
    const auto* values = speaker.mAttributes[S::Attributes::AllowedValues].getArray();
    const auto* names = speaker.mAttributes[S::Attributes::AllowedValuesNames].getArray();
    ASSERT_NE(values, nullptr);
    ASSERT_NE(names, nullptr);
    const auto uuids = Common::GetSpeakerUUIDs();
    const auto images = Common::GetSpeakerImageNames();
    ASSERT_EQ(values->size(), static_cast<int>(uuids.size()));
    ASSERT_EQ(names->size(), static_cast<int>(images.size()));

    // Compared index by index, so the order must follow the speaker UUID and image-name lists.
    for (int i = 0; i < values->size(); ++i)
    {
        EXPECT_EQ((*values)[i].toString(), uuids[static_cast<size_t>(i)].toString());
        EXPECT_EQ((*names)[i].toString(), images[static_cast<size_t>(i)]);
    }
}

// Out-of-range numbers are clamped to the range limits, while unknown enum values are replaced by
// the default rather than the nearest value.
TEST_F(CorrectionNode, ValuesAreClampedOrReplaced)
{
    struct Case
    {
        const juce::Identifier& property;
        juce::var set;
        juce::var expected;
    };
    // Worked cases: SelectedCustomPoint 9 reads 5 and -4 reads -1; Trim set as int 3 reads double
    // 0.0; FilterIRPhase 2 is not an allowed value and reads the default 0, while 1 stays.
    const Case root[] = {
        {P::SelectedCustomPoint, 9, 5},
        {P::SelectedCustomPoint, -4, -1},
        {P::LowRange, 10, 20.0},
        {P::HighRange, 25000, 20000.0},
        {P::Trim, 3, 0.0},
        {P::GammaCorrection, 2.5, 1.0},
        {P::RTANumPoints, 20, 15},
        {P::SmoothingType, "Sharp", "Med"}, // names are not values
        {P::SmoothingType, "Max", "Max"},
        {P::VirtualMonitoring, "comfort", "off"}, // tonal types are not offered
        {P::VirtualMonitoring, "ornN8", "ornN8"},
        {P::FilterIRPhase, 2, 0},
        {P::FilterIRPhase, 1, 1},
        {P::IRSizeLinear, 6, 3},
        {P::MeterType, "LUFS", "Peak"},
        {P::PhaseType, "Linear", "Linear"},
        {P::ViewedMainPanelId, "PanelTrim", "PanelPlay"},
    };
    // Points clamp to 20 to 20000 Hz and -6 to +6 dB, e.g. a gain of 7.5 reads 6.0.
    const Case point[] = {
        {P::PointFreq, 5, 20.0},
        {P::PointFreq, 30000, 20000.0},
        {P::PointGain, -10, -6.0},
        {P::PointGain, 7.5, 6.0},
    };

    // One node takes every case in turn, so a replaced value falls back to the default, not to the
    // previous case's value.
    auto node = MakeRoot();

    for (const auto& c : root)
    {
        node.Set(c.property, c.set);
        EXPECT_TRUE(node.Get(c.property).equalsWithSameType(c.expected))
            << c.property.toString() << " " << c.set.toString() << " read " << node.Get(c.property).toString();
    }

    // Any point would do; clamping is the same on each.
    auto child = node.GetChild(2);

    for (const auto& c : point)
    {
        child.Set(c.property, c.set);
        EXPECT_TRUE(child.Get(c.property).equalsWithSameType(c.expected))
            << c.property.toString() << " " << c.set.toString() << " read " << child.Get(c.property).toString();
    }
}

TEST_F(CorrectionNode, Texts)
{
    struct Case
    {
        const juce::Identifier& property;
        juce::var value;
        juce::String text;
    };
    // Worked texts: 999.6 Hz rounds to "1000 Hz", 1500 Hz switches to "1.5 kHz"; trims of -144 dB
    // and below show Inf, and -0.04 rounds to "0.0 dB" with no sign; gamma shows "+" when positive
    // and a plain hyphen when negative; the IR sizes show a length, index 0 as 512 and 3 as 4096.
    const Case cases[] = {
        {P::LowRange, 40.0, "40 Hz"},
        {P::HighRange, 20000.0, "20.0 kHz"},
        {P::LowRange, 999.6, "1000 Hz"},
        {P::PointFreq, 1500.0, "1.5 kHz"},
        {P::Trim, 0.0, "0.0 dB"},
        {P::Trim, -3.5, kMinus + "3.5 dB"},
        {P::Trim, -144.0, kMinus + "Inf dB"},
        {P::Trim, -200.0, kMinus + "Inf dB"},
        {P::Trim, -0.04, "0.0 dB"},
        {P::PointGain, 2.5, "2.5 dB"},
        {P::GammaCorrection, 0.25, "+0.25"},
        {P::GammaCorrection, 0.0, "0.00"},
        {P::GammaCorrection, -1.0, "-1.00"},
        {P::RTARelease, 500.0, "500 ms"},
        {P::IRSizeLinear, 3, "4096"},
        {P::IRSizeNatural, 0, "512"},
        {P::MeterType, "LUFSAndDR", "LUFS"},
        {P::MeterPreOrPost, "Pre", "PRE"},
        {P::SmoothingType, "Min", "Sharp"},
        {P::VirtualMonitoring, "off", "Off"},
        {P::VirtualMonitoring, "phone1", "Smartphone"},
        {P::PhaseType, "Linear", "Linear"},
        {P::ViewedMainPanelId, "PanelEdit", "PanelEdit"},
        {P::RTASlope, 3.0, "3.0"},
    };

    const auto node = MakeRoot();
    const auto child = node.GetChild(0);

    for (const auto& c : cases)
    {
        // Point properties take the child's descriptor, as in the range checks.
        const auto& owner = (c.property == P::PointFreq || c.property == P::PointGain) ? child : node;
        EXPECT_EQ(DisplayText(owner, c.property, c.value), c.text)
            << c.property.toString() << " " << c.value.toString();
    }
}

//==============================================================================
TEST_F(CorrectionNode, SessionFormMatchesTheFixture)
{
    // Only session-flagged properties go into the tree.
    const auto tree = MakeRoot().Serialize(S::Attributes::SavedToSession);
    const auto xml = tree.createXml();
    ASSERT_NE(xml, nullptr);

    // The comparison is an exact string match, so any change to what is saved, or its order or
    // formatting, needs the fixture file updated.
    const auto fixture = juce::File(ORN_CORRECTION_GOLDEN_DIR).getChildFile("CorrectionSession.xml");
    ASSERT_TRUE(fixture.existsAsFile()) << fixture.getFullPathName();
    EXPECT_EQ(xml->toString(), fixture.loadFileAsString());

    // Eleven properties on the root, two on each of six points.
    EXPECT_EQ(tree.getNumProperties(), 11);
    // Eleven is the count of session-flagged rows on the root; each point adds its two.
    ASSERT_EQ(tree.getNumChildren(), 6);

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(tree.getChild(i).getType().toString(), "CustomPointNode");
        EXPECT_EQ(tree.getChild(i).getNumProperties(), 2);
    }

    // Read back into a node with other values, it restores them.
    auto other = MakeRoot();
    // Values moved off their defaults, so the read-back visibly restores them: MeterType RMS must
    // return to Peak, point 1's gain 4.0 to 0.0.
    other.Set(P::MeterType, "RMS");
    other.Set(P::LightMode, true);
    other.GetChild(1).Set(P::PointGain, 4.0);
    ASSERT_TRUE(other.Deserialize(tree, S::Attributes::SavedToSession));
    EXPECT_EQ(other.Get(P::MeterType).toString(), "Peak");
    EXPECT_FALSE(static_cast<bool>(other.Get(P::LightMode)));
    EXPECT_EQ(static_cast<double>(other.GetChild(1).Get(P::PointGain)), 0.0);
}

// A trim of -6 dB must not appear, since Trim is not preset-flagged; only point values are kept.
TEST_F(CorrectionNode, PresetFormHoldsOnlyThePoints)
{
    auto node = MakeRoot();
    node.Set(P::Trim, -6.0);
    node.GetChild(3).Set(P::PointGain, -2.5);
    const auto tree = node.Serialize(S::Attributes::SavedToPreset);

    EXPECT_EQ(tree.getType(), Common::VOR4CorrectionNode);
    EXPECT_EQ(tree.getNumProperties(), 0);
    ASSERT_EQ(tree.getNumChildren(), 6);
    EXPECT_EQ(static_cast<double>(tree.getChild(3)[P::PointGain]), -2.5);
    // Point 5 was not edited and keeps its default of 16000 Hz.
    EXPECT_EQ(static_cast<double>(tree.getChild(5)[P::PointFreq]), 16000.0);
}

TEST_F(CorrectionNode, SettingsHoldTheTwentyOneKeysByName)
{
    // A unique name under the temporary home keeps runs from sharing a file.
    const auto file =
        Orn::Test::TemporaryUserFolders::GetHome().getChildFile("settings-" + juce::Uuid().toString() + ".properties");
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    {
        juce::PropertiesFile settings(file, options);
        MakeRoot().SavePropertiesToSettings(&settings);
        ASSERT_TRUE(settings.saveIfNeeded());

        auto keys = settings.getAllProperties().getAllKeys();
        // Case-sensitive sort, so the expected list must be in the same order.
        keys.sort(false);
        // Exactly the twenty-one settings-flagged rows of the root table.
        const juce::StringArray expected{"CombinedLR",
                                         "CurveEnabledAfterL",
                                         "CurveEnabledAfterR",
                                         "CurveEnabledBeforeL",
                                         "CurveEnabledBeforeR",
                                         "CurveEnabledTarget",
                                         "GammaCorrection",
                                         "HighRange",
                                         "LightMode",
                                         "LowRange",
                                         "Measurement",
                                         "MeterPreOrPost",
                                         "MeterType",
                                         "PhaseType",
                                         "RTAEnabled",
                                         "ScaleRatioH",
                                         "ScaleRatioW",
                                         "SmoothingType",
                                         "Target",
                                         "Trim",
                                         "VirtualMonitoring"};
        EXPECT_EQ(keys, expected);
        // Enum settings are stored by their names, not their values: Med is stored as "Default",
        // off as "Off", Post as "POST".
        EXPECT_EQ(settings.getValue("SmoothingType"), "Default");
        EXPECT_EQ(settings.getValue("VirtualMonitoring"), "Off");
        EXPECT_EQ(settings.getValue("MeterPreOrPost"), "POST");
        EXPECT_EQ(settings.getValue("MeterType"), "PEAK");
        EXPECT_EQ(settings.getValue("PhaseType"), "Natural");
    }

    // Edited values go through the file into a fresh node.
    auto edited = MakeRoot();
    // Sixteen keys moved off their defaults; the Measurement text carries characters that XML must
    // escape, so the round trip covers escaping.
    const std::vector<std::pair<juce::Identifier, juce::var>> values = {
        {P::GammaCorrection, -0.5},
        {P::RTAEnabled, true},
        {P::CurveEnabledAfterR, false},
        {P::ScaleRatioW, 1.5},
        {P::LightMode, true},
        {P::Measurement, "Studio A <left>"},
        {P::Target, "Warm"},
        {P::VirtualMonitoring, "nf6"},
        {P::CombinedLR, true},
        {P::SmoothingType, "Max"},
        {P::LowRange, 63.5},
        {P::HighRange, 16000.0},
        {P::Trim, -3.5},
        {P::MeterPreOrPost, "Pre"},
        {P::MeterType, "LUFSAndDR"},
        {P::PhaseType, "Linear"},
    };

    for (const auto& [property, value] : values)
        edited.Set(property, value);

    {
        // The same file is rewritten; nf6 must be stored as "Nearfield 6" and LUFSAndDR as "LUFS".
        juce::PropertiesFile settings(file, options);
        edited.SavePropertiesToSettings(&settings);
        ASSERT_TRUE(settings.saveIfNeeded());
        EXPECT_EQ(settings.getValue("VirtualMonitoring"), "Nearfield 6");
        EXPECT_EQ(settings.getValue("MeterType"), "LUFS");
    }

    // A new PropertiesFile reads what the earlier one saved.
    juce::PropertiesFile reread(file, options);
    auto fresh = MakeRoot();
    fresh.LoadPropertiesFromSettings(&reread);

    // Bool settings come back as the texts "1" and "0" (no constraint turns them into bools),
    // which read as the same truth values.
    for (const auto& [property, value] : values)
        EXPECT_TRUE(fresh.Get(property) == edited.Get(property))
            << property.toString() << " read " << fresh.Get(property).toString();

    // Names that no longer exist load as the defaults.
    reread.setValue("VirtualMonitoring", "Retired Model");
    reread.setValue("SmoothingType", "Sharpest");
    reread.setValue("MeterType", "VU");
    // Loaded into the same node that holds nf6, Max and LUFSAndDR, so the defaults must replace
    // those, not leave them.
    fresh.LoadPropertiesFromSettings(&reread);
    EXPECT_EQ(fresh.Get(P::VirtualMonitoring).toString(), "off");
    EXPECT_EQ(fresh.Get(P::SmoothingType).toString(), "Med");
    EXPECT_EQ(fresh.Get(P::MeterType).toString(), "Peak");
    file.deleteFile();
}

//==============================================================================
TEST_F(CorrectionNode, NewNodeHasSixDefaultPoints)
{
    const auto node = MakeRoot();
    // Frequencies of the six points every new root starts with, all at 0 dB.
    const double expected[] = {41, 140, 501, 1600, 5100, 16000};
    ASSERT_EQ(node.GetNumChildren(), 6);

    for (int i = 0; i < 6; ++i)
    {
        const auto point = node.GetChild(i);
        // Each child must be a custom point, not merely any node.
        EXPECT_EQ(point.GetNode().getType(), CustomPointNode::GetTypeName());
        EXPECT_TRUE(point.Get(P::PointFreq).equalsWithSameType(expected[i])) << i;
        EXPECT_TRUE(point.Get(P::PointGain).equalsWithSameType(0.0)) << i;
    }

    // A second node registers nothing again.
    const auto second = MakeRoot();
    // The second root builds its own six points instead of sharing the first one's.
    EXPECT_EQ(second.GetNumChildren(), 6);
    const auto& types = S::NodeTypeDB::GetTypes();
    EXPECT_EQ(std::count(types.begin(), types.end(), Common::VOR4CorrectionNode), 1);
    EXPECT_EQ(std::count(types.begin(), types.end(), CustomPointNode::GetTypeName()), 1);
    EXPECT_EQ(VOR4CorrectionNode::GetTypeName().toString(), "VOR4CorrectionNode");
}

TEST_F(CorrectionNode, PresetResetPutsBackTheFirstSixPointsOnly)
{
    // Counts the root's own changes.
    struct Changes : S::Node::Listener
    {
        void PropertyChanged(S::Node&, juce::Identifier) override { ++properties; }
        void ChildAdded(S::Node&, int) override { ++children; }
        void ChildRemoved(S::Node&, S::Node&, int) override { ++children; }
        int properties = 0;
        int children = 0;
    };

    auto node = MakeRoot();
    node.Set(P::Trim, -4.0);
    node.Set(P::SmoothingType, "Max");
    // A seventh point beyond the defaults, which the reset must leave as it is.
    S::Node seventh(CustomPointNode::GetTypeName());
    seventh.Set(P::PointFreq, 7000.0);
    seventh.Set(P::PointGain, 3.0);
    node.AppendChild(seventh);

    // Points 0 to 5 moved off their defaults, e.g. point 2 to 300 Hz at -2 dB, so the reset is
    // visible.
    for (int i = 0; i < 6; ++i)
    {
        auto point = node.GetChild(i);
        point.Set(P::PointFreq, 100.0 * (i + 1));
        point.Set(P::PointGain, -1.0 - i * 0.5);
    }

    Changes changes;
    node.AddListener(&changes);
    // Only preset-flagged properties are reset, which is why Trim and SmoothingType keep their
    // values.
    node.SetPropertiesToDefault(true, S::Attributes::SavedToPreset);

    // Zero counts mean the reset adds and removes no child, and the points' own changes are not
    // counted on the root.
    EXPECT_EQ(changes.properties, 0);
    EXPECT_EQ(changes.children, 0);
    EXPECT_EQ(static_cast<double>(node.Get(P::Trim)), -4.0);
    EXPECT_EQ(node.Get(P::SmoothingType).toString(), "Max");
    ASSERT_EQ(node.GetNumChildren(), 7);
    const double expected[] = {41, 140, 501, 1600, 5100, 16000};

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(static_cast<double>(node.GetChild(i).Get(P::PointFreq)), expected[i]) << i;
        EXPECT_EQ(static_cast<double>(node.GetChild(i).Get(P::PointGain)), 0.0) << i;
    }

    EXPECT_EQ(static_cast<double>(node.GetChild(6).Get(P::PointFreq)), 7000.0);
    EXPECT_EQ(static_cast<double>(node.GetChild(6).Get(P::PointGain)), 3.0);

    // With fewer points nothing is created.
    node.GetNodeRef().removeChild(6, nullptr);
    node.GetNodeRef().removeChild(5, nullptr);
    node.GetNodeRef().removeChild(4, nullptr);
    // The reset restores existing points only; it does not recreate the removed ones.
    node.SetPropertiesToDefault(true, S::Attributes::SavedToPreset);
    EXPECT_EQ(node.GetNumChildren(), 4);
}
} // namespace
