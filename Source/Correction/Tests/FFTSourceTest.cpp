// The analyser source: levels of bin-centred sines per window and channel mode, tilt, release
// and averaging, queue arithmetic, listener order and removal, profile changes and refusals,
// the disabled state, finite output everywhere and allocation-free pumps.
#include "Correction/Engine/FFTSource.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Products::VOR4::Correction::Engine::FFTSource;
using Profile = FFTSource::Profile;

constexpr double kPi = 3.14159265358979323846;
// The level every bin reads when it carries nothing. The tests expect it in bin 0 of each
// spectrum, everywhere before any frame is analysed, and everywhere after a clearing change or a
// disabled pump.
constexpr float kFloor = FFTSource::scFloorDb;
// A full-scale sine in one channel reads as magnitude 0.5, so kHalfDb is the level the tests
// expect for amplitude 1. The same sine on both channels summed reads magnitude 1, which is 0 dB.
const float kHalfDb = static_cast<float>(20.0 * std::log10(0.5)); // -6.02 dB

// Overlap 1 makes the hop a whole frame, so each analysis uses fresh samples. Averaging mode 0
// with a release of 500 ms is the peak hold that the combining tests measure. A slope of 0 gives
// no tilt. `averaging` is not set here and keeps the Profile default of 0.
Profile MakeProfile(int numPoints, double rate, int windowType = 0, int channelMode = 0)
{
    Profile p;
    p.numPoints = numPoints;
    p.sampleRate = rate;
    p.overlap = 1;
    p.channelMode = channelMode;
    p.windowType = windowType;
    p.averagingMode = 0;
    p.release = 500.0f;
    p.slope = 0.0f;
    return p;
}

// amplitude × sin at `bin` of an N-point frame, `length` samples.
std::vector<float> Sine(std::size_t length, std::size_t frameSize, double bin, float amplitude, double phase = 0.3)
{
    std::vector<float> v(length);

    for (std::size_t i = 0; i < length; ++i)
        v[i] = amplitude
               * static_cast<float>(
                   std::sin(2.0 * kPi * bin * static_cast<double>(i) / static_cast<double>(frameSize) + phase));

    return v;
}

std::vector<float> Silence(std::size_t length)
{
    return std::vector<float>(length, 0.0f);
}

// Queues both channels in blocks of 64, as the metering engine hands them over.
void Feed(FFTSource& source, const std::vector<float>& left, const std::vector<float>& right)
{
    // The last block is shorter when the length is not a multiple of 64. For example, 10000
    // samples are 156 blocks of 64 and one of 16. `right` is indexed with `left`'s length, so it
    // must be at least as long.
    for (std::size_t pos = 0; pos < left.size(); pos += 64)
    {
        const float* channels[] = {left.data() + pos, right.data() + pos};
        source.Process(channels, static_cast<int>(std::min<std::size_t>(64, left.size() - pos)));
    }
}

// Logs every call as "<name>:<event>" and keeps the spectra it was given.
class Recorder : public FFTSource::Listener
{
public:
    // With a null `log`, events are still kept in the public vectors but nothing is logged.
    explicit Recorder(std::string name = "", std::vector<std::string>* log = nullptr)
        : mName(std::move(name)), mLog(log)
    {
    }

    void SpectrumProfileChanged(FFTSource*, Profile oldProfile, Profile newProfile) override
    {
        Log("profile");
        oldProfiles.push_back(oldProfile);
        newProfiles.push_back(newProfile);
    }

    void SpectrumUpdateStarted(FFTSource*, unsigned int count) override
    {
        Log("started " + std::to_string(count));
        startedCounts.push_back(count);
    }

    void SpectrumUpdate(FFTSource* source, unsigned int remaining, const float* spectrum) override
    {
        Log("update " + std::to_string(remaining));
        remainings.push_back(remaining);
        // Copies numPoints values, read from the source's profile at the moment of the call. After
        // a numPoints change, later spectra therefore have the new length.
        const auto n = static_cast<std::size_t>(source->GetProfile().numPoints);
        spectra.emplace_back(spectrum, spectrum + n);
    }

    void SpectrumUpdateEnded(FFTSource*) override
    {
        Log("ended");
        ++ended;
    }

    const std::vector<float>& Last() const { return spectra.back(); }

    // One entry per call, in call order. The tests compare these vectors exactly, so every call
    // counts.
    std::vector<Profile> oldProfiles, newProfiles;
    std::vector<unsigned int> startedCounts, remainings;
    std::vector<std::vector<float>> spectra;
    int ended = 0;

private:
    void Log(const std::string& event)
    {
        if (mLog != nullptr)
            mLog->push_back(mName + ":" + event);
    }

    std::string mName;
    std::vector<std::string>* mLog;
};

// The output as a notify-now listener receives it (adds a throw-away listener and removes it).
std::vector<float> ReadOutput(FFTSource& source)
{
    Recorder probe;
    // The second argument false registers the probe for the last frame only. The third argument
    // true makes the source notify at once: profile, started 1, update 0, ended. The probe
    // therefore holds the current output before it is removed, and the source does not keep a
    // pointer to the stack object.
    source.AddListener(&probe, false, true);
    source.RemoveListener(&probe);
    return probe.Last();
}

