// The engine's update functions and event pump on the analysis state: what a settings or page
// change resets, the level-test flags, the outcome of every kind of finished capture, the choice
// of the next point, and events of a capture whose point was moved or reset meanwhile. Events are
// posted through the analysis engine's own listener entry points; no device runs.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/Layer.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/RefCountedAudioBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::FakeAudio;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Products::VOR4::Analysis::Engine::Engine;
using Orn::Products::VOR4::Analysis::Engine::LevelChecker;
using Orn::Products::VOR4::Analysis::Engine::SweepData;
using Orn::Products::VOR4::Analysis::Engine::SweepRecorder;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::State::Node;

// Sample rate of every capture and buffer built here; the sweep checks in the complete-capture
// test expect stored buffers to carry it back unchanged.
constexpr double kRate = 48000.0;

// Reads the sample count of the RefCountedAudioBuffer held in a var, or -1 when the var holds no
// such object. A missing buffer (-1) can thus be told apart from an empty one: fresh points are
// expected to hold a zero-sample buffer.
int Samples(const juce::var& value)
{
    const auto* buffer = dynamic_cast<RefCountedAudioBuffer*>(value.getObject());
    return buffer == nullptr ? -1 : buffer->buffer.getNumSamples();
}

// Same cast as Samples without reading it; the result is null when the var holds no buffer, so the
// sweep checks assert it is non-null before use.
const RefCountedAudioBuffer* Buffer(const juce::var& value)
{
    return dynamic_cast<RefCountedAudioBuffer*>(value.getObject());
}

// Builds a one-channel buffer of zeros at kRate wrapped in a var. Its length (10, 100, 77) is only
// a marker that shows whether a leftover survived an event.
juce::var SomeBuffer(int samples)
{
    juce::AudioBuffer<float> buffer(1, samples);
    buffer.clear();
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), kRate));
}

// A complete capture: every sweep recording a 0.1 sine unless that side is silent; tails and
// noise hold small known values.
std::unique_ptr<SweepData> Capture(bool leftSilent, bool rightSilent, bool withNoise = true)
{
    // withNoise is passed to SweepData and decides whether a noise recording is carried; the noise
    // test passes false to see the earlier noise kept.
    auto data = std::make_unique<SweepData>(withNoise, kRate);
    for (int s = 0; s < data->mSweepCount; ++s)
        for (int c = 0; c < 2; ++c)
        {
            auto& sweep = data->mSweeps[s][c];
            // Channel 0 is the left side. A silent side stays all zeros. Any other side gets a
            // 0.1-amplitude sine, which is non-zero from the second sample on, so a silent side is
            // exactly one whose magnitude is 0.
            const bool silent = c == 0 ? leftSilent : rightSilent;
            for (std::size_t i = 0; i < sweep.size(); ++i)
                sweep[i] = silent ? 0.0f : 0.1f * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
        }
    // Tails get 0.01 so the stored right tail can be checked by its first sample; noise gets
    // 0.001.
    for (auto& tail : data->mTails)
        std::fill(tail.begin(), tail.end(), 0.01f);
    std::fill(data->mNoise.begin(), data->mNoise.end(), 0.001f);
    return data;
}

class EngineEvents : public ::testing::Test
{
protected:
    // Called again at the start of each looped case so every case gets a fresh context and engine.
    // The engine was built from *mContext, so it is destroyed before the context.
    void SetUp() override
    {
        // An interface without devices: nothing runs, every event comes from the test.
        mEngine.reset();
        mContext.reset();
        auto hardware = std::make_shared<FakeHardware>();
        // With both device lists empty, no device can start; every sweep and level-check event
        // must come from the helpers below.
        hardware->inputDevices.clear();
        hardware->outputDevices.clear();
        Engine::DeviceTypes types;
        types.push_back(std::make_unique<FakeDeviceType>(hardware));
        mContext = MakeContext();
        mEngine = std::make_unique<Engine>(*mContext, 1, 2, std::vector<double>{}, std::move(types));
    }

    // The root's children are the layers and each layer's children are its points; index and layer
    // are not range-checked here.
    Node& Root() { return mContext->GetRootNode(); }
    Node Point(int index, int layer = 0) { return Root().GetChild(layer).GetChild(index); }
    juce::String State(int index, int layer = 0) { return Point(index, layer).Get(Properties::MeasureStepState); }

