// The whole measurement offline: a room of known response (direct path, two reflections and a
// resonance per monitor) recorded through the fake device, the engine, its events and the state
// in Quick Mode, each point at another level over a little noise; the built result's spectra are
// the room's normalised magnitude at both rates.
#include "EngineTestSupport.h"
#include "FakeAudioDevice.h"
#include "SimulatedRoom.h"

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"

#include "Common/Engine/AnalysisData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::FakeAudio;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Products::VOR4::Analysis::Engine::Engine;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Products::VOR4::Common::State::Node;

constexpr double kPi = 3.14159265358979323846;

// One monitor's way to the microphone: the direct sound, reflections (delay in samples after
// it, gain) and a decaying two-pole resonance. A filter run once per sample, and its exact
// frequency response.
class RoomPath
{
public:
    // Delay is counted in samples after the direct sound. The constructor sizes the ring buffer to
    // hold the longest one.
    struct Reflection
    {
        int delay;
        double gain;
    };

    RoomPath(double rate, std::vector<Reflection> reflections, double resonanceHz, double decaySeconds,
             double resonancePeak)
        : mReflections(std::move(reflections)), mRate(rate)
    {
        // Pole radius, so the resonance's envelope falls by a factor e every decaySeconds. For
        // 0.04 s at 48000 Hz, r = exp(−1/1920) ≈ 0.99948. The pole angle theta places the peak at
        // resonanceHz.
        const double r = std::exp(-1.0 / (decaySeconds * rate));
        const double theta = 2.0 * kPi * resonanceHz / rate;
        mA1 = 2.0 * r * std::cos(theta);
        mA2 = r * r;
        // mB0 is 1 while Resonance(theta) is measured, so the next line scales the resonance to
        // exactly resonancePeak in magnitude at its centre frequency.
        mB0 = 1.0;
        mB0 = resonancePeak / std::abs(Resonance(theta));
        // One slot more than the longest delay, so the sample from `delay` samples ago is still
        // held. Delays 61 and 247 give 248 slots.
        for (const auto& reflection : mReflections)
            mHistory.resize(std::max(mHistory.size(), static_cast<std::size_t>(reflection.delay + 1)), 0.0);
    }

    // Filters one sample. The ring buffer and the resonance state carry over between calls, so
    // samples must arrive one at a time, in order.
    float operator()(float x)
    {
        mHistory[mPosition] = x;
        double y = x;
        for (const auto& reflection : mReflections)
            y += reflection.gain
                 * mHistory[(mPosition + mHistory.size() - static_cast<std::size_t>(reflection.delay))
                            % mHistory.size()];
        mPosition = (mPosition + 1) % mHistory.size();

        // The two-pole recursion y[n] = b0·x + a1·y[n−1] − a2·y[n−2], the time-domain form of
        // Resonance below.
        const double resonance = mB0 * x + mA1 * mY1 - mA2 * mY2;
        mY2 = mY1;
        mY1 = resonance;
        return static_cast<float>(y + resonance);
    }

    // Exact power at `hz`: the direct path (1), the resonance and each reflection as
    // e^(−iω·delay). It reads only the coefficients, never the running state, so it gives the same
    // answer while the filter is in use.
    double Power(double hz) const
    {
        const double w = 2.0 * kPi * hz / mRate;
        std::complex<double> h = 1.0 + Resonance(w);
        for (const auto& reflection : mReflections)
            h += reflection.gain * std::polar(1.0, -w * reflection.delay);
        return std::norm(h);
    }

private:
    // The two-pole's transfer function at angular frequency w, scaled by mB0.
    std::complex<double> Resonance(double w) const
    {
        const auto z1 = std::polar(1.0, -w);
        return mB0 / (1.0 - mA1 * z1 + mA2 * z1 * z1);
    }

    std::vector<Reflection> mReflections;
    double mRate;
    double mA1 = 0.0, mA2 = 0.0, mB0 = 0.0;
    double mY1 = 0.0, mY2 = 0.0;
    std::vector<double> mHistory;
    std::size_t mPosition = 0;
};

class SimulatedRoomAnalysis : public ::testing::TestWithParam<double>
{
protected:
    void SetUp() override
    {
        const double rate = GetParam();
        // The monitors get different reflections and resonances, so a swapped or mixed channel
        // shows up as a mismatch.
        mLeftPath = std::make_shared<RoomPath>(rate, std::vector<RoomPath::Reflection>{{61, 0.5}, {247, -0.35}}, 110.0,
                                               0.04, 0.9);
        mRightPath = std::make_shared<RoomPath>(rate, std::vector<RoomPath::Reflection>{{23, -0.4}, {389, 0.3}}, 70.0,
                                                0.06, 1.2);
        SimulatedRoom::Options options;
        // Uniform noise of peak a has an RMS of a/√3, and 1.7320508e-4 / √3 = 1e-4.
        options.noise = 1.7320508e-4f; // uniform: −80 dB RMS
        // The lambdas share the fixture's paths. The same objects run in the room and, through
        // Power, give the expected spectrum.
        options.leftPath = [path = mLeftPath](float x) { return (*path)(x); };
        options.rightPath = [path = mRightPath](float x) { return (*path)(x); };
        mRoom = std::make_unique<SimulatedRoom>(*mHardware, options);

        mContext = MakeContext();
        Engine::DeviceTypes types;
        types.push_back(std::make_unique<FakeDeviceType>(mHardware));
        // The device opens at the first preferred rate.
        mEngine = std::make_unique<Engine>(*mContext, 1, 2, std::vector<double>{rate, 48000.0}, std::move(types));
        // The engine must already have attached its callback to the fake device.
        ASSERT_NE(mHardware->running, nullptr);
        Root().Set(Properties::SelectedMicType, SelectedMicType::Generic);
        Root().Set(Properties::SampleRate, rate);
        Root().Set(Properties::EasyMode, true);
        ASSERT_EQ(mEngine->GetAudioSetup().sampleRate, rate);
        mBlock = mEngine->GetAudioSetup().bufferSize;
    }

