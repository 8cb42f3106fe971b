/*
 * Turns the stored target and room power spectra into a correction impulse response. ComputeFilter
 * runs the design. It forms the room power in mRoomPower and smooths it bin by bin with widths
 * from Bins, then fades it to flat outside the correction range. It inverts the result under a
 * soft-knee ceiling, multiplies by the target, gives the magnitude a linear or minimum phase, and
 * inverse-transforms it in mSpectrum before truncating to the filter size. mCorrectionPower is
 * reused at each stage (smoothed room, correction power, then the truncated filter's magnitude),
 * so these steps must run in this order. GetFilter runs one design (linked) or one per channel,
 * then applies the level trim.
 */
#include "FX/VOR4/CalculateFilters.h"

#include "FX/VOR4/TriangularSmoothing.h"
#include "TK/FFT/PackedSpectrum.h"
#include "TK/Spectral/CepstrumFold.h"
#include "TK/Utils/Utils.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

namespace Orn::Brume::FX::VOR4
{
namespace
{
constexpr int kN = CalculateFilters::scFFTSize;
constexpr int kBins = CalculateFilters::scNumBins;
// The last power bin (16384); in the packed spectrum it lives in float 1 rather than as a re/im
// pair.
constexpr int kNyquistBin = static_cast<int>(TK::FFT::PackedSpectrum::NyquistBin(kN));
static_assert(kBins == static_cast<int>(TK::FFT::PackedSpectrum::NumBins(kN)));
constexpr double kPi = 3.14159265358979323846;

// Ceiling and trim limits (dB): far beyond any use, near enough to keep every gain finite.
constexpr float kMaxCeilingDb = 100.0f;
constexpr float kMaxTrimDb = 200.0f;

// A measured or target power as the design uses it: non-finite counts as flat (1.0), and a
// negative value, which no squared magnitude gives, as 0.
float SanitizePower(float p) noexcept
{
    // Infinity and NaN both become 1.0, the same neutral power the buffers hold before any
    // spectrum is set.
    if (!std::isfinite(p))
        return 1.0f;
    return p < 0.0f ? 0.0f : p;
}

// The result feeds both Bins::Width and the factors 2^±w that place the fade bins d and e, so
// capping it keeps those finite.
float SanitizeWidth(float width) noexcept
{
    if (!(width > 0.0f)) // also NaN
        return 0.0f;
    return std::min(width, kMaxSmoothingWidth);
}

// A bin position limited to 0 .. 16384 before it becomes an index; NaN gives nanBin.
int ClampBin(float x, int nanBin) noexcept
{
    // Callers pass the NaN fallback that keeps the range widest: 0 for the lower limit,
    // kNyquistBin for the upper.
    if (std::isnan(x))
        return nanBin;
    if (x <= 0.0f)
        return 0;
    if (x >= static_cast<float>(kNyquistBin))
        return kNyquistBin;
    return static_cast<int>(x);
}

// Power of a packed spectrum of `count` floats (at most kN are read) into kBins powers.
void StorePower(const float* s, int count, float* power) noexcept
{
    std::fill(power, power + kBins, 1.0f);
    if (s == nullptr || count <= 0)
        return;
    namespace Packed = TK::FFT::PackedSpectrum;
    count = std::min(count, kN);
    power[0] = SanitizePower(Packed::Power(s, kN, 0));
    // Nyquist sits in float 1 of the packed layout, so it needs at least two floats.
    if (count >= 2)
        power[kNyquistBin] = SanitizePower(Packed::Power(s, kN, kNyquistBin));
    // Bins are read in order until the first whose imaginary index reaches count; the rest keep
    // the 1.0 fill.
    for (int k = 1; k < kNyquistBin && static_cast<int>(Packed::ImagIndex(k)) < count; ++k)
        power[k] = SanitizePower(Packed::Power(s, kN, static_cast<std::size_t>(k)));
}

// The soft-knee floor of the room power: B below B, s above A, a cubic in between that meets
// B with slope 0 and A with slope 1.
float Knee(float s, float a, float b) noexcept
{
    if (s <= b)
        return b;
    if (s >= a)
        return s;
    // Evaluated in double to limit cancellation among the cubic's terms. Check at s = b: num =
    // b(a−b)², giving b; at s = a, num = a(a−b)², giving a.
    const double A = a;
    const double B = b;
    const double x = s;
    const double num = -x * x * x + (2.0 * A + B) * x * x + (B * B - 4.0 * A * B) * x + A * A * B;
    const double den = (A - B) * (A - B);
    // The max absorbs rounding, so the result never dips below b.
    return static_cast<float>(std::max(num / den, B));
}
} // namespace

// Bin positions of one design, derived from the sample rate and the frequency settings.
struct CalculateFilters::Bins
{
    // CanDesign guarantees fl >= 1 and fl != fh, which keeps both logarithms in Width finite and
    // its divisor non-zero.
    float fl = 0.0f; // smoothing crossover bins (rounded)
    float fh = 0.0f;
    float widthLow = 0.0f;
    float widthHigh = 0.0f;
    int bl = 0; // correction range
    int bh = 0;
    // d = bl·2^−w and e = bh·2^w, with w the smoothing width at that limit, so each fade spans one
    // smoothing width in octaves.
    int d = 0; // fade start below the range
    int e = 0; // fade end above the range

