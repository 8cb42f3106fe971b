#pragma once

namespace Orn::Brume::FX::VOR4
{
// Impulse-response calculation of a measurement. For now only the level check of one recorded
// sweep, which needs no calculator object.
// AddSweep runs on any thread; it allocates nothing.
class IRCalc
{
public:
    // True when the recording is too weak to use: its RMS (squares of the single-precision
    // samples summed in double precision) lies below gcMinRMSLevelForSweep or is not a number.
    // A count of 0 or less fails as well.
    static bool AddSweep(const float* samples, int count) noexcept;
};

} // namespace Orn::Brume::FX::VOR4
