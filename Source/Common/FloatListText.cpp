/*
 * Turns float lists into Base64 text of their little-endian bytes and back, and parses bounded
 * decimal counts. The decoder writes one byte at a time into a vector the caller has already
 * sized, through SetByte, so that size caps what a text can fill. ToBase64 and DecodeBase64Lenient
 * use the same byte layout, first value first. ParseCount stands apart from both.
 */
#include "Common/FloatListText.h"

#include <cstdint>
#include <cstring>

namespace Orn::Products::VOR4::Common::FloatListText
{
namespace
{
// The 6-bit value of a Base64 character, -1 outside the alphabet.
int Base64Digit(juce::juce_wchar c) noexcept
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<int>(c - 'A');
    if (c >= 'a' && c <= 'z')
        return static_cast<int>(c - 'a') + 26;
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0') + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Byte `index` of the little-endian byte stream of values becomes `byte`.
void SetByte(std::vector<float>& values, std::size_t index, std::uint8_t byte) noexcept
{
    // index / 4 picks the float and index % 4 the byte inside it, counted from the least
    // significant end, so bytes land little-endian on any host: byte 5 sets bits 8..15 of
    // values[1].
    float& value = values[index / sizeof(std::uint32_t)];
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const auto shift = static_cast<unsigned>(8 * (index % sizeof(std::uint32_t)));
    bits = (bits & ~(0xffu << shift)) | (static_cast<std::uint32_t>(byte) << shift);
    std::memcpy(&value, &bits, sizeof(bits));
}
} // namespace

juce::String ToBase64(const std::vector<float>& values)
{
    if (values.empty())
        return {};

    juce::MemoryBlock bytes(values.size() * sizeof(juce::uint32));
    auto* out = static_cast<char*>(bytes.getData());

    for (size_t i = 0; i < values.size(); ++i)
    {
        juce::uint32 bits;
        std::memcpy(&bits, &values[i], sizeof(bits));
        // Swapping only on big-endian hosts makes the output bytes little-endian everywhere.
        bits = juce::ByteOrder::swapIfBigEndian(bits);
        std::memcpy(out + i * sizeof(bits), &bits, sizeof(bits));
    }

    return juce::Base64::toBase64(bytes.getData(), bytes.getSize());
}

int ParseCount(const juce::String& field, int maxCount)
{
    auto p = field.getCharPointer().findEndOfWhitespace();
    bool negative = false;

    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');

    juce::int64 count = 0;

    while (p.isDigit())
    {
        // Checking after each digit keeps count far inside int64, since it never exceeds maxCount
        // × 10 + 9 before -1 is returned.
        count = count * 10 + (p.getAndAdvance() - '0');

        if (count > maxCount)
            return -1;
    }

    // A minus sign before zero digits ("-0", or "-" alone) still gives 0.
    if (negative && count != 0)
        return -1;

    return static_cast<int>(count);
}

std::size_t DecodeBase64Lenient(const juce::String& text, std::vector<float>& values)
{
    const std::size_t capacity = values.size() * sizeof(std::uint32_t);
    std::size_t written = 0;
    std::uint32_t accumulator = 0;
    int bits = 0;

    // The loop stops once capacity is reached, so surplus text is ignored, and an empty vector
    // returns 0 at once.
    for (auto p = text.getCharPointer(); !p.isEmpty() && written < capacity;)
    {
        const int digit = Base64Digit(p.getAndAdvance());

        if (digit < 0)
            break;

        accumulator = (accumulator << 6) | static_cast<std::uint32_t>(digit);
        bits += 6;

        // Each character adds 6 bits, and the top 8 become a byte once 8 are pending; the mask
        // keeps the 0, 2 or 4 bits left over. Four characters give three bytes: 6, 12→4, 10→2, 8→0
        // pending bits.
        if (bits >= 8)
        {
            bits -= 8;
            SetByte(values, written++, static_cast<std::uint8_t>(accumulator >> bits));
            accumulator &= (1u << bits) - 1u;
        }
    }

    return written;
}
} // namespace Orn::Products::VOR4::Common::FloatListText
