/*
 * Computes a microphone-compensated average magnitude response from recorded measurement sweeps.
 * SetSampleRate picks the stored sweep, sizes the buffers and precomputes the inverse reference
 * spectrum, and it must succeed before any point is computed. For each measuring point,
 * ResetSweeps, AccumulateSweep and ComputePoint average the recordings into a shared sum.
 * ComputePoint then divides their spectrum by the reference's, transforms the first 32768
 * impulse-response samples, compensates and normalises them, and adds their power to a per-bin
 * sum. GetAverageResponse averages that sum and returns it as magnitudes.
 */
#include "FX/VOR4/MeasurementTools/IRCalc.h"

#include "FX/VOR4/MeasurementTools/MeasurementSweeps.h"
#include "FX/VOR4/MeasurementTools/MeasurementThresholds.h"
#include "FX/VOR4/MeasurementTools/MicCompensationTables.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Orn::Brume::FX::VOR4
{
namespace
{
// Bins whose power lies this far below the strongest one are outside any sweep: inverting
// them would only amplify rounding noise (or divide by zero).
constexpr double kInverseFloor = 1e-20;
constexpr float kSmallestNormal = 1.1754944e-38f;

// Copies the highest set bit into every lower bit and adds one, which gives the smallest power of
// two strictly greater than value. For example, 71999 (3·24000 − 1) becomes 131071 and then
// 131072.
int NextPowerOfTwo(int value) noexcept
{
    auto v = static_cast<unsigned int>(value);
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1);
}

double Power(float re, float im) noexcept
{
    return static_cast<double>(re) * re + static_cast<double>(im) * im;
}

// 1/(a + ib), both parts scaled by 2^−e first (e the exponent of the larger part) so that
// neither tiny nor huge bins overflow.
void InvertComplex(float& re, float& im) noexcept
{
    const float a = re;
    const float b = im;
    int e = 0;
    // frexp gives e with max = m·2^e and 0.5 ≤ m < 1. For a = 3 and b = 4, e = 3, the scaled parts
    // are 0.375 and 0.5, and d = 0.390625. The result, 0.12 − 0.16i, equals 1/(3 + 4i).
    std::frexp(std::max(std::fabs(a), std::fabs(b)), &e);
    const float as = std::ldexp(a, -e);
    const float bs = std::ldexp(b, -e);
    const float d = as * as + bs * bs;
    // Since 1/(a + ib) = 2^−e / (as + i·bs), the scaled quotient is shifted down by e once more.
    re = std::ldexp(as / d, -e);
    im = std::ldexp(-bs / d, -e);
}
} // namespace

bool IRCalc::AddSweep(const float* samples, int count) noexcept
{
    if (samples == nullptr || count <= 0)
        return true;

    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const float square = samples[i] * samples[i];
        sum += static_cast<double>(square);
    }
    const double rms = std::sqrt(sum / static_cast<double>(count));
    // A NaN fails the comparison below, so it is tested first.
    return std::isnan(rms) || rms < static_cast<double>(gcMinRMSLevelForSweep);
}

void IRCalc::InvertSpectrum(float* x, int fftSize) noexcept
{
    if (x == nullptr || fftSize < 2)
        return;
    // DC and Nyquist sit in x[0] and x[1] as real values. Complex bins k = 1 … N/2 − 1 follow in
    // pairs.
    double strongest = std::max(Power(x[0], 0.0f), Power(x[1], 0.0f));
    for (int k = 1; k < fftSize / 2; ++k)
        strongest = std::max(strongest, Power(x[2 * k], x[2 * k + 1]));
    // A power ratio of 1e-20 is 200 dB. With a strongest power of 1e4, any bin at or below 1e-16
    // becomes 0 instead of being inverted.
    const double floor = strongest * kInverseFloor;

    // A bin whose inverse does not fit a float (a lone denormal) is left out like a weak one.
    for (int i = 0; i < 2; ++i)
    {
        x[i] = Power(x[i], 0.0f) > floor ? 1.0f / x[i] : 0.0f;
        if (!std::isfinite(x[i]))
            x[i] = 0.0f;
    }
    for (int k = 1; k < fftSize / 2; ++k)
    {
        float& re = x[2 * k];
        float& im = x[2 * k + 1];
        const bool strong = Power(re, im) > floor;
        if (strong)
            InvertComplex(re, im);
        if (!strong || !std::isfinite(re) || !std::isfinite(im))
            re = im = 0.0f;
    }
}

IRCalc::~IRCalc()
{
    Deinitialize();
}

bool IRCalc::Initialize() noexcept
{
    const float flat[2] = {1.0f, 1.0f};
    mBuiltInCurve.Deinitialize();
    const bool builtIn = mBuiltInCurve.Initialize(flat, 2, 0.0f, 48000.0f, 0.0f, 0.0f);
    const bool custom = mCustomCurve.Initialize(2, 0.0f, 48000.0f);
    mInitialized = true;
    return builtIn && custom;
}

