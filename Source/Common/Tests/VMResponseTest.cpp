/*
 * Checks how VMResponse converts to and from its comma-separated text form, and the property
 * descriptor that uses it. Round trips go through ToText and FromText; scalars are compared by
 * value and lists by their bits. Every malformed text in the parameterised suite must give a
 * non-null empty response. ExpectEmpty and SameBits are shared by all the tests.
 */
#include "Common/VMResponse.h"
#include "Common/State/PropertyDescriptor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::VMResponse;
namespace State = Orn::Products::VOR4::Common::State;

// The empty response is reference level 0, IR width 1 and no points, which are the defaults of
// both VMResponse and ResponseData.
void ExpectEmpty(const VMResponse& r)
{
    EXPECT_EQ(r.referenceLevel, 0.0f);
    EXPECT_EQ(r.irWidth, 1.0f);
    EXPECT_TRUE(r.frequencies.empty());
    EXPECT_TRUE(r.gains.empty());
}

// Compares raw bit patterns with memcmp, because operator== on floats treats -0.0f as equal to
// 0.0f and cannot tell those signs apart.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Base64 of little-endian floats: 1.0f = 00 00 80 3F, -2.0f = 00 00 00 C0,
// quiet NaN = 00 00 C0 7F, +infinity = 00 00 80 7F.
#define B64_ONE "AACAPw=="
#define B64_MINUS_TWO "AAAAwA=="
#define B64_ONE_MINUS_TWO "AACAPwAAAMA="
#define B64_NAN "AADAfw=="
#define B64_INF "AACAfw=="

TEST(VMResponse, EmptyResponseHasItsTextForm)
{
    const VMResponse empty;
    ExpectEmpty(empty);
    // Traced: to_chars writes 0.0f as "0", both counts are 0 with empty Base64 fields, and the IR
    // width writes as "1". Each of the six fields is followed by a comma, the last one included.
    EXPECT_EQ(empty.ToText(), "0,0,,0,,1,");

    const auto parsed = VMResponse::FromText("0,0,,0,,1,");
    ASSERT_NE(parsed, nullptr);
    ExpectEmpty(*parsed);
}

TEST(VMResponse, BuiltFromResponseDataSplitsThePoints)
{
    Orn::Products::VOR4::Common::ResponseData data;
    data.referenceLevel = -1.5f;
    data.irWidth = 0.25f;
    data.points = {{20.0f, -3.0f}, {1000.0f, 1.25f}, {24000.0f, 0.5f}};
    const VMResponse r(data);

    EXPECT_EQ(r.referenceLevel, -1.5f);
    EXPECT_EQ(r.irWidth, 0.25f);
    EXPECT_EQ(r.frequencies, (std::vector<float>{20.0f, 1000.0f, 24000.0f}));
    EXPECT_EQ(r.gains, (std::vector<float>{-3.0f, 1.25f, 0.5f}));

    // A default ResponseData already holds the empty values, so building from it gives the empty
    // response.
    ExpectEmpty(VMResponse(Orn::Products::VOR4::Common::ResponseData()));
}

TEST(VMResponse, ListsAreLittleEndianFloatsInBase64)
{
    VMResponse r;
    r.referenceLevel = -2.5f;
    r.irWidth = 0.5f;
    r.frequencies = {1.0f};
    r.gains = {-2.0f};

    // The scalars come from std::to_chars, giving "-2.5" and "0.5", and each list is preceded by
    // its count of 1.
    EXPECT_EQ(r.ToText(), "-2.5,1," B64_ONE ",1," B64_MINUS_TWO ",0.5,");
}

TEST(VMResponse, ListsRoundTripBitExactly)
{
    VMResponse r;
    r.referenceLevel = 3.0f;
    r.irWidth = 0.75f;
    // These are values that need every digit or bit to survive: a many-digit frequency, the
    // smallest denormal, -0.0f and the float just above 1.
    r.frequencies = {692.82031f, std::numeric_limits<float>::denorm_min()};
    r.gains = {-0.0f, std::nextafter(1.0f, 2.0f)};

    const auto parsed = VMResponse::FromText(r.ToText());
    ASSERT_NE(parsed, nullptr);
    EXPECT_TRUE(SameBits(parsed->frequencies, r.frequencies));
    EXPECT_TRUE(SameBits(parsed->gains, r.gains));
    EXPECT_EQ(parsed->referenceLevel, 3.0f);
    EXPECT_EQ(parsed->irWidth, 0.75f);
}

