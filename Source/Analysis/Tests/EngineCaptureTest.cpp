// The audio engine end to end without a sound card: a fake device loops the monitors through a
// simulated room into the microphone, the engine's event pump writes the state. A capture, a
// level test, a settings or page change in the middle of them, captures refused for a dropout of
// the device or for a device rate other than the analysis's, and the result of a layer with a
// capture taken again after a dropout.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"
#include "SimulatedRoom.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/RefCountedAudioBuffer.h"

#include <FX/VOR4/MeasurementTools/IRCalc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::FakeAudio;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Products::VOR4::Analysis::Engine::Engine;
using Orn::Products::VOR4::Analysis::Engine::SweepData;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Products::VOR4::Common::State::Node;

std::vector<float> Samples(const juce::var& value)
{
    const auto* buffer = dynamic_cast<RefCountedAudioBuffer*>(value.getObject());
    if (buffer == nullptr || buffer->buffer.getNumChannels() < 1)
        return {};
    const auto* data = buffer->buffer.getReadPointer(0);
    return {data, data + buffer->buffer.getNumSamples()};
}

class EngineCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mContext = MakeContext();
        Engine::DeviceTypes types;
        types.push_back(std::make_unique<FakeDeviceType>(mHardware));
        mEngine = std::make_unique<Engine>(*mContext, 1, 2, std::vector<double>{48000.0, 44100.0}, std::move(types));
        ASSERT_NE(mHardware->running, nullptr);
        ASSERT_EQ(mEngine->GetAudioSetup().sampleRate, 48000.0);
        mBlock = mEngine->GetAudioSetup().bufferSize;
        ASSERT_EQ(mBlock, 128);
    }

    Node& Root() { return mContext->GetRootNode(); }
    bool Flag(const juce::Identifier& property) { return static_cast<bool>(Root().Get(property)); }

    // Runs blocks, pumping the events after each, until `done` holds or `seconds` of audio ran.
    bool RunUntil(const std::function<bool()>& done, double seconds)
    {
        const int blocks = static_cast<int>(seconds * 48000.0 / mBlock);
        for (int b = 0; b < blocks; ++b)
        {
            if (!mRoom.Block(mBlock))
                return false;
            mEngine->ProcessEngineEvents();
            if (done())
                return true;
        }
        return false;
    }

    Node Point(int index) { return Root().GetChild(0).GetChild(index); }
    juce::String StateOf(int index) { return Point(index).Get(Properties::MeasureStepState).toString(); }

    // Captures the selected point (with noise) to its end, Ok or Error; the device reports one
    // dropout once the capture has run `dropoutAt` samples (never when negative). Returns the
    // point's index.
    int CaptureSelectedPoint(std::int64_t dropoutAt = -1)
    {
        const int index = static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex));
        mEngine->GetAnalysisEngine().StartCapture(true);
        std::int64_t position = 0;
        bool dropped = false;
        const bool ended = RunUntil(
            [&] {
                position += mBlock;
                if (dropoutAt >= 0 && !dropped && position > dropoutAt)
                {
                    ++mHardware->xruns;
                    dropped = true;
                }
                const auto state = StateOf(index);
                return state == MeasureStepState::Ok || state == MeasureStepState::Error;
            },
            40.0);
        EXPECT_TRUE(ended) << "point " << index;
        return index;
    }

    // A refused capture: the interface texts on the point and the root, and nothing of it kept.
    void ExpectRefused(int index)
    {
        auto point = Point(index);
        EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(), MeasureStepState::Error);
        const int flags = static_cast<int>(point.Get(Properties::MeasureStepErrorFlags));
        EXPECT_EQ(MeasureStep::GetErrorMessages(flags), MeasureStep::GetErrorMessages(MeasureStep::scGroupInterface));
        EXPECT_TRUE(MeasureStep::GetErrorMessages(flags).contains(
            "It looks like the audio interface is controlled by another running application."));
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::AnalysisResultErrorFlags)), flags);
        EXPECT_TRUE(Flag(Properties::StepsAreLocked));
        EXPECT_EQ(point.GetNumChildren(), 0);
        EXPECT_TRUE(Samples(point.Get(Properties::RecordedTailL)).empty());
        EXPECT_TRUE(Samples(point.Get(Properties::RecordedTailR)).empty());
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), index);
    }

    void ExpectOk(int index)
    {
        EXPECT_EQ(StateOf(index), MeasureStepState::Ok);
        EXPECT_EQ(Point(index).GetNumChildren(), 4);
        EXPECT_FALSE(Flag(Properties::StepsAreLocked));
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), index + 1);
    }

    LogCapture mLog;
    std::shared_ptr<FakeHardware> mHardware = std::make_shared<FakeHardware>();
    SimulatedRoom mRoom{*mHardware, {}};
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
    std::unique_ptr<Engine> mEngine;
    int mBlock = 0;
};

