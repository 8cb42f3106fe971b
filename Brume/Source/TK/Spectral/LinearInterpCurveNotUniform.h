#pragma once

#include "TK/Utils/AlignedBuffer.h"

#include <cstdint>

namespace Orn::Brume::TK
{
// Piecewise-linear curve through points at ascending, non-uniform x, extended below the first
// and above the last point by given slopes. Initialize allocates (non-audio thread); Evaluate
// allocates nothing. Points must be given in ascending x; they are neither sorted nor checked.
class LinearInterpCurveNotUniform
{
public:
    struct Point
    {
        float x;
        float y;
    };

    LinearInterpCurveNotUniform() noexcept = default;
    ~LinearInterpCurveNotUniform();

    LinearInterpCurveNotUniform(const LinearInterpCurveNotUniform&) = delete;
    LinearInterpCurveNotUniform& operator=(const LinearInterpCurveNotUniform&) = delete;

    // Copies n points in order; slopes are in y units per x unit. n = 0 (or a null array) gives
    // an empty curve. Returns false when the table cannot be allocated (the curve is then empty).
    bool Initialize(const Point* points, unsigned int n, float slopeBelow, float slopeAbove) noexcept;
    bool Initialize(const float* xs, const float* ys, unsigned int n, float slopeBelow, float slopeAbove) noexcept;
    // n points equally spaced from xmin to xmax (spacing computed in double precision, first
    // and last x exactly xmin and xmax), every y 0, both slopes 0. One point lies at xmin.
    // False, leaving an empty curve, for n > 1 without finite xmin < xmax or a failed
    // allocation.
    bool Initialize(unsigned int n, float xmin, float xmax) noexcept;

    // The curve's value at x; 0 for an empty or uninitialised curve.
    float Evaluate(float x) const noexcept;

    // Frees the table and clears every field.
    void Deinitialize() noexcept;

    bool IsInitialized() const noexcept { return mInitialized; }
    unsigned int GetNumPoints() const noexcept { return mNumPoints; }
    // The GetNumPoints points, in order.
    const Point* GetPoints() const noexcept { return mPoints.Data(); }

private:
    bool Prepare(unsigned int n, float slopeBelow, float slopeAbove) noexcept;
    void Finish() noexcept;

    bool mInitialized = false;
    unsigned int mNumPoints = 0;
    int mLastIndex = -1;
    float mFirstX = 0.0f;
    float mLastX = 0.0f;
    float mSlopeBelow = 0.0f;
    float mSlopeAbove = 0.0f;
    AlignedBuffer<Point> mPoints;
};

} // namespace Orn::Brume::TK