bool IRCalc::SetSampleRate(float rate) noexcept
{
    const auto sweep = GetMeasurementSweep(static_cast<double>(rate));
    if (sweep.samples == nullptr)
        return false;

    const int length = sweep.length;
    // The size covers 2·L + L − 1 = 3·L − 1 samples, the length of a linear convolution of the 2·L
    // sum with the L-sample reference. At 48000 Hz this is 131072.
    const int fftSize = NextPowerOfTwo(3 * length - 1);
    const auto fftFloats = static_cast<std::uint32_t>(fftSize + 2);

    // Everything is built aside first, so that a failure keeps the earlier rate in force.
    TK::AlignedBuffer<float> sweepSum;
    TK::AlignedBuffer<float> inverse;
    TK::AlignedBuffer<float> work;
    TK::AlignedBuffer<float> powerSum;
    std::unique_ptr<TK::FFT::OneShot> fft(new (std::nothrow) TK::FFT::OneShot(static_cast<unsigned int>(fftSize)));
    std::unique_ptr<TK::FFT::OneShot> spectrumFFT(new (std::nothrow) TK::FFT::OneShot(scSpectrumSize));
    if (fft == nullptr || !fft->IsValid() || spectrumFFT == nullptr || !spectrumFFT->IsValid()
        || !sweepSum.Allocate(static_cast<std::uint32_t>(2 * length)) || !inverse.Allocate(fftFloats)
        || !work.Allocate(fftFloats) || !powerSum.Allocate(scNumBins))
        return false;

    float* x = inverse.Data();
    std::memcpy(x, sweep.samples, static_cast<std::size_t>(length) * sizeof(float));
    fft->Forward(x);

    InvertSpectrum(x, fftSize);

    // State is committed only after every allocation succeeded. The Swap calls move the old
    // buffers into the locals.
    mSampleRate = rate;
    mReference = sweep.samples;
    mSweepLength = length;
    mSweepCount = 0;
    mFFTSize = fftSize;
    mSweepSum.Swap(sweepSum);
    mInverseReference.Swap(inverse);
    mWork.Swap(work);
    mPowerSum.Swap(powerSum);
    mFFT = std::move(fft);
    mSpectrumFFT = std::move(spectrumFFT);
    mNumPoints = 0;
    return true;
}

bool IRCalc::SetMicType(int micMode) noexcept
{
    // The mode is stored before the table lookup. Modes 3 and 4 therefore take effect while the
    // built-in curve keeps its last table, which ApplyMicCompensation ignores in those modes.
    mMicMode = micMode;
    const auto* table = GetMicCompensationTable(micMode);
    if (table == nullptr)
        return true;
    mBuiltInCurve.Deinitialize();
    return mBuiltInCurve.Initialize(table->values, static_cast<unsigned int>(table->count), 0.0f,
                                    table->sampleRate * 0.5f, 0.0f, 0.0f);
}

bool IRCalc::SetCustomMicResponse(const float* frequencies, const float* gains, int count) noexcept
{
    mCustomCurve.Deinitialize();
    if (frequencies == nullptr || gains == nullptr || count <= 0)
    {
        mCustomCurve.Initialize(2, 0.0f, 48000.0f);
        return false;
    }
    return mCustomCurve.Initialize(frequencies, gains, static_cast<unsigned int>(count), 0.0f, 0.0f);
}

void IRCalc::ResetSweeps() noexcept
{
    mSweepSum.Clear();
    mSweepCount = 0;
}

void IRCalc::AccumulateSweep(const float* samples, int count) noexcept
{
    // The count rises before the null test, so ComputePoint's average divides by every call,
    // including calls without samples.
    ++mSweepCount;
    if (samples == nullptr)
        return;
    const int n = std::min(count, static_cast<int>(mSweepSum.Count()));
    float* sum = mSweepSum.Data();
    for (int i = 0; i < n; ++i)
        sum[i] += samples[i];
}

void IRCalc::ApplyMicCompensation(float* s) const noexcept
{
    // Modes 0 to 2 use the built-in linear factors, and mode 3 turns the custom dB response into
    // its inverse gain. Any other mode, negative ones included, leaves the spectrum unchanged.
    const bool builtIn = mMicMode >= 0 && mMicMode < scMicModeCustom;
    if (!builtIn && mMicMode != scMicModeCustom)
        return;

    const auto factor = [this, builtIn](float f) noexcept {
        if (builtIn)
            return mBuiltInCurve.Evaluate(f);
        // A measured +6 dB gives 10^(−0.3) ≈ 0.501, which cancels the microphone's boost.
        return std::pow(10.0f, -mCustomCurve.Evaluate(f) / 20.0f);
    };
    // Bin spacing of the 32768-point spectrum is rate / 2^15, for example 1.46484375 Hz at 48000
    // Hz.
    const float binWidth = std::ldexp(1.0f, -15) * mSampleRate;
    s[0] *= factor(0.0f);
    s[1] *= factor(mSampleRate * 0.5f);
    for (int k = 1; k < scSpectrumSize / 2; ++k)
    {
        const float g = factor(static_cast<float>(k) * binWidth);
        s[2 * k] *= g;
        s[2 * k + 1] *= g;
    }
}

