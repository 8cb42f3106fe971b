/*
 * Checks the text made by the dB and Hz formatters and two string constants byte for byte against
 * UTF-8 literals, one named case per row. Each case builds its string through a lambda, so the
 * formatting runs inside the test rather than when the table is made.
 */
#include "Common/StringUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <ostream>
#include <string>

namespace
{
namespace StringUtils = Orn::Products::VOR4::Common::StringUtils;

// U+2212 MINUS SIGN as UTF-8.
#define MINUS "\xE2\x88\x92"

struct TextCase
{
    const char* name;
    std::function<juce::String()> make;
    const char* expectedUtf8;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.name;
}

class ValueText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ValueText, MatchesByteForByte)
{
    const auto text = GetParam().make();
    // Raw UTF-8 bytes are compared, so the minus sign must be exactly the MINUS bytes and not a
    // hyphen.
    EXPECT_EQ(std::string(text.toRawUTF8()), std::string(GetParam().expectedUtf8));
}

// Arguments in order: value, decimal places, floor, whether positive values get '+', and whether "
// dB" is appended.
juce::String dB(float value, unsigned int decimals, float floor, bool plus, bool unit)
{
    return StringUtils::MakeStringdB(value, decimals, floor, plus, unit);
}

// A quiet NaN is expected to print like a value at or below the floor.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Worked examples: -3.46 at one decimal prints as 3.5 behind a minus sign; -0.04 at one decimal
// rounds to 0.0 with no sign, while -0.004 at two decimals keeps it. Below 1000 Hz no decimals are
// printed, so 999.6 becomes "1000 Hz"; from 1000 up the value is shown in kHz, so 12345 at two
// decimals becomes "12.35 kHz". Halves go to the even neighbour: 40.5 gives 40 and 41.5 gives 42.
INSTANTIATE_TEST_SUITE_P(
    StringUtils, ValueText,
    ::testing::Values(
        TextCase{"MinusSignBytes", [] { return StringUtils::gcStringMinus; }, MINUS},
        TextCase{"InfText", [] { return StringUtils::gcStringInf; }, "Inf"},
        TextCase{"NegativeWithUnit", [] { return dB(-3.46f, 1, -144.0f, false, true); }, MINUS "3.5 dB"},
        TextCase{"PositiveWithPlus", [] { return dB(2.0f, 1, -144.0f, true, false); }, "+2.0"},
        TextCase{"PositiveWithoutPlus", [] { return dB(2.0f, 1, -144.0f, false, true); }, "2.0 dB"},
        TextCase{"AtFloorIsMinusInf", [] { return dB(-144.0f, 1, -144.0f, false, false); }, MINUS "Inf"},
        TextCase{"BelowFloorWithUnit", [] { return dB(-200.0f, 1, -144.0f, true, true); }, MINUS "Inf dB"},
        TextCase{"JustAboveFloor", [] { return dB(-143.9f, 1, -144.0f, false, false); }, MINUS "143.9"},
        TextCase{"NaNIsMinusInf", [] { return dB(kNaN, 1, -144.0f, true, true); }, MINUS "Inf dB"},
        TextCase{"RoundsToZeroAtOneDecimal", [] { return dB(-0.04f, 1, -144.0f, false, false); }, "0.0"},
        TextCase{"KeepsSignAtTwoDecimals", [] { return dB(-0.004f, 2, -144.0f, false, false); }, MINUS "0.00"},
        TextCase{"ZeroNeverHasPlus", [] { return dB(0.0f, 1, -144.0f, true, true); }, "0.0 dB"},
        TextCase{"MinusZeroHasNoHyphen", [] { return dB(-0.0f, 2, -144.0f, false, false); }, "0.00"},
        // JUCE prints 0 decimal places as the stream default (6 significant digits).
        TextCase{"ZeroDecimalsdB", [] { return dB(-2.5f, 0, -144.0f, false, true); }, MINUS "2.5 dB"},
        TextCase{"HzBelowSwitchRounds", [] { return StringUtils::MakeStringHz(999.6, 1); }, "1000 Hz"},
        TextCase{"HzAtSwitch", [] { return StringUtils::MakeStringHz(1000.0, 1); }, "1.0 kHz"},
        TextCase{"HzTop", [] { return StringUtils::MakeStringHz(20000.0, 1); }, "20.0 kHz"},
        TextCase{"HzSmall", [] { return StringUtils::MakeStringHz(40.0, 1); }, "40 Hz"},
        TextCase{"HzHalfGoesToEven", [] { return StringUtils::MakeStringHz(40.5, 1); }, "40 Hz"},
        TextCase{"HzHalfGoesToEvenUp", [] { return StringUtils::MakeStringHz(41.5, 3); }, "42 Hz"},
        TextCase{"ZeroDecimalsHz", [] { return StringUtils::MakeStringHz(1500.0, 0); }, "1.5 kHz"},
        TextCase{"TwoDecimalsHz", [] { return StringUtils::MakeStringHz(12345.0, 2); }, "12.35 kHz"}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
