#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

namespace Orn::Products::VOR4::Common::AudioFileUtils
{
// WAV helpers shared by the audio buffer and the analysis-result file.
// Any thread except the audio thread; they allocate and touch the file system.

// Most channels a stored buffer may have, when written or read.
constexpr int kMaxChannels = 64;

// A 32-bit IEEE-float WAV writer on `stream` (no metadata). Always takes the stream: the
// writer owns it on success, and it is deleted on failure. Null for a null stream, a
// channel count outside 1..kMaxChannels, or a sample rate that is negative, not finite or
// too large for the WAV header.
std::unique_ptr<juce::AudioFormatWriter> CreateFloatWavWriter(std::unique_ptr<juce::OutputStream> stream,
                                                              double sampleRate, int numChannels);

// Writes all of `source` as a 32-bit float WAV file at `sampleRate`, replacing `file` only
// when everything was written: the data goes to a temporary sibling that is renamed over
// the target at the end. Returns false (leaving any existing file untouched) when the
// target is a directory, its folder cannot be written, the buffer has no channels, the
// writer cannot be made or any write fails.
bool WriteFloatWavFile(const juce::File& file, const juce::AudioBuffer<float>& source, double sampleRate);
} // namespace Orn::Products::VOR4::Common::AudioFileUtils
