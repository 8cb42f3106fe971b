// The processor's session state: the blob the host stores, what it holds and leaves to the
// settings, states that are refused, Pro Tools' first state, states set and read off the message
// thread, the settings a restored session keeps out of the user's file, and the calculation a
// restore requests.
#include "ProcessorTestSupport.h"

#include "Common/State/NodeTypeDB.h"
#include "Common/State/ReadSessionTree.h"
#include "Common/State/StateVocabulary.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/VOR4CorrectionNode.h"
#include "Correction/TargetPresets.h"

#include "DebugLogCapture.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <thread>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;
using Common::State::Node;
namespace Attributes = Common::State::Attributes;
namespace Values = Correction::State;

// Each test starts without a settings file and captures the debug log into its own file, so tests
// can count the log lines one step produces.
class Session : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings file is shared by the tests of one process, so a file left by an earlier
        // test would change what new processors start from.
        SettingsFile().deleteFile();
        // A fresh UUID gives each test its own log file inside the temporary home folder.
        mLog.emplace(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("log-" + juce::Uuid().toString() + ".txt"));
    }

    void TearDown() override
    {
        // The capture ends before the settings file is deleted.
        mLog.reset();
        SettingsFile().deleteFile();
    }

    // Tests call it once to drop earlier lines and again to count the lines of one step.
    juce::StringArray TakeLog() { return mLog->Take(); }

    // A correction node of its own (not any processor's) with every session property and one
    // point away from their defaults.
    static Node EditedNode()
    {
        Correction::CreateAppInfo(); // registers the node types
        // Built from the type name alone, so it belongs to no processor and changing it touches no
        // processor's state.
        Node node(Correction::State::VOR4CorrectionNode::GetTypeName());
        node.Set(P::RTAEnabled, true);
        node.Set(P::LightMode, true);
        node.Set(P::MeterType, Values::MeterType::RMS);
        node.Set(P::MeterPreOrPost, Values::MeterPreOrPost::Pre);
        node.Set(P::CorrectionEnabled, false);
        node.Set(P::ViewedMainPanelId, Values::ViewedMainPanelId::PanelEdit);
        node.Set(P::CurveEnabledTarget, false);
        // Child 2 is one of the six point children.
        node.GetChild(2).Set(P::PointFreq, 777.0);
        node.GetChild(2).Set(P::PointGain, -2.5);
        return node;
    }

    // Writes the tree in JUCE's binary stream form, the same bytes GetState returns, so the blobs
    // can be compared byte for byte.
    static juce::MemoryBlock BlobOf(const juce::ValueTree& tree)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream out(block, false);
        tree.writeToStream(out);
        // Flushing sizes the block to the bytes written before it is returned.
        out.flush();
        return block;
    }

    // Only the properties marked SavedToSession go into the blob, as in a blob the processor
    // writes.
    static juce::MemoryBlock BlobOf(const Node& node) { return BlobOf(node.Serialize(Attributes::SavedToSession)); }

private:
    // Optional so it can be created in SetUp and ended in TearDown before the settings file goes.
    std::optional<Orn::Test::DebugLogCapture> mLog;
};

// The Measurement text the settings file holds for the neutral measurement.
const juce::String kNeutralEntry = "~~~ORNFLAT~~~Neutral";

