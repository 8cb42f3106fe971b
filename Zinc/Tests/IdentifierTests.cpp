// Uuid text forms and random bits, string ids, the piecewise range and the build constant.
#include "CompileTime/BuildInfo.h"
#include "DataStructures/NonlinearRange.h"
#include "DataStructures/UniqueStringID.h"
#include "DataStructures/Uuid.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orn::Zinc::NonlinearRange;
using Orn::Zinc::UniqueStringID;
using Orn::Zinc::Uuid;

// Copies the bytes into ints so that a mismatch prints as a list of numbers and compares directly
// with the table's byte vectors.
std::vector<int> Bytes(const Uuid& id)
{
    return {id.GetBytes().begin(), id.GetBytes().end()};
}

// One row of the text table. The name labels the generated test, text is what gets parsed, bytes
// are the 16 expected bytes, and expectedString is what ToString must give back.
struct UuidTextCase
{
    const char* name;
    const char* text;
    std::vector<int> bytes;
    const char* expectedString;
};

// Prints a failing row as its quoted input text rather than as a raw dump of the struct.
void PrintTo(const UuidTextCase& c, std::ostream* os)
{
    *os << '"' << c.text << '"';
}

class UuidText : public ::testing::TestWithParam<UuidTextCase>
{
};

// Parses each row twice, once by construction and once by assignment, so both paths must give the
// same bytes and the same 32-digit upper-case form without hyphens.
TEST_P(UuidText, ReadsBytesAndWritesUpperCaseDigits)
{
    const auto& c = GetParam();
    const Uuid constructed{juce::String(c.text)};
    Uuid assigned;
    assigned = juce::String(c.text);

    EXPECT_EQ(Bytes(constructed), c.bytes);
    EXPECT_EQ(constructed, assigned);
    EXPECT_EQ(constructed.ToString(), juce::String(c.expectedString));
}

// The bytes shared by every row that spells the same value in a different text form, the over-long
// one included.
const std::vector<int> kSample{0x12, 0x3E, 0x45, 0x67, 0xE8, 0x9B, 0x12, 0xD3,
                               0xA4, 0x56, 0x42, 0x66, 0x14, 0x17, 0x40, 0x00};

