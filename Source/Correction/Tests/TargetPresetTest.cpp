// Target presets: the list, the combo boxes that choose one, applying built-in and custom
// presets to the points (and what happens with files that are missing or wrong), the preset
// file the save action writes, and the context's measurement box.
#include "ProcessorTestSupport.h"

#include "Common/Locations.h"
#include "Common/MeasurementList.h"
#include "Common/State/StateVocabulary.h"
#include "Correction/TargetPresets.h"

#include "DebugLogCapture.h"
#include "MessageLoop.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;
namespace Attributes = Common::State::Attributes;

// Fixtures and the golden preset file live in the "Presets" subfolder of the golden directory that
// the build passes in as ORN_CORRECTION_GOLDEN_DIR.
const juce::File kFixtures = juce::File(ORN_CORRECTION_GOLDEN_DIR).getChildFile("Presets");

// Six frequencies and gains, listed in the same order as the point children of the root node.
struct Points
{
    std::array<double, 6> frequencies;
    std::array<double, 6> gains;
};

// The points that "Default" gives, and also what any missing or unusable custom file gives.
const Points kDefaultPoints{{120, 250, 440, 765, 1330, 2540}, {1.4, 0, 0, 0, 0, -1}};
// The points of "Flat", all at 0 dB. Tests load these first so that a later fall-back to the
// default points shows up.
const Points kFlatPoints{{41, 140, 501, 1600, 5100, 16000}, {0, 0, 0, 0, 0, 0}};
// Valid.vor4t
const Points kValidFile{{60, 180.5, 700, 2000, 6000, 18000}, {2, -1, 0.5, -2, 1.5, -3}};

// Each test gets a new processor that starts with no settings file and an empty preset folder, and
// the debug log is captured while it runs.
class TargetPresets : public ::testing::Test
{
protected:
    // The stored state is removed and the log capture is created before the processor is built, so
    // the processor finds nothing stored and everything it logs is captured.
    void SetUp() override
    {
        SettingsFile().deleteFile();
        EmptyPresetFolder();
        // The log file name contains a fresh Uuid, so each test writes to a separate capture file
        // under the temporary home folder.
        mLog.emplace(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("log-" + juce::Uuid().toString() + ".txt"));
        mProcessor = std::make_unique<AudioProcessor>();
    }

    // Teardown runs in reverse order. The box goes before the processor whose context it may be
    // bound to, and the processor goes before the log capture. The files are deleted last so the
    // next test starts empty.
    void TearDown() override
    {
        mBox.reset();
        mProcessor.reset();
        mLog.reset();
        EmptyPresetFolder();
        SettingsFile().deleteFile();
    }

    // Each top-level entry is deleted recursively, which also removes any subfolders.
    static void EmptyPresetFolder()
    {
        for (const auto& entry : juce::RangedDirectoryIterator(Common::Locations::GetCorrectionPresetsFolder(), false))
            entry.getFile().deleteRecursively();
    }

    // The correction root node; its children are the target points that the presets set.
    Common::State::Node& Root() { return mProcessor->GetAppContext().rootNode; }

    // The preset file of custom slot n, copied from a fixture.
    static void InstallFixture(const juce::String& fixture, int slot)
    {
        // A failed ASSERT here returns only from this helper. The test goes on and then fails on
        // the points it expects.
        const auto source = kFixtures.getChildFile(fixture);
        ASSERT_TRUE(source.existsAsFile()) << source.getFullPathName();
        // Slot n is the file "Custom<n>.vor4t", with no space, while the preset's name is "Custom
        // n".
        ASSERT_TRUE(source.copyFileTo(
            Common::Locations::GetCorrectionPresetsFolder().getChildFile("Custom" + juce::String(slot) + ".vor4t")));
    }

