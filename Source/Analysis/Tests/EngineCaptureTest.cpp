// The audio engine end to end without a sound card: a fake device loops the monitors through a
// simulated room into the microphone, the engine's event pump writes the state. A capture, a
// level test, and a settings or page change in the middle of them.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"
#include "SimulatedRoom.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/RefCountedAudioBuffer.h"

#include <gtest/gtest.h>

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

} // namespace
