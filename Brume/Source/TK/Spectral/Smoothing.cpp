#include "TK/Spectral/Smoothing.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Orn::Brume::TK
{
// The cumulative sums are kept in double: a spectrum spans many decades, and in single
// precision the difference of two large running sums loses the small values at the top of
// the spectrum.

bool Smoothing::Initialize(int n) noexcept
{
    Deinitialize();
    if (n <= 0)
        return false;

    const auto count = static_cast<std::uint32_t>(n);
    if (!mWeights.Allocate(count) || !mCumWeights.Allocate(count + 1) || !mCumValues.Allocate(count + 1))
    {
        Deinitialize();
        return false;
    }

    // Bin k spans k ± 0.5 on a logarithmic frequency axis: ln((k + 0.5)/(k − 0.5)).
    mWeights[0] = 1.0;
    for (int k = 1; k < n; ++k)
        mWeights[static_cast<std::size_t>(k)] = std::log1p(1.0 / (static_cast<double>(k) - 0.5));

    mSize = n;
    return true;
}

void Smoothing::Deinitialize() noexcept
{
    mWeights.Free();
    mCumWeights.Free();
    mCumValues.Free();
    mSize = 0;
}

double Smoothing::ReadCumulative(const AlignedBuffer<double>& c, double position) const noexcept
{
    // j = position truncated toward zero; below 0 the first entry, from n − 1 on entry n − 1.
    if (!(position > -1.0))
        return c[0];
    const double last = static_cast<double>(mSize - 1);
    if (position >= last)
        return c[static_cast<std::size_t>(mSize - 1)];
    const auto j = static_cast<int>(position);
    const auto index = static_cast<std::size_t>(j);
    return c[index] + (c[index + 1] - c[index]) * (position - static_cast<double>(j));
}

void Smoothing::Process(const float* in, float* out, float width) noexcept
{
    const int n = mSize;
    if (n <= 0 || in == nullptr || out == nullptr)
        return;

    if (!(width > 0.0f))
    {
        if (in != out)
            std::memmove(out, in, static_cast<std::size_t>(n) * sizeof(float));
        return;
    }

    double* p = mCumWeights.Data();
    double* q = mCumValues.Data();
    p[0] = 0.0;
    q[0] = 0.0;

    if (mLogX)
    {
        const double* w = mWeights.Data();
        for (int k = 0; k < n; ++k)
        {
            p[k + 1] = p[k] + w[k];
            q[k + 1] = q[k] + w[k] * static_cast<double>(in[k]);
        }

        // The window spans `width` octaves centred on position i in log frequency.
        const double factor = std::exp2(0.5 * static_cast<double>(width));
        for (int i = 0; i < n; ++i)
        {
            const double upper = static_cast<double>(i) * factor;
            const double lower = static_cast<double>(i) / factor;
            const double weight = ReadCumulative(mCumWeights, upper) - ReadCumulative(mCumWeights, lower);
            const double sum = ReadCumulative(mCumValues, upper) - ReadCumulative(mCumValues, lower);
            out[i] = weight > 0.0 ? static_cast<float>(sum / weight) : in[i];
        }
        return;
    }

    for (int k = 0; k < n; ++k)
        q[k + 1] = q[k] + static_cast<double>(in[k]);

    // Each value is divided by the length of its window that the cumulative read covers (the
    // width inside the spectrum), so windows cut by either end still give an average.
    const double half = 0.5 * static_cast<double>(width);
    const double last = static_cast<double>(n - 1);
    const auto covered = [last](double position) {
        if (!(position > -1.0))
            return 0.0;
        return position >= last ? last : position;
    };
    for (int i = 0; i < n; ++i)
    {
        const double upper = static_cast<double>(i) + half;
        const double lower = static_cast<double>(i) - half;
        const double length = covered(upper) - covered(lower);
        const double sum = ReadCumulative(mCumValues, upper) - ReadCumulative(mCumValues, lower);
        out[i] = length > 0.0 ? static_cast<float>(sum / length) : in[i];
    }
}

} // namespace Orn::Brume::TK
