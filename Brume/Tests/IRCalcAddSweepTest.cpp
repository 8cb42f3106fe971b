// The level check of one recorded sweep: empty, silent and broken recordings fail, a real sweep
// passes, and the −48 dB RMS threshold splits recordings just below and above it.
#include "FX/VOR4/MeasurementTools/IRCalc.h"
#include "FX/VOR4/MeasurementTools/MeasurementThresholds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Orn::Brume::FX::VOR4::gcMinRMSLevelForSweep;
using Orn::Brume::FX::VOR4::IRCalc;

constexpr double kPi = 3.14159265358979323846;

std::vector<float> Signal(int count, const std::function<float(int)>& f)
{
    std::vector<float> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[static_cast<std::size_t>(i)] = f(i);
    return samples;
}

// A sine of the given peak over whole periods: its RMS is peak / √2.
std::vector<float> Sine(float peak, int count = 48000)
{
    return Signal(count,
                  [peak](int i) { return peak * static_cast<float>(std::sin(2.0 * kPi * 1000.0 * i / 48000.0)); });
}

TEST(IRCalcAddSweep, FailsEmptySilentAndBrokenRecordingsAndPassesAFullScaleSine)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        std::string name;
        std::vector<float> samples;
        int count;
        bool fails;
    };
    auto withNan = Sine(1.0f);
    withNan[100] = nan;
    const std::vector<Case> cases = {
        {"no samples", {}, 0, true},
        {"negative count", Sine(1.0f), -5, true},
        {"zeros", std::vector<float>(22050, 0.0f), 22050, true},
        {"one NaN among a loud sine", withNan, 48000, true},
        {"all NaN", std::vector<float>(64, nan), 64, true},
        {"full-scale sine", Sine(1.0f), 48000, false},
        {"one full-scale sample", {1.0f}, 1, false},
        // Only the first `count` samples count: a loud tail beyond them changes nothing.
        {"silence before a loud tail", Signal(2000, [](int i) { return i < 1000 ? 0.0f : 1.0f; }), 1000, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IRCalc::AddSweep(c.samples.empty() ? nullptr : c.samples.data(), c.count), c.fails) << c.name;
}

TEST(IRCalcAddSweep, TheMinus48DbRmsThresholdSplitsRecordingsJustBelowAndAbove)
{
    // A sine's RMS is its peak / √2; a constant signal's RMS is its value.
    const float thr = gcMinRMSLevelForSweep;
    const float sqrt2 = static_cast<float>(std::sqrt(2.0));
    struct Case
    {
        std::string name;
        std::vector<float> samples;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"sine 0.1 dB below", Sine(thr * sqrt2 * 0.9886f), true},
        {"sine 0.1 dB above", Sine(thr * sqrt2 * 1.0116f), false},
        {"negative constant just below", std::vector<float>(1000, -thr * 0.999f), true},
        {"negative constant just above", std::vector<float>(1000, -thr * 1.001f), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IRCalc::AddSweep(c.samples.data(), static_cast<int>(c.samples.size())), c.fails) << c.name;
}

} // namespace