bool SameProfile(const Profile& a, const Profile& b)
{
    // Compares all nine fields exactly. A NaN field never matches, but the refused profiles never
    // become current, so the comparison stays meaningful.
    return a.numPoints == b.numPoints && a.sampleRate == b.sampleRate && a.overlap == b.overlap
           && a.channelMode == b.channelMode && a.windowType == b.windowType && a.averagingMode == b.averagingMode
           && a.averaging == b.averaging && a.release == b.release && a.slope == b.slope;
}

//==============================================================================
// A bin-centred sine reads the same level through every window (the window's mean is 1).
class FFTSourceSine : public ::testing::TestWithParam<int>
{
};

TEST_P(FFTSourceSine, BinCentredSineLevelsPerChannelMode)
{
    constexpr int n = 256;
    // For n = 256 the frame is 512 samples. The bins tested are 4, 37, 129 and 251, which covers
    // low, middle, just above half and near the top of the spectrum.
    constexpr std::size_t frameSize = 2 * n;
    const int window = GetParam();

    struct Case
    {
        const char* what;
        int channelMode;
        bool left, right;
        float expected;
    };
    // Channel modes used here: 0 reads left, 1 reads right, 2 reads left + right, and 3 reads left
    // − right. Two unit sines summed have amplitude 2, or magnitude 1, which is 0 dB.
    const Case cases[] = {
        {"left sine, left only", 0, true, false, kHalfDb},
        {"sine on both, left + right", 2, true, true, 0.0f},
        {"right sine, right only", 1, false, true, kHalfDb},
    };

    for (const std::size_t bin : {std::size_t{4}, std::size_t{37}, std::size_t{n / 2 + 1}, std::size_t{n - 5}})
    {
        const auto sine = Sine(frameSize, frameSize, static_cast<double>(bin), 1.0f);
        const auto zero = Silence(frameSize);

        for (const auto& c : cases)
        {
            FFTSource source;
            ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0, window, c.channelMode)));
            Recorder r;
            source.AddListener(&r, true, false);
            // Exactly one frame of samples, so the pump below gives exactly one spectrum.
            Feed(source, c.left ? sine : zero, c.right ? sine : zero);
            source.UpdateListeners();

            ASSERT_EQ(r.spectra.size(), 1u) << c.what;
            EXPECT_NEAR(r.Last()[bin], c.expected, 0.01f) << c.what << ", window " << window << ", bin " << bin;
            EXPECT_EQ(r.Last()[0], kFloor) << "bin 0 carries no level";
        }

        // Left minus right of the same sine is silence in every bin.
        FFTSource source;
        // Mode 3 subtracts identical channels, so every bin must read exactly the floor, not
        // merely something low.
        ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0, window, 3)));
        Recorder r;
        source.AddListener(&r, true, false);
        Feed(source, sine, sine);
        source.UpdateListeners();
        ASSERT_EQ(r.spectra.size(), 1u);

        for (const float v : r.Last())
            ASSERT_EQ(v, kFloor) << "window " << window << ", bin " << bin;
    }
}

// Window types 0 to 4 all read the same level for a bin-centred sine.
INSTANTIATE_TEST_SUITE_P(Windows, FFTSourceSine, ::testing::Values(0, 1, 2, 3, 4));

//==============================================================================
// One octave above 1 kHz reads +slope dB, one below −slope dB.
TEST(FFTSource, TiltIsSlopePerOctaveAroundOneKilohertz)
{
    constexpr int n = 4096;
    constexpr std::size_t frameSize = 2 * n;
    // 32768 / 8192 gives 4 Hz per bin.
    constexpr double rate = 32768.0; // 4 Hz per bin: 500 Hz, 1 kHz and 2 kHz are bins 125, 250, 500
    std::vector<float> signal(frameSize, 0.0f);

    for (const double bin : {125.0, 250.0, 500.0})
    {
        // Each sine's phase equals its bin number in radians, so the three start at different
        // points of their cycles.
        const auto s = Sine(frameSize, frameSize, bin, 1.0f, bin);

        for (std::size_t i = 0; i < frameSize; ++i)
            signal[i] += s[i];
    }

    // Analyses one frame of the three-sine signal, left channel only, and returns that frame's
    // spectrum.
    const auto levels = [&](float slope, double sampleRate) {
        FFTSource source;
        auto p = MakeProfile(n, sampleRate);
        p.slope = slope;
        EXPECT_TRUE(source.SetProfile(p));
        Recorder r;
        source.AddListener(&r, true, false);
        Feed(source, signal, Silence(frameSize));
        source.UpdateListeners();
        return r.Last();
    };

    const auto flat = levels(0.0f, rate);
    const auto tilted = levels(3.0f, rate);
    EXPECT_NEAR(flat[250], kHalfDb, 0.01f);
    // With a slope of 3 dB per octave: 2 kHz, one octave up, gains 3 dB; 1 kHz is unchanged; 500
    // Hz loses 3 dB.
    EXPECT_NEAR(tilted[500] - flat[500], 3.0f, 0.001f);
    EXPECT_NEAR(tilted[250] - flat[250], 0.0f, 0.001f);
    EXPECT_NEAR(tilted[125] - flat[125], -3.0f, 0.001f);

    // A new sample rate moves the bins' frequencies, and the tilt with them: at twice the
    // rate bin 125 is 1 kHz.
    FFTSource source;
    auto p = MakeProfile(n, rate);
    p.slope = 3.0f;
    ASSERT_TRUE(source.SetProfile(p));
    p.sampleRate = 2.0 * rate;
    // The second SetProfile changes only the rate. The tilt must be worked out from the new bin
    // frequencies, not kept from the first call.
    ASSERT_TRUE(source.SetProfile(p));
    Recorder r;
    source.AddListener(&r, true, false);
    Feed(source, signal, Silence(frameSize));
    source.UpdateListeners();
    // At 65536 Hz each bin is 8 Hz wide. Bin 125 is 1 kHz, so its tilt is 0, and bin 250 is 2 kHz,
    // so its tilt is +3.
    EXPECT_NEAR(r.Last()[125] - flat[125], 0.0f, 0.001f);
    EXPECT_NEAR(r.Last()[250] - flat[250], 3.0f, 0.001f);
}