    // Smoothing width of bin k: low below Fl, high above Fh, log-linear in between.
    float Width(int k) const noexcept
    {
        const float kf = static_cast<float>(k);
        if (kf < fl)
            return widthLow;
        if (kf > fh)
            return widthHigh;
        // Example: fl = 102, fh = 205 (150 and 300 Hz at 48 kHz), widths 0.15 and 0.5. For k = 145
        // the fraction is ln(145/102)/ln(205/102) ≈ 0.50, giving about 0.33 octaves.
        return widthLow + (widthHigh - widthLow) * std::log(kf / fl) / std::log(fh / fl);
    }
};

bool CalculateFilters::Initialize() noexcept
{
    // Releasing earlier buffers first lets Initialize be called again.
    Deinitialize();
    // mRoomPower and mCorrectionPower are left unfilled, because ComputeFilter writes them before
    // reading.
    const bool allocated = mWidths.Allocate(kBins) && mPrefixPower.Allocate(kBins + 1)
                           && mPrefixMoment.Allocate(kBins + 1) && mTargetPower.Allocate(kBins)
                           && mLeftRoomPower.Allocate(kBins) && mRightRoomPower.Allocate(kBins)
                           && mRoomPower.Allocate(kBins) && mCorrectionPower.Allocate(kBins) && mSpectrum.Allocate(kN);
    if (allocated)
        mFFT.reset(new (std::nothrow) TK::FFT::OneShot(kN));
    // Any failure frees everything again, so a partial allocation never counts as initialised.
    if (!allocated || mFFT == nullptr || !mFFT->IsValid())
    {
        Deinitialize();
        return false;
    }
    std::fill(mTargetPower.begin(), mTargetPower.end(), 1.0f);
    std::fill(mLeftRoomPower.begin(), mLeftRoomPower.end(), 1.0f);
    std::fill(mRightRoomPower.begin(), mRightRoomPower.end(), 1.0f);
    mInitialized = true;
    return true;
}

void CalculateFilters::Deinitialize() noexcept
{
    mInitialized = false;
    mFFT.reset();
    mWidths.Free();
    mPrefixPower.Free();
    mPrefixMoment.Free();
    mTargetPower.Free();
    mLeftRoomPower.Free();
    mRightRoomPower.Free();
    mRoomPower.Free();
    mCorrectionPower.Free();
    mSpectrum.Free();
}

void CalculateFilters::SetIRFinalSize(int index) noexcept
{
    // Out-of-range indices are clamped rather than ignored: −1 gives 512 samples, 9 gives 16384.
    index = std::clamp(index, 0, kNumIRFinalSizes - 1);
    mFilterSize = IRFinalSizeID[index];
}

void CalculateFilters::SetCorrectionIRLevelTrim(float dB) noexcept
{
    if (!std::isfinite(dB))
        dB = 0.0f;
    mLevelTrim = TK::Utils::dB2Linear(std::clamp(dB, -kMaxTrimDb, kMaxTrimDb));
}

void CalculateFilters::SetTargetFFT(const float* spectrum, int count) noexcept
{
    // Before Initialize the call is ignored, so a spectrum set that early is lost.
    if (mInitialized)
        StorePower(spectrum, count, mTargetPower.Data());
}

void CalculateFilters::SetRoomResponseFFT(const float* left, const float* right, int count) noexcept
{
    if (!mInitialized)
        return;
    StorePower(left, count, mLeftRoomPower.Data());
    StorePower(right, count, mRightRoomPower.Data());
}

bool CalculateFilters::CanDesign() const noexcept
{
    if (!mInitialized || !std::isfinite(mSampleRate) || mSampleRate <= 0.0f)
        return false;
    // delta is bins per hertz. At 48 kHz it is 32768/48000 ≈ 0.683, so 150 Hz lands on bin
    // round(102.4) = 102.
    const float delta = static_cast<float>(kN) / mSampleRate;
    // This matches the rounding ComputeFilter uses for Bins, so a design that passes here gets
    // usable crossovers.
    const float fl = std::round(mSmoothingXFreqLow * delta);
    const float fh = std::round(mSmoothingXFreqHigh * delta);
    // ln(Fh/Fl) must be finite and non-zero.
    return std::isfinite(fl) && std::isfinite(fh) && fl >= 1.0f && fl != fh;
}

void CalculateFilters::WriteNeutral(float* out, float& latency, float& maxGainDb) const noexcept
{
    if (out != nullptr && mFilterSize > 0)
    {
        // The unit impulse at sample 0 has flat magnitude and no delay, hence latency and peak
        // gain 0.
        std::fill(out, out + mFilterSize, 0.0f);
        out[0] = 1.0f;
    }
    latency = 0.0f;
    maxGainDb = 0.0f;
}

void CalculateFilters::WriteAfterCurve(const float* room, const float* responseMagnitude, float* curve,
                                       int curveSize) const noexcept
{
    // Writes at most kN floats; a shorter curve gets only its leading bins.
    const int size = std::min(curveSize, kN);
    if (curve == nullptr || room == nullptr || size <= 0)
        return;
    // Room amplitude √power times the response magnitude, computed in double and capped at FLT_MAX
    // so an overflow cannot reach the curve.
    auto value = [&](int k) {
        const double v =
            std::sqrt(static_cast<double>(SanitizePower(room[k]))) * static_cast<double>(responseMagnitude[k]);
        return static_cast<float>(std::min(v, static_cast<double>(FLT_MAX)));
    };
    curve[0] = value(0);
    if (size >= 2)
        curve[1] = value(kNyquistBin);
    // Example: curveSize 5 writes DC, Nyquist, bin 1 as floats 2 and 3, and bin 2's real part in
    // float 4 without its imaginary float.
    for (int k = 1; k < kNyquistBin && 2 * k < size; ++k)
    {
        curve[2 * k] = value(k);
        if (2 * k + 1 < size)
            curve[2 * k + 1] = 0.0f;
    }
}

void CalculateFilters::SmoothRoom(const Bins& bins) noexcept
{
    // SmoothTriangular reads mRoomPower and leaves the smoothed power in mCorrectionPower, using
    // the prefix buffers for its running sums.
    float* widths = mWidths.Data();
    for (int k = 0; k < kBins; ++k)
        widths[k] = bins.Width(k);
    SmoothTriangular(mRoomPower.Data(), mCorrectionPower.Data(), kBins, widths, mPrefixPower.Data(),
                     mPrefixMoment.Data());
}

void CalculateFilters::ApplyRange(const Bins& bins) noexcept
{
    float* S = mCorrectionPower.Data();
    const int d = bins.d;
    const int bl = bins.bl;
    const int bh = bins.bh;
    const int e = bins.e;

    // S = 1 is the flat room; outside the fades the correction reduces to the target divided by
    // Knee(1).
    for (int k = 0; k < d; ++k)
        S[k] = 1.0f;
    // Skipped when bl is 0 (d is then 0 too); otherwise d >= 1, so ln(k/d) is finite.
    if (d < bl)
    {
        const float span = std::log(static_cast<float>(bl) / static_cast<float>(d));
        for (int k = d; k < bl; ++k)
        {
            // x rises from 0 at k = d (flat) to just below 1 at bl (the smoothed room). Example: d
            // = 24, bl = 27; at k = 25, x = ln(25/24)/ln(27/24) ≈ 0.35.
            const float x = std::log(static_cast<float>(k) / static_cast<float>(d)) / span;
            S[k] = x * S[k] + (1.0f - x);
        }
    }
    if (bh < e)
    {
        // The mirror fade, with x 0 at bh and nearing 1 at e. bh = 0 would make e 0 too, so inside
        // this branch bh >= 1.
        const float span = std::log(static_cast<float>(e) / static_cast<float>(bh));
        for (int k = bh; k < e; ++k)
        {
            const float x = std::log(static_cast<float>(k) / static_cast<float>(bh)) / span;
            S[k] = (1.0f - x) * S[k] + x;
        }
    }
    for (int k = e; k < kBins; ++k)
        S[k] = 1.0f;
}

float CalculateFilters::ApplyCeilingAndTarget() noexcept
{
    // A NaN or infinite ceiling falls back to the 12 dB default.
    float ceiling = std::isfinite(mCeiling) ? mCeiling : 12.0f;
    ceiling = std::clamp(ceiling, -kMaxCeilingDb, kMaxCeilingDb);
    // b and a are squared amplitude gains because C holds powers. Flooring the room power at b
    // limits the boost 1/b to the ceiling in amplitude dB, and the knee blends over the 1 dB of
    // room level above that floor.
    const float b = TK::Utils::dB2Linear(-2.0f * ceiling);
    const float a = TK::Utils::dB2Linear(2.0f - 2.0f * ceiling);

    float* C = mCorrectionPower.Data();
    const float* T = mTargetPower.Data();
    float largest = 0.0f;
    for (int k = 0; k < kBins; ++k)
    {
        // Knee never returns less than b, so the division is bounded; the product with the target
        // may still overflow and is capped.
        const float c = (1.0f / Knee(C[k], a, b)) * T[k];
        C[k] = std::min(c, FLT_MAX);
        // Halving Linear2dB of the peak power gives amplitude dB. With a flat target, a ceiling of
        // 12 and a deep room dip, the peak is 1/b, i.e. 12 dB.
        largest = std::max(largest, C[k]);
    }
    // An all-zero correction would give −∞ dB.
    return 0.5f * TK::Utils::Linear2dB(std::max(largest, FLT_MIN));
}

void CalculateFilters::BuildLinearPhase() noexcept
{
    // A delay of L/2 samples: bin k turns by −π·k·L/32768. The angle is reduced modulo 2π in
    // integers first, so large k·L lose no precision.
    float* X = mSpectrum.Data();
    const std::int64_t size = mFilterSize;
    auto turn = [size](int k) {
        // Reducing k·L modulo 2N = 65536 leaves the angle unchanged, since π·65536/32768 = 2π.
        // Example: k = 16383, L = 16384 gives m = 49152, an angle of 1.5π.
        const std::int64_t m = (static_cast<std::int64_t>(k) * size) % (2 * kN);
        return kPi * static_cast<double>(m) / static_cast<double>(kN);
    };
    for (int k = 1; k < kNyquistBin; ++k)
    {
        const double magnitude = X[2 * k];
        const double angle = turn(k);
        X[2 * k] = static_cast<float>(magnitude * std::cos(angle));
        // The imaginary parts were 0, so only X[2k] carries the magnitude; multiplying it by
        // e^(−iθ) delays the response.
        X[2 * k + 1] = static_cast<float>(-magnitude * std::sin(angle));
    }
    // The Nyquist value is real, so only the cosine applies; DC (angle 0) stays as it is.
    X[1] = static_cast<float>(static_cast<double>(X[1]) * std::cos(turn(kNyquistBin)));
}

void CalculateFilters::BuildNaturalPhase() noexcept
{
    // Real cepstrum of ln M, folded into the causal half, back to the spectrum and
    // exponentiated: the minimum-phase spectrum with magnitude M. M is floored at the
    // smallest normal float so that ln stays finite.
    float* X = mSpectrum.Data();
    auto logMagnitude = [](float m) { return std::log(std::max(m, FLT_MIN)); };
    // DC and Nyquist take their log directly; zeroing the imaginary floats makes the log spectrum
    // real.
    X[0] = logMagnitude(X[0]);
    X[1] = logMagnitude(X[1]);
    for (int k = 1; k < kNyquistBin; ++k)
    {
        X[2 * k] = logMagnitude(X[2 * k]);
        X[2 * k + 1] = 0.0f;
    }
    // Inverse, fold and Forward must run in this order on the same buffer. Afterwards each bin
    // holds ln|H| in its real part and the phase in its imaginary part.
    mFFT->Inverse(X);
    TK::CepstrumFold(X, kN);
    mFFT->Forward(X);
    // DC and Nyquist have no imaginary float and come back as positive real values.
    X[0] = std::exp(X[0]);
    X[1] = std::exp(X[1]);
    for (int k = 1; k < kNyquistBin; ++k)
    {
        const float a = std::exp(X[2 * k]);
        const float b = X[2 * k + 1];
        X[2 * k] = a * std::cos(b);
        X[2 * k + 1] = a * std::sin(b);
    }
}

void CalculateFilters::ComputeFilter(const float* const* rooms, float* out, float& latency, float& maxGainDb,
                                     float* const* afterCurves, int afterCurveSize) noexcept
{
    // A curve is kept only where its room exists, since the curve is that room times the response.
    const float* room0 = rooms != nullptr ? rooms[0] : nullptr;
    const float* room1 = rooms != nullptr ? rooms[1] : nullptr;
    float* curve0 = afterCurves != nullptr && room0 != nullptr ? afterCurves[0] : nullptr;
    float* curve1 = afterCurves != nullptr && room1 != nullptr ? afterCurves[1] : nullptr;

    if (!CanDesign())
    {
        WriteNeutral(out, latency, maxGainDb);
        if (mInitialized)
        {
            // The corrected response of a unit impulse is the room itself.
            std::fill(mCorrectionPower.begin(), mCorrectionPower.end(), 1.0f);
            WriteAfterCurve(room0, mCorrectionPower.Data(), curve0, afterCurveSize);
            WriteAfterCurve(room1, mCorrectionPower.Data(), curve1, afterCurveSize);
        }
        return;
    }

    // 1. Room response.
    float* R = mRoomPower.Data();
    for (int k = 0; k < kBins; ++k)
    {
        // Two rooms are averaged as powers; a single room is used alone; with none, R is flat.
        if (room0 != nullptr && room1 != nullptr)
            R[k] = 0.5f * SanitizePower(room0[k]) + 0.5f * SanitizePower(room1[k]);
        else if (room0 != nullptr || room1 != nullptr)
            R[k] = SanitizePower(room0 != nullptr ? room0[k] : room1[k]);
        else
            R[k] = 1.0f;
    }

    // 2. Bins of the smoothing crossovers and the correction range.
    const float delta = static_cast<float>(kN) / mSampleRate;
    Bins bins;
    bins.fl = std::round(mSmoothingXFreqLow * delta);
    bins.fh = std::round(mSmoothingXFreqHigh * delta);
    bins.widthLow = SanitizeWidth(mSmoothingLow);
    bins.widthHigh = SanitizeWidth(mSmoothingHigh);
    // NaN limits fall back to the widest range; infinite ones are clamped to the same ends.
    bins.bl = ClampBin(std::round(mFreqLowRange * delta), 0);
    bins.bh = ClampBin(std::round(mFreqHighRange * delta), kNyquistBin);
    const float wl = bins.Width(bins.bl);
    const float wh = bins.Width(bins.bh);
    // Example at 48 kHz: 40 Hz gives bl = 27; with wl = 0.15, d = round(27·2^−0.15) = round(24.3)
    // = 24.
    bins.d = ClampBin(std::round(static_cast<float>(bins.bl) * std::exp2(-wl)), 0);
    if (bins.bl >= 1)
        bins.d = std::max(bins.d, 1); // the fade-in takes ln(k/d)
    // Likewise 20 kHz gives bh = 13653 and e = round(13653·2^0.15) = 15149.
    bins.e = ClampBin(std::round(static_cast<float>(bins.bh) * std::exp2(wh)), kNyquistBin);

    // 3.-4. Smoothed room, flat outside the range with log-frequency fades.
    SmoothRoom(bins);
    // ApplyRange edits the smoothed power in place, so it must follow SmoothRoom.
    ApplyRange(bins);

    // 5.-7. Limited inverse times target, and its peak.
    maxGainDb = ApplyCeilingAndTarget();

    // 8. Magnitude as a packed spectrum.
    const float* C = mCorrectionPower.Data();
    float* X = mSpectrum.Data();
    // Powers below FLT_MIN, subnormals included, become 0 magnitude; BuildNaturalPhase floors them
    // again before its logarithm.
    auto magnitude = [](float c) { return c < FLT_MIN ? 0.0f : std::sqrt(c); };
    X[0] = magnitude(C[0]);
    X[1] = magnitude(C[kNyquistBin]);
    for (int k = 1; k < kNyquistBin; ++k)
    {
        X[2 * k] = magnitude(C[k]);
        X[2 * k + 1] = 0.0f;
    }

    // 9. Phase.
    if (mPhase == 1)
    {
        BuildLinearPhase();
        // The delay built into the linear phase; every listed size is even, so the halving is
        // exact.
        latency = static_cast<float>(mFilterSize / 2);
    }
    else
    {
        BuildNaturalPhase();
        latency = 0.0f;
    }

    // 10. Impulse response, truncated to L samples.
    mFFT->Inverse(X);
    const int size = mFilterSize;
    std::fill(X + size, X + kN, 0.0f);
    // out must hold mFilterSize floats.
    if (out != nullptr)
        std::memcpy(out, X, static_cast<std::size_t>(size) * sizeof(float));

    // 11. Corrected responses: measured room times the truncated filter's magnitude.
    if (curve0 == nullptr && curve1 == nullptr)
        return;
    // The truncated filter is transformed back, so the curves show what the shortened filter does
    // rather than the designed magnitude. mCorrectionPower holds |H| from here on.
    mFFT->Forward(X);
    float* H = mCorrectionPower.Data();
    H[0] = std::fabs(X[0]);
    H[kNyquistBin] = std::fabs(X[1]);
    for (int k = 1; k < kNyquistBin; ++k)
        H[k] = static_cast<float>(std::hypot(static_cast<double>(X[2 * k]), static_cast<double>(X[2 * k + 1])));
    WriteAfterCurve(room0, H, curve0, afterCurveSize);
    WriteAfterCurve(room1, H, curve1, afterCurveSize);
}

void CalculateFilters::GetFilter(float* const* filters, int count, float& latency, float& maxGainDb,
                                 float* const* afterCurves, int afterCurveSize) noexcept
{
    // Either array and either entry may be null; the room spectra are only offered once Initialize
    // has succeeded.
    float* filter0 = filters != nullptr ? filters[0] : nullptr;
    float* filter1 = filters != nullptr ? filters[1] : nullptr;
    float* curve0 = afterCurves != nullptr ? afterCurves[0] : nullptr;
    float* curve1 = afterCurves != nullptr ? afterCurves[1] : nullptr;
    const float* left = mInitialized ? mLeftRoomPower.Data() : nullptr;
    const float* right = mInitialized ? mRightRoomPower.Data() : nullptr;
    const int size = mFilterSize;

    if (!CanDesign())
    {
        // No design possible: a neutral filter, untrimmed, on both channels.
        const float* rooms[2] = {left, right};
        float* curves[2] = {curve0, curve1};
        // The neutral path writes filter0 and the available after-curves; filter1 then gets the
        // same impulse. The early return skips the trim.
        ComputeFilter(rooms, filter0, latency, maxGainDb, curves, afterCurveSize);
        if (filter1 != nullptr)
            WriteNeutral(filter1, latency, maxGainDb);
        return;
    }

    if (mLinked)
    {
        const float* rooms[2] = {left, right};
        float* curves[2] = {curve0, curve1};
        // With filter0 null, the single design goes straight into filter1.
        ComputeFilter(rooms, filter0 != nullptr ? filter0 : filter1, latency, maxGainDb, curves, afterCurveSize);
        if (filter0 != nullptr && filter1 != nullptr)
            std::memcpy(filter1, filter0, static_cast<std::size_t>(size) * sizeof(float));
    }
    else
    {
        const float* roomsLeft[2] = {left, nullptr};
        float* curvesLeft[2] = {curve0, nullptr};
        // Each channel passes only its own room, in its own slot, so ComputeFilter uses that room
        // alone and writes only that channel's curve.
        ComputeFilter(roomsLeft, filter0, latency, maxGainDb, curvesLeft, afterCurveSize);

        const float* roomsRight[2] = {nullptr, right};
        float* curvesRight[2] = {nullptr, curve1};
        float rightLatency = 0.0f;
        float rightGainDb = 0.0f;
        // Both designs share mPhase and mFilterSize, so the right latency equals the left and is
        // dropped; the peak gain is the larger of the two.
        ComputeFilter(roomsRight, filter1, rightLatency, rightGainDb, curvesRight, afterCurveSize);
        maxGainDb = std::max(maxGainDb, rightGainDb);
    }

    if (mLevelTrim != 1.0f && count >= 1)
    {
        // Example: count 1000 with size 16384 trims the first 1000 samples and leaves the rest
        // unscaled.
        const int n = std::min(count, size);
        for (float* filter : {filter0, filter1})
            if (filter != nullptr)
                for (int i = 0; i < n; ++i)
                    filter[i] *= mLevelTrim;
    }
}

} // namespace Orn::Brume::FX::VOR4