// The rows show that hyphens, braces and letter case are ignored, and that a short text fills
// bytes from the front and leaves the rest at zero. Empty text, or text without digits, gives all
// zero bytes. The lambda names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Table, UuidText,
    ::testing::Values(UuidTextCase{"HyphenatedLowerCase", "123e4567-e89b-12d3-a456-426614174000", kSample,
                                   "123E4567E89B12D3A456426614174000"},
                      UuidTextCase{"PlainUpperCase", "123E4567E89B12D3A456426614174000", kSample,
                                   "123E4567E89B12D3A456426614174000"},
                      UuidTextCase{"BracedMixedCase", "{123e4567-E89B-12d3-a456-426614174000}", kSample,
                                   "123E4567E89B12D3A456426614174000"},
                      UuidTextCase{"FourDigits",
                                   "abcd",
                                   {0xAB, 0xCD, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                   "ABCD0000000000000000000000000000"},
                      // Only the first 16 bytes of an over-long text count.
                      UuidTextCase{"OverLong", "123e4567-e89b-12d3-a456-426614174000ffee", kSample,
                                   "123E4567E89B12D3A456426614174000"},
                      UuidTextCase{"Empty", "", std::vector<int>(16, 0), "00000000000000000000000000000000"},
                      UuidTextCase{"NoDigits", "--- ---", std::vector<int>(16, 0), "00000000000000000000000000000000"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Uuid, HyphenatedLowerCaseEqualsPlainUpperCase)
{
    const Uuid hyphenated{juce::String("0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0")};
    const Uuid plain{juce::String("0F1E2D3C4B5A49688776A5B4C3D2E1F0")};
    EXPECT_EQ(hyphenated, plain);
    EXPECT_EQ(hyphenated.ToString(), "0F1E2D3C4B5A49688776A5B4C3D2E1F0");
    EXPECT_EQ(Uuid(hyphenated.ToString()), hyphenated) << "the text form reads back";
}

// Over 200 default-constructed values, byte 6 must carry 4 in its high nibble and byte 8 must
// start with the bits 10, as in a version-4 UUID. The set of their strings must end with 200
// entries, so no two values coincide.
TEST(Uuid, RandomValuesCarryVersionAndVariantBits)
{
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        const Uuid id;
        const auto& b = id.GetBytes();
        EXPECT_EQ(b[6] & 0xF0, 0x40) << id.ToString();
        EXPECT_EQ(b[8] & 0xC0, 0x80) << id.ToString();
        seen.insert(id.ToString().toStdString());
    }
    EXPECT_EQ(seen.size(), 200u) << "random identifiers do not repeat";
}

// A default-constructed Uuid is not null. Null() zeroes it in place and returns the same object,
// and a copy taken earlier keeps its old bytes.
TEST(Uuid, NullCopiesAndComparison)
{
    Uuid a;
    const Uuid copy(a);
    EXPECT_EQ(copy, a);
    EXPECT_FALSE(a.IsNull());

    Uuid& self = a.Null();
    EXPECT_EQ(&self, &a);
    EXPECT_TRUE(a.IsNull());
    EXPECT_NE(copy, a);
    EXPECT_EQ(a.ToString(), "00000000000000000000000000000000");

    Uuid b;
    b = copy;
    EXPECT_EQ(b, copy);
}

// GetID hands out 0, 1, 2, … the first time each string is seen and returns the same id on later
// requests. The empty string is an ordinary key.
TEST(UniqueStringID, IdsCountFromZeroInOrderOfFirstRequest)
{
    UniqueStringID ids;
    EXPECT_EQ(ids.GetID("a"), 0);
    EXPECT_EQ(ids.GetID("b"), 1);
    EXPECT_EQ(ids.GetID("a"), 0);
    EXPECT_EQ(ids.GetID("A"), 2) << "names are case-sensitive";
    EXPECT_EQ(ids.GetID(""), 3);
    EXPECT_EQ(ids.GetID("b"), 1);

    UniqueStringID other;
    EXPECT_EQ(other.GetID("b"), 0) << "each instance counts on its own";
}

// A meter scale from −70 to +5 dB with points (−70, 0) and (5, 1) unless a case adds more.
struct RangeCase
{
    const char* name;
    double x;
    double expected;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << "x = " << c.x;
}

class MeterRange : public ::testing::TestWithParam<RangeCase>
{
protected:
    // Each case gets a fresh range. With points only at the two ends the mapping is (x + 70) / 75,
    // so −32.5 gives 37.5 / 75 = 0.5 and −51.25 gives 18.75 / 75 = 0.25.
    static NonlinearRange MakeRange()
    {
        NonlinearRange range(-70.0, 5.0);
        range.addPoint(-70.0, 0.0);
        range.addPoint(5.0, 1.0);
        return range;
    }
};

TEST_P(MeterRange, GetValue)
{
    const auto& c = GetParam();
    EXPECT_DOUBLE_EQ(MakeRange().getValue(c.x), c.expected) << c.name;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// Finite inputs outside the range clamp to the nearer end, but NaN and both infinities map to 0.
// So +infinity gives 0 while 10 dB gives 1.
INSTANTIATE_TEST_SUITE_P(Table, MeterRange,
                         ::testing::Values(RangeCase{"middle", -32.5, 0.5}, RangeCase{"below the range", -80.0, 0.0},
                                           RangeCase{"above the range", 10.0, 1.0},
                                           RangeCase{"at the start", -70.0, 0.0}, RangeCase{"at the end", 5.0, 1.0},
                                           RangeCase{"a quarter", -51.25, 0.25},
                                           RangeCase{"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0},
                                           RangeCase{"minus infinity", -kInf, 0.0},
                                           RangeCase{"plus infinity", kInf, 0.0}),
                         [](const auto& info) {
                             // The case names contain spaces, so every character that is not a
                             // letter or digit becomes '_'; "minus infinity" turns into
                             // "minus_infinity".
                             std::string name = info.param.name;
                             for (auto& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(NonlinearRange, WithoutPointsGivesZeroAndWithOnePointItsMappedValue)
{
    // With no points, getValue gives 0 for any input, NaN included.
    NonlinearRange empty(-70.0, 5.0);
    EXPECT_EQ(empty.getValue(-10.0), 0.0);
    EXPECT_EQ(empty.getValue(std::nan("")), 0.0);

    // A single point gives its mapped value on both sides of it.
    NonlinearRange single(-70.0, 5.0);
    single.addPoint(-20.0, 0.75);
    EXPECT_DOUBLE_EQ(single.getValue(-60.0), 0.75);
    EXPECT_DOUBLE_EQ(single.getValue(0.0), 0.75);
}

TEST(NonlinearRange, PointsAreSortedClampedAndStoredAtSinglePrecision)
{
    // The position of a point is (value − start) / (end − start), clamped to 0…1, and addPoint
    // returns the index where the point was inserted. −30 lies at 30 / 60 = 0.5, −90 clamps to 0
    // and lands first, 12 clamps to 1, and the second −30 goes after the first one.
    NonlinearRange range(-60.0, 0.0);
    EXPECT_EQ(range.addPoint(-30.0, 0.11112), 0);
    EXPECT_EQ(range.addPoint(-90.0, 0.0), 0) << "below the range: position 0, goes first";
    EXPECT_EQ(range.addPoint(12.0, 1.0), 2) << "above the range: position 1";
    EXPECT_EQ(range.addPoint(-30.0, 0.2), 2) << "after points of equal position";

    // The stored order is −90, −30 (0.11112), −30 (0.2), 12.
    const auto& points = range.getPoints();
    ASSERT_EQ(points.size(), 4);
    EXPECT_EQ(points[0].mValue, -90.0) << "the value itself is not clamped";
    EXPECT_EQ(points[0].mPosition, 0.0);
    EXPECT_EQ(points[3].mPosition, 1.0);
    EXPECT_EQ(points[1].mPosition, 0.5);
    // The mapped value passes through float, so it equals the float widened back to double and not
    // the double literal.
    EXPECT_EQ(points[1].mMapped, static_cast<double>(0.11112f));
    EXPECT_NE(points[1].mMapped, 0.11112);
    EXPECT_EQ(points[2].mMapped, static_cast<double>(0.2f));
    EXPECT_TRUE(range.isIncreasing());

    // Two points at one position: the later one governs from there on, without dividing by 0.
    EXPECT_DOUBLE_EQ(range.getValue(-30.0), static_cast<double>(0.2f));
    // −15 lies at position 0.75, halfway between the later −30 point (0.5, 0.2) and the end point
    // (1, 1.0), so the result is 0.2 + 0.8 × 0.5 = 0.6.
    EXPECT_DOUBLE_EQ(range.getValue(-15.0), 0.2f + (1.0 - 0.2f) * 0.5);
}

TEST(NonlinearRange, SeveralSegmentsInterpolatePiecewise)
{
    // −20 lies at position 40 / 60 = 2/3. −40 at 1/3 is halfway from 0 to 2/3, giving 0.25, and
    // −10 at 5/6 is halfway from 2/3 to 1, giving 0.75.
    NonlinearRange range(-60.0, 0.0);
    range.addPoint(-60.0, 0.0);
    range.addPoint(-20.0, 0.5);
    range.addPoint(0.0, 1.0);

    // Positions are stored at single precision (2/3 is not exact).
    EXPECT_NEAR(range.getValue(-40.0), 0.25, 1e-7);
    EXPECT_NEAR(range.getValue(-20.0), 0.5, 1e-7);
    EXPECT_NEAR(range.getValue(-10.0), 0.75, 1e-7);

    // Above 0 but below a first point that is not at the start: the first mapped value.
    NonlinearRange late(-60.0, 0.0);
    // The first point lies at position 0.5, so −45 at 0.25 falls before it and takes its mapped
    // value 0.4, rounded through float.
    late.addPoint(-30.0, 0.4);
    late.addPoint(0.0, 1.0);
    EXPECT_DOUBLE_EQ(late.getValue(-45.0), static_cast<double>(0.4f));
}

TEST(NonlinearRange, DirectionFlagFollowsTheMappedValues)
{
    NonlinearRange rising(0.0, 1.0);
    for (double v : {0.0, 0.3, 0.7, 1.0})
        rising.addPoint(v, v);
    EXPECT_TRUE(rising.isIncreasing());

    // With mapped values falling from 1 to 0, isIncreasing is false, and 0.25 maps to 1 − 0.25 =
    // 0.75.
    NonlinearRange falling(0.0, 1.0);
    falling.addPoint(0.0, 1.0);
    falling.addPoint(1.0, 0.0);
    EXPECT_FALSE(falling.isIncreasing());
    EXPECT_DOUBLE_EQ(falling.getValue(0.25), 0.75);
}

TEST(NonlinearRange, CopiesAreIndependent)
{
    // The copy is taken before the third point, so it keeps two points and the straight line (0.5
    // gives 0.5), while the original now maps 0.5 to 0.9.
    NonlinearRange original(0.0, 1.0);
    original.addPoint(0.0, 0.0);
    original.addPoint(1.0, 1.0);
    const NonlinearRange copy = original;
    original.addPoint(0.5, 0.9);
    EXPECT_DOUBLE_EQ(copy.getValue(0.5), 0.5);
    EXPECT_NEAR(original.getValue(0.5), 0.9, 1e-7);
    EXPECT_EQ(copy.getNumPoints(), 2);
}

TEST(NonlinearRange, EmptyRangeWidthDoesNotProduceNaN)
{
    // Start and end are equal, so the position formula would divide zero by zero. Inputs below, at
    // and above 3 must all give a number that is not NaN.
    NonlinearRange flat(3.0, 3.0);
    flat.addPoint(3.0, 0.25);
    flat.addPoint(3.0, 0.5);
    for (double x : {2.0, 3.0, 4.0})
        EXPECT_FALSE(std::isnan(flat.getValue(x))) << x;
}

// The build constant must match this literal exactly and be 15 characters long.
TEST(BuildInfo, VersionPostfix)
{
    EXPECT_STREQ(Orn::Zinc::BuildInfo::scBuildVersionPostfixArch, " (24B20) 64-bit");
    EXPECT_EQ(std::strlen(Orn::Zinc::BuildInfo::scBuildVersionPostfixArch), 15u);
}
} // namespace
