/*
 * Turns spectra into curve functions for drawing. SmoothedSpectrum reads one channel of a stored
 * spectrum buffer and can smooth it in octaves. TargetSpectrum builds a target curve's FFT from
 * its points and an optional virtual-monitoring response. SpectrumFunction wraps either result in
 * a function that evaluates it at the given x positions. A failing input gives an empty Levels,
 * and that turns into an empty DataFunction.
 */
#include "Correction/Components/ResponseCurveData.h"

#include "Common/DataUtils.h"
#include "Common/RefCountedAudioBuffer.h"
#include "TK/Spectral/Smoothing.h"

#include <cmath>
#include <utility>

namespace Orn::Products::VOR4::Correction::Components::CurveData
{
namespace
{
// Rejects zero, negative, NaN and infinite rates.
bool IsValidRate(double rate) noexcept
{
    return std::isfinite(rate) && rate > 0.0;
}
} // namespace

Levels SmoothedSpectrum(const juce::var& spectrum, int channel, SpectrumLayout layout, float widthOctaves)
{
    const auto* buffer = dynamic_cast<const Common::RefCountedAudioBuffer*>(spectrum.getObject());
    if (buffer == nullptr || channel < 0 || channel >= buffer->buffer.getNumChannels()
        || !IsValidRate(buffer->sampleRate))
        return {};

    const int samples = buffer->buffer.getNumSamples();
    // Packed keeps every other sample: 1024 samples give 512 values from indices 0, 2 … 1022, and
    // a 1-sample packed buffer gives none and an empty result.
    const int n = layout == SpectrumLayout::Packed ? samples / 2 : samples;
    if (n < 1)
        return {};

    const int step = layout == SpectrumLayout::Packed ? 2 : 1;
    const float* source = buffer->buffer.getReadPointer(channel);
    Levels levels;
    levels.sampleRate = buffer->sampleRate;
    levels.values.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
    {
        const float value = source[k * step];
        // Non-finite bins become 0, so neither the smoother nor the curve sees NaN.
        levels.values[static_cast<size_t>(k)] = std::isfinite(value) ? value : 0.0f;
    }

    // A zero, negative or NaN width returns the raw values unsmoothed.
    if (!(widthOctaves > 0.0f) || !std::isfinite(widthOctaves))
        return levels;

    Orn::Brume::TK::Smoothing smoothing;
    smoothing.SetLogX(true);
    // A failed initialisation returns an empty result rather than unsmoothed values.
    if (!smoothing.Initialize(n))
        return {};
    // The copy lets the smoother read the original values while it writes into levels.values.
    const auto input = levels.values;
    smoothing.Process(input.data(), levels.values.data(), widthOctaves);
    smoothing.Deinitialize();
    return levels;
}

Levels TargetSpectrum(const std::vector<Point>& points, const Common::VMResponse* response, double sampleRate)
{
    namespace VOR4 = Orn::Brume::FX::VOR4;
    // Exactly scNumPoints points are needed; any other count gives an empty result.
    if (points.size() != VOR4::CustomCurve::scNumPoints || !IsValidRate(sampleRate))
        return {};

    VOR4::CustomCurve curve;
    for (unsigned int i = 0; i < VOR4::CustomCurve::scNumPoints; ++i)
        curve.SetPoint(i, points[i].hz, points[i].dB);

    const auto rate = static_cast<float>(sampleRate);
    auto spectrum = curve.GetFFT(rate, kTargetFFTSize);
    if (response != nullptr && !response->frequencies.empty())
    {
        // Takes the shorter of the two arrays, so neither is read past its end.
        const auto count = static_cast<int>(juce::jmin(response->frequencies.size(), response->gains.size()));
        VOR4::Combine(response->frequencies.data(), response->gains.data(), count, response->referenceLevel,
                      spectrum.data(), kTargetFFTSize, rate);
    }

    Levels levels;
    levels.sampleRate = sampleRate;
    levels.values.resize(static_cast<size_t>(kTargetBins));
    // Keeps the even-indexed entries of the FFT output, kTargetBins of them.
    for (size_t k = 0; k < levels.values.size(); ++k)
        levels.values[k] = spectrum[2 * k];
    return levels;
}

DataFunction SpectrumFunction(Levels levels)
{
    if (levels.IsEmpty())
        return {};
    // The lambda owns the moved levels; each call resizes y to the length of x and fills it from
    // them.
    return [levels = std::move(levels)](const std::vector<float>& x, std::vector<float>& y) {
        y.resize(x.size());
        Common::DataUtils::CalcFFTCurveLin(levels.values.data(), static_cast<int>(levels.values.size()),
                                           levels.sampleRate, x.data(), static_cast<int>(x.size()), y.data());
    };
}

DataFunction SpectrumCurve(const juce::var& spectrum, int channel, SpectrumLayout layout, float widthOctaves)
{
    return SpectrumFunction(SmoothedSpectrum(spectrum, channel, layout, widthOctaves));
}

DataFunction TargetCurve(const std::vector<Point>& points, const Common::VMResponse* response, double sampleRate)
{
    return SpectrumFunction(TargetSpectrum(points, response, sampleRate));
}

DataFunction CustomCurve(const std::vector<Point>& points)
{
    namespace VOR4 = Orn::Brume::FX::VOR4;
    if (points.size() != VOR4::CustomCurve::scNumPoints)
        return {};
    // The points are copied into the lambda, and the curve is rebuilt from them on every call.
    return [points](const std::vector<float>& x, std::vector<float>& y) {
        VOR4::CustomCurve curve;
        for (unsigned int i = 0; i < VOR4::CustomCurve::scNumPoints; ++i)
            curve.SetPoint(i, points[i].hz, points[i].dB);
        y = curve.GetCurve(x.data(), static_cast<int>(x.size()));
    };
}
} // namespace Orn::Products::VOR4::Correction::Components::CurveData
