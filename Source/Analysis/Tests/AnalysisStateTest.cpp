// The analysis state: the tree of layers and measuring points, the root's property table with
// its defaults, constraints and persistence, the error texts, and resetting a layer.
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/Layer.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/State/SingleSweepData.h"
#include "Analysis/State/VOR4AnalysisNode.h"
#include "Common/MicResponse.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/SpeakerData.h"
#include "Common/State/NodeTypeDB.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace
{
using namespace Orn::Products::VOR4::Analysis::State;
namespace Attributes = Orn::Products::VOR4::Common::State::Attributes;
using Orn::Products::VOR4::Common::State::Node;
using Orn::Products::VOR4::Common::State::NodeTypeDB;
namespace Categories = Orn::Products::VOR4::Common::State::PropertyCategories;

// Registers the analysis node types before building the root so its type name resolves;
// RegistrationOrderAndRepeats shows a repeated registration leaves the type list unchanged, so
// each test can call this freely.
Node NewRoot()
{
    RegisterAnalysisNodeTypes();
    return Node(VOR4AnalysisNode::GetTypeName());
}

// Linear search of the registry's ordered type list; returns -1 when the type is absent, which is
// why the order test asserts the root index is non-negative before comparing indices.
int IndexOfType(const juce::Identifier& type)
{
    const auto& types = NodeTypeDB::GetTypes();
    const auto found = std::find(types.begin(), types.end(), type);
    return found == types.end() ? -1 : static_cast<int>(found - types.begin());
}

// A fresh root must come with its whole tree already built: three layers, each holding seven
// measuring points with no captures.
TEST(AnalysisState, NewRootHasThreeLayersOfSevenPoints)
{
    const Node root = NewRoot();
    // Asserted rather than expected, so the GetChild calls below never index past the end.
    ASSERT_EQ(root.GetNumChildren(), 3);
    for (int l = 0; l < 3; ++l)
    {
        const Node layer = root.GetChild(l);
        EXPECT_EQ(layer.GetNode().getType(), Layer::GetTypeName());
        // Layers carry no properties of their own; all their state lives in their points.
        EXPECT_EQ(layer.GetNode().getNumProperties(), 0);
        ASSERT_EQ(layer.GetNumChildren(), 7);
        for (int p = 0; p < 7; ++p)
        {
            const Node point = layer.GetChild(p);
            EXPECT_EQ(point.GetNode().getType(), MeasureStep::GetTypeName());
            // Only the first point of each layer starts Ready; for example layer 2, point 0 is
            // Ready while layer 2, point 3 is Disabled. The streamed "l/p" names the failing
            // point.
            EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(),
                      p == 0 ? MeasureStepState::Ready : MeasureStepState::Disabled)
                << l << "/" << p;
            EXPECT_EQ(point.GetNumChildren(), 0);
            EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), 0);
            EXPECT_EQ(static_cast<double>(point.Get(Properties::AnalysisProgress)), 0.0);
        }
    }
}

// The four analysis types must appear in the registry in this order, and registering them again
// must change nothing.
TEST(AnalysisState, RegistrationOrderAndRepeats)
{
    NewRoot();
    const int root = IndexOfType(VOR4AnalysisNode::GetTypeName());
    const int step = IndexOfType(MeasureStep::GetTypeName());
    const int sweep = IndexOfType(SingleSweepData::GetTypeName());
    const int layer = IndexOfType(Layer::GetTypeName());
    // Root must be present; the chained comparisons then also prove the other three are present,
    // since each must exceed a non-negative index.
    ASSERT_GE(root, 0);
    EXPECT_LT(root, step);
    EXPECT_LT(step, sweep);
    EXPECT_LT(sweep, layer);

    // Snapshots the type list and MeasureStep's descriptor pointer before the repeats, so the
    // comparisons below detect both added entries and a replaced descriptor.
    const auto types = NodeTypeDB::GetTypes();
    const auto* descriptor = NodeTypeDB::GetDescriptor(MeasureStep::GetTypeName());
    // Three kinds of repeat: one type alone, the whole set, and building another root.
    NodeTypeDB::RegisterType<MeasureStep>();
    RegisterAnalysisNodeTypes();
    NewRoot();
    EXPECT_EQ(NodeTypeDB::GetTypes(), types);
    EXPECT_EQ(NodeTypeDB::GetDescriptor(MeasureStep::GetTypeName()), descriptor);
    // MeasureStep has five properties and no init function, so resetting a point only drops its
    // children (see the last test); SingleSweepData has two.
    EXPECT_EQ(descriptor->mProperties.size(), 5u);
    EXPECT_FALSE(descriptor->mInitFunc);
    EXPECT_EQ(NodeTypeDB::GetDescriptor(SingleSweepData::GetTypeName())->mProperties.size(), 2u);
}