TEST_F(EngineCapture, ACapturePumpedThroughTheEventsEndsOkWithEverySweepRecorded)
{
    mEngine->GetAnalysisEngine().StartCapture(true);
    bool started = false;
    double progress = 0.0;
    const bool ended = RunUntil(
        [&] {
            started = started || Flag(Properties::CaptureInProgress);
            progress = std::max(progress,
                                static_cast<double>(Root().GetChild(0).GetChild(0).Get(Properties::AnalysisProgress)));
            return started && !Flag(Properties::CaptureInProgress);
        },
        40.0);
    ASSERT_TRUE(ended);
    EXPECT_GT(progress, 0.5);

    const SweepData expected(true, 48000.0);
    auto point = Root().GetChild(0).GetChild(0);
    EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(), MeasureStepState::Ok);
    EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ok);
    EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 1);
    EXPECT_EQ(Root().GetChild(0).GetChild(1).Get(Properties::MeasureStepState).toString(), MeasureStepState::Ready);
    EXPECT_EQ(Samples(Root().Get(Properties::RecordedNoise)).size(), expected.mNoise.size());
    EXPECT_EQ(Samples(point.Get(Properties::RecordedTailL)).size(), expected.mTails[0].size());
    EXPECT_EQ(Samples(point.Get(Properties::RecordedTailR)).size(), expected.mTails[1].size());

    // Every recording holds its sweep at the same delay: the room's plus the engine's own.
    const auto played = PlayedSweep(48000.0);
    ASSERT_EQ(point.GetNumChildren(), 4);
    int lag = -1;
    for (int s = 0; s < 4; ++s)
    {
        auto sweep = point.GetChild(s);
        EXPECT_EQ(sweep.GetNode().getType(), SingleSweepData::GetTypeName());
        for (const auto& side : {Properties::DataL, Properties::DataR})
        {
            const auto recording = Samples(sweep.Get(side));
            ASSERT_EQ(static_cast<int>(recording.size()), expected.GetRecordedSweepLength());
            const auto match = FindLag(recording, played, 1000);
            EXPECT_GT(match.correlation, 0.99) << s;
            if (lag < 0)
                lag = match.lag;
            EXPECT_EQ(match.lag, lag) << s;
        }
    }
    // The room's 300 samples and the engine's re-alignment.
    EXPECT_EQ(lag, 300 + Orn::Products::VOR4::Analysis::Engine::AnalysisEngine::scAlignmentLatency);
    EXPECT_TRUE(mLog.Take().contains("ENGINE: Capture of point 0 ended ok."));
}

TEST_F(EngineCapture, APassingLevelTestPlaysThenStopsWithTheResultLast)
{
    ChangeLog log(Root());
    mEngine->GetAnalysisEngine().StartLevelTest();
    bool started = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            started = started || Flag(Properties::IsPlayingTest);
            return started && !Flag(Properties::IsPlayingTest);
        },
        10.0));
    EXPECT_EQ(log.Of(Properties::IsPlayingTest, Properties::LevelTestIsOK),
              (std::vector<std::string>{"IsPlayingTest=1", "IsPlayingTest=0", "LevelTestIsOK=1"}));
    EXPECT_TRUE(Flag(Properties::LevelTestIsOK));
}

TEST_F(EngineCapture, ChangingThePageStopsARunningLevelTest)
{
    mEngine->GetAnalysisEngine().StartLevelTest();
    ASSERT_TRUE(RunUntil([&] { return Flag(Properties::IsPlayingTest); }, 1.0));
    Root().Set(Properties::ViewedStepId, "MicPositioning");
    ASSERT_TRUE(RunUntil([&] { return !Flag(Properties::IsPlayingTest); }, 0.1));
    EXPECT_FALSE(Flag(Properties::LevelTestIsOK));

    // The monitors fall silent.
    const auto before = mRoom.Left().size();
    RunUntil([] { return false; }, 0.1);
    for (std::size_t i = before; i < mRoom.Left().size(); ++i)
        ASSERT_EQ(mRoom.Left()[i], 0.0f) << i;
}