    // The three capture helpers post through the analysis engine with the same mRecorder. Their
    // effects appear only after Pump, which is why the tests pump before checking. Property sets
    // on the root, by contrast, act at once.
    void Started() { mEngine->GetAnalysisEngine().SweepStarted(mRecorder); }
    void Progress(float progress) { mEngine->GetAnalysisEngine().SweepProgress(mRecorder, progress); }
    void Finished(std::unique_ptr<SweepData> data, int reason)
    {
        mEngine->GetAnalysisEngine().SweepFinished(mRecorder, data, reason);
    }
    // Drains the queued engine events on the test thread.
    void Pump() { mEngine->ProcessEngineEvents(); }

    // Captures and results that a reset must discard.
    void MakeHistory()
    {
        // The selection (3) differs from the point that holds data (2). A reset is thus seen to
        // clear both the selection and a point that is not selected. The error flag, Error state,
        // lock and level result each have a reset value to check against.
        Root().Set(Properties::SelectedMeasureStepIndex, 3);
        Root().Set(Properties::AnalysisResultErrorFlags, 0x80);
        Root().Set(Properties::AnalysisResultState, MeasureStepState::Error);
        Root().Set(Properties::StepsAreLocked, true);
        Root().Set(Properties::LevelTestIsOK, true);
        for (int layer = 0; layer < VOR4AnalysisNode::scNumLayers; ++layer)
        {
            auto point = Point(2, layer);
            point.Set(Properties::MeasureStepState, MeasureStepState::Ok);
            point.Set(Properties::AnalysisProgress, 1.0);
            point.Set(Properties::RecordedTailL, SomeBuffer(10));
            point.AppendChild(Node(SingleSweepData::GetTypeName()));
        }
    }

    // Every layer holds seven fresh points.
    void ExpectFreshLayers()
    {
        ASSERT_EQ(Root().GetNumChildren(), VOR4AnalysisNode::scNumLayers);
        for (int layer = 0; layer < VOR4AnalysisNode::scNumLayers; ++layer)
        {
            ASSERT_EQ(Root().GetChild(layer).GetNumChildren(), Layer::scNumPoints) << layer;
            for (int i = 0; i < Layer::scNumPoints; ++i)
            {
                auto point = Point(i, layer);
                EXPECT_EQ(State(i, layer), i == 0 ? MeasureStepState::Ready : MeasureStepState::Disabled);
                EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), 0);
                EXPECT_EQ(static_cast<double>(point.Get(Properties::AnalysisProgress)), 0.0);
                EXPECT_EQ(Samples(point.Get(Properties::RecordedTailL)), 0);
                EXPECT_EQ(point.GetNumChildren(), 0);
            }
        }
    }

    // Collects log lines. Take() is called before an event to drop earlier lines, so the next Take
    // holds only that event's lines.
    LogCapture mLog;
    // Recorder and checker are never run and only serve as event senders. They live across SetUp
    // calls, so events sent after a reset carry the same sender as before.
    SweepRecorder mRecorder;
    LevelChecker mChecker;
    // Declared before mEngine, so on teardown the engine is destroyed first.
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
    std::unique_ptr<Engine> mEngine;
};

// A newly built engine must already look like the reset state that the settings test checks after
// each change.
TEST_F(EngineEvents, ANewEngineStartsFromAResetAnalysisWithoutALevelTest)
{
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 0);
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::LevelTestIsOK)));
    ExpectFreshLayers();
}

// Each case rebuilds the fixture, fills in history, and starts a capture on selected point 3. It
// then changes one setting and checks that the change alone, without a Pump, resets the root and
// every layer.
TEST_F(EngineEvents, EachOfTheEightSettingsResetsTheAnalysisAndDropsTheRunningCapture)
{
    const std::vector<std::pair<juce::Identifier, juce::var>> settings = {
        {Properties::SelectedMicType, SelectedMicType::Condenser},
        {Properties::OutputDevice, "Other Output"},
        {Properties::InputDevice, "Other Input"},
        {Properties::OutputLeft, 4},
        {Properties::OutputRight, 5},
        {Properties::MicChannel, 2},
        {Properties::SampleRate, 44100.0},
        {Properties::ListeningArea, ListeningArea::MovieTheater},
    };
    for (const auto& [property, value] : settings)
    {
        SetUp();
        SCOPED_TRACE(property.toString().toStdString());
        MakeHistory();
        // Started followed by Pump marks the selected point 3 InProgress and raises
        // CaptureInProgress, so the reset is checked against a running capture.
        Started();
        Pump();
        ASSERT_EQ(State(3), MeasureStepState::InProgress);
        ASSERT_TRUE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));

        // The reset happens in the property set itself: the checks that follow run before any
        // Pump.
        Root().Set(property, value);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 0);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultErrorFlags)), 0);
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::StepsAreLocked)));
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::LevelTestIsOK)));
        ExpectFreshLayers();

        // The capture ends later; its recordings have no point to go to any more.
        Progress(0.5f);
        Finished(Capture(false, false), SweepRecorder::scReasonCompleted);
        Pump();
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
        ExpectFreshLayers();
    }
}