TEST(VMResponse, PayloadIsPaddedWithZerosOrCutToTheCount)
{
    // The count is 2 but only one float is decoded, so the second frequency stays 0. An empty
    // gains field leaves both gains at their zero fill.
    const auto shorter = VMResponse::FromText("0,2," B64_ONE ",2,,1,");
    EXPECT_EQ(shorter->frequencies, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(shorter->gains, (std::vector<float>{0.0f, 0.0f}));

    // The count is 1 while two floats are decoded; ParseList caps the bytes at count times 4, so
    // -2.0f is dropped.
    const auto longer = VMResponse::FromText("0,1," B64_ONE_MINUS_TWO ",1," B64_MINUS_TWO ",1,");
    EXPECT_EQ(longer->frequencies, (std::vector<float>{1.0f}));
    EXPECT_EQ(longer->gains, (std::vector<float>{-2.0f}));
}

TEST(VMResponse, LargestCountIsAccepted)
{
    // 65536 equals kMaxNumPoints, so it passes ParseCount. The empty list fields leave all 65536
    // values at 0.
    const auto r = VMResponse::FromText("0,65536,,65536,,1,");
    EXPECT_EQ(r->frequencies.size(), 65536u);
    EXPECT_EQ(r->gains.size(), 65536u);
}

// Scalars are written as the shortest text that reads back to the same float.
TEST(VMResponse, ScalarsRoundTripExactly)
{
    VMResponse response;
    // 2222222 needs more than six significant digits, 16777215 sets all 24 mantissa bits,
    // 3.4028235e38 is the largest float and stays below ParseScalar's limit, and -0.0f keeps its
    // sign. The IR width gets the negated value.
    for (const float value : {2222222.0f, -3.27f, 0.1f, 1.0e-5f, 16777215.0f, 3.4028235e38f, -0.0f})
    {
        response.referenceLevel = value;
        response.irWidth = -value;
        const auto read = VMResponse::FromText(response.ToText());
        EXPECT_EQ(read->referenceLevel, value) << response.ToText();
        EXPECT_EQ(read->irWidth, -value) << response.ToText();
    }
    EXPECT_EQ(VMResponse().ToText(), "0,0,,0,,1,");
}

// Scalars must be whole decimal numbers: text, trailing characters and exponents beyond the
// double range give the empty response.
TEST(VMResponse, ScalarsThatAreNoNumberGiveTheEmptyResponse)
{
    // ParseScalar rejects each field here: letters, a trailing "x", exponents overflowing double,
    // inf, nan and an empty field.
    for (const char* text : {"abc,0,,0,,xyz,", "1.5x,0,,0,,1,", "2e2222222222,0,,0,,1,", "0,0,,0,,-2e2222222222,",
                             "inf,0,,0,,1,", "0,0,,0,,nan,", ",0,,0,,1,"})
        ExpectEmpty(*VMResponse::FromText(text));

    // Surrounding spaces, a leading plus sign and an exponent are all accepted.
    const auto r = VMResponse::FromText(" -1.5e1 ,0,,0,,+0.25,");
    EXPECT_EQ(r->referenceLevel, -15.0f);
    EXPECT_EQ(r->irWidth, 0.25f);
}

//==============================================================================
struct HostileText
{
    const char* name;
    const char* text;
};

// Google Test calls this overload to print the parameter, so failures show the case name instead
// of its bytes.
void PrintTo(const HostileText& c, std::ostream* os)
{
    *os << c.name;
}

class VMResponseHostileText : public ::testing::TestWithParam<HostileText>
{
};

TEST_P(VMResponseHostileText, GivesTheEmptyResponse)
{
    const auto r = VMResponse::FromText(juce::String::fromUTF8(GetParam().text));
    ASSERT_NE(r, nullptr);
    ExpectEmpty(*r);
}

// FiveFields is "0,0,,0,,": the split stops after five fields because nothing follows the last
// comma. Base64InEmptyListIsStillChecked fails because ParseList decodes any non-empty field, even
// when the count is 0. NaNInList and InfinityInList fail the isfinite check.
INSTANTIATE_TEST_SUITE_P(VMResponse, VMResponseHostileText,
                         ::testing::Values(HostileText{"NegativeCounts", "0,-1,,-1,,1,"},
                                           HostileText{"CountTwoToThe31", "0,2147483648,,2147483648,,1,"},
                                           HostileText{"CountMinusTwoToThe31", "0,-2147483648,,-2147483648,,1,"},
                                           HostileText{"CountTwoToThe32PlusOne", "0,4294967297,,4294967297,,1,"},
                                           HostileText{"CountAboveLimit", "0,65537,,65537,,1,"},
                                           HostileText{"UnequalCounts", "0,1," B64_ONE ",2," B64_ONE ",1,"},
                                           HostileText{"UnequalCountsOneZero", "0,1," B64_ONE ",0,,1,"},
                                           HostileText{"BadBase64Character", "0,1,AA@APw==,1," B64_MINUS_TWO ",1,"},
                                           HostileText{"Base64LengthNotMultipleOfFour", "0,1," B64_ONE ",1,AAAAw,1,"},
                                           HostileText{"Base64InEmptyListIsStillChecked", "0,0,!!!!,0,,1,"},
                                           HostileText{"NaNReferenceLevel", "nan,0,,0,,1,"},
                                           HostileText{"InfinityIrWidth", "0,0,,0,,inf,"},
                                           HostileText{"ScalarBeyondFloatRange", "1e39,0,,0,,1,"},
                                           HostileText{"NaNInList", "0,1," B64_NAN ",1," B64_MINUS_TWO ",1,"},
                                           HostileText{"InfinityInList", "0,1," B64_ONE ",1," B64_INF ",1,"},
                                           HostileText{"EmptyText", ""}, HostileText{"FiveFields", "0,0,,0,,"},
                                           HostileText{"NoCommas", "hello"}));

//==============================================================================
TEST(VMResponseProperty, HooksUseTheTextForm)
{
    // The descriptor has no constrain function. Its string hooks wrap ToText and FromText.
    const auto desc = State::CreateVMResponseProperty();
    EXPECT_EQ(desc.GetType(), State::PropertyTypes::VMResponse);
    EXPECT_FALSE(desc.mConstrainFunc);

    const auto a = desc.GetDefault();
    const auto b = desc.GetDefault();
    auto* ra = dynamic_cast<VMResponse*>(a.getObject());
    ASSERT_NE(ra, nullptr);
    // Each GetDefault call creates a new object, so the two defaults share no state.
    EXPECT_NE(a.getObject(), b.getObject());
    ExpectEmpty(*ra);
    EXPECT_EQ(desc.mToStringFunc(a), "0,0,,0,,1,");
    // A var that does not hold a VMResponse is written as a fixed error string.
    EXPECT_EQ(desc.mToStringFunc(juce::var("text")), "Invalid VMResponse");

    const auto parsed = desc.mFromStringFunc("-1,1," B64_ONE ",1," B64_MINUS_TWO ",0.25,");
    auto* r = dynamic_cast<VMResponse*>(parsed.getObject());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->referenceLevel, -1.0f);
    EXPECT_EQ(r->irWidth, 0.25f);
    EXPECT_EQ(r->frequencies, (std::vector<float>{1.0f}));
    EXPECT_EQ(r->gains, (std::vector<float>{-2.0f}));

    // A negative count still produces a non-null empty response through the hook.
    const auto hostileVar = desc.mFromStringFunc("0,-1,,-1,,1,");
    auto* hostile = dynamic_cast<VMResponse*>(hostileVar.getObject());
    ASSERT_NE(hostile, nullptr);
    ExpectEmpty(*hostile);
}
} // namespace