//==============================================================================
TEST_F(Session, TheBlobRoundTripsByteForByteAndLeavesTheSettingsPropertiesAlone)
{
    {
        // Written before either processor is built, so both start from these four settings values.
        juce::StringPairArray settings;
        settings.set("Trim", "-4.5");
        settings.set("Target", "Flat");
        settings.set("Measurement", kNeutralEntry);
        settings.set("PhaseType", "Linear");
        WriteSettings(settings);
    }

    AudioProcessor source;
    auto& sourceRoot = source.GetAppContext().rootNode;
    // Not session state: none of these may travel (the target first: it sets the points).
    sourceRoot.Set(P::Trim, -12.0f);
    sourceRoot.Set(P::Target, "Warm Tilt");
    sourceRoot.Set(P::PhaseType, Values::PhaseType::Natural);

    const auto edited = EditedNode();
    // The seven session properties are copied one by one, so source carries the same session
    // values as EditedNode.
    for (const auto& property : {P::RTAEnabled, P::LightMode, P::MeterType, P::MeterPreOrPost, P::CorrectionEnabled,
                                 P::ViewedMainPanelId, P::CurveEnabledTarget})
        sourceRoot.Set(property, edited.Get(property));
    sourceRoot.GetChild(2).Set(P::PointFreq, 777.0);
    sourceRoot.GetChild(2).Set(P::PointGain, -2.5);

    const auto blob = GetState(source);

    const auto tree = Common::State::ReadSessionTree(blob.getData(), blob.getSize());
    ASSERT_TRUE(tree.hasType("VOR4CorrectionNode"));
    EXPECT_EQ(tree.getNumProperties(), 11);
    // Neither the settings-held values nor the measurement and filter buffers belong in the
    // session blob.
    for (const char* absent : {"Measurement", "Target", "Trim", "PhaseType", "MeasurementFFT", "FilterIR"})
        EXPECT_FALSE(tree.hasProperty(absent)) << absent;
    const auto editedTree = edited.Serialize(Attributes::SavedToSession);
    // equalsWithSameType checks the type as well as the value, so a bool stored as text would
    // fail.
    for (int i = 0; i < editedTree.getNumProperties(); ++i)
    {
        const auto name = editedTree.getPropertyName(i);
        EXPECT_TRUE(tree.getProperty(name).equalsWithSameType(editedTree.getProperty(name))) << name.toString();
    }
    EXPECT_EQ(tree.getProperty("MeterType").toString(), "RMS");
    // The six points are stored as children in order, so index 2 is the edited point.
    ASSERT_EQ(tree.getNumChildren(), 6);
    EXPECT_TRUE(tree.getChild(2).hasType("CustomPointNode"));
    EXPECT_EQ(static_cast<double>(tree.getChild(2).getProperty("PointFreq")), 777.0);

    // A second instance started from the same settings takes the session and gives it back
    // unchanged; what the settings gave stays.
    AudioProcessor restored;
    auto& root = restored.GetAppContext().rootNode;
    // The blob read back must match byte for byte what was set.
    SetState(restored, blob);
    EXPECT_EQ(GetState(restored), blob);
    EXPECT_EQ(root.Get(P::MeterType).toString(), Values::MeterType::RMS);
    EXPECT_FALSE(static_cast<bool>(root.Get(P::CorrectionEnabled)));
    EXPECT_EQ(static_cast<double>(root.GetChild(2).Get(P::PointGain)), -2.5);
    // −4.5 from the settings file, not the source's −12: Trim does not travel with the session.
    EXPECT_FLOAT_EQ(static_cast<float>(root.Get(P::Trim)), -4.5f);
    EXPECT_EQ(root.Get(P::Target).toString(), "Flat");
    EXPECT_EQ(root.Get(P::Measurement).toString(), kNeutralEntry);
    EXPECT_EQ(root.Get(P::PhaseType).toString(), Values::PhaseType::Linear);
}

TEST_F(Session, DamagedOrIncompleteStatesChangeNothing)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // A point changed away from its default, so a refused state that reset the points would show
    // in the comparison.
    root.GetChild(0).Set(P::PointGain, 3.0);
    const auto before = GetState(processor);

    const auto good = EditedNode().Serialize(Attributes::SavedToSession);
    const auto goodBlob = BlobOf(good);

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    // Cut at 0, 1, 7, half and one short of the full length; jmin keeps each length within the
    // blob.
    for (const size_t length : {size_t{0}, size_t{1}, size_t{7}, goodBlob.getSize() / 2, goodBlob.getSize() - 1})
        cases.emplace_back("truncated to " + std::to_string(length),
                           juce::MemoryBlock(goodBlob.getData(), juce::jmin(length, goodBlob.getSize())));

    // Each case below is a readable tree broken in one way: a point missing, a point too many, a
    // foreign child, or another root type.
    auto fivePoints = good.createCopy();
    fivePoints.removeChild(4, nullptr);
    cases.emplace_back("five points", BlobOf(fivePoints));

    auto sevenPoints = good.createCopy();
    sevenPoints.appendChild(good.getChild(0).createCopy(), nullptr);
    cases.emplace_back("seven points", BlobOf(sevenPoints));

    auto strangeChild = good.createCopy();
    strangeChild.removeChild(3, nullptr);
    strangeChild.addChild(juce::ValueTree("SomethingElse"), 3, nullptr);
    cases.emplace_back("a child of another type", BlobOf(strangeChild));

    auto otherRoot = juce::ValueTree("VOR4AnalysisNode");
    for (const auto& child : good)
        otherRoot.appendChild(child.createCopy(), nullptr);
    cases.emplace_back("another root type", BlobOf(otherRoot));

    // The 21 bytes of the text without its terminator: XML rather than the binary form.
    cases.emplace_back("text", juce::MemoryBlock("<VOR4CorrectionNode/>", 21));

    for (const auto& [name, blob] : cases)
    {
        SCOPED_TRACE(name);
        SetState(processor, blob);
        EXPECT_EQ(GetState(processor), before);

        // Off the message thread: queued, then refused by the update cycle.
        std::thread([&processor, &blob = blob] { SetState(processor, blob); }).join();
        Tick(processor);
        EXPECT_EQ(GetState(processor), before);
    }

    // A state that only lacks a property is applied, the property at its default.
    auto lacking = good.createCopy();
    lacking.removeProperty("LightMode", nullptr);
    // Set to true so that a false afterwards shows the missing property was reset to its default.
    root.Set(P::LightMode, true);
    SetState(processor, BlobOf(lacking));
    EXPECT_FALSE(static_cast<bool>(root.Get(P::LightMode)));
    EXPECT_EQ(root.Get(P::MeterType).toString(), Values::MeterType::RMS);
    EXPECT_EQ(static_cast<double>(root.GetChild(2).Get(P::PointFreq)), 777.0);
}

