// The stored measurement sweeps: silence at the start, fade-in, full scale, exponential growth
// of the frequency up to Nyquist, and the lookup by rate.
#include "FX/VOR4/MeasurementTools/MeasurementSweeps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using namespace Orn::Brume::FX::VOR4;

struct Table
{
    double rate;
    const float* samples;
    int length;
};

const Table kTables[] = {{44100.0, gcMeasurementSweep44100, gcMeasurementSweepLength44100},
                         {48000.0, gcMeasurementSweep48000, gcMeasurementSweepLength48000}};

int SampleAt(const Table& t, double seconds)
{
    return static_cast<int>(seconds * t.rate);
}

float PeakIn(const Table& t, int from, int to)
{
    float peak = 0.0f;
    for (int i = std::max(from, 0); i < std::min(to, t.length); ++i)
        peak = std::max(peak, std::fabs(t.samples[i]));
    return peak;
}

// Times (s) of the zero crossings, linearly interpolated between the samples around them.
std::vector<double> ZeroCrossings(const Table& t)
{
    std::vector<double> times;
    for (int i = 1; i < t.length; ++i)
    {
        const double a = t.samples[i - 1];
        const double b = t.samples[i];
        if ((a < 0.0 && b >= 0.0) || (a > 0.0 && b <= 0.0))
            times.push_back((i - 1 + a / (a - b)) / t.rate);
    }
    return times;
}

TEST(MeasurementSweeps, LengthsAndLookupByExactRate)
{
    EXPECT_EQ(gcMeasurementSweepLength44100, 22050);
    EXPECT_EQ(gcMeasurementSweepLength48000, 24000);

    const auto a = GetMeasurementSweep(44100.0);
    EXPECT_EQ(a.samples, gcMeasurementSweep44100);
    EXPECT_EQ(a.length, 22050);
    const auto b = GetMeasurementSweep(48000.0);
    EXPECT_EQ(b.samples, gcMeasurementSweep48000);
    EXPECT_EQ(b.length, 24000);

    for (double rate : {0.0, -44100.0, 44100.5, 47999.99, 88200.0, 96000.0, 22050.0, std::nan("")})
    {
        const auto none = GetMeasurementSweep(rate);
        EXPECT_EQ(none.samples, nullptr) << rate;
        EXPECT_EQ(none.length, 0) << rate;
    }
}

TEST(MeasurementSweeps, StartSilentFadeInAndReachFullScale)
{
    for (const Table& t : kTables)
    {
        SCOPED_TRACE(t.rate);
        EXPECT_EQ(t.samples[0], 0.0f);
        EXPECT_FALSE(std::signbit(t.samples[0]));
        for (int i = 0; i < t.length; ++i)
            ASSERT_TRUE(std::isfinite(t.samples[i])) << i;

        EXPECT_NEAR(PeakIn(t, 0, t.length), 1.0f, 1e-6f);

        // Rising during the fade: the first milliseconds are nearly silent, the middle of the
        // fade about half way.
        EXPECT_LT(PeakIn(t, 0, SampleAt(t, 0.005)), 0.02f);
        EXPECT_LT(PeakIn(t, SampleAt(t, 0.05), SampleAt(t, 0.07)), 0.75f);
        EXPECT_GT(PeakIn(t, SampleAt(t, 0.05), SampleAt(t, 0.07)), 0.25f);

        // From 0.13 s on every stretch longer than half a period of the slowest frequency there
        // (about 23 Hz) reaches full scale.
        const int window = SampleAt(t, 0.025);
        const int step = SampleAt(t, 0.005);
        for (int from = SampleAt(t, 0.13); from + window <= t.length; from += step)
            ASSERT_GT(PeakIn(t, from, from + window), 0.99f) << "at " << from / t.rate << " s";

        // RMS of a full-scale sine over the last 0.3 s.
        double sum = 0.0;
        const int from = t.length - SampleAt(t, 0.3);
        for (int i = from; i < t.length; ++i)
            sum += static_cast<double>(t.samples[i]) * t.samples[i];
        EXPECT_NEAR(std::sqrt(sum / (t.length - from)), 0.7071, 0.01);
    }
}

TEST(MeasurementSweeps, FrequencyGrowsByEEvery54MsUpToNyquist)
{
    for (const Table& t : kTables)
    {
        SCOPED_TRACE(t.rate);
        const auto crossings = ZeroCrossings(t);
        ASSERT_GT(crossings.size(), 100u);

        // Instantaneous frequency from the distance of neighbouring crossings; a least-squares
        // line of ln f over time between 0.15 s and 0.42 s (about 40 Hz to 6 kHz).
        double sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        int count = 0;
        for (std::size_t i = 1; i < crossings.size(); ++i)
        {
            const double time = 0.5 * (crossings[i] + crossings[i - 1]);
            if (time < 0.15 || time > 0.42)
                continue;
            const double y = std::log(0.5 / (crossings[i] - crossings[i - 1]));
            sx += time;
            sy += y;
            sxx += time * time;
            sxy += time * y;
            ++count;
        }
        ASSERT_GT(count, 50);
        const double slope = (count * sxy - sx * sy) / (count * sxx - sx * sx);
        const double intercept = (sy - slope * sx) / count;
        EXPECT_NEAR(1.0 / slope, 0.054, 0.054 * 0.02);
        EXPECT_NEAR(std::log(2.0) / slope, 0.0374, 0.001); // a doubling about every 37 ms

        // Extrapolated to the start: about 2 Hz; to the last sample: the Nyquist frequency.
        EXPECT_NEAR(std::exp(intercept), 2.2, 0.4);
        const double lastTime = (t.length - 1) / t.rate;
        EXPECT_NEAR(std::exp(intercept + slope * lastTime) / (t.rate / 2.0), 1.0, 0.05);

        // At the end nearly every sample changes sign.
        const double tail = 0.002;
        const auto late =
            std::count_if(crossings.begin(), crossings.end(), [&](double c) { return c > lastTime - tail; });
        EXPECT_GT(static_cast<double>(late) / (tail * t.rate), 0.9);
    }
}

} // namespace