TEST_F(EngineCapture, ChangingAnyOfTheEightSettingsAbortsTheRunningCaptureAndKeepsTheFreshPoints)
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
        SCOPED_TRACE(property.toString().toStdString());
        // The analysis at the device's rate again (after the sample-rate case).
        Root().Set(Properties::SampleRate, 48000.0);
        Root().Set(Properties::SelectedMeasureStepIndex, 2);
        mEngine->GetAnalysisEngine().StartCapture(false);
        ASSERT_TRUE(RunUntil([&] { return Flag(Properties::CaptureInProgress); }, 1.0));
        // Into the first sweep.
        ASSERT_TRUE(RunUntil([&] { return mRoom.Left().back() != 0.0f; }, 2.0));

        Root().Set(property, value);
        ASSERT_TRUE(RunUntil([&] { return !Flag(Properties::CaptureInProgress); }, 0.1));
        for (int i = 0; i < 7; ++i)
        {
            auto point = Root().GetChild(0).GetChild(i);
            EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(),
                      i == 0 ? MeasureStepState::Ready : MeasureStepState::Disabled);
            EXPECT_EQ(point.GetNumChildren(), 0);
        }
        EXPECT_EQ(Root().Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ready);
        EXPECT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), 0);

        // The monitors fall silent.
        const auto before = mRoom.Left().size();
        RunUntil([] { return false; }, 0.5);
        for (std::size_t i = before; i < mRoom.Left().size(); ++i)
        {
            ASSERT_EQ(mRoom.Left()[i], 0.0f) << i;
            ASSERT_EQ(mRoom.Right()[i], 0.0f) << i;
        }
    }
}

TEST_F(EngineCapture, ACaptureDuringWhichTheDeviceDroppedAudioIsRefusedAndTheNextCleanOneTaken)
{
    const SweepData timeline(true, 48000.0);
    const int sweepSlot = timeline.mSlotEnd - timeline.mNoiseEnd;
    const std::int64_t thirdSweep = timeline.mNoiseEnd + 2 * sweepSlot + timeline.mSweepLength / 2;
    const std::int64_t noise = (timeline.mLeadInEnd + timeline.mNoiseEnd) / 2;

    // One dropout in the middle of the third sweep: refused, nothing stored.
    const int first = CaptureSelectedPoint(thirdSweep);
    EXPECT_EQ(first, 0);
    ExpectRefused(first);
    EXPECT_TRUE(Samples(Root().Get(Properties::RecordedNoise)).empty());
    const auto lines = mLog.Take();
    EXPECT_TRUE(lines.contains("WARNING: ENGINE: The audio device dropped samples during the capture of point 0; the "
                               "capture is discarded."))
        << lines.joinIntoString("\n");
    EXPECT_TRUE(lines.contains("ENGINE: Capture of point 0 stopped with reason 6."));

    // The same point again without a dropout: taken.
    EXPECT_EQ(CaptureSelectedPoint(), 0);
    ExpectOk(0);
    EXPECT_FALSE(Samples(Root().Get(Properties::RecordedNoise)).empty());

    // A dropout while the background noise is recorded refuses the capture too.
    EXPECT_EQ(CaptureSelectedPoint(noise), 1);
    ExpectRefused(1);
    EXPECT_EQ(StateOf(0), MeasureStepState::Ok);
    EXPECT_EQ(Point(0).GetNumChildren(), 4);

    // A device that does not count its dropouts (-1) never has a capture refused, even when it
    // reports a count later on.
    mHardware->xruns = -1;
    EXPECT_EQ(CaptureSelectedPoint(thirdSweep), 1);
    ExpectOk(1);
}

