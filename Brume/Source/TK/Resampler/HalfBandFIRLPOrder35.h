#pragma once

#include "TK/Resampler/HalfBandFIRLP.h"

namespace Orn::Brume::TK::Resampler
{
struct HalfBandFIRLPOrder35Design
{
    static constexpr int scHalfLength = 9;
    static constexpr float scCoefficients[scHalfLength] = {
        0.6310421f,    -0.19594675f, 0.10172559f,   -0.058020856f,  0.032866426f,
        -0.017488046f, 0.008238153f, -0.003084062f, 0.00067889044f,
    };
};

// 35-tap linear-phase half-band filter: delay 17 high-rate samples (8.5 low-rate).
// Any thread; no allocation; real-time safe.
class HalfBandFIRLPOrder35 : public HalfBandFIRLP<HalfBandFIRLPOrder35Design>
{
};

} // namespace Orn::Brume::TK::Resampler
