#pragma once

// The stored measurement sweeps: one exponential sine sweep of 0.5 s per measurable rate, played
// in a capture, used as the level-test signal and as the reference of the deconvolution. Starts
// at exact silence, fades in over about 0.12 s, peak 1.0; the instantaneous frequency grows by a
// factor e every 0.054 s from about 2 Hz to the Nyquist frequency at the last sample.
// The tables are generated (tools/generators/measurement_sweeps.py) and read-only; any thread.

namespace Orn::Brume::FX::VOR4
{
constexpr int gcMeasurementSweepLength44100 = 22050;
constexpr int gcMeasurementSweepLength48000 = 24000;

extern const float gcMeasurementSweep44100[gcMeasurementSweepLength44100];
extern const float gcMeasurementSweep48000[gcMeasurementSweepLength48000];

// The stored sweep of exactly this rate (44100 or 48000 Hz) and its length; null and 0 for any
// other rate.
struct MeasurementSweep
{
    const float* samples = nullptr;
    int length = 0;
};

MeasurementSweep GetMeasurementSweep(double sampleRate) noexcept;

} // namespace Orn::Brume::FX::VOR4