//==============================================================================
// n = 512 at 51200 Hz: frames of 1024 samples are 20 ms apart, 50 Hz per bin.
class FFTSourceCombining : public ::testing::Test
{
protected:
    static constexpr int n = 512;
    static constexpr std::size_t frameSize = 2 * n;
    static constexpr double rate = 51200.0;
    // 40 × 50 Hz = 2000 Hz, one octave above 1 kHz, so a 3 dB slope adds exactly 3 dB here.
    static constexpr std::size_t bin = 40; // 2 kHz

    // Analyses one frame per amplitude (a sine at `bin`, rectangular window), at most 16
    // frames per pump; the spectra of every frame.
    std::vector<std::vector<float>> Run(Profile p, const std::vector<float>& amplitudes)
    {
        FFTSource source;
        EXPECT_TRUE(source.SetProfile(p));
        Recorder r;
        source.AddListener(&r, true, false);

        // Frames go in batches of 16, each fed and then pumped. A listener added with the
        // every-frame flag gets one spectrum per frame. Because overlap is 1, each pump leaves the
        // queue empty. For example, 26 amplitudes run as 16 frames, then 10.
        for (std::size_t first = 0; first < amplitudes.size(); first += 16)
        {
            std::vector<float> left;

            for (std::size_t f = first; f < std::min(first + 16, amplitudes.size()); ++f)
            {
                const auto frame = Sine(frameSize, frameSize, bin, amplitudes[f]);
                left.insert(left.end(), frame.begin(), frame.end());
            }

            Feed(source, left, Silence(left.size()));
            source.UpdateListeners();
        }

        // One spectrum per amplitude; the test fails if the pump dropped or repeated a frame.
        EXPECT_EQ(r.spectra.size(), amplitudes.size());
        return r.spectra;
    }

    static float Db(double x) { return static_cast<float>(20.0 * std::log10(x)); }
};

TEST_F(FFTSourceCombining, PeakFallsFortyDecibelsPerReleaseTime)
{
    // One loud frame, then 500 ms (25 frames) of silence.
    std::vector<float> amplitudes(26, 0.0f);
    amplitudes[0] = 1.0f;
    // The release fall is 40 dB per release time. One frame is 20 ms, so it falls 40 × 20 / 500 =
    // 1.6 dB per frame. After 25 silent frames the fall is 40 dB.
    const auto spectra = Run(MakeProfile(n, rate), amplitudes);

    EXPECT_NEAR(spectra[0][bin], kHalfDb, 0.01f);

    for (std::size_t f = 1; f < spectra.size(); ++f)
        EXPECT_NEAR(spectra[f][bin], kHalfDb - 1.6f * static_cast<float>(f), 0.001f) << "frame " << f;

    EXPECT_NEAR(spectra.back()[bin], kHalfDb - 40.0f, 0.001f);
}

TEST_F(FFTSourceCombining, ReleaseZeroFollowsAndNegativeReleaseResets)
{
    struct Case
    {
        float release;
        float expectedSecond; // after a frame of amplitude 1, one of amplitude 0.1
    };
    // The second frame has amplitude 0.1, which is 20 dB below the first.
    const Case cases[] = {
        {500.0f, kHalfDb - 1.6f}, // the peak holds and falls
        {0.0f, kHalfDb - 20.0f},  // follows each frame
        {-1.0f, kHalfDb - 20.0f}, // reset before each frame
    };

    for (const auto& c : cases)
    {
        auto p = MakeProfile(n, rate);
        p.release = c.release;
        const auto spectra = Run(p, {1.0f, 0.1f});
        EXPECT_NEAR(spectra[1][bin], c.expectedSecond, 0.01f) << "release " << c.release;
        // Bin 47 has no energy in either frame, so peak hold, following and reset must all leave
        // it at the floor, with nothing spread from bin 40.
        EXPECT_EQ(spectra[1][bin + 7], kFloor) << "release " << c.release;
    }
}

