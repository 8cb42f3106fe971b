#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <memory>

namespace Orn::Products::VOR4::Common
{
// Sampled data with its sample rate, shared by reference between threads and state
// properties (spectra, recorded sweeps and tails, correction filters). Filled once by its
// creator and only read after it has been handed on. Created and released on any thread;
// creation, reading from a stream and writing to a file allocate (never on the audio thread).
class RefCountedAudioBuffer : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<RefCountedAudioBuffer>;

    // Largest number of samples (all channels together) a stream may decode into.
    static constexpr juce::int64 kMaxTotalSamples = juce::int64{1} << 26;

    // An empty buffer: no channels, no samples, sample rate 0.
    RefCountedAudioBuffer() = default;

    // Takes over the sample memory of `samples` (no copy).
    RefCountedAudioBuffer(juce::AudioBuffer<float>&& samples, double rate) noexcept;

    ~RefCountedAudioBuffer() override = default;

    // Decodes a whole stream in any of JUCE's basic formats. Takes ownership of `stream`
    // (which may be null). Never returns null: a stream that is not decodable audio, has
    // a sample rate of 0 or less, or declares more channels or samples than are stored
    // here (or than its bytes can hold) gives an empty buffer; so does a stream of unknown
    // length. A WAV stream is walked chunk by chunk first: a chunk longer than what is left,
    // a LIST sub-chunk that does not fit its list, a channel mask naming undefined speakers,
    // or an RF64/RIFX stream gives an empty buffer before any reader sees it.
    static Ptr CreateFromStream(std::unique_ptr<juce::InputStream> stream);
    static Ptr CreateFromStream(juce::InputStream* stream);

    // Writes the samples as a 32-bit float WAV file at `sampleRate`, replacing `file` only
    // when the whole file was written. False (and any existing file left as it was) when
    // nothing can be written: an empty buffer, a target that is a folder or lies in an
    // unwritable place, a sample rate the WAV header cannot hold, or a failed write.
    bool WriteToFile(const juce::File& file) const;

    juce::AudioBuffer<float> buffer;
    double sampleRate = 0.0;

private:
    JUCE_DECLARE_NON_COPYABLE(RefCountedAudioBuffer)
};
} // namespace Orn::Products::VOR4::Common
