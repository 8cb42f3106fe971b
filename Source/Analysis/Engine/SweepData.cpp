/*
 * Works out a capture's timeline from its rate and sizes every recording buffer once, so the
 * recorder never allocates. For example, at 48000 Hz with noise: lead-in ends at 24000, noise at
 * 120000, each sweep at 120000 plus the sweep length, and each slot half a second (24000 samples)
 * after its sweep.
 */
#include "Analysis/Engine/SweepData.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <cmath>
#include <cstddef>

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
// Truncation of a sample position; rates beyond any device (or not numbers) give 0 so that the
// timeline stays within int.
int Trunc(double x) noexcept
{
    // Rates at or above this limit, zero, negative or NaN give 0.
    constexpr double kLimit = 1 << 24;
    if (!(x > 0.0 && x < kLimit))
        return 0;
    return static_cast<int>(x);
}

std::size_t Size(int n) noexcept
{
    return n > 0 ? static_cast<std::size_t>(n) : 0u;
}
} // namespace

SweepData::SweepData(bool withNoise, double sampleRate) : mSampleRate(sampleRate)
{
    const auto sweep = Brume::FX::VOR4::GetMeasurementSweep(sampleRate);
    mSweepTable = sweep.samples;
    mSweepLength = sweep.length;

    const int second = Trunc(sampleRate);
    mLeadInEnd = Trunc(0.5 * sampleRate);
    mNoiseEnd = withNoise ? Trunc(2.0 * sampleRate + mLeadInEnd) : mLeadInEnd;
    mSweepEnd = mNoiseEnd + mSweepLength;
    mSlotEnd = Trunc(0.5 * sampleRate + mSweepEnd);
    mTailEnd = mSlotEnd + second;
    // Two sides of four slots and a one-second tail each, after one lead-in and noise: mNoiseEnd +
    // 8 slots + 2 seconds, written here as mSlotEnd + 7 slots + 2 seconds.
    mTotal = mSlotEnd + 2 * second + 7 * (mSlotEnd - mNoiseEnd);

    mNoise.assign(Size(mNoiseEnd - mLeadInEnd), 0.0f);
    for (auto& sweepChannels : mSweeps)
        for (auto& recording : sweepChannels)
            recording.assign(Size(GetRecordedSweepLength()), 1.0f);
    for (auto& tail : mTails)
        tail.assign(Size(mTailEnd - mSlotEnd), 1.0f);
}

} // namespace Orn::Products::VOR4::Analysis::Engine
