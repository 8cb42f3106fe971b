#include "Common/RefCountedAudioBuffer.h"

#include "Common/AudioFileUtils.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orn::Products::VOR4::Common
{
namespace
{
// Formats whose frames have a fixed size, so the stream length bounds the frame count.
bool HasFixedFrameSize(const juce::AudioFormatReader& reader)
{
    const auto& name = reader.getFormatName();
    return name == juce::WavAudioFormat().getFormatName() || name == juce::AiffAudioFormat().getFormatName();
}

// True when the reader's layout is one this buffer may allocate for. `streamBytes` is the
// number of bytes the stream held from where decoding started (negative when unknown).
bool IsPlausibleLayout(const juce::AudioFormatReader& reader, juce::int64 streamBytes)
{
    const auto channels = (juce::int64)reader.numChannels;
    const auto frames = reader.lengthInSamples;

    if (channels < 1 || channels > AudioFileUtils::kMaxChannels || frames < 0
        || frames > RefCountedAudioBuffer::kMaxTotalSamples / channels)
        return false;

    if (HasFixedFrameSize(reader))
    {
        const auto bytesPerFrame = channels * (juce::int64)(reader.bitsPerSample / 8);

        if (bytesPerFrame < 1 || streamBytes < 0 || frames > streamBytes / bytesPerFrame)
            return false;
    }

    return true;
}

juce::uint32 ReadLittleEndian32(const char* bytes) noexcept
{
    return juce::ByteOrder::littleEndianInt(bytes);
}

// The speaker positions a WAVE_FORMAT_EXTENSIBLE channel mask may name (front left up to top
// back right); JUCE cannot map other bits.
constexpr juce::uint32 kDefinedSpeakerBits = 0x3ffffu;
constexpr int kWaveFormatExtensible = 0xfffe;

// A "fmt " chunk may declare no more channels than a buffer here holds (JUCE names every
// channel beyond its mask by an enumerator, and runs out of them), and one of
// WAVE_FORMAT_EXTENSIBLE may only name defined speaker positions.
bool IsKnownFormat(const char* fmt, juce::int64 length) noexcept
{
    if (length >= 4 && juce::ByteOrder::littleEndianShort(fmt + 2) > AudioFileUtils::kMaxChannels)
        return false;
    if (length < 2 || juce::ByteOrder::littleEndianShort(fmt) != kWaveFormatExtensible)
        return true;
    return length >= 24 && (ReadLittleEndian32(fmt + 20) & ~kDefinedSpeakerBits) == 0;
}

// Every sub-chunk of a "LIST" chunk's content (after its 4-byte list type) fits the list.
bool HasContainedSubChunks(juce::InputStream& stream, juce::int64 contentStart, juce::int64 contentLength)
{
    if (contentLength < 4)
        return contentLength == 0;

    juce::int64 position = contentStart + 4;
    const juce::int64 end = contentStart + contentLength;

    while (position + 8 <= end)
    {
        char header[8] = {};
        if (!stream.setPosition(position) || stream.read(header, 8) != 8)
            return false;

        const auto length = static_cast<juce::int64>(ReadLittleEndian32(header + 4));
        position += 8;
        if (length > end - position)
            return false;
        position += length + (length & 1);
    }
    return true;
}

// A RIFF/WAVE stream is walked chunk by chunk before JUCE's reader sees it: every chunk must
// lie inside the stream, every LIST sub-chunk inside its list, and the channel mask may only
// name defined speakers. JUCE's reader allocates some chunks by their declared lengths.
bool IsBoundedWav(juce::InputStream& stream, juce::int64 start, juce::int64 total)
{
    char header[12] = {};
    if (total - start < 12 || !stream.setPosition(start) || stream.read(header, 12) != 12
        || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return false;

    juce::int64 position = start + 12;

    while (position + 8 <= total)
    {
        char chunk[8] = {};
        if (!stream.setPosition(position) || stream.read(chunk, 8) != 8)
            return false;

        const auto length = static_cast<juce::int64>(ReadLittleEndian32(chunk + 4));
        position += 8;
        if (length > total - position)
            return false;

        if (std::memcmp(chunk, "LIST", 4) == 0 && !HasContainedSubChunks(stream, position, length))
            return false;

        if (std::memcmp(chunk, "fmt ", 4) == 0)
        {
            char fmt[24] = {};
            const auto wanted = static_cast<int>(std::min<juce::int64>(length, 24));
            if (!stream.setPosition(position) || stream.read(fmt, wanted) != wanted || !IsKnownFormat(fmt, length))
                return false;
        }

        position += length + (length & 1);
    }

    return stream.setPosition(start);
}

// Streams in the RIFF family; RF64 and RIFX are not taken.
bool IsRiffFamily(juce::InputStream& stream, juce::int64 start)
{
    char magic[4] = {};
    const bool read = stream.setPosition(start) && stream.read(magic, 4) == 4;
    stream.setPosition(start);
    return read
           && (std::memcmp(magic, "RIFF", 4) == 0 || std::memcmp(magic, "RF64", 4) == 0
               || std::memcmp(magic, "RIFX", 4) == 0);
}
} // namespace

RefCountedAudioBuffer::RefCountedAudioBuffer(juce::AudioBuffer<float>&& samples, double rate) noexcept
    : buffer(std::move(samples)), sampleRate(rate)
{
}

RefCountedAudioBuffer::Ptr RefCountedAudioBuffer::CreateFromStream(juce::InputStream* stream)
{
    return CreateFromStream(std::unique_ptr<juce::InputStream>(stream));
}

RefCountedAudioBuffer::Ptr RefCountedAudioBuffer::CreateFromStream(std::unique_ptr<juce::InputStream> stream)
{
    if (stream == nullptr)
        return new RefCountedAudioBuffer();

    const auto start = stream->getPosition();
    const auto total = stream->getTotalLength();
    const juce::int64 streamBytes = (total >= 0 && total >= start) ? total - start : -1;

    // A stream of unknown length cannot be checked before a reader parses it.
    if (streamBytes < 0 || (IsRiffFamily(*stream, start) && !IsBoundedWav(*stream, start, total)))
        return new RefCountedAudioBuffer();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    // Takes the stream over; deletes it when no format accepts it.
    const std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(std::move(stream)));

    if (reader == nullptr || !std::isfinite(reader->sampleRate) || reader->sampleRate <= 0.0
        || !IsPlausibleLayout(*reader, streamBytes))
        return new RefCountedAudioBuffer();

    const auto numChannels = (int)reader->numChannels;
    const auto numFrames = (int)reader->lengthInSamples;
    juce::AudioBuffer<float> samples(numChannels, numFrames);

    if (numFrames > 0 && !reader->read(samples.getArrayOfWritePointers(), numChannels, 0, numFrames))
        return new RefCountedAudioBuffer();

    return new RefCountedAudioBuffer(std::move(samples), reader->sampleRate);
}

bool RefCountedAudioBuffer::WriteToFile(const juce::File& file) const
{
    return AudioFileUtils::WriteFloatWavFile(file, buffer, sampleRate);
}
} // namespace Orn::Products::VOR4::Common