    // Frequencies are compared within 1e-3 and gains within 1e-5. The size check comes first so
    // the loop never reads a missing child.
    void ExpectPoints(const Points& expected)
    {
        ASSERT_EQ(Root().GetNumChildren(), 6);
        for (int i = 0; i < 6; ++i)
        {
            const auto point = Root().GetChild(i);
            EXPECT_NEAR(static_cast<double>(point.Get(P::PointFreq)), expected.frequencies[(size_t)i], 1e-3) << i;
            EXPECT_NEAR(static_cast<double>(point.Get(P::PointGain)), expected.gains[(size_t)i], 1e-5) << i;
        }
    }

    // Runs the message loop until every message posted so far has been delivered.
    static void Settle()
    {
        // The flag is shared, so the posted lambda still owns it if the wait times out and this
        // function returns. Async messages are delivered in order, so once this one runs, every
        // earlier one has run too.
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([delivered] { *delivered = true; });
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([delivered] { return delivered->load(); }, 5000));
    }

    // Tests call this before an action to drop earlier lines, so that a later call returns only
    // what that action logged.
    juce::StringArray TakeLog() { return mLog->Take(); }

    // Held in an optional so SetUp can create it with a path for this test and TearDown can
    // destroy it at a chosen point.
    std::optional<Orn::Test::DebugLogCapture> mLog;
    std::unique_ptr<AudioProcessor> mProcessor;
    std::unique_ptr<juce::ComboBox> mBox = std::make_unique<juce::ComboBox>();
};

// 17 entries: 9 built-in presets followed by 8 custom slots.
TEST_F(TargetPresets, TheListHoldsTheBuiltInPresetsThenEightCustomSlots)
{
    const auto presets = Correction::GetAllTargetPresets();
    ASSERT_EQ(presets.size(), 17u);

    const char* builtIn[] = {"Default",
                             "Flat",
                             "Standard Control Room",
                             "Lively Room",
                             "Lively Room 2",
                             "Control Room Contour",
                             "Dolby Atmos Target",
                             "Warm Tilt",
                             "Bright Tilt"};
    for (size_t i = 0; i < 9; ++i)
    {
        EXPECT_EQ(presets[i].name, builtIn[i]);
        // Built-in presets carry a default-constructed file.
        EXPECT_EQ(presets[i].file, juce::File()) << builtIn[i];
    }

    // Listed whether the files exist or not (none does here).
    const auto folder = Common::Locations::GetCorrectionPresetsFolder();
    for (int n = 1; n <= 8; ++n)
    {
        // Custom n sits at index 8 + n, so "Custom 1" is at index 9.
        const auto& custom = presets[static_cast<size_t>(8 + n)];
        EXPECT_EQ(custom.name, "Custom " + juce::String(n));
        EXPECT_EQ(custom.file, folder.getChildFile("Custom" + juce::String(n) + ".vor4t"));
        EXPECT_FALSE(custom.file.exists());
    }
    EXPECT_EQ(presets[9].file.getFileName(), "Custom1.vor4t");
}

TEST_F(TargetPresets, TheComboBoxSelectsTheStoredPresetAndWritesTheChosenOne)
{
    auto& context = mProcessor->GetAppContext();
    Root().Set(P::Target, "Lively Room 2");
    // Target is set before setup, so the box starts with that preset selected.
    Correction::SetupTargetComboBox(context, mBox.get());

    ASSERT_EQ(mBox->getNumItems(), 17);
    EXPECT_EQ(mBox->getItemText(0), "Default");
    // Item ids are index + 1, so "Custom 1" at index 9 has id 10.
    EXPECT_EQ(mBox->getItemId(9), 10);
    EXPECT_EQ(mBox->getItemText(9), "Custom 1");
    // "Lively Room 2" is the fifth built-in preset, so its id is 5.
    EXPECT_EQ(mBox->getSelectedId(), 5);
    // Whatever the box posts during setup leaves Target as it was.
    Settle();
    EXPECT_EQ(Root().Get(P::Target).toString(), "Lively Room 2");

    // The user picks the third custom slot (its file is missing: "Default" points).
    Root().Set(P::Target, "Flat");
    // Id 12 is index 11, which is "Custom 3". A synchronous notification writes Target at once,
    // replacing the "Flat" that was set just before.
    mBox->setSelectedId(12, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::Target).toString(), "Custom 3");
    ExpectPoints(kDefaultPoints);

    // Set up again while Target names nothing: "Default" is selected and, once the box has
    // told its handler, written and applied.
    Root().Set(P::Target, "");
    // Flat points go in first so that applying "Default" later visibly changes them.
    mProcessor->LoadTargetPreset("Flat");
    Correction::SetupTargetComboBox(context, mBox.get());
    // The selection changes at once, but Target is written only when the posted notification is
    // delivered.
    EXPECT_EQ(mBox->getSelectedId(), 1);
    EXPECT_EQ(Root().Get(P::Target).toString(), "");
    Settle();
    EXPECT_EQ(Root().Get(P::Target).toString(), "Default");
    ExpectPoints(kDefaultPoints);

    // A change without a selection writes nothing.
    mBox->setSelectedId(0, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::Target).toString(), "Default");
}