bool IRCalc::ComputePoint() noexcept
{
    if (mSweepLength == 0 || mSweepCount <= 0)
        return false;

    const int sumLength = 2 * mSweepLength;
    float* sum = mSweepSum.Data();
    const float average = 1.0f / static_cast<float>(mSweepCount);
    for (int i = 0; i < sumLength; ++i)
        sum[i] *= average;

    // Deconvolution: spectral division by the reference sweep.
    float* w = mWork.Data();
    std::memcpy(w, sum, static_cast<std::size_t>(sumLength) * sizeof(float));
    // The tail past the 2·L samples must be zero, because the work buffer still holds the previous
    // point's result.
    std::fill(w + sumLength, w + mWork.Count(), 0.0f);
    mFFT->Forward(w);
    const float* inv = mInverseReference.Data();
    w[0] *= inv[0];
    w[1] *= inv[1];
    for (int k = 1; k < mFFTSize / 2; ++k)
    {
        const float a = w[2 * k];
        const float b = w[2 * k + 1];
        const float c = inv[2 * k];
        const float d = inv[2 * k + 1];
        w[2 * k] = a * c - b * d;
        w[2 * k + 1] = a * d + b * c;
    }
    mFFT->Inverse(w);

    // The first 32768 samples of the impulse response, unwindowed.
    mSpectrumFFT->Forward(w);
    ApplyMicCompensation(w);

    double energy = Power(w[0], 0.0f) + Power(w[1], 0.0f);
    for (int k = 1; k < scSpectrumSize / 2; ++k)
        energy += Power(w[2 * k], w[2 * k + 1]);
    if (!(energy > 0.0) || !std::isfinite(energy))
        return false;

    // Divides by the RMS bin magnitude over all 16385 bins. Each point then has a mean power of 1
    // per bin and weighs the same in the sum.
    const float scale = 1.0f / static_cast<float>(std::sqrt(energy * (1.0 / scNumBins)));
    if (!std::isfinite(scale))
        return false;
    for (int i = 0; i < scSpectrumSize; ++i)
        w[i] *= scale;

    // Stores DC in slot 0 and Nyquist in slot 16384, so the packed layout becomes 16385
    // consecutive bins.
    float* power = mPowerSum.Data();
    power[0] += w[0] * w[0];
    power[scNumBins - 1] += w[1] * w[1];
    for (int k = 1; k < scSpectrumSize / 2; ++k)
        power[k] += w[2 * k] * w[2 * k] + w[2 * k + 1] * w[2 * k + 1];
    ++mNumPoints;
    return true;
}

std::vector<float> IRCalc::GetAverageResponse() const
{
    if (mNumPoints <= 0 || mPowerSum.Count() != static_cast<std::uint32_t>(scNumBins))
        return {};

    std::vector<float> power(mPowerSum.begin(), mPowerSum.end());
    const float perPoint = 1.0f / static_cast<float>(mNumPoints);
    for (auto& p : power)
        p *= perPoint;

    const float perRate = 1.0f / mSampleRate;
    // Band edges as bin indices, frequency × 32768 / rate truncated. At 48000 Hz, 40 Hz is bin 27
    // and 10 kHz is bin 6826.
    const int hi = static_cast<int>(perRate * (10000.0f * 32768.0f));
    const int lo = static_cast<int>(perRate * (40.0f * 32768.0f));
    double band = 0.0;
    for (int k = lo; k <= hi; ++k)
        band += static_cast<double>(power[static_cast<std::size_t>(k)]);
    const double mean = band / static_cast<double>(hi - lo + 1);
    const float norm = 1.0f / static_cast<float>(mean);
    if (!(mean > 0.0) || !std::isfinite(norm))
        return {};
    for (auto& p : power)
        p *= norm;

    const auto magnitude = [](float p) { return std::fabs(p) < kSmallestNormal ? 0.0f : std::sqrt(p); };
    std::vector<float> result(static_cast<std::size_t>(scSpectrumSize), 0.0f);
    // The result is packed like a transform output, with every imaginary slot 0, which makes it
    // zero-phase. result[1] holds the Nyquist magnitude.
    result[0] = magnitude(power[0]);
    result[1] = magnitude(power[scNumBins - 1]);
    for (int k = 1; k < scSpectrumSize / 2; ++k)
        result[static_cast<std::size_t>(2 * k)] = magnitude(power[static_cast<std::size_t>(k)]);
    for (const float v : result)
        if (!std::isfinite(v))
            return {};
    return result;
}

void IRCalc::Deinitialize() noexcept
{
    mSweepSum.Free();
    mInverseReference.Free();
    mWork.Free();
    mPowerSum.Free();
    mFFT.reset();
    mSpectrumFFT.reset();
    mBuiltInCurve.Deinitialize();
    mCustomCurve.Deinitialize();
    mReference = nullptr;
    mSweepLength = 0;
    mSweepCount = 0;
    mFFTSize = 0;
    mNumPoints = 0;
    mSampleRate = 0.0f;
    mInitialized = false;
}

} // namespace Orn::Brume::FX::VOR4
