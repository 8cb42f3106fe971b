#pragma once

#include "TK/Utils/AlignedBuffer.h"

namespace Orn::Brume::TK
{
// Piecewise-linear curve over n equally spaced x from xmin to xmax, extended below xmin and
// above xmax by given slopes. Initialize allocates (non-audio thread); Evaluate allocates
// nothing.
class LinearInterpCurveUniform
{
public:
    LinearInterpCurveUniform() noexcept = default;
    ~LinearInterpCurveUniform();

    LinearInterpCurveUniform(const LinearInterpCurveUniform&) = delete;
    LinearInterpCurveUniform& operator=(const LinearInterpCurveUniform&) = delete;

    // Copies n values; value i lies at xmin + i·(xmax − xmin)/(n − 1); slopes are in y units
    // per x unit. An earlier table is released. Returns false, leaving an empty curve, for a
    // null array, n = 0, n > 1 without finite xmin < xmax, or a failed allocation. One value
    // gives a constant extended by the slopes from xmin and xmax.
    bool Initialize(const float* values, unsigned int n, float xmin, float xmax, float slopeBelow,
                    float slopeAbove) noexcept;
    // n zeros from xmin to xmax, both slopes 0; same failures.
    bool Initialize(unsigned int n, float xmin, float xmax) noexcept;

    // The curve's value at x; 0 for an empty curve.
    float Evaluate(float x) const noexcept;

    // Frees the table and clears every field.
    void Deinitialize() noexcept;

    bool IsInitialized() const noexcept { return mInitialized; }
    unsigned int GetNumValues() const noexcept { return mNumValues; }
    // The table, for filling after the second Initialize.
    float* GetValues() noexcept { return mValues.Data(); }

private:
    bool Prepare(unsigned int n, float xmin, float xmax, float slopeBelow, float slopeAbove) noexcept;

    bool mInitialized = false;
    unsigned int mNumValues = 0;
    int mLastIndex = -1;
    float mScale = 0.0f;
    float mXMin = 0.0f;
    float mXMax = 0.0f;
    float mSlopeBelow = 0.0f;
    float mSlopeAbove = 0.0f;
    AlignedBuffer<float> mValues;
};

} // namespace Orn::Brume::TK
