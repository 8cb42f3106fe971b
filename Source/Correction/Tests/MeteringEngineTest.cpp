// The metering engine inside a processor: which signal the meters and the analyser see, the
// pre/post switch without replays, the mid signal of the dynamic-range meter, the profile at
// several host rates and the disabled analyser.
#include "ProcessorTestSupport.h"

#include "CommonUI/AppContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
using namespace ProcessorTest;
using Correction::AudioProcessor;
using Correction::Engine::FFTSource;
using Correction::Engine::MeteringEngine;

constexpr double kPi = 3.14159265358979323846;

// Keeps the analyser's newest spectrum.
struct SpectrumTap : FFTSource::Listener
{
    // The analyser's newest values, resized on each update to the source's numPoints at that
    // moment; empty until the first update arrives.
    std::vector<float> spectrum;
    // Counts every delivered spectrum; tests compare it before and after feeding to tell whether
    // the analyser produced anything.
    int updates = 0;
    void SpectrumUpdate(FFTSource* source, unsigned int, const float* values) override
    {
        spectrum.assign(values, values + source->GetProfile().numPoints);
        ++updates;
    }
    // Reads the floor value while no spectrum has arrived, so a peak taken before any update never
    // dereferences an empty range.
    float Peak() const
    {
        return spectrum.empty() ? FFTSource::scFloorDb : *std::max_element(spectrum.begin(), spectrum.end());
    }
};

// The same sine on both channels, sample i = amplitude · sin(2π · hz · i / rate); at 1000 Hz and
// 48000 Hz one period is 48 samples.
Stereo Sine(int length, double rate, double hz, float amplitude)
{
    Stereo s = Silence(length);
    for (int i = 0; i < length; ++i)
    {
        const float v = amplitude * static_cast<float>(std::sin(2.0 * kPi * hz * i / rate));
        s.left[(size_t)i] = v;
        s.right[(size_t)i] = v;
    }
    return s;
}

// Feeds `input` in host blocks of 256 and runs an update cycle every 2048 samples.
void Feed(AudioProcessor& processor, const Stereo& input)
{
    // Each 2048-sample part goes through RunBlocks as eight 256-sample host blocks and is followed
    // by one update cycle; 48000 samples make 23 full parts and a last one of 896.
    constexpr int kChunk = 2048;
    const int n = static_cast<int>(input.left.size());
    for (int start = 0; start < n; start += kChunk)
    {
        // Only the last part can be shorter than kChunk.
        const int length = std::min(kChunk, n - start);
        Stereo part{{input.left.begin() + start, input.left.begin() + start + length},
                    {input.right.begin() + start, input.right.begin() + start + length}};
        RunBlocks(processor, part, 256);
        // Without this cycle the metering engine would not drain what processBlock collected, and
        // the meters and analyser would not move.
        Tick(processor);
    }
}

class Metering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Starting from no stored settings gives each test the defaults, such as the meters on
        // "Post".
        Common::AppContext::GetSettingsFileFor(Correction::CreateAppInfo().name).deleteFile();
        processor = std::make_unique<AudioProcessor>();
        // Takes the measurement away so the first update cycle calculates no filter alongside the
        // metering.
        WithoutMeasurement(*processor);
        // The analyser is switched on here because the constructed default is not relied on; the
        // disabled-analyser test switches it off again.
        root().Set(P::RTAEnabled, true);
        engine().GetFFTSource()->AddListener(&tap, false, false);
    }
    // The listener goes and the processor is destroyed here, before the fixture's members: tap is
    // declared after processor and is destroyed first.
    void TearDown() override
    {
        engine().GetFFTSource()->RemoveListener(&tap);
        processor.reset();
    }

    Common::State::Node& root() { return processor->GetAppContext().rootNode; }
    MeteringEngine& engine() { return processor->GetMeteringEngine(); }

    std::unique_ptr<AudioProcessor> processor;
    SpectrumTap tap;
};

