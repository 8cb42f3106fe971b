#pragma once

// Recordings of the stored sweep in rooms of known impulse response, written into the analysis
// state as a capture would leave them (one SingleSweepData per sweep, the tails on the point).
// Message thread.

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"

#include <FX/VOR4/MeasurementTools/MeasurementSweeps.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <complex>
#include <vector>

namespace Orn::Test::Rooms
{
namespace VOR4 = Orn::Products::VOR4;
using VOR4::Common::RefCountedAudioBuffer;
using VOR4::Common::State::Node;

// One path from a monitor to the microphone: `delay` samples late, scaled by `gain`.
struct Tap
{
    int delay;
    double gain;
};

// The stored sweep of `rate` through `taps`, times `level`: the sweep's length and as much again
// (a recording's length). Exactly 44100 or 48000 Hz.
inline std::vector<float> Record(double rate, const std::vector<Tap>& taps, double level = 1.0)
{
    const auto sweep = Orn::Brume::FX::VOR4::GetMeasurementSweep(rate);
    const int length = 2 * sweep.length;
    std::vector<double> sum(static_cast<std::size_t>(length), 0.0);
    for (const auto& tap : taps)
        for (int i = 0; i < sweep.length && i + tap.delay < length; ++i)
            sum[static_cast<std::size_t>(i + tap.delay)] += tap.gain * sweep.samples[i];
    std::vector<float> out(sum.size());
    for (std::size_t i = 0; i < sum.size(); ++i)
        out[i] = static_cast<float>(level * sum[i]);
    return out;
}

inline juce::var Buffer(const std::vector<float>& samples, double rate)
{
    juce::AudioBuffer<float> buffer(1, static_cast<int>(samples.size()));
    if (!samples.empty())
        buffer.copyFrom(0, 0, samples.data(), static_cast<int>(samples.size()));
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), rate));
}

// Replaces the point's captures with `sweeps` recordings per monitor and gives it tails.
inline void Capture(Node point, double rate, const std::vector<Tap>& left, const std::vector<Tap>& right,
                    int sweeps = 4, double level = 1.0)
{
    namespace Properties = VOR4::Analysis::State::Properties;
    VOR4::Common::State::NodeTypeDB::RegisterType<VOR4::Analysis::State::SingleSweepData>();
    point.RemoveAllChildren();
    for (int s = 0; s < sweeps; ++s)
    {
        Node sweep(VOR4::Analysis::State::SingleSweepData::GetTypeName());
        sweep.Set(Properties::DataL, Buffer(Record(rate, left, level), rate));
        sweep.Set(Properties::DataR, Buffer(Record(rate, right, level), rate));
        point.AppendChild(sweep);
    }
    const std::vector<float> tail(static_cast<std::size_t>(rate), 1e-4f);
    point.Set(Properties::RecordedTailL, Buffer(tail, rate));
    point.Set(Properties::RecordedTailR, Buffer(tail, rate));
}

// |Σ gain · e^(−iωdelay)|² at bin k of an n-point spectrum.
inline double TapPower(const std::vector<Tap>& taps, int k, int n)
{
    std::complex<double> h;
    for (const auto& tap : taps)
        h += tap.gain * std::polar(1.0, -2.0 * 3.14159265358979323846 * k * tap.delay / n);
    return std::norm(h);
}

} // namespace Orn::Test::Rooms
