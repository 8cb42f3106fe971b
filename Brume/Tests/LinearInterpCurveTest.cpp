/*
 * Tests the piecewise-linear curve over unevenly spaced x. Inside the table it interpolates
 * between neighbouring points, and outside it extends from the first and last point along the
 * given slopes below and above. The tests check that the array and Point forms of Initialize
 * agree, compare its segment search with a linear scan, and cover empty and single-point curves
 * and re-initialisation. They also check the evenly spaced form, which places x in long double
 * precision and refuses empty or reversed ranges.
 */
#include "TK/Spectral/LinearInterpCurveNotUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
using Orn::Brume::TK::LinearInterpCurveNotUniform;
using Point = LinearInterpCurveNotUniform::Point;

// The spacing is uneven, and the y values rise, stay flat and then fall, so every segment has a
// different slope.
const std::vector<float> kXs = {20.0f, 100.0f, 150.0f, 1000.0f, 5000.0f, 20000.0f};
const std::vector<float> kYs = {-3.0f, 0.0f, 2.0f, 2.0f, -1.0f, -6.0f};

TEST(LinearInterpCurveNotUniform, ValuesAtAndBeyondBothEnds)
{
    LinearInterpCurveNotUniform curve;
    ASSERT_TRUE(curve.Initialize(kXs.data(), kYs.data(), 6, 0.5f, -0.25f));

    struct Case
    {
        float x;
        float expected;
    };
    // For example, 10 is 10 below the first x, so with slope 0.5 it gives -3 - 5 = -8. 20100 is
    // 100 above the last x, so with slope -0.25 it gives -6 - 25. 3000 lies halfway from 1000 to
    // 5000, giving 2 - 1.5 = 0.5, and 19999 sits one unit before the end of a segment that falls 5
    // over 15000.
    const Case cases[] = {
        {20.0f, -3.0f},                // exactly the first point
        {10.0f, -3.0f - 10.0f * 0.5f}, // below: slope below
        {-80.0f, -3.0f - 100.0f * 0.5f},
        {20000.0f, -6.0f},         // exactly the last point
        {20100.0f, -6.0f - 25.0f}, // above: slope above
        {60.0f, -1.5f},            // inner segments
        {100.0f, 0.0f},
        {125.0f, 1.0f},
        {575.0f, 2.0f},
        {3000.0f, 0.5f},
        {12500.0f, -3.5f},
        {19999.0f, -6.0f + 5.0f / 15000.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.x), c.expected, 1e-5f) << "x " << c.x;
}

TEST(LinearInterpCurveNotUniform, ZeroSlopesHoldTheEndValues)
{
    LinearInterpCurveNotUniform curve;
    ASSERT_TRUE(curve.Initialize(kXs.data(), kYs.data(), 6, 0.0f, 0.0f));
    // With both slopes 0 the curve holds the end values, however far out x lies.
    EXPECT_EQ(curve.Evaluate(1.0f), -3.0f);
    EXPECT_EQ(curve.Evaluate(-1.0e6f), -3.0f);
    EXPECT_EQ(curve.Evaluate(24000.0f), -6.0f);
}

TEST(LinearInterpCurveNotUniform, BothInitializeFormsAgree)
{
    std::vector<Point> points;
    for (std::size_t i = 0; i < kXs.size(); ++i)
        points.push_back({kXs[i], kYs[i]});

    LinearInterpCurveNotUniform fromArrays;
    LinearInterpCurveNotUniform fromPoints;
    ASSERT_TRUE(fromArrays.Initialize(kXs.data(), kYs.data(), 6, 0.1f, 0.2f));
    ASSERT_TRUE(fromPoints.Initialize(points.data(), 6, 0.1f, 0.2f));
    EXPECT_EQ(fromPoints.GetNumPoints(), 6u);
    // The probes start below the first point and run past the last, and ASSERT_EQ demands
    // bit-identical results from both forms.
    for (float x = -100.0f; x < 25000.0f; x += 37.5f)
        ASSERT_EQ(fromArrays.Evaluate(x), fromPoints.Evaluate(x)) << x;
}

TEST(LinearInterpCurveNotUniform, BisectionFindsTheSegmentInALongTable)
{
    // Compared with a linear search over 256 points at random ascending positions.
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> step(0.1f, 10.0f);
    std::uniform_real_distribution<float> value(-12.0f, 12.0f);
    std::vector<float> xs(256), ys(256);
    float x = 0.0f;
    for (std::size_t i = 0; i < xs.size(); ++i)
    {
        x += step(rng);
        xs[i] = x;
        ys[i] = value(rng);
    }
    LinearInterpCurveNotUniform curve;
    ASSERT_TRUE(curve.Initialize(xs.data(), ys.data(), 256, 0.0f, 0.0f));

    std::uniform_real_distribution<float> probe(xs.front(), xs.back());
    for (int trial = 0; trial < 2000; ++trial)
    {
        const float at = probe(rng);
        std::size_t lo = 0;
        // The scan stops at the last segment (index size-2). Because it steps past points equal to
        // the probe, a probe on an inner point uses the segment to its right.
        while (lo + 2 < xs.size() && xs[lo + 1] <= at)
            ++lo;
        const float expected = ys[lo] + (ys[lo + 1] - ys[lo]) * (at - xs[lo]) / (xs[lo + 1] - xs[lo]);
        ASSERT_FLOAT_EQ(curve.Evaluate(at), expected) << at;
    }
    for (std::size_t i = 0; i < xs.size(); ++i)
        ASSERT_FLOAT_EQ(curve.Evaluate(xs[i]), ys[i]) << i;
}

