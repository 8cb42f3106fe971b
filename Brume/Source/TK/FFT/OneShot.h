#pragma once

#include "TK/FFT/PackedSpectrum.h"
#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>
#include <mutex>

struct fftwf_plan_s;

namespace Orn::Brume::TK::FFT
{
// Fixed-size real FFT on packed spectra, over FFTW single precision.
//
// Spectra are packed (PackedSpectrum.h: [0] DC, [1] Nyquist, then re/im pairs). Forward gives
// the plain DFT (no scaling); Inverse carries the 1/n, so Inverse(Forward(x)) returns x.
//
// The constructor plans and allocates (any thread except the audio thread; planning is
// serialised process-wide). Forward and Inverse allocate nothing, take no lock and may run on
// the audio thread; one object is used by one thread at a time.
class OneShot
{
public:
    // n must be a power of two from 2 to 2^30. Any other n gives an object that is not valid
    // and whose transforms leave the data untouched.
    explicit OneShot(unsigned int n) noexcept;
    ~OneShot();

    OneShot(const OneShot&) = delete;
    OneShot& operator=(const OneShot&) = delete;

    // In place: n real samples in, packed spectrum out.
    void Forward(float* data) noexcept;

    // In place: packed spectrum in, n real samples out (scaled by 1/n).
    void Inverse(float* data) noexcept;

    // False when n was not a power of two ≥ 2 or planning failed.
    bool IsValid() const noexcept { return mForwardPlan != nullptr && mInversePlan != nullptr; }

    std::uint64_t GetSize() const noexcept { return mSize; }
    std::uint64_t GetLog2() const noexcept { return mLog2; }

private:
    AlignedBuffer<float> mTime;     // n real samples
    AlignedBuffer<float> mSpectrum; // n/2 + 1 complex bins, interleaved (n + 2 floats)
    fftwf_plan_s* mForwardPlan = nullptr;
    fftwf_plan_s* mInversePlan = nullptr;
    std::uint64_t mSize = 0;
    std::uint64_t mHalfSize = 0;
    std::uint64_t mLog2 = 0;
    float mInverseScale = 0.0f;
};

// The FFTW planner is not thread-safe: every FFTW call other than fftwf_execute (planning,
// destroying plans, wisdom) must be made while holding this mutex.
std::mutex& PlannerMutex() noexcept;

} // namespace Orn::Brume::TK::FFT
