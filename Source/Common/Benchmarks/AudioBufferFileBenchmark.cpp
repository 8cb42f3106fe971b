// Decoding and writing stored audio buffers, beside libsndfile on the same bytes.
#include "Common/AudioFileUtils.h"
#include "Common/RefCountedAudioBuffer.h"

#include <benchmark/benchmark.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;

// Arg 0: a 32768-frame mono entry at 48 kHz (a spectrum); arg 1: a 4 s stereo sweep at 48 kHz.
RefCountedAudioBuffer::Ptr MakeEntry(int which)
{
    // Argument 0 gives 1 channel of 32768 frames. Any other value gives 2 channels of 192000
    // frames.
    const int channels = which == 0 ? 1 : 2;
    const int frames = which == 0 ? 32768 : 4 * 48000;
    juce::AudioBuffer<float> samples(channels, frames);

    for (int i = 0; i < frames; ++i)
    {
        // The instantaneous frequency is 20 × 1000^(t/4). The 32768-frame entry lasts about 0.683
        // s, so it ends near 20 × 1000^0.171 ≈ 65 Hz. The 4 s entry ends at 20 kHz.
        const double t = (double)i / 48000.0;
        // Exponential sweep 20 Hz .. 20 kHz over 4 s.
        const double phase = 2.0 * juce::MathConstants<double>::pi * 20.0 * 4.0 / std::log(1000.0)
                             * (std::exp(t / 4.0 * std::log(1000.0)) - 1.0);
        for (int c = 0; c < channels; ++c)
            samples.setSample(c, i, (float)(0.5 * std::sin(phase + c)));
    }
    return new RefCountedAudioBuffer(std::move(samples), 48000.0);
}

// The bytes are exactly what WriteToFile produces, read back from a temporary file that is deleted
// afterwards. Both decoders are therefore fed the stored format itself.
juce::MemoryBlock EncodeEntry(int which)
{
    const auto entry = MakeEntry(which);
    const auto file = juce::File::createTempFile(".wav");
    entry->WriteToFile(file);
    juce::MemoryBlock bytes;
    file.loadFileAsData(bytes);
    file.deleteFile();
    return bytes;
}

const char* EntryLabel(int which)
{
    return which == 0 ? "mono 32768" : "stereo 4 s sweep";
}

void BM_CreateFromStream(benchmark::State& state)
{
    const auto bytes = EncodeEntry((int)state.range(0));
    state.SetLabel(EntryLabel((int)state.range(0)));

    for (auto _ : state)
    {
        // With false, the stream refers to `bytes` without copying it, so the timing covers
        // decoding only.
        auto decoded = RefCountedAudioBuffer::CreateFromStream(std::make_unique<juce::MemoryInputStream>(bytes, false));
        benchmark::DoNotOptimize(decoded->buffer.getReadPointer(0));
    }
    // Throughput counts the whole encoded entry, header included.
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.getSize());
}
BENCHMARK(BM_CreateFromStream)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the per-call format manager costs on its own.
void BM_FormatManagerSetUp(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new manager is constructed and its basic formats registered on every iteration.
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        benchmark::DoNotOptimize(formats.getNumKnownFormats());
    }
}
BENCHMARK(BM_FormatManagerSetUp)->Unit(benchmark::kMicrosecond);

// libsndfile reading the same bytes through its virtual I/O into planar buffers.
struct VirtualFile
{
    // A read position over a block of memory; libsndfile never writes through it.
    const char* data;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t VfLength(void* user)
{
    return static_cast<VirtualFile*>(user)->size;
}
sf_count_t VfTell(void* user)
{
    return static_cast<VirtualFile*>(user)->pos;
}

// The same clamping rules as a file region: the result always stays within 0..size.
sf_count_t VfSeek(sf_count_t offset, int whence, void* user)
{
    auto* f = static_cast<VirtualFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? f->pos : f->size);
    f->pos = std::max<sf_count_t>(0, std::min(f->size, base + offset));
    return f->pos;
}

// Copies at most what remains after pos.
sf_count_t VfRead(void* ptr, sf_count_t count, void* user)
{
    auto* f = static_cast<VirtualFile*>(user);
    const auto n = std::min(count, f->size - f->pos);
    std::memcpy(ptr, f->data + f->pos, (size_t)n);
    f->pos += n;
    return n;
}

sf_count_t VfWrite(const void*, sf_count_t, void*)
{
    return 0;
}