TEST_F(TargetPresets, BuiltInPresetsSetTheSixPointsInChildOrderAndLeaveTargetAlone)
{
    Root().Set(P::Target, "Warm Tilt");
    // Loading by name sets the points but does not write Target.
    mProcessor->LoadTargetPreset("Flat");
    ExpectPoints(kFlatPoints);
    EXPECT_EQ(Root().Get(P::Target).toString(), "Warm Tilt");

    mProcessor->LoadTargetPreset("Default");
    ExpectPoints(kDefaultPoints);

    // No such preset: nothing changes.
    for (const char* name : {"", "default", "Custom 9", "Custom1"})
    {
        mProcessor->LoadTargetPreset(name);
        ExpectPoints(kDefaultPoints);
    }

    // Choosing through Target applies it.
    Root().Set(P::Target, "Flat");
    // Writing Target applies the named preset with no explicit load.
    ExpectPoints(kFlatPoints);
}

TEST_F(TargetPresets, ABuiltInPresetOnFivePointsResetsThem)
{
    // Leaves five points. The null argument means the removal has no undo manager.
    Root().GetNodeRef().removeChild(5, nullptr);
    Root().GetChild(0).Set(P::PointGain, 3.0);
    Root().GetChild(4).Set(P::PointFreq, 9000.0);

    // With five points, "Warm Tilt" does not apply its own values. The existing points get Flat's
    // first five frequencies and 0 dB, and no sixth point is added.
    mProcessor->LoadTargetPreset("Warm Tilt");
    ASSERT_EQ(Root().GetNumChildren(), 5);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(static_cast<double>(Root().GetChild(i).Get(P::PointFreq)), kFlatPoints.frequencies[(size_t)i]);
        EXPECT_EQ(static_cast<double>(Root().GetChild(i).Get(P::PointGain)), 0.0);
    }
}

// The test waits for the neutral measurement's filter to finish, then ticks five more times, so
// any earlier calculation request is already in the log before it is cleared.
TEST_F(TargetPresets, AValidCustomFileReplacesThePointsAndRequestsOneCalculation)
{
    // The neutral measurement's filter first, so that the count below is the preset's alone.
    ASSERT_TRUE(TickUntil(*mProcessor, [&] {
        return Root().Get(P::FilterIR).getObject() != nullptr && !static_cast<bool>(Root().Get(P::IsCalculatingFilter));
    }));
    for (int i = 0; i < 5; ++i)
        Tick(*mProcessor);

    InstallFixture("Valid.vor4t", 5);
    // Kept so the test can confirm that the points were replaced by new nodes rather than
    // rewritten.
    const auto firstPoint = Root().GetChild(0).GetNode();
    TakeLog();

    Root().Set(P::Target, "Custom 5");
    ExpectPoints(kValidFile);
    EXPECT_NE(Root().GetChild(0).GetNode(), firstPoint); // new point nodes
    EXPECT_EQ(Root().Get(P::Target).toString(), "Custom 5");

    // Replacing all six points still gives exactly one calculation request within ten ticks.
    for (int i = 0; i < 10; ++i)
        Tick(*mProcessor);
    EXPECT_EQ(Count(TakeLog(), "ENGINE: RequestCalculation"), 1);
}