TEST_F(FFTSourceCombining, AveragesAndUnknownMode)
{
    // Magnitudes are half the amplitude: 1, 2, 3.
    auto mean = MakeProfile(n, rate);
    mean.averagingMode = 2;
    mean.slope = 3.0f; // +3 dB at 2 kHz
    // The mean of magnitudes 1, 2 and 3 is 2, which is 6.02 dB, plus 3 dB of tilt at 2 kHz. The
    // tilt applies to averaged output too.
    EXPECT_NEAR(Run(mean, {2.0f, 4.0f, 6.0f}).back()[bin], Db(2.0) + 3.0f, 0.01f);

    auto exponential = MakeProfile(n, rate);
    exponential.averagingMode = 1;
    exponential.averaging = 1.0f;
    // A coefficient of 1 keeps only the newest magnitude: 0.2 / 2 = 0.1, which is −20 dB.
    EXPECT_NEAR(Run(exponential, {2.0f, 0.2f}).back()[bin], Db(0.1), 0.01f) << "follows the newest frame";

    exponential.averaging = 0.5f;
    // The average is taken on linear magnitudes, not on dB. From 1 toward 3 by 0.5 gives 2, which
    // is 6.02 dB. An average in dB would give a different value.
    EXPECT_NEAR(Run(exponential, {2.0f, 6.0f}).back()[bin], Db(2.0), 0.01f) << "1 + 0.5 × (3 − 1)";

    auto unknown = MakeProfile(n, rate);
    // An averaging mode the source does not know produces only the floor in every bin of every
    // frame.
    unknown.averagingMode = 7;

    for (const auto& spectrum : Run(unknown, {1.0f, 1.0f}))
        for (const float v : spectrum)
            ASSERT_EQ(v, kFloor);
}

//==============================================================================
TEST(FFTSource, QueueArithmetic)
{
    constexpr int n = 4096;
    constexpr std::size_t frameSize = 2 * n;
    auto p = MakeProfile(n, 48000.0);
    // 8192 / 6 = 1365 in integer division. Each analysed frame removes one hop from the queue, not
    // a whole frame.
    p.overlap = 6; // hop 1365

    {
        FFTSource source;
        ASSERT_TRUE(source.SetProfile(p));
        Recorder every, last;
        source.AddListener(&every, true, false);
        source.AddListener(&last, false, false);
        const auto noise = Sine(10000, frameSize, 100.0, 0.5f);
        Feed(source, noise, noise);
        // All 10000 samples are queued; nothing is analysed before the pump.
        ASSERT_EQ(source.GetNumQueued(), 10000);
        source.UpdateListeners();

        // The expectations follow the number of whole frames queued: 10000 / 8192 is 1. One frame
        // is analysed and then 1365 samples leave, so 8635 remain.
        EXPECT_EQ(every.remainings, std::vector<unsigned int>{0u});
        EXPECT_EQ(every.startedCounts, std::vector<unsigned int>{1u});
        EXPECT_EQ(last.remainings, std::vector<unsigned int>{0u});
        EXPECT_EQ(source.GetNumQueued(), 8635);
    }

    {
        // Fewer than N frames: nobody is called and nothing changes.
        FFTSource source;
        ASSERT_TRUE(source.SetProfile(p));
        Recorder r;
        source.AddListener(&r, true, false);
        // One sample short of a frame.
        const auto sine = Sine(frameSize - 1, frameSize, 100.0, 0.5f);
        Feed(source, sine, sine);
        source.UpdateListeners();
        EXPECT_TRUE(r.spectra.empty());
        EXPECT_TRUE(r.startedCounts.empty());
        EXPECT_EQ(r.ended, 0);
        EXPECT_EQ(source.GetNumQueued(), static_cast<int>(frameSize - 1));
        // With nothing analysed, the output is still the floor in all n bins.
        EXPECT_EQ(ReadOutput(source), std::vector<float>(n, kFloor));
    }

    {
        // A full queue drops the excess; two whole frames fit, so one pump analyses two.
        FFTSource source;
        ASSERT_TRUE(source.SetProfile(p));
        Recorder every, last;
        source.AddListener(&every, true, false);
        source.AddListener(&last, false, false);
        const auto sine = Sine(30000, frameSize, 100.0, 0.5f);
        Feed(source, sine, sine);
        // Feeding 30000 samples stops at scQueueSize − 1. Whatever does not fit is dropped, not
        // wrapped over older samples.
        EXPECT_EQ(source.GetNumQueued(), FFTSource::scQueueSize - 1);
        source.UpdateListeners();
        EXPECT_EQ(every.startedCounts, std::vector<unsigned int>{2u});
        // `remaining` counts the frames still to come in this pump: the first of two reports 1,
        // the last reports 0. The last-only listener hears just the final frame, and its started
        // count is 1.
        EXPECT_EQ(every.remainings, (std::vector<unsigned int>{1u, 0u}));
        EXPECT_EQ(last.startedCounts, std::vector<unsigned int>{1u});
        EXPECT_EQ(last.remainings, std::vector<unsigned int>{0u});
        // Two frames analysed, so two hops leave the queue.
        EXPECT_EQ(source.GetNumQueued(), FFTSource::scQueueSize - 1 - 2 * 1365);
    }
}