TEST_F(Session, ProToolsSkipsOnlyTheFirstState)
{
    const auto blob = BlobOf(EditedNode());

    // With Pro Tools as host the first state set is ignored, and the second is applied.
    AudioProcessor proTools(juce::PluginHostType::AvidProTools);
    const auto before = GetState(proTools);
    SetState(proTools, blob);
    EXPECT_EQ(GetState(proTools), before);
    SetState(proTools, blob);
    EXPECT_EQ(GetState(proTools), blob);

    // Any other host applies the very first state.
    AudioProcessor other(juce::PluginHostType::UnknownHost);
    SetState(other, blob);
    EXPECT_EQ(GetState(other), blob);
}

TEST_F(Session, OfTwoStatesQueuedOffTheMessageThreadOnlyTheSecondIsApplied)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    const auto before = GetState(processor);

    // The two states differ in the meter type and in point 5, so the result shows which of them
    // was applied.
    auto first = EditedNode();
    first.Set(P::MeterType, Values::MeterType::LUFSAndDR);
    auto second = EditedNode();
    second.GetChild(5).Set(P::PointGain, 4.0);

    std::thread([&] {
        SetState(processor, BlobOf(first));
        SetState(processor, BlobOf(second));
    }).join();

    // Nothing applied before the update cycle.
    EXPECT_FALSE(static_cast<bool>(root.Get(P::RTAEnabled)));
    // Drops the log so far, leaving only the lines of the update cycle below.
    TakeLog();

    Tick(processor);
    EXPECT_EQ(GetState(processor), BlobOf(second));
    // RMS, not the first state's LUFSAndDR: the second state replaced the first in the queue.
    EXPECT_EQ(root.Get(P::MeterType).toString(), Values::MeterType::RMS);
    EXPECT_EQ(static_cast<double>(root.GetChild(5).Get(P::PointGain)), 4.0);

    // One application: one round of ignore-list lines.
    EXPECT_EQ(Count(TakeLog(), "SESSION: Adding not modified session property: RTAEnabled"), 1);
    // A second cycle finds the queue empty and logs no new round.
    Tick(processor);
    EXPECT_EQ(Count(TakeLog(), "SESSION: Adding not modified session property: RTAEnabled"), 0);
    EXPECT_NE(GetState(processor), before);
}