TEST_F(TargetPresets, AMissingCustomFileGivesTheDefaultPointsAndKeepsTarget)
{
    // Flat first, so the fall-back to default points shows. Target keeps "Custom 4" even though
    // its file is missing.
    mProcessor->LoadTargetPreset("Flat");
    Root().Set(P::Target, "Custom 4");
    ExpectPoints(kDefaultPoints);
    EXPECT_EQ(Root().Get(P::Target).toString(), "Custom 4");
}

TEST_F(TargetPresets, AMissingGainIsZeroWithOneWarningAndAGainOutOfRangeIsClamped)
{
    InstallFixture("GainMissing.vor4t", 1);
    InstallFixture("Gain9.vor4t", 2);

    TakeLog();
    mProcessor->LoadTargetPreset("Custom 1");
    // Both fixtures are expected to match Valid.vor4t except for the second point's gain.
    auto expected = kValidFile;
    expected.gains[1] = 0.0;
    ExpectPoints(expected);
    // The missing gain becomes 0 dB and is reported exactly once.
    EXPECT_EQ(Count(TakeLog(), "WARNING: STATE: Deserialized(SavedToPreset) node has missing property 'PointGain'!"),
              1);

    mProcessor->LoadTargetPreset("Custom 2");
    // A gain of 9 in the file is clamped to 6.
    expected.gains[1] = 6.0;
    ExpectPoints(expected);
}

TEST_F(TargetPresets, EveryUnusableFileGivesTheDefaultPoints)
{
    const struct
    {
        const char* fixture;
        // When null, the test checks only that the refusal logged something.
        const char* logLine; // one line the refusal writes, or null
    } cases[] = {
        {"WrongRoot.vor4t",
         "ERROR: STATE: Deserialized(SavedToPreset) node of type 'VOR4AnalysisNode' instead of expected "
         "'VOR4CorrectionNode'!"},
        {"UnknownChild.vor4t", nullptr},
        {"FivePoints.vor4t", nullptr},
        {"NotXml.vor4t", nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fixture);
        // Each case overwrites slot 6. Loading Flat and clearing the log first means both the
        // fall-back and the log lines belong to this case alone.
        InstallFixture(c.fixture, 6);
        mProcessor->LoadTargetPreset("Flat");
        TakeLog();

        mProcessor->LoadTargetPreset("Custom 6");
        ExpectPoints(kDefaultPoints);
        const auto log = TakeLog();
        // Every refusal logs at least one line, even when no specific line is checked.
        EXPECT_FALSE(log.isEmpty());
        if (c.logLine != nullptr)
            EXPECT_TRUE(log.contains(c.logLine)) << log.joinIntoString("\n");
    }
}

