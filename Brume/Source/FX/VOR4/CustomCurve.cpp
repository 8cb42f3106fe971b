/*
 * Evaluates a six-point editable target curve and applies point-list responses to packed spectra.
 * GetCurve sorts the points and maps them to a control polygon on a 0..1 log-frequency axis, with
 * a flat extra control at each end. It samples a uniform cubic B-spline through that polygon into
 * 256 (hz, dB) points and evaluates them with LinearInterpCurveNotUniform, holding the end values
 * beyond the ends. GetFFT builds the bin frequencies of a packed spectrum, calls GetCurve and
 * converts dB to linear gains. Combine does not use CustomCurve: it interpolates its own point
 * list and scales an existing spectrum in place.
 */
#include "FX/VOR4/CustomCurve.h"

#include "TK/Spectral/LinearInterpCurveNotUniform.h"
#include "TK/Utils/Utils.h"

#include <algorithm>
#include <cmath>

namespace Orn::Brume::FX::VOR4
{
namespace
{
using TK::LinearInterpCurveNotUniform;
using CurvePoint = LinearInterpCurveNotUniform::Point;

constexpr int kSegments = 8;
constexpr int kStepsPerSegment = 32;
constexpr int kSamples = kSegments * kStepsPerSegment;
constexpr float kLog10Of20Over3 = 0.4336767f; // so that 20 Hz maps to 0 and 20 kHz to 1
constexpr float kDefaultHz = 1000.0f;

// Flat-ended evaluation of a curve through `points` (ascending x, at least one): the end values
// hold beyond the ends, a NaN position takes the first.
float EvaluateFlat(const LinearInterpCurveNotUniform& curve, const CurvePoint* points, int n, float x) noexcept
{
    // The negated test also catches NaN, which fails every ordered comparison; +∞ falls to the
    // second test and takes the last value.
    if (!(x > points[0].x))
        return points[0].y;
    if (x >= points[n - 1].x)
        return points[n - 1].y;
    return curve.Evaluate(x);
}

// A strict order, so the stable sorts keep entries with equal x in their original order.
bool ByX(const CurvePoint& a, const CurvePoint& b) noexcept
{
    return a.x < b.x;
}
} // namespace

bool CompareByHz(const CustomCurve::Point& a, const CustomCurve::Point& b) noexcept
{
    return a.hz < b.hz;
}

CustomCurve::CustomCurve() noexcept
{
    for (unsigned int i = 0; i < scNumPoints; ++i)
        mPoints[i] = Point{20.0f * std::pow(10.0f, 0.25f + 0.5f * static_cast<float>(i)), 0.0f};
}

void CustomCurve::SetPoint(unsigned int index, float hz, float dB) noexcept
{
    if (index >= scNumPoints)
        return;
    if (!std::isfinite(hz))
        hz = kDefaultHz;
    if (!std::isfinite(dB))
        dB = 0.0f;
    mPoints[index] = Point{std::clamp(hz, scMinHz, scMaxHz), dB};
}

std::vector<float> CustomCurve::GetCurve(const float* freqs, int n) const
{
    // The result always has max(n, 0) entries, so a null freqs still yields n gains of 0 dB.
    std::vector<float> gains(static_cast<std::size_t>(std::max(n, 0)), 0.0f);
    if (freqs == nullptr || n <= 0)
        return gains;

    // Points in frequency order; equal frequencies are ordered by gain, so the curve does not
    // depend on the order the points were set in.
    Point sorted[scNumPoints];
    std::copy(mPoints, mPoints + scNumPoints, sorted);
    std::sort(sorted, sorted + scNumPoints,
              [](const Point& a, const Point& b) { return CompareByHz(a, b) || (!CompareByHz(b, a) && a.dB < b.dB); });

    // Control polygon on (normalised log frequency u, gain), flat to u = 0 and u = 1.
    constexpr int kControls = scNumPoints + 2;
    CurvePoint control[kControls];
    for (unsigned int i = 0; i < scNumPoints; ++i)
        control[i + 1] = CurvePoint{std::log10(sorted[i].hz) / 3.0f - kLog10Of20Over3, sorted[i].dB};
    // The end controls copy the neighbouring point's gain, so the spline levels off toward 20 Hz
    // and 20 kHz.
    control[0] = CurvePoint{0.0f, control[1].y};
    control[kControls - 1] = CurvePoint{1.0f, control[kControls - 2].y};

    // Uniform cubic B-spline through the polygon, 32 samples per segment; the last segment
    // repeats the one before.
    CurvePoint samples[kSamples];
    for (int s = 0; s < kSegments; ++s)
    {
        // Capping sigma at 6 keeps pc in range, and pa and pd repeat the end controls at the
        // edges.
        const int sigma = std::min(s, kControls - 2);
        const CurvePoint& pa = control[std::max(sigma - 1, 0)];
        const CurvePoint& pb = control[sigma];
        const CurvePoint& pc = control[sigma + 1];
        const CurvePoint& pd = control[std::min(sigma + 2, kControls - 1)];
        for (int j = 0; j < kStepsPerSegment; ++j)
        {
            const float t = static_cast<float>(j) / static_cast<float>(kStepsPerSegment);
            const float t2 = t * t;
            const float t3 = t2 * t;
            // The four weights sum to 1 for every t. At t = 0 they are 1/6, 4/6, 1/6 and 0, so a
            // segment starts at a blend of its controls rather than on pb.
            const float b0 = (1.0f - t) * (1.0f - t) * (1.0f - t) / 6.0f;
            const float b1 = (3.0f * t3 - 6.0f * t2 + 4.0f) / 6.0f;
            const float b2 = (-3.0f * t3 + 3.0f * t2 + 3.0f * t + 1.0f) / 6.0f;
            const float b3 = t3 / 6.0f;
            const float u = b0 * pa.x + b1 * pb.x + b2 * pc.x + b3 * pd.x;
            const float g = b0 * pa.y + b1 * pb.y + b2 * pc.y + b3 * pd.y;
            // The exponent inverts the axis mapping, hz = 20·1000^u, since log2 20 ≈ 4.321928 and
            // log2 1000 ≈ 9.965784.
            samples[s * kStepsPerSegment + j] = CurvePoint{std::exp2(u * 9.965784f + 4.321928f), g};
        }
    }
    // The first sample is 5/6 of control 0 plus 1/6 of control 1, so it lies above u = 0; pinning
    // both ends makes the samples span 20 Hz to 20 kHz.
    samples[0].x = scMinHz;
    samples[kSamples - 1].x = scMaxHz;
    // Sorting is needed because the repeated last segment jumps back in frequency.
    std::stable_sort(samples, samples + kSamples, ByX);

    LinearInterpCurveNotUniform curve;
    curve.Initialize(samples, kSamples, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i)
        gains[static_cast<std::size_t>(i)] = EvaluateFlat(curve, samples, kSamples, freqs[i]);
    return gains;
}

std::vector<float> CustomCurve::GetFFT(float sampleRate, int fftSize) const
{
    std::vector<float> spectrum(static_cast<std::size_t>(std::max(fftSize, 0)), 0.0f);
    if (fftSize <= 0)
        return spectrum;

    const int half = fftSize / 2;
    // Bin k sits at k·sampleRate/fftSize. For example, 32768 points at 48 kHz put bin 1 at about
    // 1.46 Hz, below 20 Hz, where the curve is flat.
    std::vector<float> freqs(static_cast<std::size_t>(half) + 1);
    for (int k = 0; k <= half; ++k)
        freqs[static_cast<std::size_t>(k)] = static_cast<float>(k) * sampleRate / static_cast<float>(fftSize);
    const std::vector<float> dBs = GetCurve(freqs.data(), half + 1);

    // Float 0 is DC and float 1 the Nyquist bin; the real part of bin k goes to float 2k, and its
    // imaginary part stays 0.
    spectrum[0] = TK::Utils::dB2Linear(dBs[0]);
    if (fftSize >= 2)
        spectrum[1] = TK::Utils::dB2Linear(dBs[static_cast<std::size_t>(half)]);
    if (fftSize > 3)
        for (int k = 1; k < half; ++k)
            spectrum[static_cast<std::size_t>(2 * k)] = TK::Utils::dB2Linear(dBs[static_cast<std::size_t>(k)]);
    return spectrum;
}

void Combine(const float* freqs, const float* dBs, int n, float dBOffset, float* spectrum, int fftSize,
             float sampleRate)
{
    if (spectrum == nullptr || fftSize <= 0)
        return;

    std::vector<CurvePoint> points;
    // Points with a non-finite value are dropped; if none remain, every bin gets 0 dB minus
    // dBOffset.
    if (freqs != nullptr && dBs != nullptr && n > 0)
    {
        points.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            if (std::isfinite(freqs[i]) && std::isfinite(dBs[i]))
                points.push_back(CurvePoint{freqs[i], dBs[i]});
        std::stable_sort(points.begin(), points.end(), ByX);
    }
    if (!std::isfinite(dBOffset))
        dBOffset = 0.0f;

    LinearInterpCurveNotUniform curve;
    const int count = static_cast<int>(points.size());
    if (count > 0)
        curve.Initialize(points.data(), static_cast<unsigned int>(count), 0.0f, 0.0f);
    auto gain = [&](float f) {
        const float dB = count > 0 ? EvaluateFlat(curve, points.data(), count, f) : 0.0f;
        return TK::Utils::dB2Linear(dB - dBOffset);
    };

    // Both parts get the same real gain, so each bin's magnitude changes and its phase stays.
    // Example: points (100 Hz, 6 dB) and (200 Hz, 0 dB) with dBOffset 3; 150 Hz gets 3 − 3 = 0 dB,
    // and 50 Hz the flat 6 − 3 = 3 dB.
    spectrum[0] *= gain(0.0f);
    if (fftSize >= 2)
        spectrum[1] *= gain(sampleRate / 2.0f);
    const int half = fftSize / 2;
    for (int k = 1; k < half; ++k)
    {
        const float g = gain(static_cast<float>(k) * sampleRate / static_cast<float>(fftSize));
        spectrum[2 * k] *= g;
        spectrum[2 * k + 1] *= g;
    }
}

} // namespace Orn::Brume::FX::VOR4