TEST_F(Session, AStateSetOffTheMessageThreadIsWhatAnImmediateReadGives)
{
    AudioProcessor processor;
    const auto blob = BlobOf(EditedNode());

    // Read on the same foreign thread, before any update cycle.
    juce::MemoryBlock read;
    std::thread([&] {
        SetState(processor, blob);
        read = GetState(processor);
    }).join();
    EXPECT_EQ(read, blob);
    // The live state is still untouched: RTAEnabled keeps its false default.
    EXPECT_FALSE(static_cast<bool>(processor.GetAppContext().rootNode.Get(P::RTAEnabled)));

    // On the message thread a read applies the queued state first.
    EXPECT_EQ(GetState(processor), blob);
    EXPECT_TRUE(static_cast<bool>(processor.GetAppContext().rootNode.Get(P::RTAEnabled)));

    // A damaged state queued after a good one replaces it: the read gives the live state.
    auto newer = EditedNode();
    newer.Set(P::LightMode, false);
    // The damaged nine-byte state replaces the newer good one in the queue, so the newer state is
    // never applied.
    std::thread([&] {
        SetState(processor, BlobOf(newer));
        SetState(processor, juce::MemoryBlock(blob.getData(), 9));
        read = GetState(processor);
    }).join();
    // With a damaged state queued, a read gives the live state, the blob applied above.
    EXPECT_EQ(read, blob);
    Tick(processor);
    EXPECT_EQ(GetState(processor), blob);
}

TEST_F(Session, ReadsFromAnotherThreadWhileThePointsChangeGiveWholeStates)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // Shared between the reader thread and the test, hence atomic.
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::atomic<int> broken{0};

    std::thread reader([&] {
        while (!stop.load())
        {
            const auto blob = GetState(processor);
            const auto tree = Common::State::ReadSessionTree(blob.getData(), blob.getSize());
            if (!Correction::State::VOR4CorrectionNode::IsCompleteStoredTree(tree))
                ++broken;
            ++reads;
        }
    });

    // A fixed seed keeps the point frequencies the same in every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> frequency(20.0, 20000.0);
    // At least 2000 changes, and more until the reader has made 50 reads, so the reads overlap the
    // changes.
    for (int i = 0; i < 2000 || reads.load() < 50; ++i)
    {
        // i % 6 walks through all six points in turn.
        root.GetChild(i % 6).Set(P::PointFreq, frequency(random));
        root.Set(P::RTAEnabled, i % 2 == 0);
        // An update cycle every hundred changes.
        if (i % 100 == 0)
            Tick(processor);
    }
    stop = true;
    reader.join();

    EXPECT_EQ(broken.load(), 0);
    // The last read on the message thread is the live state.
    const auto last = GetState(processor);
    const auto tree = Common::State::ReadSessionTree(last.getData(), last.getSize());
    EXPECT_TRUE(tree.getChild(5).getProperty("PointFreq").equalsWithSameType(root.GetChild(5).Get(P::PointFreq)));
}

// A read from another thread made inside a restore or a preset load (at every point removed or
// added), just after a damaged state was queued there, gives a whole state: the blob is not
// rebuilt half way through the change.
TEST_F(Session, ReadsFromAnotherThreadInsideARestoreOrAPresetLoadGiveWholeStates)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;

    // Each point removed or added during a restore or preset load calls Read from inside the
    // change.
    struct Reader : juce::ValueTree::Listener
    {
        explicit Reader(AudioProcessor& processorToRead) : processor(processorToRead) {}

        // A new thread queues a damaged state and reads at once; the join keeps the change paused
        // until the read is done.
        void Read()
        {
            juce::MemoryBlock blob;
            std::thread([&] {
                SetState(processor, juce::MemoryBlock("damaged", 7));
                blob = GetState(processor);
            }).join();
            const auto tree = Common::State::ReadSessionTree(blob.getData(), blob.getSize());
            ++reads;
            if (!Correction::State::VOR4CorrectionNode::IsCompleteStoredTree(tree))
                ++broken;
        }

        void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { Read(); }
        void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { Read(); }

        AudioProcessor& processor;
        int reads = 0;
        int broken = 0;
    } reader(processor);

    // Index 9 of the target presets; its file is overwritten here and deleted at the end.
    const auto preset = Correction::GetAllTargetPresets()[9].file; // "Custom 1"
    auto presetNode = EditedNode();
    presetNode.GetChild(4).Set(P::PointGain, 5.0);
    // The preset gets a distinct gain on point 4, so loading it can be checked afterwards.
    ASSERT_TRUE(presetNode.Serialize(preset, Attributes::SavedToPreset, true));

    root.GetNodeRef().addListener(&reader);
    SetState(processor, BlobOf(EditedNode())); // on the message thread: applied at once
    auto queued = EditedNode();
    queued.GetChild(1).Set(P::PointGain, 3.0);
    std::thread([&] { SetState(processor, BlobOf(queued)); }).join();
    Tick(processor); // applies the queued state
    processor.LoadTargetPreset("Custom 1");
    root.GetNodeRef().removeListener(&reader);
    Tick(processor); // the last damaged state, refused

    // Three changes (the direct restore, the queued restore and the preset load), each removing
    // and adding six points, give at least twelve reads apiece.
    EXPECT_GE(reader.reads, 3 * 12);
    EXPECT_EQ(reader.broken, 0);
    // The preset's gain of 5.0 on point 4 is live.
    EXPECT_EQ(static_cast<double>(root.GetChild(4).Get(P::PointGain)), 5.0);
    const auto last = GetState(processor);
    EXPECT_TRUE(Correction::State::VOR4CorrectionNode::IsCompleteStoredTree(
        Common::State::ReadSessionTree(last.getData(), last.getSize())));
    EXPECT_TRUE(preset.deleteFile());
}