//==============================================================================
TEST(FFTSource, ListenerOrderAndMembership)
{
    constexpr int n = 64;
    std::vector<std::string> log;
    Recorder a("A", &log), b("B", &log), c("C", &log), d("D", &log);
    FFTSource source;
    ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0)));
    // A and B are last-only; C and D hear every frame. The expected log shows that within each
    // group the most recently added listener is called first.
    source.AddListener(&a, false, false);
    source.AddListener(&b, false, false);
    source.AddListener(&c, true, false);
    source.AddListener(&d, true, false);
    // A second add with the same flag neither duplicates A nor moves it: A still follows B in the
    // log.
    source.AddListener(&a, false, false); // again with the same flag: still once
    source.RemoveListener(nullptr);
    Recorder stranger;
    source.RemoveListener(&stranger); // never added: nothing changes

    const auto sine = Sine(2 * n, 2 * n, 5.0, 1.0f);
    Feed(source, sine, sine);
    source.UpdateListeners();

    // Order of one pump: last-only listeners start, then every-frame listeners start. Every-frame
    // listeners update before last-only ones. Last-only listeners end first. Listeners added later
    // are called earlier in each group.
    const std::vector<std::string> expected = {
        "B:started 1", "A:started 1", "D:started 1", "C:started 1", "D:update 0", "C:update 0",
        "B:update 0",  "A:update 0",  "B:ended",     "A:ended",     "D:ended",    "C:ended",
    };
    EXPECT_EQ(log, expected);

    // Added once with each flag, a listener hears every frame and the last one.
    log.clear();
    // A is now in both groups, so each event reaches it twice. The removals take B, C and D out of
    // whichever group they were in.
    source.AddListener(&a, true, false);
    source.RemoveListener(&b);
    source.RemoveListener(&c);
    source.RemoveListener(&d);
    Feed(source, sine, sine);
    source.UpdateListeners();
    EXPECT_EQ(log, (std::vector<std::string>{"A:started 1", "A:started 1", "A:update 0", "A:update 0", "A:ended",
                                             "A:ended"}));
}

TEST(FFTSource, ListenersMayRemoveThemselvesDuringAnUpdate)
{
    constexpr int n = 64;

    // Removes itself on its first update.
    struct Leaver : Recorder
    {
        void SpectrumUpdate(FFTSource* source, unsigned int remaining, const float* spectrum) override
        {
            Recorder::SpectrumUpdate(source, remaining, spectrum);
            // Removing itself in the middle of the update loop must not skip or repeat the others.
            // Listeners are called in reverse order, so `first` comes after the leaver.
            source->RemoveListener(this);
        }
    };

    for (const bool everyFrame : {true, false})
    {
        FFTSource source;
        ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0)));
        Recorder first, last;
        auto leaver = std::make_unique<Leaver>();
        source.AddListener(&first, everyFrame, false);
        source.AddListener(leaver.get(), everyFrame, false);
        source.AddListener(&last, everyFrame, false);

        const auto sine = Sine(4 * n, 2 * n, 5.0, 1.0f);
        // 256 samples with a 128-sample frame and a hop of 128 make two frames, and the queue is
        // empty afterwards.
        Feed(source, sine, sine); // two frames
        source.UpdateListeners();

        const auto expected = everyFrame ? std::vector<unsigned int>{1u, 0u} : std::vector<unsigned int>{0u};
        EXPECT_EQ(leaver->remainings.size(), 1u);
        // Once removed, the leaver gets no `ended` call for the pump it left.
        EXPECT_EQ(leaver->ended, 0) << "removed before the end of the pump";
        EXPECT_EQ(first.remainings, expected);
        EXPECT_EQ(last.remainings, expected);
        EXPECT_EQ(first.ended, 1);
        leaver.reset(); // a removed listener may be destroyed

        // The source must not touch the destroyed leaver. The others hear a second pump exactly
        // like the first.
        Feed(source, sine, sine);
        source.UpdateListeners();
        EXPECT_EQ(first.remainings.size(), 2 * expected.size());
        EXPECT_EQ(last.remainings.size(), 2 * expected.size());
    }
}

