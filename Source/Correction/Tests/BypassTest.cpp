// The host's bypass: the input comes out delayed by the latency the host is told, without the
// trim or the correction, and the correction goes on hearing the input meanwhile, so that after
// the bypass it plays exactly what it would have played without it. Switching either way drops
// or repeats no sample.
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;

constexpr double kRate = 48000.0;
constexpr int kBlock = 100;
constexpr int kTotal = 48000;
// Host blocks starting in [kBypassFrom, kBypassTo) are bypassed.
constexpr int kBypassFrom = 9000;
constexpr int kBypassTo = 30000;
constexpr int kFilterLatency = 700;

Stereo Noise()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    Stereo s = Silence(kTotal);
    for (int i = 0; i < kTotal; ++i)
    {
        s.left[static_cast<size_t>(i)] = uniform(random);
        s.right[static_cast<size_t>(i)] = uniform(random);
    }
    return s;
}

struct BypassCase
{
    const char* name;
    bool correctionOn;
    int latency; // told to the host
};

class ProcessorBypass : public ::testing::TestWithParam<BypassCase>
{
protected:
    void SetUp() override { SettingsFile().deleteFile(); }

    // A prepared instance with the filter, a trim of −6 dB and the case's switch, the host told
    // its latency; every instance gets the same calls, so that their outputs can be compared
    // sample for sample.
    std::unique_ptr<AudioProcessor> Prepared(const Common::RefCountedAudioBuffer::Ptr& filter)
    {
        auto processor = std::make_unique<AudioProcessor>();
        WithoutMeasurement(*processor);
        processor->prepareToPlay(kRate, kBlock);
        auto& root = processor->GetAppContext().rootNode;
        root.Set(P::FilterIRLatency, kFilterLatency);
        root.Set(P::FilterIR, juce::var(filter.get()));
        root.Set(P::Trim, -6.0f);
        root.Set(P::CorrectionEnabled, GetParam().correctionOn);
        RunBlocks(*processor, Silence(256), kBlock);
        Tick(*processor);
        return processor;
    }
};

TEST_P(ProcessorBypass, PlaysTheInputAtTheToldLatencyAndResumesAsIfNeverBypassed)
{
    const auto& c = GetParam();
    const auto filter = DecayingNoiseFilter(3, 4096, kFilterLatency, 0.999f, kRate);
    const auto plain = Prepared(filter);
    const auto bypassed = Prepared(filter);
    ASSERT_EQ(plain->getLatencySamples(), c.latency);
    ASSERT_EQ(bypassed->getLatencySamples(), c.latency);

    const auto input = Noise();
    const auto expected = RunBlocks(*plain, input, kBlock);
    const auto output =
        RunBlocks(*bypassed, input, kBlock, [](int start) { return start >= kBypassFrom && start < kBypassTo; });

    // The base holds up to three processed samples back: they come out first after a switch.
    const int held = AudioProcessor::scAlignmentLatency;
    const int latency = c.latency;
    auto delayed = [&](const std::vector<float>& x, int i) { return i >= latency ? x[size_t(i - latency)] : 0.0f; };

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& out = ch == 0 ? output.left : output.right;
        const auto& plainOut = ch == 0 ? expected.left : expected.right;
        const auto& in = ch == 0 ? input.left : input.right;
        int beforeOff = 0, bypassOff = 0, afterOff = 0, switchOff = 0;
        for (int i = 0; i < kTotal; ++i)
        {
            const auto at = static_cast<size_t>(i);
            if (i < kBypassFrom)
                beforeOff += out[at] != plainOut[at];
            else if (i >= kBypassFrom + held && i < kBypassTo)
                bypassOff += out[at] != delayed(in, i);
            else if (i >= kBypassTo + held)
                afterOff += out[at] != plainOut[at];
            else
                switchOff += out[at] != plainOut[at] && out[at] != delayed(in, i);
        }
        EXPECT_EQ(beforeOff, 0) << "channel " << ch;
        EXPECT_EQ(bypassOff, 0) << "channel " << ch << ": not the input delayed by " << latency;
        EXPECT_EQ(afterOff, 0) << "channel " << ch << ": the correction does not resume as if never bypassed";
        EXPECT_EQ(switchOff, 0) << "channel " << ch;
    }
    // The two differ: the bypass plays neither the trim nor the correction.
    EXPECT_NE(output.left[kBypassFrom + 1000], expected.left[kBypassFrom + 1000]);
}

INSTANTIATE_TEST_SUITE_P(Processor, ProcessorBypass,
                         ::testing::Values(BypassCase{"CorrectionOn", true, kFilterLatency + 3},
                                           BypassCase{"CorrectionOff", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