// A page change writes only the level-test result. The selection, point 2's Ok state and sweep,
// and the lock all survive. Changes are sorted because only which changes occurred is checked, not
// their order.
TEST_F(EngineEvents, ChangingThePageOnlyClearsTheLevelTestResult)
{
    MakeHistory();
    ChangeLog log(Root());
    Root().Set(Properties::ViewedStepId, "LevelTesting");
    auto changes = log.changes;
    std::sort(changes.begin(), changes.end());
    EXPECT_EQ(changes, (std::vector<std::string>{"LevelTestIsOK=0", "ViewedStepId=LevelTesting"}));
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 3);
    EXPECT_EQ(State(2), MeasureStepState::Ok);
    EXPECT_EQ(Point(2).GetNumChildren(), 1);
    EXPECT_TRUE(static_cast<bool>(Root().Get(Properties::StepsAreLocked)));
}

// The fixture is not rebuilt between cases; the flag is set back to true at the start of each
// round so the level check's clearing write is visible.
TEST_F(EngineEvents, LevelTestEventsSetThePlayingFlagAndTheResult)
{
    struct Case
    {
        int reason;
        bool ok;
        bool warning;
    };
    // Reason 7 matches none of the named reasons and is handled like a stop: not OK and no
    // warning. Only the device-change reason also logs a warning.
    for (const auto& c :
         {Case{LevelChecker::scReasonSucceeded, true, false}, Case{LevelChecker::scReasonStopped, false, false},
          Case{LevelChecker::scReasonDeviceChanged, false, true}, Case{7, false, false}})
    {
        Root().Set(Properties::LevelTestIsOK, true);
        mLog.Take();
        ChangeLog log(Root());
        mEngine->GetAnalysisEngine().LevelCheckStarted(mChecker);
        Pump();
        EXPECT_TRUE(static_cast<bool>(Root().Get(Properties::IsPlayingTest)));
        mEngine->GetAnalysisEngine().LevelCheckStopped(mChecker, c.reason);
        Pump();

        const std::string result = c.ok ? "LevelTestIsOK=1" : "LevelTestIsOK=0";
        // The start writes IsPlayingTest=1 and clears the result. The stop writes IsPlayingTest=0,
        // and only on success a following LevelTestIsOK=1. A failed test adds no second result
        // entry.
        std::vector<std::string> expected = {"IsPlayingTest=1", "LevelTestIsOK=0", "IsPlayingTest=0"};
        if (c.ok)
            expected.push_back(result);
        EXPECT_EQ(log.Of(Properties::IsPlayingTest, Properties::LevelTestIsOK), expected) << c.reason;
        const auto warnings = mLog.Take("WARNING: ");
        EXPECT_EQ(warnings.size(), c.warning ? 1 : 0) << c.reason;
        if (c.warning)
            EXPECT_EQ(warnings[0], "WARNING: ENGINE: Level test cancelled because of device change!");
    }
}

