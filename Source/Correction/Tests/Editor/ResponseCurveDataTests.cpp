// The response curves' data from state values, without a graph: measured and corrected curves
// from stored spectra (both layouts, smoothing beside direct sums), the target curve on the bin
// grid with and without a virtual-monitoring response, the custom curve, and damaged spectra.
#include "NaiveCurveReference.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/VMResponse.h"
#include "Correction/Components/ResponseCurveData.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace
{
namespace CurveData = Orn::Products::VOR4::Correction::Components::CurveData;
using CurveData::SpectrumLayout;
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::ResponseData;
using Orn::Products::VOR4::Common::VMResponse;

// Samples per channel in a packed spectrum; the packed layout yields half of them as bins, 16384.
constexpr int kPackedSize = 32768;

// Column frequencies as a graph 850 px wide over 20 Hz … 20 kHz (log) asks for them.
std::vector<float> Columns(int count = 850)
{
    std::vector<float> x(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(20.0 * std::pow(1000.0, i / (count - 1.0)));
    return x;
}

std::vector<float> Evaluate(const CurveData::DataFunction& f, const std::vector<float>& x)
{
    // Prefilled with 12345 so any column the function leaves unwritten stands out against the
    // expected levels.
    std::vector<float> y(x.size(), 12345.0f);
    f(x, y);
    return y;
}

float dB(float level)
{
    // No floor: a zero level gives −∞.
    return 20.0f * std::log10(level);
}

// A spectrum buffer of `channels` channels filled by value(channel, index).
template <typename Value>
juce::var Spectrum(int channels, int samples, double rate, Value&& value)
{
    juce::AudioBuffer<float> buffer(channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample(c, i, value(c, i));
    // The var holds the buffer, together with its sample rate, as a reference-counted object.
    return juce::var(new RefCountedAudioBuffer(std::move(buffer), rate));
}

// A flat packed spectrum: levels 1.0 at even indices (DC, bins), imaginary parts 0.
juce::var FlatPacked(double rate = 48000.0)
{
    return Spectrum(2, kPackedSize, rate, [](int, int i) { return i % 2 == 0 || i == 1 ? 1.0f : 0.0f; });
}

// Levels between 0.1 and 10 that change from bin to bin.
std::vector<float> RoughLevels(int n, unsigned seed)
{
    // 10^u with u uniform in [−1, 1): levels from 0.1 to 10, a 40 dB span. The fixed seed repeats
    // them on every run.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> exponent(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& value : v)
        value = std::pow(10.0f, exponent(random));
    return v;
}

std::vector<CurveData::Point> DefaultPoints()
{
    // Six points at 0 dB; the curve functions accept only this count.
    return {{41, 0}, {140, 0}, {501, 0}, {1600, 0}, {5100, 0}, {16000, 0}};
}

TEST(ResponseCurveData, AFlatSpectrumDrawsZeroDecibelsInEveryColumnAtAnySmoothing)
{
    const auto x = Columns();
    // 16384 samples, as many as the packed form's bins, so both layouts cover the same bin grid.
    const auto plain = Spectrum(2, 16384, 48000.0, [](int, int) { return 1.0f; });
    for (const float width : {0.0f, 0.25f, 2.0f})
        for (const int channel : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "width " << width << " channel " << channel);
            for (const auto& [spectrum, layout] :
                 {std::pair{FlatPacked(), SpectrumLayout::Packed}, std::pair{plain, SpectrumLayout::Plain}})
            {
                const auto f = CurveData::SpectrumCurve(spectrum, channel, layout, width);
                ASSERT_TRUE(f);
                const auto y = Evaluate(f, x);
                for (size_t i = 0; i < y.size(); ++i)
                    ASSERT_NEAR(y[i], 0.0f, 1e-4f) << "column " << i;
            }
        }
}

TEST(ResponseCurveData, PackedSpectraGiveTheEvenIndicesAndPlainOnesEveryValue)
{
    // Sample i of channel c is 100·c + i. Packed channel 1 keeps the even indices, so bin k is 100
    // + 2k and 64 samples give 32; plain keeps all 64.
    const auto packed = Spectrum(2, 64, 1000.0, [](int c, int i) { return 100.0f * c + i; });
    const auto even = CurveData::SmoothedSpectrum(packed, 1, SpectrumLayout::Packed, 0.0f);
    ASSERT_EQ(even.values.size(), 32u);
    EXPECT_EQ(even.sampleRate, 1000.0);
    for (size_t k = 0; k < even.values.size(); ++k)
        EXPECT_EQ(even.values[k], 100.0f + 2.0f * k);
    const auto all = CurveData::SmoothedSpectrum(packed, 0, SpectrumLayout::Plain, 0.0f);
    ASSERT_EQ(all.values.size(), 64u);
    for (size_t k = 0; k < all.values.size(); ++k)
        EXPECT_EQ(all.values[k], static_cast<float>(k));
}

TEST(ResponseCurveData, WidthZeroReturnsTheInputExactly)
{
    const auto levels = RoughLevels(kPackedSize, 7);
    const auto spectrum = Spectrum(2, kPackedSize, 44100.0, [&](int, int i) { return levels[(size_t)i]; });
    // A zero, negative or NaN width all leave the levels untouched, equal to the even-index inputs
    // bit for bit.
    for (const float width : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        const auto smoothed = CurveData::SmoothedSpectrum(spectrum, 0, SpectrumLayout::Packed, width);
        ASSERT_EQ(smoothed.values.size(), static_cast<size_t>(kPackedSize / 2));
        for (size_t k = 0; k < smoothed.values.size(); ++k)
            ASSERT_EQ(smoothed.values[k], levels[2 * k]) << k;
    }
}

TEST(ResponseCurveData, SmoothingMatchesDirectSumsOverEachOctaveWindow)
{
    for (const float width : {0.25f, 2.0f})
    {
        SCOPED_TRACE(width);
        const auto levels = RoughLevels(8192, 11);
        const auto spectrum = Spectrum(1, 8192, 48000.0, [&](int, int i) { return levels[(size_t)i]; });
        const auto ours = CurveData::SmoothedSpectrum(spectrum, 0, SpectrumLayout::Plain, width);
        const auto naive = CurveReference::SmoothOctaves(levels, width);
        ASSERT_EQ(ours.values.size(), naive.size());
        // Bin 0 is skipped; every other bin must agree with the direct sum within 0.01 dB.
        for (size_t k = 1; k < naive.size(); ++k)
            ASSERT_NEAR(dB(ours.values[k]), dB(naive[k]), 0.01f) << "bin " << k;
        // Smoothing flattens: the rough input spans 40 dB, two octaves leave little of it high up.
        if (width == 2.0f)
            for (size_t k = 1000; k < naive.size(); ++k)
                ASSERT_NEAR(dB(ours.values[k]), dB(ours.values[1000]), 3.0f) << k;
    }
}

TEST(ResponseCurveData, SixPointsAtZeroWithoutAResponseGiveFlatTargetAndCustomCurves)
{
    const auto x = Columns();
    // A default-constructed response must act like no response at all.
    const auto none = VMResponse::Ptr(new VMResponse());
    for (const double rate : {44100.0, 48000.0})
        for (const VMResponse* response :
             {static_cast<const VMResponse*>(nullptr), static_cast<const VMResponse*>(none.get())})
        {
            const auto target = Evaluate(CurveData::TargetCurve(DefaultPoints(), response, rate), x);
            const auto custom = Evaluate(CurveData::CustomCurve(DefaultPoints()), x);
            for (size_t i = 0; i < x.size(); ++i)
            {
                ASSERT_NEAR(target[i], 0.0f, 1e-3f) << x[i];
                ASSERT_NEAR(custom[i], 0.0f, 1e-3f) << x[i];
            }
        }
}

// Raises the points at 140 Hz, 1.6 kHz or 16 kHz to 6 dB at three rates; above 100 Hz the target
// must follow the custom curve within 0.2 dB.
TEST(ResponseCurveData, OnePointRaisedGivesATargetOnTheCustomCurveAbove100Hz)
{
    const auto x = Columns();
    for (const int raised : {1, 3, 5})
        for (const double rate : {44100.0, 48000.0, 96000.0})
        {
            SCOPED_TRACE(::testing::Message() << "point " << raised << " at " << rate);
            auto points = DefaultPoints();
            points[static_cast<size_t>(raised)].dB = 6.0f;
            const auto target = Evaluate(CurveData::TargetCurve(points, nullptr, rate), x);
            const auto custom = Evaluate(CurveData::CustomCurve(points), x);
            float peak = 0.0f;
            for (size_t i = 0; i < x.size(); ++i)
            {
                peak = std::max(peak, custom[i]);
                if (x[i] > 100.0f)
                    ASSERT_NEAR(target[i], custom[i], 0.2f) << x[i] << " Hz";
            }
            // A peak above 3 dB shows the raised point actually reached the custom curve.
            EXPECT_GT(peak, 3.0f);
        }
}

TEST(ResponseCurveData, At32kHzTheTargetIsFlatAbove16kHzAtItsLastBinsLevel)
{
    auto points = DefaultPoints();
    points[5] = {20000.0f, 6.0f};
    // At 32 kHz the bins end at 16 kHz; raising the last point to 6 dB at 20 kHz lifts the last
    // bin above 1 dB.
    const auto levels = CurveData::TargetSpectrum(points, nullptr, 32000.0);
    ASSERT_EQ(levels.values.size(), static_cast<size_t>(CurveData::kTargetBins));
    const auto last = dB(levels.values.back());
    EXPECT_GT(last, 1.0f);
    const auto x = Columns();
    const auto y = Evaluate(CurveData::TargetCurve(points, nullptr, 32000.0), x);
    const auto custom = Evaluate(CurveData::CustomCurve(points), x);
    // Columns above 16.1 kHz, about 26 of 850, must all hold the last bin's level.
    int above = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] > 16100.0f)
        {
            ++above;
            ASSERT_NEAR(y[i], last, 0.01f) << x[i];
        }
    EXPECT_GT(above, 20);
    // The custom curve goes on rising where the bins end.
    EXPECT_GT(custom.back(), last + 0.5f);
}

