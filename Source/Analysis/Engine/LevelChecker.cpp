#include "Analysis/Engine/LevelChecker.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <algorithm>
#include <cstring>

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
// trunc(2 × rate), limited so that the count cannot overflow.
int RequiredSamples(double sampleRate) noexcept
{
    constexpr double kLimit = 1 << 28;
    const double required = 2.0 * sampleRate;
    if (!(required > 0.0))
        return 0;
    return static_cast<int>(std::min(required, kLimit));
}
} // namespace

void LevelChecker::Start() noexcept
{
    mRunning = true;
    mGood = 0;
    mDropouts = ReadDropouts();
    mCurrentChannel = 0;
    mPosition = 0;
    mProgress.store(0.0f, std::memory_order_relaxed);
    if (mListener != nullptr)
        mListener->LevelCheckStarted(*this);
}

void LevelChecker::Stop(int reason) noexcept
{
    if (!mRunning)
        return;
    if (mListener != nullptr)
        mListener->LevelCheckStopped(*this, reason);
    Reset();
}

void LevelChecker::Reset() noexcept
{
    mRunning = false;
    mCurrentChannel = 0;
    mPosition = 0;
    mProgress.store(0.0f, std::memory_order_relaxed);
}

int LevelChecker::ReadDropouts() const noexcept
{
    return mDropoutCounter != nullptr ? mDropoutCounter->load(std::memory_order_relaxed) : -1;
}

void LevelChecker::Prepare(int, double sampleRate) noexcept
{
    Stop(scReasonDeviceChanged);

    mSampleRate = sampleRate;
    mRequired = RequiredSamples(sampleRate);
    mDetector.Initialize();
    mDetector.SetSampleRate(static_cast<float>(sampleRate));

    const auto sweep = Brume::FX::VOR4::GetMeasurementSweep(sampleRate == 44100.0 ? 44100.0 : 48000.0);
    mTable = sweep.samples;
    mTableLength = sweep.length;
}

void LevelChecker::Release() noexcept
{
    mDetector.Deinitialize();
    mSampleRate = 0.0;
}

void LevelChecker::Process(const float* input, float* const* outputs, int numSamples) noexcept
{
    if (numSamples <= 0)
        return;

    mDetector.Process(input, numSamples);
    const bool levelOk = mDetector.IsLevelOk();
    mLevelOk.store(levelOk, std::memory_order_relaxed);

    // Before the first Prepare there is neither a signal nor a required count.
    if (!mRunning || mTable == nullptr || mRequired <= 0)
        return;

    // A lost period breaks the two seconds as a level outside the window does.
    const int dropouts = ReadDropouts();
    const bool dropped = mDropouts >= 0 && dropouts > mDropouts;
    mDropouts = dropouts;

    // The test signal plays up to the sample that completes the required count.
    int playing = numSamples;
    if (levelOk && !dropped)
    {
        playing = std::min(numSamples, std::max(0, mRequired - mGood));
        mGood += numSamples;
    }
    else
    {
        mGood = 0;
    }

    for (int ch = 0; ch < 2; ++ch)
        std::memset(outputs[ch], 0, static_cast<std::size_t>(numSamples) * sizeof(float));

    // The sweep back to back, switching monitors after every pass; carries over between blocks.
    int i = 0;
    while (i < playing)
    {
        const int n = std::min(playing - i, mTableLength - mPosition);
        float* out = outputs[mCurrentChannel] + i;
        const float* table = mTable + mPosition;
        for (int k = 0; k < n; ++k)
            out[k] = table[k] * scGain;
        i += n;
        mPosition += n;
        if (mPosition >= mTableLength)
        {
            mPosition = 0;
            mCurrentChannel = 1 - mCurrentChannel;
        }
    }

    mProgress.store(std::min(static_cast<float>(mGood) / static_cast<float>(mRequired), 1.0f),
                    std::memory_order_relaxed);
    if (mGood >= mRequired)
        Stop(scReasonSucceeded);
}

} // namespace Orn::Products::VOR4::Analysis::Engine