// An early stop always empties the point: progress 0, no sweeps, empty tails, and the selection
// stays where it was. Only the state, flags and lock depend on the reason.
TEST_F(EngineEvents, ACaptureStoppedEarlyLeavesThePointWithoutRecordingsAndTheStateOfItsReason)
{
    struct Case
    {
        int reason;
        juce::String pointState; // as stored: an empty text is not a state and stores the default
        juce::String rootState;
        int bits;
        bool locked;
    };
    // Traced from the table: reason 1 leaves the point Ready and unlocked. Reasons 2 and 4 both
    // give flag 0x1, reason 3 gives 0x2 and reason 5 gives 0x80; each of these sets Error on the
    // point and the root and locks the steps. Reason 99 stores Disabled on the point while the
    // root stays Ready.
    const std::vector<Case> cases = {
        {1, MeasureStepState::Ready, MeasureStepState::Ready, 0, false},
        {2, MeasureStepState::Error, MeasureStepState::Error, 0x1, true},
        {3, MeasureStepState::Error, MeasureStepState::Error, 0x2, true},
        {4, MeasureStepState::Error, MeasureStepState::Error, 0x1, true},
        {5, MeasureStepState::Error, MeasureStepState::Error, 0x80, true},
        {99, MeasureStepState::Disabled, MeasureStepState::Ready, 0, false},
    };
    for (const auto& c : cases)
    {
        SetUp();
        SCOPED_TRACE(c.reason);
        Root().Set(Properties::SelectedMeasureStepIndex, 2);
        // The lock starts opposite to the expected result, so the later check proves that the stop
        // event wrote it.
        Root().Set(Properties::StepsAreLocked, !c.locked);
        Started();
        Progress(0.25f);
        Pump();
        // The node for point 2 is taken once. The later checks read through it, so they see the
        // same point the events changed.
        auto point = Point(2);
        EXPECT_FLOAT_EQ(static_cast<float>(point.Get(Properties::AnalysisProgress)), 0.25f);
        // Leftovers a stopped capture must not keep.
        point.AppendChild(Node(SingleSweepData::GetTypeName()));
        point.Set(Properties::RecordedTailL, SomeBuffer(100));
        point.Set(Properties::RecordedTailR, SomeBuffer(100));
        mLog.Take();

        // An empty SweepData without noise is enough, since a stopped capture stores none of its
        // data.
        Finished(std::make_unique<SweepData>(false, kRate), c.reason);
        Pump();
        EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(), c.pointState);
        EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), c.bits);
        EXPECT_EQ(static_cast<double>(point.Get(Properties::AnalysisProgress)), 0.0);
        EXPECT_EQ(point.GetNumChildren(), 0);
        EXPECT_EQ(Samples(point.Get(Properties::RecordedTailL)), 0);
        EXPECT_EQ(Samples(point.Get(Properties::RecordedTailR)), 0);
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), c.rootState);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultErrorFlags)), c.bits);
        EXPECT_EQ(static_cast<bool>(Root().Get(Properties::StepsAreLocked)), c.locked);
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 2);
        EXPECT_EQ(mLog.Take(),
                  juce::StringArray("ENGINE: Capture of point 2 stopped with reason " + juce::String(c.reason) + "."));
    }
}