// Checks each of the root's 34 properties against three name sets that decide where it is saved
// and which category it belongs to.
TEST(AnalysisState, PropertyTableCategoriesAndPersistence)
{
    NewRoot();
    const auto* descriptor = NodeTypeDB::GetDescriptor(VOR4AnalysisNode::GetTypeName());
    ASSERT_NE(descriptor, nullptr);
    ASSERT_EQ(descriptor->mProperties.size(), 34u);

    // Exactly these eleven names are saved to the settings file; the persistence test below stores
    // the same eleven keys.
    const std::set<juce::String> settings{"SelectedMicType", "OutputDevice",      "InputDevice", "OutputLeft",
                                          "OutputRight",     "MicChannel",        "SampleRate",  "BufferSize",
                                          "ListeningArea",   "CorrectionSpeaker", "IRCalcMode"};
    const std::set<juce::String> user{"SelectedMicType", "CustomMicResponse", "CustomMicResponseName", "ListeningArea",
                                      "RecordedNoise",   "CorrectionName",    "CorrectionSpeaker"};
    const std::set<juce::String> audioEngine{"OutputDevice", "InputDevice", "OutputLeft", "OutputRight",
                                             "MicChannel",   "SampleRate",  "BufferSize"};

    // Each property's flags and category follow only from its name's membership in the sets above.
    for (const auto& [name, property] : descriptor->mProperties)
    {
        const auto text = name.toString();
        const auto& a = property.mAttributes;
        // Nothing is saved to a preset, and IRCalcMode is the only property saved to the session.
        EXPECT_FALSE(static_cast<bool>(a[Attributes::SavedToPreset])) << text;
        EXPECT_EQ(static_cast<bool>(a[Attributes::SavedToSession]), text == "IRCalcMode") << text;
        EXPECT_EQ(static_cast<bool>(a[Attributes::SavedToSettings]), settings.count(text) == 1) << text;

        // Category by membership: User if in the user set, else AudioEngine, else Trimming for
        // IRCalcMode, else Internal; for example SelectedMicType is User, OutputDevice is
        // AudioEngine, ViewedStepId is Internal.
        juce::String category = Categories::Internal.toString();
        if (user.count(text) == 1)
            category = Categories::User.toString();
        else if (audioEngine.count(text) == 1)
            category = Categories::AudioEngine.toString();
        else if (text == "IRCalcMode")
            category = Categories::Trimming.toString();
        EXPECT_EQ(a[Attributes::Category].toString(), category) << text;
    }

    // Display names only where there is one per value.
    EXPECT_EQ(descriptor->mProperties.at(Properties::SampleRate).mToStringFunc(44100.0), "44100 Hz");
    // Free-form properties have no to-string function, while SampleRate formats 44100.0 as "44100
    // Hz".
    EXPECT_FALSE(descriptor->mProperties.at(Properties::ListeningArea).mToStringFunc);
    EXPECT_FALSE(descriptor->mProperties.at(Properties::ViewedStepId).mToStringFunc);
    // The correction speaker may take exactly one allowed value per known speaker.
    EXPECT_EQ(descriptor->mProperties.at(Properties::CorrectionSpeaker).mAttributes[Attributes::AllowedValues].size(),
              static_cast<int>(Orn::Products::VOR4::Common::GetSpeakers().size()));
}

