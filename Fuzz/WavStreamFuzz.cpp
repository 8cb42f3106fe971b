// Audio streams: a decoded buffer written as a float WAV decodes to the same samples and rate.
#include "Common/AudioFileUtils.h"
#include "Common/RefCountedAudioBuffer.h"
#include "FuzzSupport.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace Common = Orn::Products::VOR4::Common;

    const auto decoded =
        Common::RefCountedAudioBuffer::CreateFromStream(std::make_unique<juce::MemoryInputStream>(data, size, false));
    // CreateFromStream must give a buffer for every input. A buffer with no channels is the only
    // early exit here.
    ORN_FUZZ_CHECK(decoded != nullptr);
    const auto& samples = decoded->buffer;
    if (samples.getNumChannels() == 0)
        return 0;

    // A WAV header holds whole rates only.
    if (decoded->sampleRate != std::floor(decoded->sampleRate) || decoded->sampleRate > 4294967295.0)
        return 0;

    juce::MemoryBlock written;
    {
        // The writer is destroyed at the end of this block, so whatever it writes on destruction
        // lands in `written` before it is read back.
        auto writer = Common::AudioFileUtils::CreateFloatWavWriter(
            std::make_unique<juce::MemoryOutputStream>(written, false), decoded->sampleRate, samples.getNumChannels());
        // A rate or channel count the writer refuses ends the run without any check.
        if (writer == nullptr)
            return 0;
        // Zero samples are not written at all; any other count must be written successfully.
        ORN_FUZZ_CHECK(samples.getNumSamples() == 0
                       || writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples()));
    }

    const auto again =
        Common::RefCountedAudioBuffer::CreateFromStream(std::make_unique<juce::MemoryInputStream>(written, false));
    ORN_FUZZ_CHECK(again->buffer.getNumChannels() == samples.getNumChannels());
    ORN_FUZZ_CHECK(again->buffer.getNumSamples() == samples.getNumSamples());
    ORN_FUZZ_CHECK(again->sampleRate == decoded->sampleRate);
    // Compared byte for byte with memcmp, so each float must come back with exactly the same bits,
    // signed zeros and NaN bit patterns included.
    for (int c = 0; c < samples.getNumChannels(); ++c)
        ORN_FUZZ_CHECK(std::memcmp(again->buffer.getReadPointer(c), samples.getReadPointer(c),
                                   sizeof(float) * static_cast<size_t>(samples.getNumSamples()))
                       == 0);
    return 0;
}