// Traced from the table: both sides sounding gives Ok with no flags, a silent left side 0x50, a
// silent right side 0x60, and both silent 0x30. Any flag makes the point and the root Error and
// locks the steps.
TEST_F(EngineEvents, ACompleteCaptureStoresItsRecordingsAndFailsASideWithASilentSweep)
{
    struct Case
    {
        bool leftSilent;
        bool rightSilent;
        int bits; // 0: "Ok"
    };
    for (const auto& c :
         {Case{false, false, 0}, Case{true, false, 0x50}, Case{false, true, 0x60}, Case{true, true, 0x30}})
    {
        SetUp();
        SCOPED_TRACE(c.bits);
        Root().Set(Properties::SelectedMeasureStepIndex, 1);
        Started();
        Pump();
        mLog.Take();
        auto data = Capture(c.leftSilent, c.rightSilent);
        // Sizes are read before the data is moved into Finished; every stored side buffer must be
        // n samples long, one channel, at kRate.
        const int n = data->GetRecordedSweepLength();
        const auto tailLength = static_cast<int>(data->mTails[0].size());
        const auto noiseLength = static_cast<int>(data->mNoise.size());
        ASSERT_GT(noiseLength, 0);
        Finished(std::move(data), SweepRecorder::scReasonCompleted);
        Pump();

        auto point = Point(1);
        // Four SingleSweepData children are expected even for a failed capture; silent sweeps are
        // stored rather than dropped.
        ASSERT_EQ(point.GetNumChildren(), 4);
        for (int s = 0; s < 4; ++s)
        {
            auto sweep = point.GetChild(s);
            EXPECT_EQ(sweep.GetNode().getType(), SingleSweepData::GetTypeName());
            for (const auto& side : {Properties::DataL, Properties::DataR})
            {
                const auto* buffer = Buffer(sweep.Get(side));
                ASSERT_NE(buffer, nullptr);
                EXPECT_EQ(buffer->buffer.getNumChannels(), 1);
                EXPECT_EQ(buffer->buffer.getNumSamples(), n);
                EXPECT_EQ(buffer->sampleRate, kRate);
            }
            // A magnitude of exactly 0 over the left buffer identifies a silent side, which
            // confirms left and right were not swapped on storing.
            const bool leftSilent = Buffer(sweep.Get(Properties::DataL))->buffer.getMagnitude(0, 0, n) == 0.0f;
            EXPECT_EQ(leftSilent, c.leftSilent);
        }
        EXPECT_EQ(Samples(point.Get(Properties::RecordedTailL)), tailLength);
        EXPECT_EQ(Samples(point.Get(Properties::RecordedTailR)), tailLength);
        EXPECT_FLOAT_EQ(Buffer(point.Get(Properties::RecordedTailR))->buffer.getSample(0, 0), 0.01f);
        // Noise is stored on the root, not on the captured point.
        EXPECT_EQ(Samples(Root().Get(Properties::RecordedNoise)), noiseLength);
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));

        const auto expectedState = c.bits == 0 ? MeasureStepState::Ok : MeasureStepState::Error;
        EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(), expectedState);
        EXPECT_EQ(static_cast<int>(point.Get(Properties::MeasureStepErrorFlags)), c.bits);
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), expectedState);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultErrorFlags)), c.bits);
        // The steps end locked exactly when the capture failed.
        EXPECT_EQ(static_cast<bool>(Root().Get(Properties::StepsAreLocked)), c.bits != 0);
        const auto lines = mLog.Take();
        EXPECT_EQ(lines, juce::StringArray(c.bits == 0 ? "ENGINE: Capture of point 1 ended ok."
                                                       : "ERROR: ENGINE: IRCalc::AddSweep() failed for point 1."));
    }
}

// With no noise in the capture, the 77-sample noise set beforehand must stay. Point 0, selected by
// default, still becomes Ok.
TEST_F(EngineEvents, ACaptureWithoutNoiseKeepsThePreviousNoise)
{
    Root().Set(Properties::RecordedNoise, SomeBuffer(77));
    Started();
    Finished(Capture(false, false, false), SweepRecorder::scReasonCompleted);
    Pump();
    EXPECT_EQ(Samples(Root().Get(Properties::RecordedNoise)), 77);
    EXPECT_EQ(State(0), MeasureStepState::Ok);
}

// After a success the selection goes to the first point of the layer that is not Ok. A Disabled
// point chosen this way becomes Ready, while a chosen Error or Ready point keeps its state. The
// index of the captured point is stored as the last Ok step, and the lock is released.
TEST_F(EngineEvents, ASuccessfulCaptureSelectsTheFirstPointNotOk)
{
    struct Case
    {
        std::string name;
        std::vector<juce::String> states; // of the layer's seven points before the capture
        int captured;
        int selected;               // afterwards
        juce::String selectedState; // afterwards
    };
    const auto& ok = MeasureStepState::Ok;
    const auto& off = MeasureStepState::Disabled;
    const auto& ready = MeasureStepState::Ready;
    const auto& error = MeasureStepState::Error;
    // Traced: capturing 2 in ok,ok,ready,off... selects 3 and makes it Ready. An Error at 1 wins
    // over later points. A Ready point at 0 is chosen even though it lies before the captured 3.
    // With every point Ok the selection stays on the captured point 4.
    const std::vector<Case> cases = {
        {"next disabled point", {ok, ok, ready, off, off, off, off}, 2, 3, ready},
        {"an earlier failed point", {ok, error, ready, off, off, off, off}, 2, 1, error},
        {"a ready point after it", {ready, ok, ok, ok, off, off, off}, 3, 0, ready},
        {"every point ok", {ok, ok, ok, ok, ready, ok, ok}, 4, 4, ok},
    };
    for (const auto& c : cases)
    {
        SetUp();
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 7; ++i)
            Point(i).Set(Properties::MeasureStepState, c.states[static_cast<std::size_t>(i)]);
        Root().Set(Properties::SelectedMeasureStepIndex, c.captured);
        Root().Set(Properties::StepsAreLocked, true);
        Started();
        Finished(Capture(false, false), SweepRecorder::scReasonCompleted);
        Pump();
        EXPECT_EQ(State(c.captured), MeasureStepState::Ok);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), c.selected);
        EXPECT_EQ(State(c.selected), c.selectedState);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultLastOkStepInd)), c.captured);
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ok);
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::StepsAreLocked)));
    }
}

