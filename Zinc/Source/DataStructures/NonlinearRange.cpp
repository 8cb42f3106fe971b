/*
 * Implements the piecewise-linear mapping: addPoint stores each point at float precision, keeping
 * points sorted by normalised position, and getValue picks the last point at or below x's position
 * and interpolates toward the next one.
 */
#include "DataStructures/NonlinearRange.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
double ToSingle(double x) noexcept
{
    return static_cast<double>(static_cast<float>(x));
}
} // namespace

NonlinearRange::NonlinearRange(double start, double end) : mMin(start), mMax(end) {}

double NonlinearRange::GetPosition(double value) const noexcept
{
    const double width = mMax - mMin;
    if (!(width != 0.0) || !std::isfinite(width))
        return 0.0; // an empty or unbounded range places everything at its start

    // Clamping between min and max also handles a reversed range: for [0, -60], a value of -30
    // gives (-30 - 0) / -60 = 0.5.
    const double clamped = std::clamp(value, std::min(mMin, mMax), std::max(mMin, mMax));
    return (clamped - mMin) / width;
}

int NonlinearRange::addPoint(double value, double mapped)
{
    RangePoint point;
    point.mValue = ToSingle(value);
    point.mPosition = ToSingle(std::isnan(value) ? 0.0 : GetPosition(value));
    point.mMapped = ToSingle(mapped);

    int index = 0;
    // Stepping past equal positions puts the new point after existing points at the same position.
    while (index < mPoints.size() && mPoints.getReference(index).mPosition <= point.mPosition)
        ++index;

    mPoints.insert(index, point);
    mIncreasing = mPoints.getLast().mMapped >= mPoints.getFirst().mMapped;
    return index;
}

double NonlinearRange::getValue(double x) const noexcept
{
    const int numPoints = mPoints.size();
    if (numPoints == 0)
        return 0.0;

    const RangePoint* points = mPoints.begin();
    const double t = (x - mMin) / (mMax - mMin);
    if (!std::isfinite(x) || !std::isfinite(t) || t <= 0.0 || numPoints < 2)
        return points[0].mMapped;

    // Scanning from the end finds the last point whose position is at most t, so the later of two
    // equal-position points wins.
    int i = numPoints - 1;
    while (i > 0 && points[i].mPosition > t)
        --i;

    if (i == numPoints - 1)
        return points[i].mMapped;

    const RangePoint& a = points[i];
    const RangePoint& b = points[i + 1];
    if (t < a.mPosition) // below the first point
        return a.mMapped;

    // Example: points (0.2 → 10) and (0.6 → 30) with t = 0.4 give 10 + 20 * 0.2 / 0.4 = 20.
    return a.mMapped + (b.mMapped - a.mMapped) * (t - a.mPosition) / (b.mPosition - a.mPosition);
}
} // namespace Orn::Zinc
