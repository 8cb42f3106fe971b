#include "Utils/StrictParsing.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

namespace Orn::Zinc
{
namespace
{
bool IsContinuation(unsigned char c) noexcept
{
    return (c & 0xc0u) == 0x80u;
}

bool IsAsciiSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimLeft(std::string_view text) noexcept
{
    while (!text.empty() && IsAsciiSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view Trim(std::string_view text) noexcept
{
    text = TrimLeft(text);
    while (!text.empty() && IsAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// std::from_chars takes no '+' and no leading point-less forms beyond strtod's; a '+' is
// accepted here as JUCE and strtod accept it. Returns the characters read (0: no number).
std::size_t FromChars(std::string_view text, double& value, std::errc& error) noexcept
{
    std::size_t skipped = 0;
    if (!text.empty() && text.front() == '+')
    {
        // "+-1" is no number.
        if (text.size() > 1 && text[1] == '-')
            return 0;
        skipped = 1;
    }

    // Only decimal forms: from_chars' general format reads "inf", "nan" and the like, which a
    // stored number never is.
    const char* first = text.data() + skipped;
    const char* last = text.data() + text.size();
    const char* digits = first != last && *first == '-' ? first + 1 : first;
    if (digits == last || !(std::isdigit(static_cast<unsigned char>(*digits)) || *digits == '.'))
        return 0;

    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    error = result.ec;
    if (result.ptr == first)
        return 0;
    return static_cast<std::size_t>(result.ptr - text.data());
}

// The power of ten of a decimal number's leading digit (1234 → 3, 0.05 → −2, 5e7 → 7), with the
// exponent saturated; only used to tell overflow from underflow.
long long DecimalMagnitude(std::string_view text) noexcept
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    long long integerDigits = 0;
    bool leading = true;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        if (!(leading && text[i] == '0'))
        {
            leading = false;
            ++integerDigits;
        }
    long long fractionZeros = 0;
    if (i < text.size() && text[i] == '.')
        for (++i; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            if (integerDigits == 0 && leading)
            {
                if (text[i] == '0')
                    ++fractionZeros;
                else
                    leading = false;
            }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E'))
    {
        ++i;
        const bool negative = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            ++i;
        for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
            exponent = std::min(exponent * 10 + (text[i] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    const long long mantissa = integerDigits > 0 ? integerDigits - 1 : -(fractionZeros + 1);
    return mantissa + exponent;
}
} // namespace

bool IsStrictUtf8(const char* data, std::size_t size) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;

    while (p < end)
    {
        // Plain ASCII eight bytes at a time.
        while (end - p >= 8)
        {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof(word));
            if ((word & 0x8080808080808080ull) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;

        const unsigned char c = *p;
        if (c < 0x80u)
        {
            ++p;
            continue;
        }

        std::size_t length = 0;
        unsigned char low = 0x80u; // allowed range of the second byte
        unsigned char high = 0xbfu;
        if (c >= 0xc2u && c <= 0xdfu)
            length = 2;
        else if (c >= 0xe0u && c <= 0xefu)
        {
            length = 3;
            if (c == 0xe0u)
                low = 0xa0u; // overlong below U+0800
            else if (c == 0xedu)
                high = 0x9fu; // surrogates U+D800..U+DFFF
        }
        else if (c >= 0xf0u && c <= 0xf4u)
        {
            length = 4;
            if (c == 0xf0u)
                low = 0x90u; // overlong below U+10000
            else if (c == 0xf4u)
                high = 0x8fu; // above U+10FFFF
        }
        else
            return false; // C0, C1, F5..FF, or a stray continuation byte

        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high)
            return false;
        for (std::size_t i = 2; i < length; ++i)
            if (!IsContinuation(p[i]))
                return false;
        p += length;
    }
    return true;
}

bool ParseDecimal(std::string_view text, double& value) noexcept
{
    text = Trim(text);
    double parsed = 0.0;
    std::errc error{};
    const std::size_t read = FromChars(text, parsed, error);
    if (read == 0 || read != text.size() || error != std::errc() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double ParseLeadingDecimal(std::string_view text) noexcept
{
    text = TrimLeft(text);
    double parsed = 0.0;
    std::errc error{};
    if (FromChars(text, parsed, error) == 0)
        return 0.0;
    if (error == std::errc::result_out_of_range)
    {
        // from_chars leaves the value unchanged then: tell overflow from underflow by the
        // number's decimal magnitude.
        const bool negative = !text.empty() && text.front() == '-';
        const double zero = negative ? -0.0 : 0.0;
        const double infinity =
            negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return DecimalMagnitude(text) > 0 ? infinity : zero;
    }
    return std::isfinite(parsed) ? parsed : 0.0;
}
} // namespace Orn::Zinc