TEST_F(TargetPresets, SavingACustomSlotWritesTheReferenceFileEveryTime)
{
    // Index 10 is "Custom 2".
    const auto file = Correction::GetAllTargetPresets()[10].file; // "Custom 2"
    mProcessor->LoadTargetPreset("Warm Tilt");
    ASSERT_TRUE(Root().Serialize(file, Attributes::SavedToPreset, true));

    // Other points saved over it, then the first ones again.
    Root().GetChild(3).Set(P::PointGain, 4.5);
    ASSERT_TRUE(Root().Serialize(file, Attributes::SavedToPreset, true));
    mProcessor->LoadTargetPreset("Warm Tilt");
    ASSERT_TRUE(Root().Serialize(file, Attributes::SavedToPreset, true));

    const auto golden = kFixtures.getChildFile("WarmTiltCustom2.vor4t");
    // When ORN_UPDATE_GOLDEN is set, the new output replaces the golden file, and the comparison
    // below then passes trivially.
    if (std::getenv("ORN_UPDATE_GOLDEN") != nullptr)
        ASSERT_TRUE(file.copyFileTo(golden));

    juce::MemoryBlock expected, actual;
    ASSERT_TRUE(golden.loadFileAsData(expected)) << golden.getFullPathName();
    ASSERT_TRUE(file.loadFileAsData(actual));
    EXPECT_EQ(actual, expected) << file.loadFileAsString();

    // Only the root element, without attributes, and six points of two attributes each.
    const auto xml = juce::parseXML(file);
    ASSERT_NE(xml, nullptr);
    EXPECT_TRUE(xml->hasTagName("VOR4CorrectionNode"));
    EXPECT_EQ(xml->getNumAttributes(), 0);
    ASSERT_EQ(xml->getNumChildElements(), 6);
    for (const auto* point : xml->getChildIterator())
    {
        EXPECT_TRUE(point->hasTagName("CustomPointNode"));
        EXPECT_EQ(point->getNumAttributes(), 2);
    }

    // And it reads back as the same points.
    mProcessor->LoadTargetPreset("Flat");
    Root().Set(P::Target, "Custom 2");
    // Entry 7 of the factory table is Warm Tilt. The table's values are compared as floats, so an
    // exact match is expected after the round trip.
    const auto& warm = Common::TargetPreset::gcFactoryTargetPresets[7];
    ASSERT_EQ(warm.name, "Warm Tilt");
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(static_cast<float>(Root().GetChild(i).Get(P::PointFreq)), warm.frequencies[(size_t)i]) << i;
        EXPECT_EQ(static_cast<float>(Root().GetChild(i).Get(P::PointGain)), warm.gains[(size_t)i]) << i;
    }
}

TEST_F(TargetPresets, TheContextsMeasurementBoxIsTheRootNodesBox)
{
    const auto result = Common::Locations::GetAnalysisResultsFolder().getChildFile("Room B.vor4a");
    // The content does not matter, because the box lists measurements by file name only.
    Orn::Test::WriteBytes(result, "listed by name only");
    Root().Set(P::Measurement, "Room B");

    auto& context = mProcessor->GetAppContext();
    // Renders a box as "id:text" items joined by "|", followed by the selected id, so two boxes
    // compare in one check.
    const auto items = [](const juce::ComboBox& box) {
        juce::StringArray texts;
        for (int i = 0; i < box.getNumItems(); ++i)
            texts.add(juce::String(box.getItemId(i)) + ":" + box.getItemText(i));
        return texts.joinIntoString("|") + " selected " + juce::String(box.getSelectedId());
    };

    // The context overload without a flag is used where a neutral entry is wanted, so omitting the
    // flag means a neutral item is listed.
    for (const bool withNeutral : {true, false})
    {
        SCOPED_TRACE(withNeutral);
        juce::ComboBox viaContext, viaRoot;
        if (withNeutral)
            Common::SetupMeasurementComboBox(context, &viaContext, P::Measurement);
        else
            Common::SetupMeasurementComboBox(context, &viaContext, P::Measurement, false);
        Common::SetupMeasurementComboBox(Root(), &viaRoot, P::Measurement, withNeutral);

        EXPECT_EQ(items(viaContext), items(viaRoot));
        EXPECT_EQ(viaContext.getItemText(0) == "Neutral", withNeutral);
        EXPECT_EQ(viaContext.getText(), "Room B");
        // Delivers whatever the two boxes posted before they go out of scope at the end of the
        // iteration.
        Settle();
    }

    juce::ComboBox box;
    Common::SetupMeasurementComboBox(context, &box, P::Measurement);
    // Id 1 is the "Neutral" item. Selecting it stores the value below rather than the item text.
    box.setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(Root().Get(P::Measurement).toString(), "~~~ORNFLAT~~~Neutral");
    // TearDown clears only presets and settings, so the measurement file is removed here.
    result.deleteFile();
}
} // namespace
