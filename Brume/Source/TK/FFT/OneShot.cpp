#include "TK/FFT/OneShot.h"

#include <fftw3.h>

#include <cstring>

namespace Orn::Brume::TK::FFT
{
namespace
{
// Chosen by benchmark (Brume/Benchmarks/FFTBenchmark.cpp): measured plans run no faster than
// estimated ones at the larger sizes and gain about a tenth at the smallest, but cost 25 ms to
// 3 s per size on first use (the filter designer's 32768 points: about 1 s instead of 4 ms).
// Estimated plans are also the same on every run, so results are reproducible.
// The transforms may overwrite their input: it is our own copy.
constexpr unsigned kPlannerFlags = FFTW_ESTIMATE | FFTW_DESTROY_INPUT;

// Powers of two from 2 up to the largest that FFTW's int sizes hold.
bool IsValidSize(unsigned int n) noexcept
{
    return n >= 2 && n <= (1u << 30) && (n & (n - 1)) == 0;
}
} // namespace

std::mutex& PlannerMutex() noexcept
{
    static std::mutex mutex;
    return mutex;
}

OneShot::OneShot(unsigned int n) noexcept
{
    if (!IsValidSize(n))
        return;
    if (!mTime.Allocate(n) || !mSpectrum.Allocate(n + 2))
    {
        mTime.Free();
        mSpectrum.Free();
        return;
    }

    mSize = n;
    mHalfSize = n / 2;
    for (unsigned int m = n; m > 1; m >>= 1)
        ++mLog2;
    mInverseScale = 1.0f / static_cast<float>(n);

    auto* complexBins = reinterpret_cast<fftwf_complex*>(mSpectrum.Data());
    const int size = static_cast<int>(n);

    std::lock_guard<std::mutex> lock(PlannerMutex());
    mForwardPlan = fftwf_plan_dft_r2c_1d(size, mTime.Data(), complexBins, kPlannerFlags);
    mInversePlan = fftwf_plan_dft_c2r_1d(size, complexBins, mTime.Data(), kPlannerFlags);
    if (mForwardPlan == nullptr || mInversePlan == nullptr)
    {
        if (mForwardPlan != nullptr)
            fftwf_destroy_plan(mForwardPlan);
        if (mInversePlan != nullptr)
            fftwf_destroy_plan(mInversePlan);
        mForwardPlan = nullptr;
        mInversePlan = nullptr;
    }
}

OneShot::~OneShot()
{
    if (mForwardPlan == nullptr && mInversePlan == nullptr)
        return;
    std::lock_guard<std::mutex> lock(PlannerMutex());
    if (mForwardPlan != nullptr)
        fftwf_destroy_plan(mForwardPlan);
    if (mInversePlan != nullptr)
        fftwf_destroy_plan(mInversePlan);
}

void OneShot::Forward(float* data) noexcept
{
    if (!IsValid())
        return;
    const std::size_t n = static_cast<std::size_t>(mSize);
    float* spectrum = mSpectrum.Data();

    std::memcpy(mTime.Data(), data, n * sizeof(float));
    fftwf_execute(mForwardPlan);

    // FFTW gives bins 0 .. n/2 interleaved; bins 1 .. n/2 − 1 already sit at 2k, 2k + 1.
    data[0] = spectrum[0];
    data[1] = spectrum[n];
    std::memcpy(data + 2, spectrum + 2, (n - 2) * sizeof(float));
}

void OneShot::Inverse(float* data) noexcept
{
    if (!IsValid())
        return;
    const std::size_t n = static_cast<std::size_t>(mSize);
    float* spectrum = mSpectrum.Data();
    const float* time = mTime.Data();

    spectrum[0] = data[0];
    spectrum[1] = 0.0f;
    std::memcpy(spectrum + 2, data + 2, (n - 2) * sizeof(float));
    spectrum[n] = data[1];
    spectrum[n + 1] = 0.0f;
    fftwf_execute(mInversePlan);

    const float scale = mInverseScale;
    for (std::size_t i = 0; i < n; ++i)
        data[i] = time[i] * scale;
}

} // namespace Orn::Brume::TK::FFT