TEST(FFTSource, NotifyNowReportsTheCurrentState)
{
    constexpr int n = 2048;
    FFTSource source;
    auto p = MakeProfile(n, 44100.0, 4, 2);
    p.overlap = 6;
    p.averaging = 0.4f;
    p.slope = 3.0f;
    ASSERT_TRUE(source.SetProfile(p));

    std::vector<std::string> log;
    Recorder r("R", &log);
    // Added with notify-now, R gets a profile change from the default Profile to the current one,
    // then one update of the current output. Nothing is queued, so that output is all floor.
    source.AddListener(&r, false, true);

    EXPECT_EQ(log, (std::vector<std::string>{"R:profile", "R:started 1", "R:update 0", "R:ended"}));
    ASSERT_EQ(r.oldProfiles.size(), 1u);
    EXPECT_TRUE(SameProfile(r.oldProfiles[0], Profile()));
    EXPECT_TRUE(SameProfile(r.newProfiles[0], p));
    EXPECT_EQ(r.Last(), std::vector<float>(n, kFloor));

    // The default profile is the documented one.
    const Profile d;
    // A default Profile has zero points and a zero rate. The refusal tests show SetProfile rejects
    // both, so a new source cannot analyse until it gets a usable profile.
    EXPECT_EQ(d.numPoints, 0);
    EXPECT_EQ(d.sampleRate, 0.0);
    EXPECT_EQ(d.overlap, 1u);
    EXPECT_EQ(d.channelMode, 2);
    EXPECT_EQ(d.windowType, 4);
    EXPECT_EQ(d.averagingMode, 0);
    EXPECT_EQ(d.averaging, 0.0f);
    EXPECT_EQ(d.release, 500.0f);
    EXPECT_EQ(d.slope, 0.0f);
}

//==============================================================================
TEST(FFTSource, ProfileChanges)
{
    constexpr int n = 256;
    FFTSource source;
    ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0)));
    Recorder r;
    // R is added after the first SetProfile without notify-now, so it has heard no profile change
    // yet.
    source.AddListener(&r, true, false);
    const auto sine = Sine(2 * n, 2 * n, 10.0, 1.0f);
    Feed(source, sine, sine);
    source.UpdateListeners();
    const auto analysed = r.Last();
    ASSERT_NEAR(analysed[10], kHalfDb, 0.01f);

    // Release, overlap, window and coefficient alone clear nothing.
    auto p = source.GetProfile();
    p.release = 100.0f;
    p.overlap = 4;
    p.windowType = 2;
    p.averaging = 0.7f;
    // Overlap 4 makes the hop 512 / 4 = 128. The later feeds of 512 samples then give one frame
    // per pump and leave 384 queued.
    ASSERT_TRUE(source.SetProfile(p));
    // One notification, with both profiles, for the whole change, however many fields differ.
    ASSERT_EQ(r.newProfiles.size(), 1u);
    EXPECT_EQ(r.oldProfiles[0].release, 500.0f);
    EXPECT_EQ(r.newProfiles[0].release, 100.0f);
    EXPECT_EQ(ReadOutput(source), analysed);

    // Each of these clears the output.
    const auto changes = std::vector<std::function<void(Profile&)>>{
        [](Profile& q) { q.sampleRate = 44100.0; }, [](Profile& q) { q.channelMode = 1; },
        [](Profile& q) { q.averagingMode = 2; }, [](Profile& q) { q.slope = 1.5f; }};

    // Each change is checked from non-floor output: the loop refeeds and pumps first. Otherwise
    // the floor that an earlier change left would pass for a clear.
    for (const auto& change : changes)
    {
        Feed(source, sine, sine);
        source.UpdateListeners();
        ASSERT_NE(ReadOutput(source), std::vector<float>(n, kFloor));
        auto q = source.GetProfile();
        change(q);
        ASSERT_TRUE(source.SetProfile(q));
        EXPECT_EQ(ReadOutput(source), std::vector<float>(n, kFloor));
    }

    // A new number of points: new arrays, the floor everywhere, one notification.
    const auto before = r.newProfiles.size();
    auto bigger = source.GetProfile();
    bigger.numPoints = 2 * n;
    // Doubling numPoints resizes the output to 2n values, all floor, with one profile
    // notification.
    ASSERT_TRUE(source.SetProfile(bigger));
    EXPECT_EQ(r.newProfiles.size(), before + 1);
    EXPECT_EQ(ReadOutput(source), std::vector<float>(2 * n, kFloor));
    // One frame at the new size is 4n samples. The spectrum then has 2n values.
    const auto longer = Sine(4 * n, 4 * n, 10.0, 1.0f);
    Feed(source, longer, longer);
    source.UpdateListeners();
    EXPECT_EQ(r.Last().size(), static_cast<std::size_t>(2 * n));
}

