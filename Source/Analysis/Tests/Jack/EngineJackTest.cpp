// The audio engine on a real JACK server (the test run's dummy-driver server with two loopback
// ports, see tools/jack-session): the engine opens "loopback" for input and output, the right
// monitor is also connected to the port the microphone channel records, and a capture pumped by
// the engine's own timer ends "Ok" with every sweep in its recording; the seven points of Quick
// Mode captured that way build an analysis result whose spectra are flat. A capture during which
// the server dropped a period is refused by the engine; the tests then capture the point again, as
// a user would (at most three tries), and print how many captures were refused.
#include "EngineTestSupport.h"
#include "MessageLoop.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/RefCountedAudioBuffer.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Products::VOR4::Analysis::Engine::AudioSetup;
using Orn::Products::VOR4::Analysis::Engine::Engine;
using Orn::Products::VOR4::Analysis::Engine::SweepData;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::State::Node;

constexpr int kTries = 3;

std::vector<float> Samples(const juce::var& value)
{
    const auto* buffer = dynamic_cast<RefCountedAudioBuffer*>(value.getObject());
    if (buffer == nullptr || buffer->buffer.getNumChannels() < 1)
        return {};
    const auto* data = buffer->buffer.getReadPointer(0);
    return {data, data + buffer->buffer.getNumSamples()};
}

// A client of the test's own on the server, for connections the engine does not make.
class JackClient
{
public:
    JackClient()
    {
        jack_status_t status{};
        mClient = jack_client_open("orn-engine-test", JackNoStartServer, &status);
    }
    ~JackClient()
    {
        if (mClient != nullptr)
            jack_client_close(mClient);
    }
    JackClient(const JackClient&) = delete;
    JackClient& operator=(const JackClient&) = delete;

    jack_client_t* Get() const noexcept { return mClient; }

    // The ports connected to `port`.
    std::vector<juce::String> Connections(const char* port) const
    {
        std::vector<juce::String> names;
        if (const char** connections = jack_port_get_all_connections(mClient, jack_port_by_name(mClient, port)))
        {
            for (const char** name = connections; *name != nullptr; ++name)
                names.emplace_back(*name);
            jack_free(connections);
        }
        return names;
    }

private:
    jack_client_t* mClient = nullptr;
};

// Captures the selected point as a user would: a capture the engine refused because the server
// dropped audio is started again, at most kTries times in all. Every line the engine logged goes
// into `lines`; each refusal is counted and printed.
void CapturePoint(Engine& engine, Node& root, LogCapture& log, bool withNoise, juce::StringArray& lines, int& refusals)
{
    const int point = static_cast<int>(root.Get(Properties::SelectedMeasureStepIndex));
    const auto flag = [&root](const juce::Identifier& property) { return static_cast<bool>(root.Get(property)); };
    for (int attempt = 1; attempt <= kTries; ++attempt)
    {
        engine.GetAnalysisEngine().StartCapture(withNoise);
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return flag(Properties::CaptureInProgress); }, 5000));
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !flag(Properties::CaptureInProgress); }, 30000));
        const auto taken = log.Take();
        lines.addArray(taken);
        const bool dropped = taken.joinIntoString("\n").contains("ENGINE: The audio device dropped samples");
        if (!dropped)
            return;
        ++refusals;
        std::cout << "[ dropout  ] point " << point << ": capture " << attempt << " of " << kTries
                  << " refused, the server dropped audio" << std::endl;
    }
}

TEST(EngineOnJack, ACaptureThroughTheLoopbackPortsEndsOkWithEverySweepAtTheLoopbackDelay)
{
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    ASSERT_NE(server, nullptr) << "the test runs on the server of tools/jack-session";
    // libjack must never start a server of its own.
    const char* noStart = std::getenv("JACK_NO_START_SERVER");
    ASSERT_NE(noStart, nullptr);
    EXPECT_STREQ(noStart, "1");
    JackClient client;
    ASSERT_NE(client.Get(), nullptr) << "no JACK server \"" << server << "\"";

    // The server's period: the engine runs at it whatever the setup asks.
    const int period = static_cast<int>(jack_get_buffer_size(client.Get()));
    ASSERT_GT(period, 0);

    LogCapture log;
    auto context = MakeContext();
    Engine::DeviceTypes types;
    types.emplace_back(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE(types.front(), nullptr);

    AudioSetup setup;
    setup.outputDeviceName = "loopback";
    setup.inputDeviceName = "loopback";
    setup.sampleRate = 48000.0;
    setup.bufferSize = period;
    setup.inputChannels = {0};
    setup.outputChannels = {0, 1};
    Engine engine(*context, setup, {}, std::move(types));

    auto* device = engine.GetDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << engine.GetLastError() << "\n" << log.Take().joinIntoString("\n");
    EXPECT_EQ(device->getTypeName(), "JACK");
    EXPECT_TRUE(engine.GetDeviceNames(true).contains("loopback"));
    EXPECT_EQ(engine.GetAudioSetup().sampleRate, 48000.0);
    EXPECT_EQ(engine.GetAudioSetup().bufferSize, period);
    EXPECT_TRUE(engine.ValidateAudioSetup()) << log.Take().joinIntoString("\n");

    // The right monitor also plays into the port the microphone channel records.
    const auto right = client.Connections("loopback:playback_2");
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(jack_connect(client.Get(), right.front().toRawUTF8(), "loopback:playback_1"), 0);
    // A loaded server shows the new connection a moment later.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil(
        [&client] { return client.Connections("loopback:playback_1").size() == 2u; }, 5000));

    auto& root = context->GetRootNode();
    juce::StringArray lines;
    int refusals = 0;
    CapturePoint(engine, root, log, true, lines, refusals);
    std::cout << "[ dropouts ] " << refusals << " capture(s) refused for a dropout" << std::endl;
    ::testing::Test::RecordProperty("DropoutRefusals", refusals);

    auto point = root.GetChild(0).GetChild(0);
    ASSERT_EQ(point.Get(Properties::MeasureStepState).toString(), MeasureStepState::Ok) << lines.joinIntoString("\n");
    EXPECT_EQ(root.Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ok);
    ASSERT_EQ(point.GetNumChildren(), 4);

    // Signal arrived: every recording holds the played sweep, all at one delay.
    const SweepData expected(true, 48000.0);
    const auto played = PlayedSweep(48000.0);
    // The expected delay and a margin either side of it.
    const int expectedLag = period + Orn::Products::VOR4::Analysis::Engine::AnalysisEngine::scAlignmentLatency;
    int lag = -1;
    for (int s = 0; s < 4; ++s)
        for (const auto& side : {Properties::DataL, Properties::DataR})
        {
            const auto recording = Samples(point.GetChild(s).Get(side));
            ASSERT_EQ(static_cast<int>(recording.size()), expected.GetRecordedSweepLength());
            const auto match = FindLag(recording, played, expectedLag + 1024);
            EXPECT_GT(match.correlation, 0.99) << "sweep " << s;
            if (lag < 0)
                lag = match.lag;
            EXPECT_EQ(match.lag, lag) << "sweep " << s;
        }
    // One period of the loopback ports and the engine's re-alignment.
    EXPECT_EQ(lag, expectedLag);
    EXPECT_FALSE(Samples(point.Get(Properties::RecordedTailL)).empty());
    EXPECT_FALSE(Samples(root.Get(Properties::RecordedNoise)).empty());
}