TEST_F(Session, ARestoredSessionStaysOutOfTheSettingsUntilTheUserChangesIt)
{
    auto session = EditedNode();
    const auto blob = BlobOf(session);
    {
        // The instance restores the session and is destroyed, which leaves its settings file
        // behind.
        AudioProcessor processor;
        SetState(processor, blob);
        EXPECT_TRUE(static_cast<bool>(processor.GetAppContext().rootNode.Get(P::RTAEnabled)));
    }
    auto settings = ReadSettings();
    ASSERT_TRUE(settings.containsKey("PhaseType")); // the file was written
    // None of these session values, taken from the restored session, were written to the user's
    // settings.
    for (const char* kept : {"RTAEnabled", "LightMode", "MeterType", "MeterPreOrPost", "CurveEnabledTarget"})
        EXPECT_FALSE(settings.containsKey(kept)) << kept;

    {
        AudioProcessor processor;
        auto& root = processor.GetAppContext().rootNode;
        SetState(processor, blob);
        // What a bound widget does after the user switched the analyser on.
        root.Set(P::RTAEnabled, true);
        // Calls the after-change hook as a bound widget would, marking RTAEnabled as changed by
        // the user.
        root.GetAfterUserChangeFunc()(P::RTAEnabled);
    }
    settings = ReadSettings();
    // Only the property the user changed enters the settings; MeterType came from the session and
    // stays out.
    EXPECT_EQ(settings["RTAEnabled"], "1");
    EXPECT_FALSE(settings.containsKey("MeterType"));

    // A damaged state rebuilds the list all the same.
    {
        AudioProcessor processor;
        // LightMode is set to true before the damaged state is set, yet it is still kept out of
        // the file.
        processor.GetAppContext().rootNode.Set(P::LightMode, true);
        processor.setStateInformation("x", 1);
    }
    EXPECT_FALSE(ReadSettings().containsKey("LightMode"));
}

TEST_F(Session, ARestoreRequestsExactlyOneCalculationAndTheFilterFollows)
{
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // A new instance starts with the neutral measurement, whose filter its first update cycles
    // calculate.
    ASSERT_TRUE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));

    // The neutral measurement's filter first.
    ASSERT_TRUE(TickUntil(processor, [&] {
        return root.Get(P::FilterIR).getObject() != nullptr && !static_cast<bool>(root.Get(P::IsCalculatingFilter));
    }));
    // Kept as a pointer, so a new filter is recognised as a different object.
    const auto* firstFilter = root.Get(P::FilterIR).getObject();
    // Drops the log, so only the calculation requests of the restore are counted.
    TakeLog();

    SetState(processor, BlobOf(EditedNode()));
    // Waits until the filter object differs from the first and no calculation is running.
    ASSERT_TRUE(TickUntil(processor, [&] {
        return root.Get(P::FilterIR).getObject() != firstFilter && !static_cast<bool>(root.Get(P::IsCalculatingFilter));
    }));
    // Ten more cycles give any second request time to appear in the log.
    for (int i = 0; i < 10; ++i)
        Tick(processor);
    EXPECT_EQ(Count(TakeLog(), "ENGINE: RequestCalculation"), 1);

    // A refused state requests none.
    processor.setStateInformation("bad", 3);
    // Ten cycles after a refused state: the log must show no calculation request.
    for (int i = 0; i < 10; ++i)
        Tick(processor);
    EXPECT_EQ(Count(TakeLog(), "ENGINE: RequestCalculation"), 0);
}
} // namespace