TEST_F(Metering, PostMetersFollowTheOutputWhileTheAnalyserShowsTheInput)
{
    processor->prepareToPlay(48000.0, 256);
    EXPECT_EQ(root().Get(P::MeterPreOrPost).toString(), "Post");

    // A trim of −20 dB parts input from output.
    root().Set(P::Trim, -20.0f);
    Feed(*processor, Sine(48000, 48000.0, 1000.0, 0.5f));
    // A 0.5 sine cut by 20 dB (a factor of 0.1) peaks at 0.05 on both channels.
    EXPECT_NEAR(engine().GetMeterPeakL()->Value(), 0.05f, 0.003f);
    EXPECT_NEAR(engine().GetMeterPeakR()->Value(), 0.05f, 0.003f);
    // The RMS of a sine is its peak over √2: 0.05 / 1.414 ≈ 0.0354.
    EXPECT_NEAR(engine().GetMeterRMSL()->Value(), 0.05f / std::sqrt(2.0f), 0.005f);
    // Two channels of a 0.05 sine: 10 log10 (2 × 0.05² / 2) − 0.691, +0.7 dB of K-weighting at 1 kHz.
    EXPECT_NEAR(engine().GetMeterLUFS()->Momentary(-200.0f), -26.0f, 0.5f);
    // Asserted so that trimmedPeak is a real spectrum peak and not the floor value Peak gives with
    // no spectrum.
    ASSERT_GT(tap.updates, 0);
    const float trimmedPeak = tap.Peak();

    // Without the trim the meters rise by 20 dB, the analyser stays.
    root().Set(P::Trim, 0.0f);
    Feed(*processor, Sine(48000, 48000.0, 1000.0, 0.5f));
    EXPECT_NEAR(engine().GetMeterPeakL()->Value(), 0.5f, 0.03f);
    // The analyser sees the signal ahead of the trim, so its peak stays within 0.5 dB although the
    // output rose by 20 dB.
    EXPECT_NEAR(tap.Peak(), trimmedPeak, 0.5f);
}

TEST_F(Metering, PreMetersFollowTheInputAndSwitchingBackReplaysNothing)
{
    processor->prepareToPlay(48000.0, 256);
    root().Set(P::Trim, -20.0f);
    // With "Pre" the meters read the input, so the −20 dB trim must not show in them.
    root().Set(P::MeterPreOrPost, "Pre");
    Feed(*processor, Sine(24000, 48000.0, 1000.0, 0.5f));
    // The untrimmed input peak of 0.5, not the 0.05 that comes out.
    EXPECT_NEAR(engine().GetMeterPeakL()->Value(), 0.5f, 0.03f);
    // Half a second of audio has already filled some loudness blocks; the count is the baseline
    // for the switch back.
    const auto blocks = engine().GetMeterLUFS()->HistogramCount();
    EXPECT_GT(blocks, 0u);

    // The output was drained all along: back on "Post", a cycle without audio feeds nothing.
    root().Set(P::MeterPreOrPost, "Post");
    // Two cycles with no new audio: if output collected during "Pre" were still queued, these
    // would push it into the loudness meter and raise the count.
    Tick(*processor);
    Tick(*processor);
    EXPECT_EQ(engine().GetMeterLUFS()->HistogramCount(), blocks);
}

TEST_F(Metering, OppositeChannelsGiveNoMidSignalButFullScalePeaks)
{
    processor->prepareToPlay(48000.0, 256);
    root().Set(P::MeterPreOrPost, "Pre");
    // 9600 samples (0.2 s at 48 kHz) go through Feed as four full parts and one of 1408.
    Stereo input = Silence(9600);
    for (int i = 0; i < 9600; ++i)
    {
        // Left at +1 and right at −1 cancel in the mid signal while each channel alone is at full
        // scale.
        input.left[(size_t)i] = 1.0f;
        input.right[(size_t)i] = -1.0f;
    }
    Feed(*processor, input);
    EXPECT_FLOAT_EQ(engine().GetMeterPeakL()->Value(), 1.0f);
    EXPECT_FLOAT_EQ(engine().GetMeterPeakR()->Value(), 1.0f);
    // Exactly zero: nothing of the cancelled mid signal reaches the dynamic-range meter.
    EXPECT_EQ(engine().GetMeterDR()->Peak(), 0.0f);
    EXPECT_EQ(engine().GetMeterDR()->RMS(), 0.0f);
}

// A host rate and the analyser overlap the profile must report at that rate.
struct RateCase
{
    double rate;
    unsigned int overlap;
};

// Reuses the Metering fixture's SetUp and TearDown for each rate.
class MeteringRates : public Metering, public ::testing::WithParamInterface<RateCase>
{
};

TEST_P(MeteringRates, TheProfileAndTheMetersFollowTheHostRate)
{
    const auto c = GetParam();
    processor->prepareToPlay(c.rate, 256);
    // One update cycle runs after prepareToPlay before the profile is read.
    Tick(*processor);

    const auto profile = engine().GetFFTSource()->GetProfile();
    EXPECT_EQ(profile.sampleRate, c.rate);
    EXPECT_EQ(profile.overlap, c.overlap);
    EXPECT_EQ(profile.numPoints, 4096);
    EXPECT_EQ(profile.windowType, 3);
    EXPECT_EQ(profile.channelMode, 2);
    // The peak hold lasts one second of samples at the host rate, e.g. 96000 at 96 kHz.
    EXPECT_EQ(engine().GetMeterPeakL()->PeakHoldLength(), static_cast<int>(c.rate));
    // The momentary loudness window is 400 ms: 17640 samples at 44.1 kHz, 76800 at 192 kHz.
    EXPECT_NEAR(engine().GetMeterLUFS()->MomentaryWindow(), 0.4 * c.rate, 1.0);

    const int seconds = 1;
    // One second of a 1 kHz sine at 0.25, e.g. 22050 samples at 22.05 kHz.
    Feed(*processor, Sine(static_cast<int>(c.rate) * seconds, c.rate, 1000.0, 0.25f));
    EXPECT_NEAR(engine().GetMeterPeakL()->Value(), 0.25f, 0.02f);
    EXPECT_GT(tap.updates, 0);
    EXPECT_TRUE(std::isfinite(tap.Peak()));
}