// The engine on the loopback ports at 48 kHz with both monitors reaching the microphone.
struct LoopbackEngine
{
    LoopbackEngine()
    {
        Engine::DeviceTypes types;
        types.emplace_back(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
        AudioSetup setup;
        setup.outputDeviceName = "loopback";
        setup.inputDeviceName = "loopback";
        setup.sampleRate = 48000.0;
        setup.bufferSize = client.Get() != nullptr ? static_cast<int>(jack_get_buffer_size(client.Get())) : 1024;
        setup.inputChannels = {0};
        setup.outputChannels = {0, 1};
        engine = std::make_unique<Engine>(*context, setup, std::vector<double>{}, std::move(types));
    }

    bool Connected() const
    {
        const auto right = client.Connections("loopback:playback_2");
        return right.size() == 1u && jack_connect(client.Get(), right.front().toRawUTF8(), "loopback:playback_1") == 0;
    }

    JackClient client;
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> context = MakeContext();
    std::unique_ptr<Engine> engine;
};

TEST(EngineOnJack, SevenQuickModePointsOverTheLoopbackBuildFlatSpectra)
{
    LogCapture log;
    LoopbackEngine loop;
    ASSERT_NE(loop.client.Get(), nullptr) << "no JACK server";
    ASSERT_NE(loop.engine->GetDeviceManager().getCurrentAudioDevice(), nullptr) << loop.engine->GetLastError() << "\n"
                                                                                << log.Take().joinIntoString("\n");
    auto& root = loop.context->GetRootNode();
    root.Set(Properties::SelectedMicType, SelectedMicType::Generic);
    root.Set(Properties::EasyMode, true);
    root.Set(Properties::CorrectionName, "Loopback");
    ASSERT_TRUE(loop.Connected());

    juce::StringArray lines;
    int refusals = 0;
    for (int p = 0; p < 7; ++p)
    {
        SCOPED_TRACE(p);
        ASSERT_EQ(static_cast<int>(root.Get(Properties::SelectedMeasureStepIndex)), p);
        CapturePoint(*loop.engine, root, log, false, lines, refusals);
        ASSERT_EQ(root.GetChild(0).GetChild(p).Get(Properties::MeasureStepState).toString(), MeasureStepState::Ok)
            << lines.joinIntoString("\n");
    }
    std::cout << "[ dropouts ] " << refusals << " capture(s) refused for a dropout" << std::endl;
    ::testing::Test::RecordProperty("DropoutRefusals", refusals);

    const auto result = Orn::Products::VOR4::Common::Engine::AnalysisData::CreateFromAnalysisState(root);
    ASSERT_NE(result, nullptr) << log.Take().joinIntoString("\n");
    EXPECT_EQ(result->micType, SelectedMicType::Generic);
    EXPECT_EQ(result->steps.size(), 7u);
    // The loopback passes every frequency unchanged: flat from 40 Hz to 10 kHz (the simulated room
    // of the offline tests reaches 0.06 dB).
    const int lo = static_cast<int>(40.0 * 32768.0 / 48000.0);
    const int hi = static_cast<int>(10000.0 * 32768.0 / 48000.0);
    for (const auto* side : {&result->fftL, &result->fftR})
    {
        SCOPED_TRACE(side == &result->fftL ? "left" : "right");
        ASSERT_EQ(side->size(), 32768u);
        double worst = 0.0;
        for (int k = lo; k <= hi; ++k)
            worst = std::max(worst, std::fabs(20.0 * std::log10((*side)[static_cast<std::size_t>(2 * k)])));
        EXPECT_LT(worst, 0.1);
    }
}

} // namespace
