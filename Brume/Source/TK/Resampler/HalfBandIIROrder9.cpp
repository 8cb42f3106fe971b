/*
 * Runs the two allpass branches of the half-band filter. Decimate feeds even samples to branch 0
 * and odd ones to branch 1, then averages their outputs. Interpolate feeds each input to both
 * branches and interleaves their outputs, branch 0 first. The two branches are the only state.
 */
#include "TK/Resampler/HalfBandIIROrder9.h"

namespace Orn::Brume::TK::Resampler
{
namespace
{
constexpr float kC1Branch0 = 0.57194316f;
constexpr float kC2Branch0 = 0.033208404f;
constexpr float kC1Branch1 = 1.0633345f;
constexpr float kC2Branch1 = 0.20167173f;
} // namespace

void HalfBandIIROrder9::Decimate(const float* in, float* out, int& n) noexcept
{
    const int pairs = n > 0 ? n / 2 : 0;
    for (int m = 0; m < pairs; ++m)
    {
        const float even = in[2 * m];
        const float odd = in[2 * m + 1];
        // Branch 1 contributes its output of the previous pair (one high-rate sample later).
        const float previous1 = mBranch1.y1;
        const float now0 = mBranch0.Step(even, kC1Branch0, kC2Branch0);
        mBranch1.Step(odd, kC1Branch1, kC2Branch1);
        // Each allpass branch has gain 1 at DC, since its numerator and denominator both sum to 1
        // + c1 + c2, so the average keeps the DC gain at 1.
        out[m] = 0.5f * (now0 + previous1);
    }
    n = pairs;
}

void HalfBandIIROrder9::Interpolate(const float* in, float* out, int& n) noexcept
{
    const int count = n > 0 ? n : 0;
    for (int m = 0; m < count; ++m)
    {
        const float x = in[m];
        out[2 * m] = mBranch0.Step(x, kC1Branch0, kC2Branch0);
        out[2 * m + 1] = mBranch1.Step(x, kC1Branch1, kC2Branch1);
    }
    n = 2 * count;
}

void HalfBandIIROrder9::Reset() noexcept
{
    mBranch0 = Branch();
    mBranch1 = Branch();
}

} // namespace Orn::Brume::TK::Resampler
