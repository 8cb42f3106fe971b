/*
 * Holds a table of (x, y) points and evaluates the piecewise-linear curve through them. Each
 * Initialize runs Prepare, which frees the old table and allocates the new one, then fills it and
 * calls Finish, which caches the end x values and marks the curve ready. Evaluate uses those
 * cached ends to choose an extension slope and otherwise bisects for the segment.
 */
#include "TK/Spectral/LinearInterpCurveNotUniform.h"

#include <cmath>

namespace Orn::Brume::TK
{
LinearInterpCurveNotUniform::~LinearInterpCurveNotUniform()
{
    if (mInitialized)
        Deinitialize();
}

bool LinearInterpCurveNotUniform::Prepare(unsigned int n, float slopeBelow, float slopeAbove) noexcept
{
    // Runs first so that a failed allocation leaves an empty curve with every field cleared.
    Deinitialize();
    if (!mPoints.Allocate(n))
        return false;
    mNumPoints = n;
    mLastIndex = static_cast<int>(n) - 1;
    mSlopeBelow = slopeBelow;
    mSlopeAbove = slopeAbove;
    return true;
}

void LinearInterpCurveNotUniform::Finish() noexcept
{
    if (mNumPoints > 0)
    {
        mFirstX = mPoints[0].x;
        mLastX = mPoints[static_cast<std::size_t>(mLastIndex)].x;
    }
    // An empty table still counts as initialised; Evaluate then returns 0.
    mInitialized = true;
}

bool LinearInterpCurveNotUniform::Initialize(const Point* points, unsigned int n, float slopeBelow,
                                             float slopeAbove) noexcept
{
    if (points == nullptr)
        n = 0;
    if (!Prepare(n, slopeBelow, slopeAbove))
        return false;
    for (unsigned int i = 0; i < n; ++i)
        mPoints[i] = points[i];
    Finish();
    return true;
}

bool LinearInterpCurveNotUniform::Initialize(const float* xs, const float* ys, unsigned int n, float slopeBelow,
                                             float slopeAbove) noexcept
{
    if (xs == nullptr || ys == nullptr)
        n = 0;
    if (!Prepare(n, slopeBelow, slopeAbove))
        return false;
    for (unsigned int i = 0; i < n; ++i)
        mPoints[i] = Point{xs[i], ys[i]};
    Finish();
    return true;
}

bool LinearInterpCurveNotUniform::Initialize(unsigned int n, float xmin, float xmax) noexcept
{
    // Zero or one point needs no range, so only n > 1 checks it.
    if (n > 1 && !(std::isfinite(xmin) && std::isfinite(xmax) && xmin < xmax))
    {
        Deinitialize();
        return false;
    }
    if (!Prepare(n, 0.0f, 0.0f))
        return false;
    const double start = xmin;
    const double step = n > 1 ? (static_cast<double>(xmax) - start) / static_cast<double>(n - 1) : 0.0;
    for (unsigned int i = 0; i < n; ++i)
        mPoints[i] = Point{static_cast<float>(start + static_cast<double>(i) * step), 0.0f};
    // Pins the last x, since start + (n − 1)·step rounded to float may miss xmax; for n = 3 over 0
    // .. 1 the step 0.5 gives 0, 0.5, 1.
    if (n > 1)
        mPoints[n - 1].x = xmax;
    Finish();
    return true;
}

float LinearInterpCurveNotUniform::Evaluate(float x) const noexcept
{
    if (mNumPoints == 0)
        return 0.0f;

    const Point* p = mPoints.Data();
    // NaN takes the first branch, so the segment search below always has two points.
    if (!(x > mFirstX))
        return p[0].y + (x - mFirstX) * mSlopeBelow;
    // Also catches a single point, whose first and last x coincide, so the bisection below always
    // has a segment.
    if (x >= mLastX)
        return p[mLastIndex].y + (x - mLastX) * mSlopeAbove;

    // Segment lo with x[lo] ≤ x < x[lo + 1], by bisection.
    int lo = 0;
    int hi = mLastIndex;
    // Keeps x[lo] ≤ x < x[hi]; for x values 0, 1, 3, 7 and x = 4, lo moves to 1 then 2, giving the
    // segment 3 .. 7.
    while (hi - lo > 1)
    {
        const int mid = (lo + hi) / 2;
        if (x >= p[mid].x)
            lo = mid;
        else
            hi = mid;
    }
    const Point& a = p[lo];
    const Point& b = p[lo + 1];
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

void LinearInterpCurveNotUniform::Deinitialize() noexcept
{
    mPoints.Free();
    mInitialized = false;
    mNumPoints = 0;
    mLastIndex = -1;
    mFirstX = 0.0f;
    mLastX = 0.0f;
    mSlopeBelow = 0.0f;
    mSlopeAbove = 0.0f;
}

} // namespace Orn::Brume::TK
