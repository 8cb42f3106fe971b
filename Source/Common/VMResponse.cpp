#include "Common/VMResponse.h"

#include "Common/FloatListText.h"

#include "Utils/StrictParsing.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace Orn::Products::VOR4::Common
{
namespace
{
constexpr int kNumFields = 6;

// The shortest text that reads back as exactly this float ("0", "1", "-3.27", "2222222");
// juce::String (float) keeps six significant digits only.
juce::String ScalarText(float value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof(text), value);
    return juce::String(text, static_cast<size_t>(result.ptr - text));
}

// A scalar: one whole decimal number that is a finite float; anything else is refused (false).
bool ParseScalar(const juce::String& field, float& result)
{
    // Below the largest float plus half its last step everything rounds to a finite float.
    static const double limit = static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    double value = 0.0;

    if (!Orn::Zinc::ParseDecimal(field.toStdString(), value) || !(std::abs(value) < limit))
        return false;

    result = static_cast<float>(value);
    return true;
}

// Fills `values` (already sized and zeroed) from Base64 text; false when the text is not
// Base64 or a value is not finite.
bool ParseList(const juce::String& field, std::vector<float>& values)
{
    if (field.isEmpty())
        return true;

    juce::MemoryOutputStream decoded;

    if (!juce::Base64::convertFromBase64(decoded, field))
        return false;

    const auto numBytes = std::min(decoded.getDataSize(), values.size() * sizeof(juce::uint32));
    const auto* in = static_cast<const char*>(decoded.getData());

    for (size_t i = 0; i < numBytes / sizeof(juce::uint32); ++i)
    {
        const auto bits = juce::ByteOrder::littleEndianInt(in + i * sizeof(juce::uint32));
        std::memcpy(&values[i], &bits, sizeof(bits));

        if (!std::isfinite(values[i]))
            return false;
    }

    // A trailing part of a value (fewer than four bytes) fills that value's low bytes.
    if (const auto rest = numBytes % sizeof(juce::uint32); rest != 0)
    {
        const auto index = numBytes / sizeof(juce::uint32);
        char bytes[sizeof(juce::uint32)]{};
        std::memcpy(bytes, in + index * sizeof(juce::uint32), rest);
        const auto bits = juce::ByteOrder::littleEndianInt(bytes);
        std::memcpy(&values[index], &bits, sizeof(bits));

        if (!std::isfinite(values[index]))
            return false;
    }

    return true;
}
} // namespace

VMResponse::VMResponse(const ResponseData& data) : referenceLevel(data.referenceLevel), irWidth(data.irWidth)
{
    frequencies.reserve(data.points.size());
    gains.reserve(data.points.size());

    for (const auto& [frequency, gain] : data.points)
    {
        frequencies.push_back(frequency);
        gains.push_back(gain);
    }
}

juce::String VMResponse::ToText() const
{
    juce::String text;
    text << ScalarText(referenceLevel) << "," << static_cast<int>(frequencies.size()) << ","
         << FloatListText::ToBase64(frequencies) << "," << static_cast<int>(gains.size()) << ","
         << FloatListText::ToBase64(gains) << "," << ScalarText(irWidth) << ",";
    return text;
}

VMResponse::Ptr VMResponse::FromText(const juce::String& text)
{
    juce::String fields[kNumFields];
    int numFields = 0;

    for (int start = 0; numFields < kNumFields;)
    {
        const int comma = text.indexOfChar(start, ',');

        if (comma < 0)
        {
            if (start < text.length())
                fields[numFields++] = text.substring(start);
            break;
        }

        fields[numFields++] = text.substring(start, comma);
        start = comma + 1;
    }

    Ptr empty(new VMResponse());

    if (numFields < kNumFields)
        return empty;

    const int numFrequencies = FloatListText::ParseCount(fields[1], kMaxNumPoints);
    const int numGains = FloatListText::ParseCount(fields[3], kMaxNumPoints);

    if (numFrequencies < 0 || numFrequencies != numGains)
        return empty;

    Ptr response(new VMResponse());
    response->frequencies.assign(static_cast<size_t>(numFrequencies), 0.0f);
    response->gains.assign(static_cast<size_t>(numGains), 0.0f);

    if (!ParseScalar(fields[0], response->referenceLevel) || !ParseScalar(fields[5], response->irWidth)
        || !ParseList(fields[2], response->frequencies) || !ParseList(fields[4], response->gains))
        return empty;

    return response;
}
} // namespace Orn::Products::VOR4::Common
