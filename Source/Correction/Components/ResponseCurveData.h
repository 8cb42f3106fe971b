#pragma once

// The data of the response graph's curves, made from state values without a graph: per-bin
// levels of a stored spectrum smoothed in fractional octaves, the target curve on the bin grid
// of a 32768-point spectrum, and the data-update functions the curve elements call per pixel
// column. Each function returned owns a copy of its data and may run on any thread (the curves
// call them on the painting thread). Making the data allocates; message thread or any thread
// that is not the audio thread.

#include "Common/VMResponse.h"
#include "CommonUI/Components/GraphOpenGLCurve.h"
#include "FX/VOR4/CustomCurve.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace Orn::Products::VOR4::Correction::Components::CurveData
{
using DataFunction = Common::Components::GraphOpenGLCurve::DataUpdateFunction;
using Point = Orn::Brume::FX::VOR4::CustomCurve::Point;

// How a stored spectrum holds its levels.
enum class SpectrumLayout
{
    // Real-FFT packing: DC, Nyquist, then (level, 0) per bin; the curve takes the even indices
    // (DC and bins 1 … N/2 − 1).
    Packed,
    // One linear level per bin, 0 Hz to half the rate.
    Plain
};

// The size of the spectrum the target curve is computed on, and the bins the curve keeps.
constexpr int kTargetFFTSize = 32768;
constexpr int kTargetBins = kTargetFFTSize / 2;

// Per-bin linear levels and the rate their bins are spaced for.
struct Levels
{
    std::vector<float> values;
    double sampleRate = 0.0;

    bool IsEmpty() const noexcept { return values.empty(); }
};

// The levels of one channel of the Common::RefCountedAudioBuffer that `spectrum` holds, smoothed
// over `widthOctaves` (log-x; 0, negative or not finite: unchanged). A level that is not finite
// counts as 0. Empty when `spectrum` holds no such buffer, the channel is missing, the layout
// leaves no bin, or the buffer's rate is not finite and positive.
Levels SmoothedSpectrum(const juce::var& spectrum, int channel, SpectrumLayout layout, float widthOctaves);

// The 16384 linear levels of the target curve (DC, bins 1 … 16383 of a 32768-point spectrum
// at `sampleRate`): the curve through the six points, times the response's gains relative to
// its reference level when the response has points. Empty unless there are exactly six points
// and the rate is finite and positive.
Levels TargetSpectrum(const std::vector<Point>& points, const Common::VMResponse* response, double sampleRate);

// A function writing, per column frequency, 20 log10 of the highest level of the bins the
// column covers (at least −100 dB); empty for empty levels.
DataFunction SpectrumFunction(Levels levels);

// SmoothedSpectrum as a curve's data function.
DataFunction SpectrumCurve(const juce::var& spectrum, int channel, SpectrumLayout layout, float widthOctaves);
// TargetSpectrum as a curve's data function.
DataFunction TargetCurve(const std::vector<Point>& points, const Common::VMResponse* response, double sampleRate);
// The curve through the six points in dB, evaluated at each column frequency; empty unless
// there are exactly six points.
DataFunction CustomCurve(const std::vector<Point>& points);
} // namespace Orn::Products::VOR4::Correction::Components::CurveData
