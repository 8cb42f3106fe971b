// The piecewise-linear curve over equally spaced x: values below, inside, at and above its
// ends, the zero table, single-value and refused tables.
#include "TK/Spectral/LinearInterpCurveUniform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using Orn::Brume::TK::LinearInterpCurveUniform;

// Five values from 1000 to 2000 Hz: 250 Hz apart.
const std::vector<float> kValues = {2.0f, 4.0f, 3.0f, -1.0f, 0.5f};

TEST(LinearInterpCurveUniform, ValuesBelowInsideAtAndAboveTheEnds)
{
    LinearInterpCurveUniform curve;
    ASSERT_TRUE(curve.Initialize(kValues.data(), 5, 1000.0f, 2000.0f, 0.01f, -0.02f));
    EXPECT_EQ(curve.GetNumValues(), 5u);

    struct Case
    {
        float x;
        float expected;
    };
    const Case cases[] = {
        {1000.0f, 2.0f},                 // first value
        {900.0f, 2.0f - 100.0f * 0.01f}, // below: slope below from xmin
        {-1000.0f, 2.0f - 2000.0f * 0.01f},
        {1125.0f, 3.0f}, // halfway in the first segment
        {1250.0f, 4.0f}, // exactly on inner values
        {1500.0f, 3.0f},
        {1300.0f, 3.8f},
        {1687.5f, 0.0f},
        {1999.0f, 0.5f - 1.5f / 250.0f},
        {2000.0f, 0.5f},                  // last value
        {2100.0f, 0.5f - 100.0f * 0.02f}, // above: slope above from xmax
        {1.0e9f, 0.5f - (1.0e9f - 2000.0f) * 0.02f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(curve.Evaluate(c.x), c.expected, 1e-4f * std::max(1.0f, std::fabs(c.expected))) << "x " << c.x;
    EXPECT_TRUE(std::isnan(curve.Evaluate(std::numeric_limits<float>::quiet_NaN())));
}

TEST(LinearInterpCurveUniform, AgreesWithALinearSearchOverALongTable)
{
    std::vector<float> values(4097);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::sin(0.013f * static_cast<float>(i)) + 0.001f * static_cast<float>(i);
    LinearInterpCurveUniform curve;
    ASSERT_TRUE(curve.Initialize(values.data(), 4097, 0.0f, 24000.0f, 0.0f, 0.0f));
    const double step = 24000.0 / 4096.0;
    for (double x = 0.0; x < 24000.0; x += 3.7)
    {
        const auto i = static_cast<std::size_t>(x / step);
        const double t = x / step - static_cast<double>(i);
        const double expected = values[i] + (values[i + 1] - values[i]) * t;
        ASSERT_NEAR(curve.Evaluate(static_cast<float>(x)), expected, 2e-4) << x;
    }
    EXPECT_EQ(curve.Evaluate(-5.0f), values.front());
    EXPECT_EQ(curve.Evaluate(30000.0f), values.back());
}

TEST(LinearInterpCurveUniform, ZeroTableSingleValueAndRefusedTables)
{
    LinearInterpCurveUniform curve;
    EXPECT_EQ(curve.Evaluate(1.0f), 0.0f); // never initialised

    ASSERT_TRUE(curve.Initialize(kValues.data(), 5, 0.0f, 1.0f, 1.0f, 1.0f));
    // The second form releases the table and starts from zeros and zero slopes.
    ASSERT_TRUE(curve.Initialize(3, 0.0f, 100.0f));
    EXPECT_EQ(curve.GetNumValues(), 3u);
    for (const float x : {-50.0f, 0.0f, 30.0f, 100.0f, 500.0f})
        EXPECT_EQ(curve.Evaluate(x), 0.0f) << x;
    curve.GetValues()[1] = 10.0f;
    EXPECT_FLOAT_EQ(curve.Evaluate(25.0f), 5.0f);

    // One value: constant between the ends, each slope from its own end.
    const float one = 7.0f;
    ASSERT_TRUE(curve.Initialize(&one, 1, 10.0f, 10.0f, 1.0f, 2.0f));
    EXPECT_EQ(curve.Evaluate(10.0f), 7.0f);
    EXPECT_EQ(curve.Evaluate(8.0f), 5.0f);
    EXPECT_EQ(curve.Evaluate(11.0f), 9.0f);

    EXPECT_FALSE(curve.Initialize(kValues.data(), 5, 2.0f, 2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(curve.IsInitialized());
    EXPECT_EQ(curve.Evaluate(2.0f), 0.0f);
    EXPECT_FALSE(curve.Initialize(kValues.data(), 5, 2.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(curve.Initialize(nullptr, 5, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(curve.Initialize(kValues.data(), 0, 0.0f, 1.0f, 0.0f, 0.0f));
    EXPECT_FALSE(curve.Initialize(4, 0.0f, std::numeric_limits<float>::quiet_NaN()));

    ASSERT_TRUE(curve.Initialize(kValues.data(), 5, 1000.0f, 2000.0f, 0.0f, 0.0f));
    curve.Deinitialize();
    EXPECT_FALSE(curve.IsInitialized());
    EXPECT_EQ(curve.GetNumValues(), 0u);
    EXPECT_EQ(curve.Evaluate(1500.0f), 0.0f);
}

} // namespace
