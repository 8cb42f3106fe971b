#pragma once

// Piecewise-linear mapping of the values of [start, end] through points sorted by normalised
// position; the meters use it to place decibel values on their scales. Plain value type, no
// shared state; `addPoint` allocates, `getValue` does not.

#include <juce_core/juce_core.h>

namespace Orn::Zinc
{
class NonlinearRange
{
public:
    struct RangePoint
    {
        double mValue = 0.0;    // the value given to addPoint (not clamped)
        double mPosition = 0.0; // its normalised position in [0, 1]
        double mMapped = 0.0;   // the value it maps to
    };

    NonlinearRange(double start, double end);

    // Adds a point (all three numbers stored at single precision) after any points of equal
    // position; values outside the range get position 0 or 1. Returns the point's index.
    int addPoint(double value, double mapped);

    // The mapped value of x, interpolated linearly between the surrounding points; the first
    // point's mapped value at or below the first point (and for non-finite x), the last point's
    // beyond the last. 0 when the range has no points.
    double getValue(double x) const noexcept;

    double getStart() const noexcept { return mMin; }
    double getEnd() const noexcept { return mMax; }
    const juce::Array<RangePoint>& getPoints() const noexcept { return mPoints; }
    int getNumPoints() const noexcept { return mPoints.size(); }

    // True while the mapped values do not fall from the first point to the last one; the
    // inverse mappings of the meters read it.
    bool isIncreasing() const noexcept { return mIncreasing; }

private:
    double GetPosition(double value) const noexcept;

    double mMin;
    double mMax;
    juce::Array<RangePoint> mPoints;
    bool mIncreasing = true;
};
} // namespace Orn::Zinc
