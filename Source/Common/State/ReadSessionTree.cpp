#include "Common/State/ReadSessionTree.h"

#include "Utils/StrictParsing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
// The type markers of juce::var::writeToStream.
enum VarMarker : std::uint8_t
{
    kInt = 1,
    kBoolTrue = 2,
    kBoolFalse = 3,
    kDouble = 4,
    kString = 5,
    kInt64 = 6,
    kArray = 7,
    kBinary = 8
};

// The smallest encodings: a child tree is a one-character type with its terminator and two
// zero counts; a property a one-character name with its terminator and an empty var.
constexpr size_t kMinTreeBytes = 4;
constexpr size_t kMinPropertyBytes = 3;

class Reader
{
public:
    Reader(const std::uint8_t* data, size_t size) noexcept : mPos(data), mEnd(data + size) {}

    size_t Left() const noexcept { return static_cast<size_t>(mEnd - mPos); }

    std::optional<std::uint8_t> Byte() noexcept
    {
        if (mPos == mEnd)
            return {};

        return *mPos++;
    }

    const std::uint8_t* Take(size_t numBytes) noexcept
    {
        if (numBytes > Left())
            return nullptr;

        const auto* start = mPos;
        mPos += numBytes;
        return start;
    }

    // OutputStream::writeCompressedInt: a byte with the sign in bit 7 and the number of
    // little-endian bytes (0..4) that follow.
    std::optional<int> CompressedInt() noexcept
    {
        const auto head = Byte();

        if (!head)
            return {};

        const size_t numBytes = *head & 0x7fu;

        if (numBytes > 4)
            return {};

        const auto* bytes = Take(numBytes);

        if (bytes == nullptr)
            return {};

        std::int64_t value = 0;

        for (size_t i = numBytes; i > 0; --i)
            value = (value << 8) | bytes[i - 1];

        if ((*head & 0x80u) != 0)
            value = -value;

        if (value < INT32_MIN || value > INT32_MAX)
            return {};

        return static_cast<int>(value);
    }

    // A count of items that each take at least `minBytes` of what is left.
    std::optional<size_t> Count(size_t minBytes) noexcept
    {
        const auto count = CompressedInt();

        if (!count || *count < 0 || static_cast<size_t>(*count) > Left() / minBytes)
            return {};

        return static_cast<size_t>(*count);
    }

    // OutputStream::writeString: UTF-8 up to a zero byte.
    std::optional<juce::String> ReadString()
    {
        const auto* terminator = static_cast<const std::uint8_t*>(std::memchr(mPos, 0, Left()));

        if (terminator == nullptr)
            return {};

        const auto* start = reinterpret_cast<const char*>(mPos);
        const auto length = static_cast<int>(terminator - mPos);
        mPos = terminator + 1;
        return Utf8(start, length);
    }

    static std::optional<juce::String> Utf8(const char* text, int numBytes)
    {
        if (numBytes == 0)
            return juce::String();

        if (!Orn::Zinc::IsStrictUtf8(text, static_cast<size_t>(numBytes)))
            return {};

        return juce::String::fromUTF8(text, numBytes);
    }

private:
    const std::uint8_t* mPos;
    const std::uint8_t* mEnd;
};

std::optional<juce::var> ReadVar(Reader& in, int arrayDepth);

// The payload of one var (after its size and marker), exactly `size` bytes.
std::optional<juce::var> ReadPayload(std::uint8_t marker, const std::uint8_t* payload, size_t size, int arrayDepth)
{
    const auto readLittleEndian = [payload](size_t numBytes) {
        std::uint64_t value = 0;

        for (size_t i = numBytes; i > 0; --i)
            value = (value << 8) | payload[i - 1];

        return value;
    };

    switch (marker)
    {
        case kInt:
            if (size != 4)
                return {};
            return juce::var(static_cast<int>(static_cast<std::uint32_t>(readLittleEndian(4))));

        case kInt64:
            if (size != 8)
                return {};
            return juce::var(static_cast<juce::int64>(readLittleEndian(8)));

        case kDouble:
        {
            if (size != 8)
                return {};
            const auto bits = readLittleEndian(8);
            double value;
            std::memcpy(&value, &bits, sizeof(value));
            // JUCE's writer later converts doubles in ways only finite values survive.
            if (!std::isfinite(value))
                return {};
            return juce::var(value);
        }

        case kBoolTrue:
        case kBoolFalse:
            if (size != 0)
                return {};
            return juce::var(marker == kBoolTrue);

        case kString:
        {
            // The text and its terminator; JUCE keeps what comes before the first zero.
            const auto* text = reinterpret_cast<const char*>(payload);
            const auto* zero = static_cast<const char*>(std::memchr(text, 0, size));
            const auto length = static_cast<int>(zero != nullptr ? zero - text : static_cast<std::ptrdiff_t>(size));
            const auto string = Reader::Utf8(text, length);

            if (!string)
                return {};

            return juce::var(*string);
        }

        case kBinary: return juce::var(juce::MemoryBlock(payload, size));

        case kArray:
        {
            if (arrayDepth >= kMaxStoredTreeDepth)
                return {};

            Reader items(payload, size);
            const auto count = items.Count(1);

            if (!count)
                return {};

            juce::Array<juce::var> elements;

            for (size_t i = 0; i < *count; ++i)
            {
                auto element = ReadVar(items, arrayDepth + 1);

                if (!element)
                    return {};

                elements.add(std::move(*element));
            }

            if (items.Left() != 0)
                return {};

            return juce::var(std::move(elements));
        }

        default:
            // Types JUCE does not read back (undefined and unknown markers) are void.
            return juce::var();
    }
}

// juce::var::writeToStream: the size of marker and payload, then both.
std::optional<juce::var> ReadVar(Reader& in, int arrayDepth)
{
    const auto size = in.CompressedInt();

    if (!size || *size < 0)
        return {};

    if (*size == 0)
        return juce::var();

    const auto payloadSize = static_cast<size_t>(*size) - 1;
    const auto marker = in.Byte();
    const auto* payload = marker ? in.Take(payloadSize) : nullptr;

    if (payload == nullptr)
        return {};

    return ReadPayload(*marker, payload, payloadSize, arrayDepth);
}

// juce::ValueTree::writeToStream: type, properties (name and var), children.
juce::ValueTree ReadTree(Reader& in, int depth)
{
    if (depth > kMaxStoredTreeDepth)
        return {};

    const auto type = in.ReadString();

    if (!type || type->isEmpty())
        return {};

    juce::ValueTree tree{juce::Identifier(*type)};

    const auto numProperties = in.Count(kMinPropertyBytes);

    if (!numProperties)
        return {};

    for (size_t i = 0; i < *numProperties; ++i)
    {
        const auto name = in.ReadString();

        if (!name || name->isEmpty())
            return {};

        auto value = ReadVar(in, 0);

        // JUCE's writer never names a property twice.
        if (!value || tree.hasProperty(juce::Identifier(*name)))
            return {};

        tree.setProperty(juce::Identifier(*name), std::move(*value), nullptr);
    }

    const auto numChildren = in.Count(kMinTreeBytes);

    if (!numChildren)
        return {};

    for (size_t i = 0; i < *numChildren; ++i)
    {
        auto child = ReadTree(in, depth + 1);

        if (!child.isValid())
            return {};

        tree.appendChild(child, nullptr);
    }

    return tree;
}
} // namespace

juce::ValueTree ReadSessionTree(const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    Reader in(static_cast<const std::uint8_t*>(data), size);
    return ReadTree(in, 1);
}
} // namespace Orn::Products::VOR4::Common::State