// Test names use the integer rate, e.g. "44100", since a name may hold no decimal point.
INSTANTIATE_TEST_SUITE_P(HostRates, MeteringRates,
                         ::testing::Values(RateCase{22050.0, 6}, RateCase{32000.0, 6}, RateCase{44100.0, 6},
                                           RateCase{48000.0, 6}, RateCase{96000.0, 3}, RateCase{192000.0, 1}),
                         [](const auto& info) { return std::to_string(static_cast<int>(info.param.rate)); });

// The expected values agree with the setting scaled by 48000 / rate, rounded down and kept between
// 1 and the setting: 1 at 192 kHz gives 0.25 → 1, 16 at 176.4 kHz gives 4.35 → 4, 16 at 8 kHz
// gives 96 → 16.
TEST_F(Metering, TheOverlapNeverDropsBelowOne)
{
    root().Set(P::RTAOverlap, 1);
    // MakeProfile is static and reads only the state node and the rate, so no prepareToPlay is
    // needed.
    EXPECT_EQ(MeteringEngine::MakeProfile(root(), 192000.0).overlap, 1u);
    EXPECT_EQ(MeteringEngine::MakeProfile(root(), 8000.0).overlap, 1u);
    root().Set(P::RTAOverlap, 16);
    EXPECT_EQ(MeteringEngine::MakeProfile(root(), 8000.0).overlap, 16u);
    EXPECT_EQ(MeteringEngine::MakeProfile(root(), 176400.0).overlap, 4u);
}

TEST_F(Metering, ADisabledAnalyserReadsTheFloorWhileTheMetersRun)
{
    processor->prepareToPlay(48000.0, 256);
    root().Set(P::RTAEnabled, false);
    // The count before feeding; a disabled analyser must deliver nothing during a second of audio.
    const int before = tap.updates;
    Feed(*processor, Sine(48000, 48000.0, 1000.0, 0.5f));
    EXPECT_EQ(tap.updates, before);
    EXPECT_NEAR(engine().GetMeterPeakL()->Value(), 0.5f, 0.03f);

    SpectrumTap now;
    // A listener added with the last argument true holds a spectrum as soon as AddListener
    // returns, which the assertion below relies on.
    engine().GetFFTSource()->AddListener(&now, false, true);
    ASSERT_FALSE(now.spectrum.empty());
    for (float v : now.spectrum)
        ASSERT_EQ(v, FFTSource::scFloorDb);
    engine().GetFFTSource()->RemoveListener(&now);
}

TEST_F(Metering, EveryMeterTypeLeavesAllMetersRunning)
{
    processor->prepareToPlay(48000.0, 256);
    // Whichever meter type is chosen for display, all four meters must still be fed.
    for (const auto& type : {"Peak", "RMS", "LUFSAndDR"})
    {
        root().Set(P::MeterType, type);
        // Half a second of a 500 Hz sine at 0.5 per type: peak ≈ 0.5, RMS ≈ 0.354, short-term
        // loudness about −7 LUFS, all above the thresholds below.
        Feed(*processor, Sine(24000, 48000.0, 500.0, 0.5f));
        EXPECT_GT(engine().GetMeterPeakL()->Value(), 0.4f) << type;
        EXPECT_GT(engine().GetMeterRMSR()->Value(), 0.3f) << type;
        EXPECT_GT(engine().GetMeterLUFS()->ShortTerm(-200.0f), -20.0f) << type;
        EXPECT_GT(engine().GetMeterDR()->Peak(), 0.0f) << type;
    }
}

TEST_F(Metering, ACycleWithoutAudioFeedsNothing)
{
    processor->prepareToPlay(48000.0, 256);
    // 9600 samples leave the analyser and the loudness meter with a known state before the idle
    // cycles.
    Feed(*processor, Sine(9600, 48000.0, 1000.0, 0.5f));
    const int updates = tap.updates;
    const auto blocks = engine().GetMeterLUFS()->HistogramCount();
    // Two cycles with no audio must produce neither a spectrum nor a loudness block.
    Tick(*processor);
    Tick(*processor);
    EXPECT_EQ(tap.updates, updates);
    EXPECT_EQ(engine().GetMeterLUFS()->HistogramCount(), blocks);
}
} // namespace