    Node& Root() { return mContext->GetRootNode(); }
    bool Flag(const juce::Identifier& property) { return static_cast<bool>(Root().Get(property)); }

    bool RunUntil(const std::function<bool()>& done, double seconds)
    {
        // Seconds become whole blocks at the engine's buffer size. 15 s at 48000 Hz with
        // 512-sample blocks gives 1406 blocks.
        const int blocks = static_cast<int>(seconds * GetParam() / mBlock);
        for (int b = 0; b < blocks; ++b)
        {
            if (!mRoom->Block(mBlock))
                return false;
            // Engine events are handled after every block, so the state's flags are current when
            // `done` looks at them.
            mEngine->ProcessEngineEvents();
            if (done())
                return true;
        }
        return false;
    }

    LogCapture mLog;
    std::shared_ptr<FakeHardware> mHardware = std::make_shared<FakeHardware>();
    std::shared_ptr<RoomPath> mLeftPath;
    std::shared_ptr<RoomPath> mRightPath;
    std::unique_ptr<SimulatedRoom> mRoom;
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
    std::unique_ptr<Engine> mEngine;
    int mBlock = 0;
};

TEST_P(SimulatedRoomAnalysis, BothSpectraAreTheRoomsNormalisedMagnitude)
{
    const double rate = GetParam();
    for (int p = 0; p < 7; ++p)
    {
        SCOPED_TRACE(p);
        // After each capture the engine itself moves the selected step on, so it must already
        // stand at p.
        ASSERT_EQ(static_cast<int>(Root().Get(Properties::SelectedMeasureStepIndex)), p);
        // From 0 to −12 dB on the left and the other way round on the right.
        mRoom->SetGains(0.25f * std::pow(10.0f, -2.0f * p / 20.0f), 0.25f * std::pow(10.0f, -2.0f * (6 - p) / 20.0f));
        mEngine->GetAnalysisEngine().StartCapture(false);
        bool started = false;
        // A capture counts as done only once the flag has been seen set and then cleared. Waiting
        // only for a clear flag would end before the capture begins.
        ASSERT_TRUE(RunUntil(
            [&] {
                started = started || Flag(Properties::CaptureInProgress);
                return started && !Flag(Properties::CaptureInProgress);
            },
            15.0));
        ASSERT_EQ(Root().GetChild(0).GetChild(p).Get(Properties::MeasureStepState).toString(), MeasureStepState::Ok)
            << mLog.Take().joinIntoString("\n");
    }

    const auto result = AnalysisData::CreateFromAnalysisState(Root());
    ASSERT_NE(result, nullptr) << mLog.Take().joinIntoString("\n");
    EXPECT_EQ(result->sampleRate, rate);
    EXPECT_EQ(result->steps.size(), 7u);

    // Bin k stands for k·rate/32768 Hz. At 48000 Hz, lo = 27 and hi = 6826.
    const int lo = static_cast<int>(40.0 * 32768.0 / rate);
    const int hi = static_cast<int>(10000.0 * 32768.0 / rate);
    for (const auto* side : {&result->fftL, &result->fftR})
    {
        const auto& path = side == &result->fftL ? *mLeftPath : *mRightPath;
        SCOPED_TRACE(side == &result->fftL ? "left" : "right");
        ASSERT_EQ(side->size(), 32768u);
        // The mean power over the band. The expected level is taken relative to it, since the
        // result is normalised.
        double band = 0.0;
        for (int k = lo; k <= hi; ++k)
            band += path.Power(k * rate / 32768.0);
        band /= hi - lo + 1;

        double worst = 0.0;
        int worstBin = 0;
        for (int k = lo; k <= hi; ++k)
        {
            const double expected = 10.0 * std::log10(path.Power(k * rate / 32768.0) / band);
            // Bin k is read at index 2k as an amplitude (20·log10). The expected power uses
            // 10·log10, so both are in dB.
            const double measured = 20.0 * std::log10((*side)[static_cast<std::size_t>(2 * k)]);
            if (std::fabs(measured - expected) > worst)
            {
                worst = std::fabs(measured - expected);
                worstBin = k;
            }
        }
        // Every bin in the band must lie within 0.5 dB; a failure reports the worst frequency.
        EXPECT_LT(worst, 0.5) << "at " << worstBin * rate / 32768.0 << " Hz";
    }
}

// Gives each rate's instance a readable name.
INSTANTIATE_TEST_SUITE_P(Rates, SimulatedRoomAnalysis, ::testing::Values(48000.0, 44100.0),
                         [](const auto& info) { return info.param == 48000.0 ? "At48kHz" : "At44kHz"; });

} // namespace
