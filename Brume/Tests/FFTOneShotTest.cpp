/*
 * Tests a real FFT of power-of-two size from 2 to 131072 against direct sums done in double.
 * Forward works in place and packs the spectrum: slot 0 holds the DC bin, slot 1 the Nyquist bin,
 * and slots 2k and 2k+1 the real and imaginary parts of bin k. Tolerances grow with float epsilon,
 * the number of stages and the norm of the data. Further checks cover impulse and constant inputs,
 * forward-then-inverse round trips, the scaling and sign of the inverse, transforms that allocate
 * nothing, and sizes that must give an invalid object that leaves data alone.
 */
#include "TK/FFT/OneShot.h"

#include "AllocationCounter.h"
#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace
{
using BrumeTest::Noise;
using Orn::Brume::TK::FFT::OneShot;

constexpr double kTwoPi = 6.283185307179586476925286766559;
constexpr double kFloatEps = std::numeric_limits<float>::epsilon();

double Norm(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum);
}

// X[k] = Σ x[m]·e^(−2πi·k·m/n), summed in double.
std::complex<double> DftBin(const std::vector<float>& x, std::size_t k)
{
    const std::size_t n = x.size();
    std::complex<double> sum = 0.0;
    for (std::size_t m = 0; m < n; ++m)
    {
        // Reducing k·m modulo n before the conversion keeps the angle within one turn, so large
        // products lose no precision; for n = 8, k = 3, m = 5 the index is 15 % 8 = 7.
        const double angle = -kTwoPi * static_cast<double>((k * m) % n) / static_cast<double>(n);
        sum += static_cast<double>(x[m]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    return sum;
}

// Every bin of the DFT through a twiddle table (the full check for smaller sizes).
std::vector<std::complex<double>> DftAll(const std::vector<float>& x)
{
    const std::size_t n = x.size();
    std::vector<std::complex<double>> twiddle(n);
    for (std::size_t j = 0; j < n; ++j)
    {
        const double angle = -kTwoPi * static_cast<double>(j) / static_cast<double>(n);
        twiddle[j] = {std::cos(angle), std::sin(angle)};
    }
    std::vector<std::complex<double>> bins(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k)
    {
        std::complex<double> sum = 0.0;
        // index follows k·m mod n by adding k and wrapping; since k ≤ n/2 < n, one subtraction is
        // always enough.
        std::size_t index = 0;
        for (std::size_t m = 0; m < n; ++m)
        {
            sum += static_cast<double>(x[m]) * twiddle[index];
            index += k;
            if (index >= n)
                index -= n;
        }
        bins[k] = sum;
    }
    return bins;
}

// Reads bin k (0 .. n/2) out of a packed spectrum.
std::complex<double> PackedBin(const std::vector<float>& packed, std::size_t k)
{
    const std::size_t n = packed.size();
    // Bins 0 and n/2 of a real input are purely real, so their imaginary parts are not stored; for
    // n = 8, bin 4 is packed[1] and bin 3 is packed[6], packed[7].
    if (k == 0)
        return {packed[0], 0.0};
    if (k == n / 2)
        return {packed[1], 0.0};
    return {packed[2 * k], packed[2 * k + 1]};
}

// Error bound of a single-precision FFT on data of the given norm.
double Tolerance(std::size_t n, double norm)
{
    const double stages = std::log2(static_cast<double>(n));
    // For n = 1024 and norm 1 this gives 2 · 1.19e-7 · 11 ≈ 2.6e-6.
    return 2.0 * kFloatEps * (stages + 1.0) * norm;
}

class FFTOneShotSizes : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(FFTOneShotSizes, ForwardMatchesDoublePrecisionDft)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    ASSERT_TRUE(fft.IsValid());
    EXPECT_EQ(fft.GetSize(), n);
    EXPECT_EQ(1u << fft.GetLog2(), n);

    const auto x = Noise(n, n);
    auto packed = x;
    fft.Forward(packed.data());
    const double tolerance = Tolerance(n, Norm(x));

    std::vector<std::size_t> bins;
    std::vector<std::complex<double>> reference;
    // Up to 4096 the O(n²) table sum checks every bin; larger sizes check a chosen set of bins
    // with one direct sum each.
    if (n <= 4096)
    {
        reference = DftAll(x);
        for (std::size_t k = 0; k <= n / 2; ++k)
            bins.push_back(k);
    }
    else
    {
        // DC, Nyquist, both ends of the inner range and a spread between them.
        bins = {0, n / 2, 1, 2, 3, n / 2 - 1, n / 2 - 2, n / 4, n / 8 + 1};
        // The step n/23 + 13 spreads about 23 extra bins over the range; for n = 8192 it is 356 +
        // 13 = 369.
        for (std::size_t k = 7; k < n / 2; k += n / 23 + 13)
            bins.push_back(k);
        for (std::size_t k : bins)
            reference.push_back(DftBin(x, k));
    }

    for (std::size_t i = 0; i < bins.size(); ++i)
    {
        const std::size_t k = bins[i];
        // The full check indexes the reference by bin number, the subset check by position in
        // bins.
        const auto expected = n <= 4096 ? reference[k] : reference[i];
        const auto actual = PackedBin(packed, k);
        ASSERT_LE(std::abs(actual - expected), tolerance)
            << "n " << n << " bin " << k << " expected " << expected << " got " << actual;
    }
}

TEST_P(FFTOneShotSizes, ImpulseGivesOneInEveryRealSlot)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    std::vector<float> data(n, 0.0f);
    data[0] = 1.0f;
    fft.Forward(data.data());

    // An impulse at sample 0 has the value 1 in every bin, so the Nyquist slot and every real slot
    // read 1 and every imaginary slot reads 0.
    EXPECT_NEAR(data[0], 1.0f, 1e-6f);
    EXPECT_NEAR(data[1], 1.0f, 1e-6f);
    for (std::size_t k = 1; k < n / 2; ++k)
    {
        ASSERT_NEAR(data[2 * k], 1.0f, 1e-6f) << "bin " << k;
        ASSERT_NEAR(data[2 * k + 1], 0.0f, 1e-6f) << "bin " << k;
    }
}