// Checks each default on a fresh root, then feeds out-of-range or unknown values and checks what
// the node keeps.
TEST(AnalysisState, DefaultsAndConstraints)
{
    Node root = NewRoot();
    // Layer 1, point 3 is a Disabled point, used for the point-level constraints.
    const Node point = root.GetChild(1).GetChild(3);

    // One expected default: the property's identifier and the value a fresh root must report for
    // it.
    struct Default
    {
        const juce::Identifier* property;
        juce::var value;
    };
    const Default defaults[] = {
        {&Properties::ViewedStepId, "Intro"},
        {&Properties::SelectedMicType, "MEMS"},
        {&Properties::ListeningArea, "Studio1Chair"},
        {&Properties::SampleRate, 48000.0},
        {&Properties::BufferSize, 512},
        {&Properties::OutputLeft, 0},
        {&Properties::OutputRight, 1},
        {&Properties::MicChannel, 0},
        {&Properties::ShowAlertCorrection, true},
        {&Properties::IRCalcMode, 0},
        {&Properties::AnalysisResultLastOkStepInd, -1},
        {&Properties::AnalysisResultState, "Ready"},
        {&Properties::SelectedMeasureStepIndex, 0},
        {&Properties::CurrentLayerIndex, 0},
        {&Properties::DisplayZoom, 1.0},
        {&Properties::CorrectionName, ""},
        {&Properties::CorrectionSpeaker, Orn::Products::VOR4::Common::GetDefaultSpeaker()},
        {&Properties::EasyMode, false},
    };
    // The streamed property name identifies which default differs.
    for (const auto& d : defaults)
        EXPECT_EQ(root.Get(*d.property), d.value) << d.property->toString();
    // These two defaults hold objects rather than plain values; the casts check the object's type,
    // not its contents.
    EXPECT_NE(
        dynamic_cast<Orn::Products::VOR4::Common::MicResponse*>(root.Get(Properties::CustomMicResponse).getObject()),
        nullptr);
    EXPECT_NE(dynamic_cast<Orn::Products::VOR4::Common::RefCountedAudioBuffer*>(
                  root.Get(Properties::RecordedNoise).getObject()),
              nullptr);

    // One constraint row: the node to set on, the property, the value written and the value that
    // must be read back.
    struct Constraint
    {
        const char* name;
        Node node;
        const juce::Identifier* property;
        juce::var set, expected;
    };
    // Rows run in order on one root, so state carries over: after 44100 is accepted, 96000 reads
    // back 48000, not the previous 44100. Numbers are clamped to ranges (buffer 64..4096, layer up
    // to 2, point -1..20, zoom up to 10, progress 0..1). Names lose characters outside letters,
    // digits, space, underscore and hyphen before being cut to 25: the 30-character name with six
    // dropped keeps all 24 remaining, whereas cutting first would leave 19.
    const Constraint constraints[] = {
        {"unknown step", root, &Properties::ViewedStepId, "Nowhere", "Intro"},
        {"known step", root, &Properties::ViewedStepId, "Save", "Save"},
        {"44.1 kHz", root, &Properties::SampleRate, 44100.0, 44100.0},
        {"96 kHz after 44.1 kHz", root, &Properties::SampleRate, 96000.0, 48000.0},
        {"buffer above", root, &Properties::BufferSize, 8192, 4096},
        {"buffer below", root, &Properties::BufferSize, 32, 64},
        {"layer above", root, &Properties::CurrentLayerIndex, 3, 2},
        {"point below", root, &Properties::SelectedMeasureStepIndex, -5, -1},
        {"point above", root, &Properties::SelectedMeasureStepIndex, 21, 20},
        {"channel below", root, &Properties::MicChannel, -7, -1},
        {"zoom above", root, &Properties::DisplayZoom, 11.0, 10.0},
        {"offset below", root, &Properties::DisplayOffsetX, -1.0, -0.5},
        {"unknown microphone", root, &Properties::SelectedMicType, "Dynamic", "MEMS"},
        {"generic microphone", root, &Properties::SelectedMicType, "Generic", "Generic"},
        {"unknown area", root, &Properties::ListeningArea, "Garage", "Studio1Chair"},
        {"unknown mode", root, &Properties::IRCalcMode, 3, 0},
        {"unknown capture state", root, &Properties::AnalysisResultState, "Foo", "Ready"},
        {"name with # ( ) .", root, &Properties::CorrectionName, "My#Room (2).final", "MyRoom 2final"},
        {"30 allowed characters", root, &Properties::CorrectionName, "abcdefghij_-ABCDEFGHIJ 0123456",
         "abcdefghij_-ABCDEFGHIJ 01"},
        {"30 characters, 6 not allowed", root, &Properties::CorrectionName, "abc.def#ghi(jkl)mno!pqr,stuvwx",
         "abcdefghijklmnopqrstuvwx"},
        {"unknown point state", point, &Properties::MeasureStepState, "Foo", "Disabled"},
        {"point progress above", point, &Properties::AnalysisProgress, 1.5, 1.0},
        {"point progress below", point, &Properties::AnalysisProgress, -0.5, 0.0},
    };
    for (auto c : constraints)
    {
        c.node.Set(*c.property, c.set);
        EXPECT_EQ(c.node.Get(*c.property), c.expected) << c.name;
    }
}

