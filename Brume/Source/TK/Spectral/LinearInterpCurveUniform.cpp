/*
 * Keeps n values at equally spaced x and evaluates the linear interpolation between them. Prepare
 * checks the range, allocates the zeroed table and precomputes the scale from x to fractional
 * index; one Initialize copies values in, the other leaves the zeros for the caller to fill.
 */
#include "TK/Spectral/LinearInterpCurveUniform.h"

#include <cmath>

namespace Orn::Brume::TK
{
LinearInterpCurveUniform::~LinearInterpCurveUniform()
{
    if (mInitialized)
        Deinitialize();
}

bool LinearInterpCurveUniform::Prepare(unsigned int n, float xmin, float xmax, float slopeBelow,
                                       float slopeAbove) noexcept
{
    Deinitialize();
    if (n == 0 || n > (1u << 30))
        return false;
    if (n > 1 && !(std::isfinite(xmin) && std::isfinite(xmax) && xmin < xmax))
        return false;
    if (!mValues.Allocate(n))
        return false;
    mNumValues = n;
    mLastIndex = static_cast<int>(n) - 1;
    // For n = 5 from 0 to 2 the scale is 2, so x = 0.75 maps to index 1.5.
    mScale = n > 1 ? static_cast<float>(mLastIndex) / (xmax - xmin) : 0.0f;
    mXMin = xmin;
    mXMax = xmax;
    mSlopeBelow = slopeBelow;
    mSlopeAbove = slopeAbove;
    mInitialized = true;
    return true;
}

bool LinearInterpCurveUniform::Initialize(const float* values, unsigned int n, float xmin, float xmax, float slopeBelow,
                                          float slopeAbove) noexcept
{
    if (values == nullptr)
    {
        Deinitialize();
        return false;
    }
    if (!Prepare(n, xmin, xmax, slopeBelow, slopeAbove))
        return false;
    for (unsigned int i = 0; i < n; ++i)
        mValues[i] = values[i];
    return true;
}

bool LinearInterpCurveUniform::Initialize(unsigned int n, float xmin, float xmax) noexcept
{
    return Prepare(n, xmin, xmax, 0.0f, 0.0f);
}

float LinearInterpCurveUniform::Evaluate(float x) const noexcept
{
    if (mNumValues == 0)
        return 0.0f;

    const float* v = mValues.Data();
    // NaN takes this branch, so the index below is always a valid int.
    if (!(x >= mXMin))
        return v[0] + (x - mXMin) * mSlopeBelow;
    const float t = (x - mXMin) * mScale;
    // Catches x ≥ xmax so that i + 1 stays in the table; with one value mScale is 0 and every x ≥
    // xmin lands here.
    if (t >= static_cast<float>(mLastIndex))
        return v[mLastIndex] + (x - mXMax) * mSlopeAbove;
    // t is non-negative here, so truncation is the floor; for t = 1.5, i = 1 and the result lies
    // halfway between v[1] and v[2].
    const int i = static_cast<int>(t);
    return v[i] + (v[i + 1] - v[i]) * (t - static_cast<float>(i));
}

void LinearInterpCurveUniform::Deinitialize() noexcept
{
    mValues.Free();
    mInitialized = false;
    mNumValues = 0;
    mLastIndex = -1;
    mScale = 0.0f;
    mXMin = 0.0f;
    mXMax = 0.0f;
    mSlopeBelow = 0.0f;
    mSlopeAbove = 0.0f;
}

} // namespace Orn::Brume::TK