// A layer whose last point was taken again after a dropout gives the same kind of result as
// any other: seven points of four sweeps each and both spectra whole, at the analysis's rate.
TEST_F(EngineCapture, ALayerWithACaptureTakenAgainAfterADropoutGivesAWholeResult)
{
    const SweepData timeline(true, 48000.0);
    const int sweepSlot = timeline.mSlotEnd - timeline.mNoiseEnd;
    const std::int64_t thirdSweep = timeline.mNoiseEnd + 2 * sweepSlot + timeline.mSweepLength / 2;
    Root().Set(Properties::CorrectionName, "Room1");
    Root().Set(Properties::EasyMode, true);
    for (int p = 0; p < 7; ++p)
    {
        SCOPED_TRACE(p);
        if (p == 6)
        {
            ASSERT_EQ(CaptureSelectedPoint(thirdSweep), p);
            ExpectRefused(p);
        }
        ASSERT_EQ(CaptureSelectedPoint(), p);
        ASSERT_EQ(StateOf(p), MeasureStepState::Ok);
    }

    const auto data = AnalysisData::CreateFromAnalysisState(Root());
    ASSERT_NE(data, nullptr) << mLog.Take().joinIntoString("\n");
    EXPECT_EQ(data->sampleRate, 48000.0);
    ASSERT_EQ(data->steps.size(), 7u);
    for (const auto& step : data->steps)
        EXPECT_EQ(step.sweeps.size(), 4u);
    // The size the correction's filter calculation takes.
    EXPECT_EQ(data->fftL.size(), static_cast<size_t>(Orn::Brume::FX::VOR4::IRCalc::scSpectrumSize));
    EXPECT_EQ(data->fftR.size(), data->fftL.size());
    for (const auto* spectrum : {&data->fftL, &data->fftR})
        EXPECT_TRUE(std::all_of(spectrum->begin(), spectrum->end(), [](float v) { return std::isfinite(v); }));
}

TEST_F(EngineCapture, AFirstCaptureAtAnotherDeviceRateIsRefusedBeforeAnySweepPlays)
{
    // Another program switched the interface to 44.1 kHz; the analysis is at 48 kHz.
    mHardware->running->ChangeRateForeign(44100.0);
    ASSERT_EQ(static_cast<double>(Root().Get(Properties::SampleRate)), 48000.0);
    mLog.Take();

    const auto before = mRoom.Left().size();
    EXPECT_EQ(CaptureSelectedPoint(), 0);
    ExpectRefused(0);
    EXPECT_TRUE(Samples(Root().Get(Properties::RecordedNoise)).empty());
    ASSERT_GT(mRoom.Left().size(), before);
    for (std::size_t i = before; i < mRoom.Left().size(); ++i)
    {
        ASSERT_EQ(mRoom.Left()[i], 0.0f) << i;
        ASSERT_EQ(mRoom.Right()[i], 0.0f) << i;
    }
    const auto lines = mLog.Take();
    EXPECT_TRUE(lines.contains(
        "WARNING: ENGINE: The device runs at 44100 Hz, the analysis at 48000 Hz: the capture is refused."))
        << lines.joinIntoString("\n");
    EXPECT_TRUE(lines.contains("ENGINE: Capture of point 0 stopped with reason 4."));

    // Back at the analysis's rate the capture is taken.
    mHardware->running->ChangeRateForeign(48000.0);
    EXPECT_EQ(CaptureSelectedPoint(), 0);
    ExpectOk(0);
}

TEST_F(EngineCapture, AfterTheFirstPointARateChangeRefusesEveryCaptureUntilTheRateMatchesAgain)
{
    EXPECT_EQ(CaptureSelectedPoint(), 0);
    ExpectOk(0);

    mHardware->running->ChangeRateForeign(44100.0);
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        SCOPED_TRACE(attempt);
        EXPECT_EQ(CaptureSelectedPoint(), 1);
        ExpectRefused(1);
    }
    // No capture at the second rate entered the analysis; the first point keeps its capture.
    EXPECT_EQ(StateOf(0), MeasureStepState::Ok);
    ASSERT_EQ(Point(0).GetNumChildren(), 4);
    const auto* sweep = dynamic_cast<RefCountedAudioBuffer*>(Point(0).GetChild(0).Get(Properties::DataL).getObject());
    ASSERT_NE(sweep, nullptr);
    EXPECT_EQ(sweep->sampleRate, 48000.0);

    mHardware->running->ChangeRateForeign(48000.0);
    EXPECT_EQ(CaptureSelectedPoint(), 1);
    ExpectOk(1);
}

} // namespace
