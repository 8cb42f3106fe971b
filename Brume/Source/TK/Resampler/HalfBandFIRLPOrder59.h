#pragma once

#include "TK/Resampler/HalfBandFIRLP.h"

namespace Orn::Brume::TK::Resampler
{
struct HalfBandFIRLPOrder59Design
{
    static constexpr int scHalfLength = 15;
    static constexpr float scCoefficients[scHalfLength] = {
        0.63341254f,   -0.20275678f,   0.112129055f,  -0.07077686f,    0.046559528f,
        -0.030760912f, 0.01999686f,    -0.012607403f, 0.0076119304f,   -0.004342512f,
        0.0023018948f, -0.0011069675f, 0.0004640852f, -0.00015662401f, 0.00003332007f,
    };
};

// 59-tap linear-phase half-band filter: delay 29 high-rate samples (14.5 low-rate).
// Any thread; no allocation; real-time safe.
class HalfBandFIRLPOrder59 : public HalfBandFIRLP<HalfBandFIRLPOrder59Design>
{
};

} // namespace Orn::Brume::TK::Resampler