// The response's level at f: linear in frequency between points, flat beyond them.
float ResponseAt(const ResponseData& data, float f)
{
    const auto& p = data.points;
    if (f <= p.front().first)
        return p.front().second;
    for (size_t i = 1; i < p.size(); ++i)
        if (f <= p[i].first)
            return p[i - 1].second
                   + (p[i].second - p[i - 1].second) * (f - p[i - 1].first) / (p[i].first - p[i - 1].first);
    return p.back().second;
}

// Above 100 Hz the target must equal the custom curve plus the response's level minus its
// reference level, within 0.2 dB.
TEST(ResponseCurveData, AResponseAddsItsLevelLessTheReferenceToTheCustomCurve)
{
    ResponseData data;
    data.referenceLevel = 2.0f;
    data.points = {{20.0f, -3.0f}, {150.0f, 1.0f}, {900.0f, 4.0f}, {5000.0f, 0.5f}, {20000.0f, -2.0f}};
    const VMResponse::Ptr response(new VMResponse(data));
    auto points = DefaultPoints();
    points[2].dB = -4.0f;
    const auto x = Columns();
    const auto custom = Evaluate(CurveData::CustomCurve(points), x);
    for (const double rate : {44100.0, 48000.0})
    {
        const auto target = Evaluate(CurveData::TargetCurve(points, response.get(), rate), x);
        for (size_t i = 0; i < x.size(); ++i)
            if (x[i] > 100.0f)
                ASSERT_NEAR(target[i], custom[i] + ResponseAt(data, x[i]) - data.referenceLevel, 0.2f) << x[i];
    }
}

