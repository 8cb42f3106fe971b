#include "Common/AudioFileUtils.h"

#include <cmath>
#include <limits>

namespace Orn::Products::VOR4::Common::AudioFileUtils
{
namespace
{
constexpr int kBitsPerSample = 32;
constexpr size_t kStreamBufferSize = 32768;

bool IsWritableRate(double sampleRate, int numChannels) noexcept
{
    // The header stores the rate and the byte rate as 32-bit integers.
    const double bytesPerFrame = (double)numChannels * (kBitsPerSample / 8);
    return std::isfinite(sampleRate) && sampleRate >= 0.0
           && sampleRate * bytesPerFrame <= (double)std::numeric_limits<int>::max();
}
} // namespace

std::unique_ptr<juce::AudioFormatWriter> CreateFloatWavWriter(std::unique_ptr<juce::OutputStream> stream,
                                                              double sampleRate, int numChannels)
{
    if (stream == nullptr || numChannels < 1 || numChannels > kMaxChannels || !IsWritableRate(sampleRate, numChannels))
        return {};

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, (unsigned int)numChannels, kBitsPerSample, {}, 0));

    // The writer owns the stream only when it was made; otherwise `stream` deletes it.
    if (writer != nullptr)
        stream.release();

    return writer;
}

bool WriteFloatWavFile(const juce::File& file, const juce::AudioBuffer<float>& source, double sampleRate)
{
    if (file == juce::File() || file.isDirectory() || source.getNumChannels() < 1)
        return false;

    juce::TemporaryFile temp(file);
    juce::int64 expectedSize = 0;

    {
        auto stream = std::make_unique<juce::FileOutputStream>(temp.getFile(), kStreamBufferSize);

        if (!stream->openedOk())
            return false;

        auto* fileStream = stream.get();
        auto writer = CreateFloatWavWriter(std::move(stream), sampleRate, source.getNumChannels());

        if (writer == nullptr)
            return false;

        if (source.getNumSamples() > 0 && !writer->writeFromAudioSampleBuffer(source, 0, source.getNumSamples()))
            return false;

        // The writer's flush completes the header; the stream's flush pushes its buffer out.
        if (!writer->flush())
            return false;

        fileStream->flush();

        if (fileStream->getStatus().failed())
            return false;

        expectedSize = fileStream->getPosition();
    } // the writer closes the file here

    if (temp.getFile().getSize() != expectedSize)
        return false;

    return temp.overwriteTargetFileWithTemporary();
}
} // namespace Orn::Products::VOR4::Common::AudioFileUtils