TEST(FFTSource, UnusableProfilesAreRefused)
{
    constexpr int n = 256;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        const char* what;
        std::function<void(Profile&)> change;
    };
    // numPoints 1000 gives a 2000-sample frame, which is not a power of two. Each case changes one
    // field of a profile that works.
    const Case cases[] = {
        {"no points", [](Profile& p) { p.numPoints = 0; }},
        {"negative points", [](Profile& p) { p.numPoints = -4; }},
        {"frame length not a power of two", [](Profile& p) { p.numPoints = 1000; }},
        {"overlap 0", [](Profile& p) { p.overlap = 0; }},
        {"rate 0", [](Profile& p) { p.sampleRate = 0.0; }},
        {"negative rate", [](Profile& p) { p.sampleRate = -48000.0; }},
        {"rate NaN", [](Profile& p) { p.sampleRate = std::numeric_limits<double>::quiet_NaN(); }},
        {"rate infinite", [](Profile& p) { p.sampleRate = std::numeric_limits<double>::infinity(); }},
        {"slope NaN", [](Profile& p) { p.slope = nan; }},
        {"release NaN", [](Profile& p) { p.release = nan; }},
        {"averaging infinite", [](Profile& p) { p.averaging = inf; }},
    };

    for (const auto& c : cases)
    {
        FFTSource source;
        const auto good = MakeProfile(n, 48000.0);
        ASSERT_TRUE(source.SetProfile(good));
        Recorder r;
        source.AddListener(&r, true, false);
        const auto sine = Sine(2 * n, 2 * n, 10.0, 1.0f);
        Feed(source, sine, sine);
        source.UpdateListeners();
        const auto analysed = r.Last();

        auto bad = good;
        c.change(bad);
        // A refusal leaves everything unchanged: the profile, the output and the arrays. It sends
        // no notification.
        EXPECT_FALSE(source.SetProfile(bad)) << c.what;
        EXPECT_TRUE(SameProfile(source.GetProfile(), good)) << c.what;
        EXPECT_TRUE(r.newProfiles.empty()) << c.what;
        EXPECT_EQ(ReadOutput(source), analysed) << c.what;

        // The old arrays still work.
        Feed(source, sine, sine);
        source.UpdateListeners();
        EXPECT_EQ(r.Last().size(), static_cast<std::size_t>(n)) << c.what;
    }

    // A new source refuses the same, keeps the default profile and pumps nothing.
    FFTSource fresh;
    // The default profile has 0 points, so a new source refuses it even with a usable rate. The
    // 1024 samples fed afterwards give no spectrum.
    Profile none;
    none.sampleRate = 48000.0;
    EXPECT_FALSE(fresh.SetProfile(none));
    Recorder r;
    fresh.AddListener(&r, true, false);
    const auto sine = Sine(1024, 1024, 10.0, 1.0f);
    Feed(fresh, sine, sine);
    fresh.UpdateListeners();
    EXPECT_TRUE(r.spectra.empty());
}

TEST(FFTSource, DisabledSourceQueuesNothingAndClearsOnThePump)
{
    constexpr int n = 256;
    FFTSource source;
    ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0)));
    Recorder r;
    source.AddListener(&r, true, false);
    // 768 samples with a frame and hop of 512 make one frame and leave n = 256 queued.
    const auto sine = Sine(3 * n, 2 * n, 10.0, 1.0f);
    Feed(source, sine, sine);
    source.UpdateListeners();
    ASSERT_EQ(r.spectra.size(), 1u);
    ASSERT_GT(source.GetNumQueued(), 0);

    source.SetEnabled(false);
    Feed(source, sine, sine);
    // While disabled, Process adds nothing, so the queue keeps its 256.
    EXPECT_EQ(source.GetNumQueued(), n) << "nothing was added";

    // The first pump while disabled empties the queue and sets the output to the floor. It calls
    // no listener.
    source.UpdateListeners();
    EXPECT_EQ(source.GetNumQueued(), 0);
    EXPECT_EQ(r.spectra.size(), 1u);
    EXPECT_EQ(r.startedCounts.size(), 1u);
    EXPECT_EQ(ReadOutput(source), std::vector<float>(n, kFloor));

    source.SetEnabled(true);
    const auto heard = r.spectra.size();
    Feed(source, sine, sine);
    source.UpdateListeners();
    EXPECT_EQ(r.spectra.size(), heard + 1);
}

// The enabled flag is the one member another thread may touch (run under ThreadSanitizer too).
TEST(FFTSource, EnabledMayBeSwitchedFromAnotherThread)
{
    constexpr int n = 256;
    FFTSource source;
    ASSERT_TRUE(source.SetProfile(MakeProfile(n, 48000.0)));
    Recorder r;
    source.AddListener(&r, true, false);
    const auto sine = Sine(128, 2 * n, 10.0, 1.0f);
    std::atomic<bool> done{false};

    // Only SetEnabled is called from this thread. Process, UpdateListeners and the listener calls
    // all stay on the main thread.
    std::thread toggler([&] {
        for (int i = 0; !done; ++i)
        {
            source.SetEnabled(i % 2 == 0);
            std::this_thread::yield();
        }

        source.SetEnabled(true);
    });

    // Each block is the same 128 samples fed as two 64-sample calls, so the queue contents depend
    // on when the toggling happens. Only the absence of a crash or a race is checked here, not the
    // levels.
    for (int block = 0; block < 2000; ++block)
    {
        Feed(source, sine, sine);
        source.UpdateListeners();
    }

    done = true;
    toggler.join();

    // Enabled again, it analyses as before.
    source.ClearQueue();
    source.ClearOutput();
    Feed(source, Sine(2 * n, 2 * n, 10.0, 1.0f), Sine(2 * n, 2 * n, 10.0, 1.0f));
    source.UpdateListeners();
    ASSERT_FALSE(r.spectra.empty());
    EXPECT_NEAR(r.Last()[10], kHalfDb, 0.01f);
}