TEST_F(EngineEvents, EventsOfACaptureLandOnItsPointWhereverTheSelectionMoves)
{
    // 4 and 6 lie inside the seven points, 7 and 20 lie beyond them, and -1 means no selection. In
    // each case progress and results still go to point 1, the point selected when the capture
    // started.
    for (const int movedTo : {4, 6, 7, 20, -1})
    {
        SetUp();
        SCOPED_TRACE(movedTo);
        Root().Set(Properties::SelectedMeasureStepIndex, 1);
        Started();
        Pump();
        Root().Set(Properties::SelectedMeasureStepIndex, movedTo);
        Progress(0.5f);
        Pump();
        EXPECT_FLOAT_EQ(static_cast<float>(Point(1).Get(Properties::AnalysisProgress)), 0.5f);
        Finished(Capture(false, false), SweepRecorder::scReasonCompleted);
        Pump();
        EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
        EXPECT_EQ(State(1), MeasureStepState::Ok);
        EXPECT_EQ(Point(1).GetNumChildren(), 4);
        // Only points after the capture point are checked; none of them may receive sweeps from
        // it.
        for (int i = 2; i < 7; ++i)
            EXPECT_EQ(Point(i).GetNumChildren(), 0) << i;
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultLastOkStepInd)), 1);
    }
}

// The settings change resets the points while the capture runs. Selecting point 2 again does not
// revive it: progress 0.75 is dropped, and a finish with a silent left side neither stores sweeps
// nor sets Error or the lock. Point 2 stays Disabled as the reset left it.
TEST_F(EngineEvents, EventsOfACaptureWhosePointsWereResetAreDropped)
{
    Root().Set(Properties::SelectedMeasureStepIndex, 2);
    Started();
    Pump();
    Root().Set(Properties::ListeningArea, ListeningArea::ProjectStudio);
    Root().Set(Properties::SelectedMeasureStepIndex, 2);
    Progress(0.75f);
    Pump();
    EXPECT_EQ(static_cast<double>(Point(2).Get(Properties::AnalysisProgress)), 0.0);
    Finished(Capture(true, false), SweepRecorder::scReasonCompleted);
    Pump();
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::StepsAreLocked)));
    EXPECT_EQ(State(2), MeasureStepState::Disabled);
    EXPECT_EQ(Point(2).GetNumChildren(), 0);

    // The next capture is handled as usual.
    Started();
    Finished(Capture(false, false), SweepRecorder::scReasonCompleted);
    Pump();
    EXPECT_EQ(State(2), MeasureStepState::Ok);
}

// With selection -1 only the root tracks the capture: it goes InProgress and then Error with 0x60
// for the silent right side, as in the complete-capture table. No point gets sweeps, and point 0
// stays Ready.
TEST_F(EngineEvents, WithoutASelectedPointOnlyTheRootChanges)
{
    Root().Set(Properties::SelectedMeasureStepIndex, -1);
    Started();
    Pump();
    EXPECT_TRUE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::InProgress);
    Finished(Capture(false, true), SweepRecorder::scReasonCompleted);
    Pump();
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Error);
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultErrorFlags)), 0x60);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Point(i).GetNumChildren(), 0) << i;
    EXPECT_EQ(State(0), MeasureStepState::Ready);
}

TEST_F(EngineEvents, AFinishBeyondTheLayerWithoutAStartStillEndsTheCapture)
{
    // The start was never seen (dropped, or a capture that could not begin).
    Root().Set(Properties::CaptureInProgress, true);
    // Index 9 lies beyond the seven points. A finish with no start seen still clears the hand-set
    // CaptureInProgress but stores nothing, and the root stays Ready.
    Root().Set(Properties::SelectedMeasureStepIndex, 9);
    Finished(Capture(false, false), SweepRecorder::scReasonCompleted);
    Pump();
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Point(i).GetNumChildren(), 0) << i;

    // A start beyond the layer is dropped; so is the rest of that capture.
    Started();
    Pump();
    EXPECT_FALSE(static_cast<bool>(Root().Get(Properties::CaptureInProgress)));
}

} // namespace
