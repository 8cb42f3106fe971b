#pragma once

// The room and preamp that the end-to-end run puts between the monitors and the microphone: the
// two monitor signals summed at −20 dB (the preamp's gain) through a +6 dB peak at 120 Hz with a
// Q of 2 (the room's mode). A peaking biquad after the audio EQ cookbook, run in double
// precision. Built on any thread, processed on the JACK process thread; never allocates.

#include <cmath>

namespace Orn::Test
{
class RoomFilter
{
public:
    static constexpr double scGainDb = -20.0;
    static constexpr double scPeakHz = 120.0;
    static constexpr double scPeakDb = 6.0;
    static constexpr double scPeakQ = 2.0;

    explicit RoomFilter(double sampleRate) noexcept
    {
        const double pi = 3.14159265358979323846;
        const double a = std::pow(10.0, scPeakDb / 40.0);
        const double w0 = 2.0 * pi * scPeakHz / sampleRate;
        const double alpha = std::sin(w0) / (2.0 * scPeakQ);
        const double a0 = 1.0 + alpha / a;
        mB0 = (1.0 + alpha * a) / a0;
        mB1 = -2.0 * std::cos(w0) / a0;
        mB2 = (1.0 - alpha * a) / a0;
        mA1 = mB1;
        mA2 = (1.0 - alpha / a) / a0;
        mGain = std::pow(10.0, scGainDb / 20.0);
    }

    // One microphone sample from one sample of each monitor.
    float Process(float left, float right) noexcept
    {
        const double x = mGain * (static_cast<double>(left) + static_cast<double>(right));
        const double y = mB0 * x + mZ1;
        mZ1 = mB1 * x - mA1 * y + mZ2;
        mZ2 = mB2 * x - mA2 * y;
        // Nothing below about −300 dB stays in the state (no denormals on a silent line).
        if (std::abs(mZ1) < 1e-15)
            mZ1 = 0.0;
        if (std::abs(mZ2) < 1e-15)
            mZ2 = 0.0;
        return static_cast<float>(y);
    }

private:
    double mB0 = 1.0, mB1 = 0.0, mB2 = 0.0, mA1 = 0.0, mA2 = 0.0;
    double mGain = 1.0;
    double mZ1 = 0.0, mZ2 = 0.0;
};
} // namespace Orn::Test