// Round-trips settings through real files in a temporary folder, then checks the session tree
// carries only IRCalcMode.
TEST(AnalysisState, ElevenPropertiesReachTheSettingsAndOnlyIRCalcModeTheSession)
{
    // A random folder name keeps concurrent or repeated runs from reading each other's files.
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getChildFile("analysis-state-" + juce::Uuid().toString());
    ASSERT_TRUE(folder.createDirectory());
    const juce::PropertiesFile::Options options;

    // The defaults as stored: enumerations with names by name.
    {
        Node root = NewRoot();
        juce::PropertiesFile file(folder.getChildFile("defaults.settings"), options);
        // A fresh root stores exactly the eleven settings keys, even those left at their defaults.
        root.SavePropertiesToSettings(&file);
        const auto keys = file.getAllProperties().getAllKeys();
        std::set<juce::String> stored(keys.begin(), keys.end());
        EXPECT_EQ(stored, (std::set<juce::String>{"SelectedMicType", "OutputDevice", "InputDevice", "OutputLeft",
                                                  "OutputRight", "MicChannel", "SampleRate", "BufferSize",
                                                  "ListeningArea", "CorrectionSpeaker", "IRCalcMode"}));
        // Values with display names are stored by name: 48000.0 as "48000 Hz", IRCalcMode 0 as
        // "Default".
        EXPECT_EQ(file.getValue("SampleRate"), "48000 Hz");
        EXPECT_EQ(file.getValue("IRCalcMode"), "Default");
        EXPECT_EQ(file.getValue("SelectedMicType"), "MEMS");
    }

    // Changed values come back; everything else stays at its default.
    const auto speakers = Orn::Products::VOR4::Common::GetSpeakerUUIDs();
    {
        // Changes every settings property plus three that are not settings; the device name with a
        // comma and quotes must survive the file's text format unchanged.
        Node root = NewRoot();
        root.Set(Properties::SelectedMicType, "Generic");
        root.Set(Properties::OutputDevice, "Out, \"2\"");
        root.Set(Properties::InputDevice, "In");
        root.Set(Properties::OutputLeft, 4);
        root.Set(Properties::OutputRight, -1);
        root.Set(Properties::MicChannel, 8192);
        root.Set(Properties::SampleRate, 44100.0);
        root.Set(Properties::BufferSize, 1024);
        root.Set(Properties::ListeningArea, "MovieTheater");
        root.Set(Properties::CorrectionSpeaker, speakers.back());
        root.Set(Properties::IRCalcMode, 2);
        root.Set(Properties::CorrectionName, "Lost");
        root.Set(Properties::ViewedStepId, "Save");
        root.Set(Properties::CurrentLayerIndex, 2);
        juce::PropertiesFile file(folder.getChildFile("changed.settings"), options);
        root.SavePropertiesToSettings(&file);
        // Written to disk so the next block, with a new file object on the same path, reads it
        // back.
        ASSERT_TRUE(file.save());
        EXPECT_EQ(file.getValue("SampleRate"), "44100 Hz");
        EXPECT_EQ(file.getValue("IRCalcMode"), "Mode2");
    }
    {
        Node root = NewRoot();
        juce::PropertiesFile file(folder.getChildFile("changed.settings"), options);
        // Loading into a fresh root must restore the eleven settings values and leave the other
        // three at their defaults.
        root.LoadPropertiesFromSettings(&file);
        EXPECT_EQ(root.Get(Properties::SelectedMicType), juce::var("Generic"));
        EXPECT_EQ(root.Get(Properties::OutputDevice), juce::var("Out, \"2\""));
        EXPECT_EQ(root.Get(Properties::InputDevice), juce::var("In"));
        EXPECT_EQ(root.Get(Properties::OutputLeft), juce::var(4));
        EXPECT_EQ(root.Get(Properties::OutputRight), juce::var(-1));
        EXPECT_EQ(root.Get(Properties::MicChannel), juce::var(8192));
        EXPECT_EQ(root.Get(Properties::SampleRate), juce::var(44100.0));
        // "44100 Hz" read back as text must become a double again, not an integer or a string.
        EXPECT_TRUE(root.Get(Properties::SampleRate).isDouble());
        EXPECT_EQ(root.Get(Properties::BufferSize), juce::var(1024));
        EXPECT_EQ(root.Get(Properties::ListeningArea), juce::var("MovieTheater"));
        EXPECT_EQ(root.Get(Properties::CorrectionSpeaker), speakers.back());
        EXPECT_EQ(root.Get(Properties::IRCalcMode), juce::var(2));
        EXPECT_EQ(root.Get(Properties::CorrectionName), juce::var(""));
        EXPECT_EQ(root.Get(Properties::ViewedStepId), juce::var("Intro"));
        EXPECT_EQ(root.Get(Properties::CurrentLayerIndex), juce::var(0));
    }

    // The session tree: IRCalcMode only, on the root; the children carry nothing.
    Node root = NewRoot();
    root.Set(Properties::IRCalcMode, 1);
    root.Set(Properties::CorrectionName, "Room");
    // Serializes only properties flagged SavedToSession, while keeping the full tree shape.
    const auto session = root.Serialize(Attributes::SavedToSession);
    ASSERT_EQ(session.getNumProperties(), 1);
    EXPECT_EQ(session.getPropertyName(0), Properties::IRCalcMode);
    // Stored by name: IRCalcMode 1 becomes "Mode1", as 2 became "Mode2" in the settings file.
    EXPECT_EQ(session[Properties::IRCalcMode], juce::var("Mode1"));
    // All three layers and their points appear in the session tree, but with no properties.
    ASSERT_EQ(session.getNumChildren(), 3);
    for (int l = 0; l < 3; ++l)
    {
        EXPECT_EQ(session.getChild(l).getNumProperties(), 0);
        for (int p = 0; p < session.getChild(l).getNumChildren(); ++p)
            EXPECT_EQ(session.getChild(l).getChild(p).getNumProperties(), 0);
    }
    // Deserializing must accept the tree and map "Mode1" back to the value 1.
    EXPECT_TRUE(root.Deserialize(session, Attributes::SavedToSession));
    EXPECT_EQ(root.Get(Properties::IRCalcMode), juce::var(1));

    folder.deleteRecursively();
}

