/*
 * Builds decibel and frequency label texts: MakeStringdB picks a signed number or the
 * minus-infinity text, and MakeStringHz switches to kilohertz from 1000 Hz on.
 */
#include "Common/StringUtils.h"

#include <cmath>
#include <limits>

namespace Orn::Products::VOR4::Common::StringUtils
{
const juce::String gcStringMinus = juce::String::charToString((juce::juce_wchar)0x2212);
const juce::String gcStringInf = "Inf";

juce::String MakeStringdB(float value, unsigned int numDecimals, float infThreshold, bool showPlus, bool appendUnit)
{
    // Clamps before the cast so a huge unsigned count never turns negative: 4294967295 becomes
    // 2147483647.
    const auto decimals = (int)juce::jmin(numDecimals, (unsigned int)std::numeric_limits<int>::max());
    juce::String text;

    if (value > infThreshold)
    {
        if (value > 0.0f)
            text = (showPlus ? juce::String("+") : juce::String()) + juce::String(value, decimals);
        else if (value < 0.0f)
            text = gcStringMinus + juce::String(std::abs(value), decimals);
        else
            text = juce::String(0.0f, decimals); // also for -0, which would print a hyphen
    }
    else
    {
        text = gcStringMinus + gcStringInf;
    }

    // Catches a small negative level that rounds to zero. For example, -0.04 with one decimal
    // prints 0.0 and would otherwise read minus 0.0.
    if (text == gcStringMinus + "0.0")
        text = "0.0";

    if (appendUnit)
        text += " dB";

    return text;
}

juce::String MakeStringHz(double hz, int numDecimals)
{
    // The test comes before rounding, so 999.6 stays in this branch's else path and reads 1000 Hz,
    // while 1500 with one decimal reads 1.5 kHz.
    if (hz >= 1000.0)
        return juce::String(hz * 0.001, numDecimals) + " kHz";

    return juce::String(juce::roundToInt(hz)) + " Hz";
}
} // namespace Orn::Products::VOR4::Common::StringUtils
