#include "TK/Spectral/CepstrumFold.h"

#include "TK/FFT/OneShot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using namespace Orn::Brume::TK;

TEST(CepstrumFold, EightCoefficients)
{
    std::vector<float> c = {1, 2, 3, 4, 5, 6, 7, 8};
    CepstrumFold(c.data(), 8);
    EXPECT_EQ(c, (std::vector<float>{1, 10, 10, 10, 5, 0, 0, 0}));
}

TEST(CepstrumFold, FewerThanFourCoefficientsAreLeftAlone)
{
    for (int n : {0, 1, 2, 3})
    {
        std::vector<float> c = {1.5f, -2.0f, 3.0f};
        CepstrumFold(c.data(), n);
        EXPECT_EQ(c, (std::vector<float>{1.5f, -2.0f, 3.0f})) << n;
    }
}

TEST(CepstrumFold, FourCoefficientsFoldOnePair)
{
    std::vector<float> c = {1, 2, 3, 4};
    CepstrumFold(c.data(), 4);
    EXPECT_EQ(c, (std::vector<float>{1, 6, 3, 0}));
}

// The use in filter design: log magnitude → real cepstrum → fold → exp of its spectrum gives
// the minimum-phase response of that magnitude. 1 − 0.5·z⁻¹ is minimum phase, so its own
// magnitude must give it back.
TEST(CepstrumFold, RebuildsAMinimumPhaseResponseFromItsMagnitude)
{
    const unsigned n = 1024;
    FFT::OneShot fft(n);
    ASSERT_TRUE(fft.IsValid());

    std::vector<float> h(n, 0.0f);
    h[0] = 1.0f;
    h[1] = -0.5f;
    std::vector<float> spectrum = h;
    fft.Forward(spectrum.data());

    // Log magnitude, zero phase, in the packed layout.
    std::vector<float> work(n);
    work[0] = std::log(std::abs(spectrum[0]));
    work[1] = std::log(std::abs(spectrum[1]));
    for (unsigned k = 1; k < n / 2; ++k)
    {
        work[2 * k] = std::log(std::hypot(spectrum[2 * k], spectrum[2 * k + 1]));
        work[2 * k + 1] = 0.0f;
    }
    fft.Inverse(work.data());
    CepstrumFold(work.data(), static_cast<int>(n));
    fft.Forward(work.data());

    work[0] = std::exp(work[0]);
    work[1] = std::exp(work[1]);
    for (unsigned k = 1; k < n / 2; ++k)
    {
        const auto bin = std::polar(std::exp(work[2 * k]), work[2 * k + 1]);
        work[2 * k] = bin.real();
        work[2 * k + 1] = bin.imag();
    }
    fft.Inverse(work.data());

    EXPECT_NEAR(work[0], 1.0f, 1e-5f);
    EXPECT_NEAR(work[1], -0.5f, 1e-5f);
    for (unsigned i = 2; i < n; ++i)
        ASSERT_NEAR(work[i], 0.0f, 1e-5f) << i;
}

} // namespace