// Maps error-flag bit patterns to the user-facing lines that MeasureStep::GetErrorMessages
// returns.
TEST(AnalysisState, ErrorMessages)
{
    const juce::String unknown = "An unknown error occurred, please contact technical support.";
    const juce::StringArray interface {
        "It looks like the audio interface is controlled by another running application.",
            "Please close all applications using the selected audio interface except VOR 4 Analysis."
    };
    const juce::StringArray overload{"It looks like the microphone input is overloaded, please go back to \"Mic "
                                     "Setup\" and check your mic preamp levels.",
                                     "Also make sure no sudden noises occur during the capture of the analysis."};
    const juce::StringArray weak{"It looks like the microphone signal is too weak,",
                                 "please go back to \"Mic Setup\" and check your mic preamp levels."};
    const juce::String delay = "Too much delay is detected on the captured signal.";
    const juce::StringArray noise{
        "Too much background noise is detected during the capture of the analysis point.",
        "Please reduce the noise level in the room by closing windows and doors and switching ",
        "noisy equipment such as air conditioners or heaters.",
        "If this is not possible, try increasing the system playback level to improve the signal to noise ratio."};

    // Concatenates several messages' lines in the order given, matching the fixed order the
    // function emits them in.
    const auto join = [](std::initializer_list<juce::StringArray> parts) {
        juce::StringArray all;
        for (const auto& part : parts)
            all.addArray(part);
        return all;
    };

    struct Case
    {
        int flags;
        juce::StringArray lines;
    };
    // Several bits can select one message, and it appears once: 0x01, 0x02 and 0x03 all give the
    // interface text, 0x30 gives the weak text once. 0x50 adds the unknown text before weak. 0x800
    // gives nothing, and -1 gives the same as 0x7FF.
    const Case cases[] = {
        {0, {}},
        {0x800, {}},
        {0x01, interface},
        {0x02, interface},
        {0x03, interface},
        {0x80, overload},
        {0x04, overload},
        {0x30, weak},
        {0x10, weak},
        {0x50, join({juce::StringArray(unknown), weak})},
        {0x100, juce::StringArray(delay)},
        {0x400, noise},
        {0x7FF, join({juce::StringArray(unknown), interface, overload, weak, juce::StringArray(delay), noise})},
        {-1, join({juce::StringArray(unknown), interface, overload, weak, juce::StringArray(delay), noise})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureStep::GetErrorMessages(c.flags), c.lines) << std::hex << c.flags;
    // With every known bit set there are 12 lines: 1 + 2 + 2 + 2 + 1 + 4.
    EXPECT_EQ(MeasureStep::GetErrorMessages(0x7FF).size(), 12);
    // This line keeps its trailing space; it is expected verbatim, not trimmed.
    EXPECT_TRUE(noise[1].endsWith("switching "));
}

// Fills a layer with captures and changed states, then checks ResetChildren rebuilds it as on a
// fresh root.
TEST(AnalysisState, ResettingALayerGivesFreshPoints)
{
    Node root = NewRoot();
    Node layer = root.GetChild(0);

    // A layer in use: captures on two points, states and progress changed.
    for (int p : {0, 2})
    {
        // Points 0 and 2 each get four sweep nodes, each holding a one-channel, 100-sample buffer.
        Node point = layer.GetChild(p);
        for (int s = 0; s < 4; ++s)
        {
            Node sweep(SingleSweepData::GetTypeName());
            auto* buffer = new Orn::Products::VOR4::Common::RefCountedAudioBuffer();
            buffer->buffer.setSize(1, 100);
            sweep.Set(Properties::DataL, juce::var(buffer));
            point.AppendChild(sweep);
        }
        point.Set(Properties::MeasureStepState, MeasureStepState::Ok);
        point.Set(Properties::MeasureStepErrorFlags, 0x10);
        point.Set(Properties::AnalysisProgress, 1.0);
    }
    // An eighth point, so the reset must also bring the count back to seven.
    layer.AppendChild(Node(MeasureStep::GetTypeName()));

    // After the reset every point is fresh: no sweeps, flags 0, progress 0, only the first Ready.
    layer.ResetChildren();
    ASSERT_EQ(layer.GetNumChildren(), 7);
    for (int p = 0; p < 7; ++p)
    {
        const Node point = layer.GetChild(p);
        EXPECT_EQ(point.GetNumChildren(), 0) << p;
        EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(),
                  p == 0 ? MeasureStepState::Ready : MeasureStepState::Disabled);
        EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), 0);
        EXPECT_EQ(static_cast<double>(point.Get(Properties::AnalysisProgress)), 0.0);
    }
    // The other layers are untouched.
    EXPECT_EQ(root.GetChild(1).GetNumChildren(), 7);

    // A point has no init function: resetting it drops its captures.
    Node point = layer.GetChild(4);
    // With no init function for points, the reset leaves zero children instead of rebuilding any.
    point.AppendChild(Node(SingleSweepData::GetTypeName()));
    point.ResetChildren();
    EXPECT_EQ(point.GetNumChildren(), 0);
}

} // namespace