//==============================================================================
TEST(FFTSource, EveryOutputValueIsFinite)
{
    constexpr int n = 64;
    constexpr std::size_t frameSize = 2 * n;
    std::mt19937 random(7);
    std::normal_distribution<float> gauss(0.0f, 1.0f);
    // Eight frames of 128 samples.
    std::vector<float> left(8 * frameSize, 0.0f), right(8 * frameSize, 0.0f);

    // Loud noise, a quiet stretch, then silence.
    for (std::size_t i = 0; i < 5 * frameSize; ++i)
    {
        // Three loud frames, then two at 1e-30. Squares of those values are too small for a float.
        // The last three frames stay silent.
        const float gain = i < 3 * frameSize ? 1.0e3f : 1.0e-30f;
        left[i] = gain * gauss(random);
        right[i] = gain * gauss(random);
    }

    struct Finite : Recorder
    {
        void SpectrumUpdate(FFTSource* source, unsigned int remaining, const float* spectrum) override
        {
            ++frames;

            for (int k = 0; k < source->GetProfile().numPoints; ++k)
                if (!std::isfinite(spectrum[k]))
                    ++bad;

            // Bin 0 must read exactly the floor in every combination, not just a finite value.
            if (spectrum[0] != FFTSource::scFloorDb)
                ++bad;

            juce::ignoreUnused(remaining);
        }
        int frames = 0;
        int bad = 0;
    };

    // 5 windows × 5 channel modes × 4 averaging modes × 3 slopes × 4 releases gives 1200 sources.
    // Channel mode 9 and averaging mode 7 are values the source does not know. Release 1e-30 is a
    // tiny positive value.
    for (int window = 0; window <= 4; ++window)
        for (const int channelMode : {0, 1, 2, 3, 9})
            for (const int averagingMode : {0, 1, 2, 7})
                for (const float slope : {-9.0f, 0.0f, 9.0f})
                    for (const float release : {500.0f, 0.0f, -1.0f, 1.0e-30f})
                    {
                        FFTSource source;
                        auto p = MakeProfile(n, 44100.0, window, channelMode);
                        // A hop of 64 samples, so each pump analyses many overlapping frames and
                        // each frame moves the peak and the averages.
                        p.overlap = 2;
                        p.averagingMode = averagingMode;
                        p.averaging = 0.4f;
                        p.slope = slope;
                        p.release = release;
                        ASSERT_TRUE(source.SetProfile(p));
                        Finite f;
                        source.AddListener(&f, true, false);
                        Feed(source, left, right);
                        source.UpdateListeners();
                        // The second feed and pump run with state carried over from the first,
                        // including the peaks and averages left by the loud frames.
                        Feed(source, left, right);
                        source.UpdateListeners();
                        ASSERT_GT(f.frames, 0);
                        ASSERT_EQ(f.bad, 0) << "window " << window << ", channels " << channelMode << ", mode "
                                            << averagingMode << ", slope " << slope << ", release " << release;
                    }
}

TEST(FFTSource, ProcessAndPumpAllocateNothingOnceAProfileIsSet)
{
    constexpr int n = 4096;

    // Keeps only a count and one value: allocates nothing itself.
    struct Quiet : FFTSource::Listener
    {
        // No container grows here, unlike in Recorder, so any allocation counted comes from the
        // source.
        void SpectrumUpdate(FFTSource*, unsigned int, const float* spectrum) override
        {
            ++updates;
            level = spectrum[100];
        }
        int updates = 0;
        float level = 0.0f;
    } quiet;

    FFTSource source;
    auto p = MakeProfile(n, 48000.0, 4, 2);
    p.overlap = 6;
    ASSERT_TRUE(source.SetProfile(p));
    source.AddListener(&quiet, true, false);
    // 1024 samples is an eighth of the 8192-sample frame. The sine is not continuous from block to
    // block, but only allocation is measured here.
    const auto sine = Sine(1024, 2 * n, 100.0, 1.0f);
    const float* channels[] = {sine.data(), sine.data()};

    // Counting starts after SetProfile and AddListener, which may allocate. Allocations from
    // Process, UpdateListeners and the later same-size SetProfile are counted.
    Orn::Test::AllocationCounter counter;

    // 64 blocks of 1024 samples make 65536 samples. That fills the queue many times, so full-queue
    // drops and pumps of several frames are covered too.
    for (int block = 0; block < 64; ++block)
    {
        source.Process(channels, 1024);
        source.UpdateListeners();
    }

    p.release = 250.0f;
    p.windowType = 1;
    p.slope = 3.0f;
    ASSERT_TRUE(source.SetProfile(p)); // same number of points: no new arrays
    source.Process(channels, 1024);
    source.UpdateListeners();

    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
    // At least one update must have happened; otherwise no allocations would prove nothing about
    // the pump.
    EXPECT_GT(quiet.updates, 0);
}
} // namespace