void BM_Reference_Libsndfile_Read(benchmark::State& state)
{
    const auto bytes = EncodeEntry((int)state.range(0));
    state.SetLabel(EntryLabel((int)state.range(0)));
    SF_VIRTUAL_IO io{VfLength, VfSeek, VfRead, VfWrite, VfTell};

    for (auto _ : state)
    {
        // Recreated each iteration, so every open starts reading at byte 0.
        VirtualFile vf{static_cast<const char*>(bytes.getData()), (sf_count_t)bytes.getSize(), 0};
        SF_INFO info{};
        SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &vf);
        if (sf == nullptr)
        {
            state.SkipWithError("libsndfile could not open the entry");
            break;
        }

        std::vector<float> interleaved((size_t)(info.frames * info.channels));
        sf_readf_float(sf, interleaved.data(), info.frames);
        sf_close(sf);

        juce::AudioBuffer<float> planar(info.channels, (int)info.frames);
        for (int c = 0; c < info.channels; ++c)
        {
            auto* dest = planar.getWritePointer(c);
            for (sf_count_t i = 0; i < info.frames; ++i)
                dest[i] = interleaved[(size_t)(i * info.channels + c)];
        }
        benchmark::DoNotOptimize(planar.getReadPointer(0));
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)bytes.getSize());
}
BENCHMARK(BM_Reference_Libsndfile_Read)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A fresh folder under the temporary folder for the write benchmarks, deleted with everything
// in it at the end.
struct ScratchFolder
{
    // The member initialiser below has already named the folder by the time this runs.
    ScratchFolder() { folder.createDirectory(); }
    ~ScratchFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                  .getChildFile("AudioBufferWriteBenchmark-" + juce::Uuid().toString());
};

void BM_WriteToFile(benchmark::State& state)
{
    const auto entry = MakeEntry((int)state.range(0));
    state.SetLabel(EntryLabel((int)state.range(0)));
    const ScratchFolder dir;
    // Every iteration writes to the same name, so each write replaces the file from the previous
    // one.
    const auto file = dir.folder.getChildFile("sweep0ch0.wav");

    for (auto _ : state)
        if (!entry->WriteToFile(file))
            state.SkipWithError("write failed");
}
BENCHMARK(BM_WriteToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same writer straight into the target, without the temporary file and the rename:
// shows what the safe replacement costs.
void BM_WriteInPlaceWithoutTemporary(benchmark::State& state)
{
    const auto entry = MakeEntry((int)state.range(0));
    state.SetLabel(EntryLabel((int)state.range(0)));
    const ScratchFolder dir;
    const auto file = dir.folder.getChildFile("sweep0ch0.wav");

    for (auto _ : state)
    {
        // A JUCE FileOutputStream on an existing file starts at its end. Seeking to 0 and
        // truncating makes each iteration start with an empty file.
        auto stream = std::make_unique<juce::FileOutputStream>(file, 32768);
        stream->setPosition(0);
        stream->truncate();
        // The writer takes ownership of the stream. Both are destroyed at the end of each
        // iteration, which closes the file.
        auto writer = Orn::Products::VOR4::Common::AudioFileUtils::CreateFloatWavWriter(
            std::move(stream), entry->sampleRate, entry->buffer.getNumChannels());
        writer->writeFromAudioSampleBuffer(entry->buffer, 0, entry->buffer.getNumSamples());
    }
}
BENCHMARK(BM_WriteInPlaceWithoutTemporary)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// libsndfile writing the same samples as a float WAV file (interleaving included).
void BM_Reference_Libsndfile_Write(benchmark::State& state)
{
    const auto entry = MakeEntry((int)state.range(0));
    state.SetLabel(EntryLabel((int)state.range(0)));
    const ScratchFolder dir;
    const auto path = dir.folder.getChildFile("sweep0ch0.wav").getFullPathName().toStdString();
    const int channels = entry->buffer.getNumChannels();
    const int frames = entry->buffer.getNumSamples();

    for (auto _ : state)
    {
        // Interleaving is done inside the loop, so its cost counts just as the JUCE writer's does.
        std::vector<float> interleaved((size_t)channels * (size_t)frames);
        for (int c = 0; c < channels; ++c)
        {
            const auto* src = entry->buffer.getReadPointer(c);
            for (int i = 0; i < frames; ++i)
                interleaved[(size_t)(i * channels + c)] = src[i];
        }

        SF_INFO info{};
        info.samplerate = 48000;
        info.channels = channels;
        info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
        // Creates or replaces the file each iteration with a fresh 48 kHz float WAV header.
        SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
        if (sf == nullptr)
        {
            state.SkipWithError("libsndfile could not create the file");
            break;
        }
        sf_writef_float(sf, interleaved.data(), frames);
        sf_close(sf);
    }
}
BENCHMARK(BM_Reference_Libsndfile_Write)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace
