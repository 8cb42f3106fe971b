/*
 * Checks the packed-spectrum accessors bin by bin against a direct double-precision DFT of a
 * OneShot forward transform, and checks that ClearImaginaryParts zeroes only the imaginary slots.
 */
#include "TK/FFT/PackedSpectrum.h"
#include "TK/FFT/OneShot.h"

#include "BrumeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
namespace Packed = Orn::Brume::TK::FFT::PackedSpectrum;

// The accessors read the bins of OneShot's output: every bin of a 16-point noise spectrum
// against a double-precision DFT, DC and Nyquist with no imaginary part.
TEST(PackedSpectrum, AccessorsReadTheBinsOfAForwardTransform)
{
    constexpr std::size_t n = 16;
    const std::vector<float> x = BrumeTest::Noise(n, 7);
    std::vector<float> s = x;
    Orn::Brume::TK::FFT::OneShot fft(n);
    fft.Forward(s.data());

    // A 16-point transform has bins 0 to 8, with Nyquist at n/2 = 8.
    ASSERT_EQ(Packed::NumBins(n), 9u);
    ASSERT_EQ(Packed::NyquistBin(n), 8u);
    for (std::size_t k = 0; k < Packed::NumBins(n); ++k)
    {
        std::complex<double> bin = 0.0;
        // Reference bin k is the sum of x[m]·e^(−2πikm/n), computed in double.
        for (std::size_t m = 0; m < n; ++m)
            bin += static_cast<double>(x[m]) * std::polar(1.0, -2.0 * M_PI * static_cast<double>(k * m) / n);
        SCOPED_TRACE(k);
        EXPECT_NEAR(Packed::Real(s.data(), n, k), bin.real(), 1e-5);
        EXPECT_NEAR(Packed::Imag(s.data(), n, k), (k == 0 || k == n / 2) ? 0.0 : bin.imag(), 1e-5);
        // Power is a squared magnitude and so larger than the parts, hence the looser tolerance.
        EXPECT_NEAR(Packed::Power(s.data(), n, k), std::norm(bin), 1e-4);
    }
}

TEST(PackedSpectrum, ClearImaginaryPartsKeepsDCNyquistAndRealParts)
{
    std::vector<float> s = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 7.0f};
    Packed::ClearImaginaryParts(s.data(), s.size());
    // Of seven values, only positions 3 and 5 are zeroed; the unpaired last value stays.
    EXPECT_EQ(s, (std::vector<float>{1.0f, 2.0f, 3.0f, 0.0f, 5.0f, 0.0f, 7.0f}));

    // Three values hold no imaginary slot, so nothing changes.
    std::vector<float> shortSpectrum = {1.0f, 2.0f, 3.0f};
    Packed::ClearImaginaryParts(shortSpectrum.data(), shortSpectrum.size());
    EXPECT_EQ(shortSpectrum, (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

} // namespace