TEST_P(FFTOneShotSizes, ConstantGivesNTimesValueInSlotZeroOnly)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    const float c = 0.75f;
    std::vector<float> data(n, c);
    fft.Forward(data.data());

    // A constant c transforms to n·c at DC and zero elsewhere; n = 4 gives 3.0 in slot 0. The
    // bound for the other slots uses sqrt(n)·c, the norm of the input.
    EXPECT_NEAR(data[0], static_cast<double>(n) * c, static_cast<double>(n) * c * 1e-6);
    const double tolerance = Tolerance(n, std::sqrt(static_cast<double>(n)) * c);
    for (std::size_t i = 1; i < n; ++i)
        ASSERT_NEAR(data[i], 0.0, tolerance) << "slot " << i;
}

TEST_P(FFTOneShotSizes, InverseOfForwardReturnsInput)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    const auto x = Noise(n, 1000 + n);
    auto data = x;
    fft.Forward(data.data());
    fft.Inverse(data.data());

    // Comparing the round trip straight to x requires Inverse to apply the 1/n scaling itself.
    const double tolerance = 2.0 * Tolerance(n, 1.0);
    for (std::size_t i = 0; i < n; ++i)
        ASSERT_NEAR(data[i], x[i], tolerance) << "sample " << i;
}

// The inverse checked against its direct sum on the sizes where that stays cheap.
class FFTOneShotSmallSizes : public ::testing::TestWithParam<unsigned>
{
};

TEST_P(FFTOneShotSmallSizes, InverseCarriesOneOverNAndSignConvention)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    const auto packed = Noise(n, 7 * n);
    auto data = packed;
    fft.Inverse(data.data());

    // x[m] = (1/n)·(X0 + XN·(−1)^m + 2·Σ (Re X[k]·cos − Im X[k]·sin)(2π·k·m/n)).
    const double tolerance = 4.0 * Tolerance(n, Norm(packed)) / n;
    for (std::size_t m = 0; m < n; ++m)
    {
        // The Nyquist term is e^(iπm), which is +1 for even m and −1 for odd m.
        double sum = packed[0] + ((m % 2 == 0) ? 1.0 : -1.0) * packed[1];
        for (std::size_t k = 1; k < n / 2; ++k)
        {
            const double angle = kTwoPi * static_cast<double>((k * m) % n) / static_cast<double>(n);
            sum += 2.0 * (packed[2 * k] * std::cos(angle) - packed[2 * k + 1] * std::sin(angle));
        }
        ASSERT_NEAR(data[m], sum / n, tolerance) << "sample " << m;
    }
}

TEST_P(FFTOneShotSizes, TransformsAllocateNothing)
{
    const unsigned n = GetParam();
    OneShot fft(n);
    auto data = Noise(n, 3);

    // The counter starts after construction, so only allocations made by the transforms are
    // counted.
    Orn::Test::AllocationCounter counter;
    fft.Forward(data.data());
    fft.Inverse(data.data());
    EXPECT_EQ(counter.GetAllocations(), 0u);
    EXPECT_EQ(counter.GetDeallocations(), 0u);
}

std::vector<unsigned> PowersOfTwo(unsigned largest)
{
    std::vector<unsigned> sizes;
    for (unsigned n = 2; n <= largest; n *= 2)
        sizes.push_back(n);
    return sizes;
}

std::string SizeName(const ::testing::TestParamInfo<unsigned>& info)
{
    return "n" + std::to_string(info.param);
}

// Every size runs the O(n log n) checks; the O(n²) inverse sum stops at 1024.
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FFTOneShotSizes, ::testing::ValuesIn(PowersOfTwo(131072)), SizeName);
INSTANTIATE_TEST_SUITE_P(PowersOfTwo, FFTOneShotSmallSizes, ::testing::ValuesIn(PowersOfTwo(1024)), SizeName);

TEST(FFTOneShot, InvalidSizesGiveAnObjectThatLeavesDataUntouched)
{
    // Zero, one, sizes that are not powers of two, one below the largest tested size, and 2^31
    // must each give an invalid object without allocating.
    for (unsigned n : {0u, 1u, 3u, 6u, 1000u, 131071u, 0x80000000u})
    {
        Orn::Test::AllocationCounter counter;
        OneShot fft(n);
        EXPECT_EQ(counter.GetAllocations(), 0u) << n;
        EXPECT_FALSE(fft.IsValid()) << n;
        std::vector<float> data = {1.0f, 2.0f, 3.0f, 4.0f};
        // On an invalid object, Forward and Inverse must leave the buffer exactly as it was.
        fft.Forward(data.data());
        fft.Inverse(data.data());
        EXPECT_EQ(data, (std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f})) << n;
    }
}

} // namespace
