// The audio engine on a real JACK server (the test run's dummy-driver server with two loopback
// ports, see tools/jack-session): the engine opens "loopback" for input and output, the right
// monitor is also connected to the port the microphone channel records, and a capture pumped by
// the engine's own timer ends "Ok" with every sweep in its recording.
#include "EngineTestSupport.h"
#include "MessageLoop.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"

#include "Common/RefCountedAudioBuffer.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <cstdlib>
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

    LogCapture log;
    auto context = MakeContext();
    Engine::DeviceTypes types;
    types.emplace_back(juce::AudioIODeviceType::createAudioIODeviceType_JACK());
    ASSERT_NE(types.front(), nullptr);

    AudioSetup setup;
    setup.outputDeviceName = "loopback";
    setup.inputDeviceName = "loopback";
    setup.sampleRate = 48000.0;
    setup.bufferSize = 256;
    setup.inputChannels = {0};
    setup.outputChannels = {0, 1};
    Engine engine(*context, setup, {}, std::move(types));

    auto* device = engine.GetDeviceManager().getCurrentAudioDevice();
    ASSERT_NE(device, nullptr) << engine.GetLastError() << "\n" << log.Take().joinIntoString("\n");
    EXPECT_EQ(device->getTypeName(), "JACK");
    EXPECT_TRUE(engine.GetDeviceNames(true).contains("loopback"));
    EXPECT_EQ(engine.GetAudioSetup().sampleRate, 48000.0);
    EXPECT_EQ(engine.GetAudioSetup().bufferSize, 256);
    EXPECT_TRUE(engine.ValidateAudioSetup()) << log.Take().joinIntoString("\n");

    // The right monitor also plays into the port the microphone channel records.
    const auto right = client.Connections("loopback:playback_2");
    ASSERT_EQ(right.size(), 1u);
    ASSERT_EQ(jack_connect(client.Get(), right.front().toRawUTF8(), "loopback:playback_1"), 0);
    ASSERT_EQ(client.Connections("loopback:playback_1").size(), 2u);

    auto& root = context->GetRootNode();
    const auto flag = [&root](const juce::Identifier& property) { return static_cast<bool>(root.Get(property)); };
    engine.GetAnalysisEngine().StartCapture(true);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return flag(Properties::CaptureInProgress); }, 5000));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return !flag(Properties::CaptureInProgress); }, 30000));

    auto point = root.GetChild(0).GetChild(0);
    EXPECT_EQ(point.Get(Properties::MeasureStepState).toString(), MeasureStepState::Ok)
        << log.Take().joinIntoString("\n");
    EXPECT_EQ(root.Get(Properties::AnalysisResultState).toString(), MeasureStepState::Ok);
    ASSERT_EQ(point.GetNumChildren(), 4);

    // Signal arrived: every recording holds the played sweep, all at one delay.
    const SweepData expected(true, 48000.0);
    const auto played = PlayedSweep(48000.0);
    int lag = -1;
    for (int s = 0; s < 4; ++s)
        for (const auto& side : {Properties::DataL, Properties::DataR})
        {
            const auto recording = Samples(point.GetChild(s).Get(side));
            ASSERT_EQ(static_cast<int>(recording.size()), expected.GetRecordedSweepLength());
            const auto match = FindLag(recording, played, 4096);
            // Not 1: a busy machine makes the server drop a period now and then.
            EXPECT_GT(match.correlation, 0.8) << "sweep " << s;
            if (lag < 0)
                lag = match.lag;
            EXPECT_EQ(match.lag, lag) << "sweep " << s;
        }
    // One period of the loopback ports and the engine's re-alignment.
    EXPECT_EQ(lag, 256 + Orn::Products::VOR4::Analysis::Engine::AnalysisEngine::scAlignmentLatency);
    EXPECT_FALSE(Samples(point.Get(Properties::RecordedTailL)).empty());
    EXPECT_FALSE(Samples(root.Get(Properties::RecordedNoise)).empty());
}

} // namespace
