/*
 * Fills, parses, clears and prints the 16 raw bytes, using juce::Random for generation and juce
 * hexadecimal conversion for text.
 */
#include "DataStructures/Uuid.h"

#include <algorithm>

namespace Orn::Zinc
{
Uuid::Uuid()
{
    juce::Random random;
    for (auto& byte : mBytes)
        byte = static_cast<std::uint8_t>(random.nextInt(256));

    // Sets the version nibble to 4 and the top two bits of byte 8 to binary 10, as RFC 4122
    // requires.
    mBytes[6] = static_cast<std::uint8_t>((mBytes[6] & 0x0F) | 0x40);
    mBytes[8] = static_cast<std::uint8_t>((mBytes[8] & 0x3F) | 0x80);
}

Uuid::Uuid(const juce::String& text)
{
    *this = text;
}

Uuid& Uuid::operator=(const juce::String& text)
{
    juce::MemoryBlock block;
    block.loadFromHexString(text);

    // Zeroing first pads short text: 8 hex digits fill 4 bytes and the other 12 stay 0.
    mBytes.fill(0);
    const auto count = std::min(block.getSize(), mBytes.size());
    std::copy_n(static_cast<const std::uint8_t*>(block.getData()), count, mBytes.begin());
    return *this;
}

Uuid& Uuid::Null() noexcept
{
    mBytes.fill(0);
    return *this;
}

bool Uuid::IsNull() const noexcept
{
    return std::all_of(mBytes.begin(), mBytes.end(), [](std::uint8_t b) { return b == 0; });
}

juce::String Uuid::ToString() const
{
    return juce::String::toHexString(mBytes.data(), static_cast<int>(mBytes.size()), 0).toUpperCase();
}
} // namespace Orn::Zinc
