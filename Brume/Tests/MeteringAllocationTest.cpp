/*
 * Checks that every metering class and two filters run their Process, read and audio-thread setter
 * calls without allocating. It builds ready objects next to ones left without a rate, window
 * length or window size. It puts a NaN and an infinity into the stereo noise, and runs 50 ticks of
 * 4800 samples under an AllocationCounter. Tick 7 uses 20000 samples, beyond the loudness meter's
 * 8192 maximum. The summed readings must stay finite.
 */
#include "TK/Filter/FilterKWeighting.h"
#include "TK/Filter/FilterOrder4.h"
#include "TK/Metering/DynamicRangeMeter.h"
#include "TK/Metering/EBUR128Meter.h"
#include "TK/Metering/Meter.h"
#include "TK/Metering/RMS.h"
#include "TK/Metering/WindowedPeak.h"
#include "TK/Metering/WindowedRMS.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using namespace Orn::Brume::TK;

// Every Process (and the reads and audio-thread setters) runs without a single allocation,
// including the guarded cases: no rate, no window, blocks above the maximum, non-finite input.
TEST(MeteringAllocation, NoProcessAllocates)
{
    constexpr double kRate = 192000.0;
    Metering::EBUR128Meter loudness;
    loudness.Initialize();
    loudness.SetSampleRate(kRate);
    loudness.SetMaxBufferSize(8192);
    // notReady is never initialised and never given a rate, so its Process must cope without any
    // set-up.
    Metering::EBUR128Meter notReady;
    Metering::Meter peakL, peakR;
    Metering::RMS rmsL, rmsR;
    Metering::DynamicRangeMeter range;
    // noWindow gets Initialize and a window length but no sample rate, unlike range.
    Metering::DynamicRangeMeter noWindow;
    Metering::WindowedPeak windowedPeak;
    Metering::WindowedRMS windowedRMS;
    // noRing is never given a window size.
    Metering::WindowedRMS noRing;
    for (auto* m : {&peakL, &peakR})
    {
        m->Initialize();
        m->SetSampleRate(static_cast<float>(kRate));
        m->SetPeakHoldTime(1000.0f);
        m->SetClipHoldTime(500.0f);
    }
    for (auto* m : {&rmsL, &rmsR})
    {
        m->Initialize();
        m->SetSampleRate(static_cast<float>(kRate));
    }
    range.Initialize();
    range.SetSampleRate(static_cast<float>(kRate));
    noWindow.Initialize();
    noWindow.SetWindowLength(500.0f);
    windowedPeak.SetWindowSize(1000);
    windowedRMS.SetWindowSize(1000);
    Filter::FilterKWeighting k;
    k.SetSampleRate(48000.0f);
    Filter::FilterOrder4 lowPass;

    std::mt19937 rng(3);
    std::normal_distribution<float> noise(0.0f, 0.2f);
    // mid is the average of the two channels; it feeds the range meters and is overwritten in
    // place by the two filters.
    std::vector<float> l(20000), r(20000), mid(20000);
    for (std::size_t i = 0; i < l.size(); ++i)
    {
        l[i] = noise(rng);
        r[i] = noise(rng);
        mid[i] = 0.5f * (l[i] + r[i]);
    }
    l[100] = std::numeric_limits<float>::quiet_NaN();
    r[200] = std::numeric_limits<float>::infinity();
    const float* ptrs[2] = {l.data(), r.data()};

    // The counter starts after every object is built, so only the calls in the loop are counted.
    Orn::Test::AllocationCounter counter;
    float sink = 0.0f;
    for (int tick = 0; tick < 50; ++tick)
    {
        const int n = tick == 7 ? 20000 : 4800;
        loudness.Process(ptrs, 2, static_cast<std::uint32_t>(n));
        notReady.Process(ptrs, 2, static_cast<std::uint32_t>(n));
        peakL.Process(l.data(), n);
        peakR.Process(r.data(), n);
        rmsL.Process(l.data(), n);
        rmsR.Process(r.data(), n);
        range.Process(mid.data(), n);
        noWindow.Process(mid.data(), n);
        windowedPeak.Process(l.data(), n);
        windowedRMS.Process(l.data(), n);
        noRing.Process(l.data(), n);
        k.Process(l.data(), mid.data(), n);
        lowPass.Process(mid.data(), mid.data(), n);
        // These setters run between blocks inside the counted loop, so recomputing the meter's
        // times and hold length must not allocate.
        peakL.SetAttackTime(1.0f);
        peakL.SetReleaseTime(300.0f);
        peakL.SetPeakHoldTime(500.0f);
        // Every reading is summed into sink, so none of the reads is unused. The final isfinite
        // check also shows the NaN and infinity in the input never reach a reported value.
        sink += loudness.ShortTerm(-144.0f) + loudness.Integrated(-144.0f) + loudness.Momentary(-144.0f) + peakL.Value()
                + peakR.Hold() + rmsL.Value() + rmsR.Value() + range.Peak() + range.RMS() + windowedPeak.Peak()
                + windowedRMS.RMS();
    }
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
    EXPECT_TRUE(std::isfinite(sink));
}

} // namespace