TEST(ResponseCurveData, AnythingButSixPointsGivesNoCurves)
{
    for (const size_t count : {0u, 1u, 5u, 7u})
    {
        auto points = DefaultPoints();
        // Shrinks the list, or pads it to seven with a 1000 Hz point at 0 dB.
        points.resize(count, {1000.0f, 0.0f});
        EXPECT_FALSE(CurveData::TargetCurve(points, nullptr, 48000.0)) << count;
        EXPECT_FALSE(CurveData::CustomCurve(points)) << count;
    }
    // A zero, negative, NaN or infinite rate also yields an empty function.
    for (const double rate :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(CurveData::TargetCurve(DefaultPoints(), nullptr, rate)) << rate;
}

struct Malformed
{
    const char* name;
    // Builds the var afresh for each test instance.
    std::function<juce::var()> make;
    // Which channels give a curve (the others must give none).
    bool left, right;
};

class MalformedSpectrum : public ::testing::TestWithParam<std::tuple<Malformed, SpectrumLayout>>
{
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

TEST_P(MalformedSpectrum, GivesNoCurveOrOnlyFiniteValues)
{
    const auto& [c, layout] = GetParam();
    const auto value = c.make();
    const auto x = Columns();
    for (const float width : {0.0f, 0.25f, 2.0f})
        for (const int channel : {0, 1})
        {
            SCOPED_TRACE(::testing::Message() << "channel " << channel << " width " << width);
            const auto f = CurveData::SpectrumCurve(value, channel, layout, width);
            // One sample leaves no bin in the packed form and one bin in the plain form.
            const bool expected = (channel == 0 ? c.left : c.right)
                                  && !(std::string(c.name) == "one sample" && layout == SpectrumLayout::Packed);
            ASSERT_EQ(static_cast<bool>(f), expected);
            if (!f)
                continue;
            const auto y = Evaluate(f, x);
            for (const auto v : y)
            {
                // Every value a curve draws must be finite and at or above −100 dB.
                ASSERT_TRUE(std::isfinite(v));
                ASSERT_GE(v, -100.0f);
            }
        }
}

const Malformed kMalformed[] = {
    {"one channel", [] { return Spectrum(1, kPackedSize, 48000.0, [](int, int) { return 1.0f; }); }, true, false},
    {"one sample", [] { return Spectrum(2, 1, 48000.0, [](int, int) { return 1.0f; }); }, true, true},
    {"no samples", [] { return Spectrum(2, 0, 48000.0, [](int, int) { return 1.0f; }); }, false, false},
    {"no channels", [] { return Spectrum(0, 0, 48000.0, [](int, int) { return 1.0f; }); }, false, false},
    {"rate 0", [] { return Spectrum(2, kPackedSize, 0.0, [](int, int) { return 1.0f; }); }, false, false},
    {"rate NaN", [] { return Spectrum(2, kPackedSize, kNaN, [](int, int) { return 1.0f; }); }, false, false},
    {"rate negative", [] { return Spectrum(2, kPackedSize, -48000.0, [](int, int) { return 1.0f; }); }, false, false},
    {"rate infinite", [] { return Spectrum(2, kPackedSize, kInf, [](int, int) { return 1.0f; }); }, false, false},
    {"another object", [] { return juce::var(new VMResponse()); }, false, false},
    {"no object", [] { return juce::var(); }, false, false},
    {"a number", [] { return juce::var(3.0); }, false, false},
    {"NaN and infinite bins",
     [] {
         return Spectrum(2, kPackedSize, 48000.0, [](int c, int i) {
             // Every 7th index is NaN and every other 11th is +∞ on channel 0 and −∞ on channel 1.
             return i % 7 == 0 ? kNaN : i % 11 == 0 ? (c == 0 ? kInf : -kInf) : 1.0f;
         });
     },
     true, true},
    {"all bins NaN", [] { return Spectrum(2, kPackedSize, 48000.0, [](int, int) { return kNaN; }); }, true, true},
    {"negative and huge bins",
     [] { return Spectrum(2, kPackedSize, 48000.0, [](int, int i) { return i % 3 == 0 ? -5.0f : 3.0e38f; }); }, true,
     true},
};

INSTANTIATE_TEST_SUITE_P(ResponseCurveData, MalformedSpectrum,
                         ::testing::Combine(::testing::ValuesIn(kMalformed),
                                            ::testing::Values(SpectrumLayout::Packed, SpectrumLayout::Plain)),
                         [](const auto& info) {
                             // Non-alphanumeric characters become underscores, since test names
                             // allow only letters, digits and underscores; the layout is appended
                             // as a suffix.
                             std::string name = std::get<0>(info.param).name;
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name + (std::get<1>(info.param) == SpectrumLayout::Packed ? "_packed" : "_plain");
                         });

TEST(ResponseCurveData, NonFiniteBinsCountAsSilence)
{
    // Plain layout, so index 4 is bin 4: the NaN must become 0 while its neighbour keeps 1.0.
    const auto spectrum = Spectrum(2, 64, 1000.0, [](int, int i) { return i == 4 ? kNaN : 1.0f; });
    const auto levels = CurveData::SmoothedSpectrum(spectrum, 0, SpectrumLayout::Plain, 0.0f);
    ASSERT_EQ(levels.values.size(), 64u);
    EXPECT_EQ(levels.values[4], 0.0f);
    EXPECT_EQ(levels.values[5], 1.0f);
}
} // namespace