TEST(LinearInterpCurveNotUniform, EmptyAndSinglePointCurves)
{
    LinearInterpCurveNotUniform curve;
    // An uninitialised curve evaluates to 0.
    EXPECT_EQ(curve.Evaluate(5.0f), 0.0f); // never initialised

    // A count of 0 is accepted and marks the curve initialised, but every x evaluates to 0.
    ASSERT_TRUE(curve.Initialize(kXs.data(), kYs.data(), 0, 1.0f, 1.0f));
    EXPECT_TRUE(curve.IsInitialized());
    EXPECT_EQ(curve.Evaluate(5.0f), 0.0f);

    const Point single{100.0f, 3.0f};
    // With one point both slopes start from it: 90 gives 3 - 10*0.5 = -2 and 101 gives 3 + 1*2 =
    // 5, and NaN input gives NaN.
    ASSERT_TRUE(curve.Initialize(&single, 1, 0.5f, 2.0f));
    EXPECT_EQ(curve.Evaluate(100.0f), 3.0f);
    EXPECT_EQ(curve.Evaluate(90.0f), -2.0f);
    EXPECT_EQ(curve.Evaluate(101.0f), 5.0f);
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::numeric_limits<float>::quiet_NaN())));

    curve.Deinitialize();
    EXPECT_FALSE(curve.IsInitialized());
    EXPECT_EQ(curve.GetNumPoints(), 0u);
    EXPECT_EQ(curve.Evaluate(100.0f), 0.0f);
}

TEST(LinearInterpCurveNotUniform, InitializeAgainReplacesThePoints)
{
    LinearInterpCurveNotUniform curve;
    ASSERT_TRUE(curve.Initialize(kXs.data(), kYs.data(), 6, 0.0f, 0.0f));
    const float xs[] = {0.0f, 10.0f};
    const float ys[] = {1.0f, 2.0f};
    // The new points fully replace the six old ones: 5 is halfway between 0 and 10, and 1000 holds
    // 2 because the slope is zero.
    ASSERT_TRUE(curve.Initialize(xs, ys, 2, 0.0f, 0.0f));
    EXPECT_EQ(curve.GetNumPoints(), 2u);
    EXPECT_FLOAT_EQ(curve.Evaluate(5.0f), 1.5f);
    EXPECT_EQ(curve.Evaluate(1000.0f), 2.0f);
}

TEST(LinearInterpCurveNotUniform, EvenlySpacedPointsAreSpacedInDoubleWithExactEnds)
{
    struct Case
    {
        unsigned int n;
        float xmin;
        float xmax;
    };
    const Case cases[] = {{2, 0.0f, 48000.0f}, {4097, 0.0f, 24000.0f}, {1000, 0.1f, 19999.7f}, {77, -3.3f, 0.7f}};
    for (const auto& c : cases)
    {
        LinearInterpCurveNotUniform curve;
        ASSERT_TRUE(curve.Initialize(c.n, c.xmin, c.xmax));
        ASSERT_EQ(curve.GetNumPoints(), c.n);
        const Point* p = curve.GetPoints();
        EXPECT_EQ(p[0].x, c.xmin);
        EXPECT_EQ(p[c.n - 1].x, c.xmax);
        // Each x is the nearest float of the exact position (a float step would drift).
        const long double step = (static_cast<long double>(c.xmax) - c.xmin) / (c.n - 1);
        for (unsigned int i = 0; i < c.n; ++i)
        {
            const long double exact = c.xmin + step * i;
            const float x = p[i].x;
            ASSERT_LE(std::fabs(static_cast<long double>(x) - exact),
                      0.5L * (std::nextafter(x, std::numeric_limits<float>::infinity()) - x) + 1e-12L)
                << c.n << " " << i;
            ASSERT_EQ(p[i].y, 0.0f);
        }
        // Every y is 0 and both slopes are 0: flat everywhere.
        for (const float x : {c.xmin - 1000.0f, c.xmin, 0.5f * (c.xmin + c.xmax), c.xmax, c.xmax + 1000.0f})
            EXPECT_EQ(curve.Evaluate(x), 0.0f);
    }

    LinearInterpCurveNotUniform single;
    // With n of 1 the single point sits at xmin.
    ASSERT_TRUE(single.Initialize(1u, 5.0f, 9.0f));
    ASSERT_EQ(single.GetNumPoints(), 1u);
    EXPECT_EQ(single.GetPoints()[0].x, 5.0f);

    // An empty or reversed range has no even spacing.
    LinearInterpCurveNotUniform bad;
    ASSERT_TRUE(bad.Initialize(kXs.data(), kYs.data(), 6, 0.0f, 0.0f));
    // A refused call also leaves the curve with no points. An infinite end is refused as well.
    EXPECT_FALSE(bad.Initialize(3u, 10.0f, 10.0f));
    EXPECT_EQ(bad.GetNumPoints(), 0u);
    EXPECT_FALSE(bad.Initialize(3u, 10.0f, 1.0f));
    EXPECT_FALSE(bad.Initialize(3u, 0.0f, std::numeric_limits<float>::infinity()));
}

} // namespace
