#pragma once

// 16-byte identifier: random version-4 values and a 32-digit upper-case hexadecimal text form.
// Plain value type with no shared state; any thread. The default constructor and the text
// forms allocate (juce::Random, juce::String); copies do not.

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace Orn::Zinc
{
class Uuid
{
public:
    static constexpr int scNumBytes = 16;

    // A random identifier with the RFC 4122 version-4 and variant bits.
    Uuid();

    // Reads hexadecimal text: characters other than digits and letters are skipped (hyphens,
    // braces), either letter case; padded with zero bytes to 16, only the first 16 bytes kept.
    explicit Uuid(const juce::String& text);
    Uuid& operator=(const juce::String& text);

    Uuid(const Uuid&) = default;
    Uuid& operator=(const Uuid&) = default;

    // Sets all 16 bytes to zero and returns this value.
    Uuid& Null() noexcept;
    bool IsNull() const noexcept;

    // 32 upper-case hexadecimal digits without separators.
    juce::String ToString() const;

    const std::array<std::uint8_t, scNumBytes>& GetBytes() const noexcept { return mBytes; }

    bool operator==(const Uuid& other) const noexcept { return mBytes == other.mBytes; }
    bool operator!=(const Uuid& other) const noexcept { return mBytes != other.mBytes; }

private:
    std::array<std::uint8_t, scNumBytes> mBytes{};
};
} // namespace Orn::Zinc
