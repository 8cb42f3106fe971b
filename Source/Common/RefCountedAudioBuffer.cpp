#include "Common/RefCountedAudioBuffer.h"

#include "Common/AudioFileUtils.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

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
