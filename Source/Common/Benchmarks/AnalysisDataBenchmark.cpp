// Loading and saving analysis-result files, beside libsndfile decoding and encoding the same
// WAV entries (sf_open_virtual over the archive's entry regions, or into memory).
// The benchmarks run on a temporary HOME, so that nothing lands in the user's documents.
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Resources/Pak.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
namespace Locations = Orn::Products::VOR4::Common::Locations;

// Each point adds one sweep pair and two tails, so the reference writer below encodes 2 + 4 × 21 =
// 86 WAV entries per archive.
constexpr int kPoints = 21;
// Both fftL and fftR get this many values, and the load benchmark without steps fails unless fftL
// comes back with exactly this size.
constexpr int kSpectrumLength = 32768;
constexpr double kRate = 48000.0;
// 144000 frames, which is 576000 bytes of float samples per recording.
constexpr int kSweepFrames = 3 * 48000; // one 3 s recording per speaker and point
// 24000 frames, half a second at kRate.
constexpr int kTailFrames = 48000 / 2;

// A HOME of the process's own, set before the first folder look-up and removed at exit.
struct TemporaryHome
{
    // The UUID in the folder name keeps concurrent runs from sharing a HOME.
    TemporaryHome()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("analysis-benchmark-" + juce::Uuid().toString()))
    {
        // Creating .config also creates the UUID folder above it. The environment is pointed at
        // the folders only after they exist, and setenv with 1 replaces any HOME or
        // XDG_CONFIG_HOME already set.
        folder.getChildFile(".config").createDirectory();
        ::setenv("HOME", folder.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", folder.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
    }

    // Runs at static destruction, when the process exits, and removes every file the benchmarks
    // saved under this HOME.
    ~TemporaryHome() { folder.deleteRecursively(); }

    juce::File folder;
};

// The function-local static means the environment is switched once, on the first call. Every
// benchmark that saves or looks up folders calls this first, directly or through SavedFile.
void UseTemporaryHome()
{
    static TemporaryHome home;
}

// Builds a mono chirp: the sine's argument grows with i²/frames, plus noise of ±0.005 seeded by
// `seed`. The same seed gives the same buffer, and different seeds give different noise. For
// frames = 144000, the last sample's argument is 0.001 × 143999² / 144000 ≈ 144, and samples stay
// within ±0.505.
RefCountedAudioBuffer::Ptr MakeRecording(int frames, juce::int64 seed)
{
    juce::Random random(seed);
    juce::AudioBuffer<float> samples(1, frames);
    auto* data = samples.getWritePointer(0);

    for (int i = 0; i < frames; ++i)
        data[i] = 0.5f * std::sin(0.001f * (float)i * (float)i / (float)frames) + 0.01f * (random.nextFloat() - 0.5f);

    return new RefCountedAudioBuffer(std::move(samples), kRate);
}

// The spectra always use seed 1, so they are identical on every call. Point p's four recordings
// use seeds 4p to 4p+3, so no two buffers in one analysis share noise.
std::unique_ptr<AnalysisData> MakeAnalysis(const juce::String& name, int points)
{
    auto data = std::make_unique<AnalysisData>();
    data->name = name;
    data->sampleRate = kRate;
    data->micType = "Generic";

    juce::Random random(1);
    data->fftL.resize(kSpectrumLength);
    data->fftR.resize(kSpectrumLength);
    for (int i = 0; i < kSpectrumLength; ++i)
    {
        data->fftL[(size_t)i] = random.nextFloat() * 2.0f - 1.0f;
        data->fftR[(size_t)i] = random.nextFloat() * 2.0f - 1.0f;
    }

    // With 21 points this is 21 × (2 × 144000 + 2 × 24000) = 7056000 float samples, about 28 MB of
    // recordings to save or load.
    for (int p = 0; p < points; ++p)
    {
        AnalysisData::StepData step;
        // One sweeps entry per step, holding a two-recording pair.
        step.sweeps.push_back({MakeRecording(kSweepFrames, 4 * p), MakeRecording(kSweepFrames, 4 * p + 1)});
        step.tails = {MakeRecording(kTailFrames, 4 * p + 2), MakeRecording(kTailFrames, 4 * p + 3)};
        data->steps.push_back(std::move(step));
    }

    return data;
}

// The saved 21-point file, made once.
const juce::File& SavedFile()
{
    // The HOME switch has to happen before the first save, so this call must precede the static
    // initialisation below.
    UseTemporaryHome();
    // Built and saved only on the first call. Later benchmarks reuse the same path, and the
    // in-memory analysis is dropped once saved.
    static const juce::File file = MakeAnalysis("Benchmark Room", kPoints)->SaveToFile();
    return file;
}

// Where each WAV entry lies in the archive: the spectra, or every WAV entry.
struct Region
{
    juce::int64 offset;
    juce::int64 size;
};

// Opens the archive through Pak and collects the offset and size of each entry whose path ends in
// .wav. With spectraOnly, it keeps only ch0.wav and ch1.wav. The list order is the file table's
// iteration order. The result serves both as the byte count for throughput and as the read windows
// for libsndfile.
std::vector<Region> EntryRegions(const juce::File& file, bool spectraOnly)
{
    const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(file));
    std::vector<Region> regions;

    for (const auto& [path, info] : pak->GetFileTable())
        if (juce::String(path).endsWith(".wav") && (!spectraOnly || path == "ch0.wav" || path == "ch1.wav"))
            regions.push_back({info.offset, info.size});

    return regions;
}

// An empty list sums to 0, which makes the reported throughput zero.
juce::int64 TotalBytes(const std::vector<Region>& regions)
{
    juce::int64 total = 0;
    for (const auto& r : regions)
        total += r.size;
    return total;
}

//==============================================================================
void BM_CreateFromFile_WithoutSteps(benchmark::State& state)
{
    const auto& file = SavedFile();
    // Only the two spectrum entries are counted, matching what this variant verifies it loaded.
    // The scan happens once, outside the timed loop.
    const auto bytes = TotalBytes(EntryRegions(file, true));

    for (auto _ : state)
    {
        auto data = AnalysisData::CreateFromFile(file, false, {});
        // A failed or short load marks the run as errored and stops, rather than timing a load
        // that did nothing.
        if (data == nullptr || data->fftL.size() != (size_t)kSpectrumLength)
        {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(data->fftR.data());
    }
    // Throughput is iterations × the WAV entry bytes; bytes of any other archive entries are not
    // counted.
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel("2 x 32768 spectra");
}
BENCHMARK(BM_CreateFromFile_WithoutSteps)->Unit(benchmark::kMillisecond);

void BM_CreateFromFile_WithSteps(benchmark::State& state)
{
    const auto& file = SavedFile();
    // Every WAV entry is counted, since this variant also loads all the steps.
    const auto bytes = TotalBytes(EntryRegions(file, false));

    for (auto _ : state)
    {
        auto data = AnalysisData::CreateFromFile(file, true, {});
        // Success means all 21 steps came back.
        if (data == nullptr || data->steps.size() != (size_t)kPoints)
        {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(data->steps.back().tails.back().get());
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel("21 points");
}
BENCHMARK(BM_CreateFromFile_WithSteps)->Unit(benchmark::kMillisecond);

void BM_SaveToFile(benchmark::State& state)
{
    UseTemporaryHome();
    // Built once outside the loop, so only the save itself is timed, and each iteration saves the
    // same data.
    auto data = MakeAnalysis("Benchmark Save", kPoints);
    juce::int64 bytes = 0;

    for (auto _ : state)
    {
        // A default-constructed File is what this code treats as a failed save.
        const auto file = data->SaveToFile();
        if (file == juce::File())
        {
            state.SkipWithError("save failed");
            break;
        }
        // Holds the size of the last saved file, so bytes processed equals iterations × one file's
        // size.
        bytes = file.getSize();
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel("21 points, written, packed and read back");
}
// Real time is used because the save waits on the disk, and CPU time alone would miss that
// waiting.
BENCHMARK(BM_SaveToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

//==============================================================================
// libsndfile reading entries straight out of the archive file.
struct FileRegion
{
    // All regions share one FILE handle. offset is the entry's start in the archive, size is its
    // length, and pos is the read position within the entry.
    std::FILE* file;
    sf_count_t offset;
    sf_count_t size;
    sf_count_t pos;
};

sf_count_t RegionLength(void* user)
{
    return static_cast<FileRegion*>(user)->size;
}
sf_count_t RegionTell(void* user)
{
    return static_cast<FileRegion*>(user)->pos;
}

// Positions are relative to the entry, and SEEK_END counts from the entry's end. The result is
// clamped to 0..size. For example, with size 100 and pos 40, SEEK_CUR + 80 gives 100.
sf_count_t RegionSeek(sf_count_t offset, int whence, void* user)
{
    auto* r = static_cast<FileRegion*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? r->pos : r->size);
    r->pos = std::max<sf_count_t>(0, std::min(r->size, base + offset));
    return r->pos;
}

// Seeks the shared handle before every read, because it may have moved. A read never crosses the
// entry's end. At the end, or if the seek fails, it returns 0.
sf_count_t RegionRead(void* ptr, sf_count_t count, void* user)
{
    auto* r = static_cast<FileRegion*>(user);
    const auto n = std::min(count, r->size - r->pos);
    if (n <= 0 || std::fseek(r->file, (long)(r->offset + r->pos), SEEK_SET) != 0)
        return 0;
    const auto got = (sf_count_t)std::fread(ptr, 1, (size_t)n, r->file);
    r->pos += got;
    return got;
}

// Regions are only opened for reading, so writes report 0 bytes.
sf_count_t RegionWrite(const void*, sf_count_t, void*)
{
    return 0;
}

// Decodes every region into a planar buffer and keeps them all until the end, as the loader
// does.
bool DecodeRegions(const juce::File& archive, const std::vector<Region>& regions)
{
    // Every decoded buffer stays alive until return. reserve keeps the vector from reallocating
    // and moving earlier buffers while entries are added.
    std::vector<juce::AudioBuffer<float>> decoded;
    decoded.reserve(regions.size());

    // One handle is opened for the whole archive and reused for each entry.
    std::FILE* file = std::fopen(archive.getFullPathName().toRawUTF8(), "rb");
    if (file == nullptr)
        return false;

    SF_VIRTUAL_IO io{RegionLength, RegionSeek, RegionRead, RegionWrite, RegionTell};
    bool ok = true;

    for (const auto& region : regions)
    {
        // Each entry starts reading at its own byte 0.
        FileRegion r{file, region.offset, region.size, 0};
        SF_INFO info{};
        SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &r);
        // If one entry cannot be opened, the remaining entries are skipped and false is returned.
        // The handle is still closed below.
        if (sf == nullptr)
        {
            ok = false;
            break;
        }

        // libsndfile delivers interleaved frames, which the loop below splits into one channel per
        // buffer row.
        std::vector<float> interleaved((size_t)(info.frames * info.channels));
        sf_readf_float(sf, interleaved.data(), info.frames);
        sf_close(sf);

        auto& planar = decoded.emplace_back(info.channels, (int)info.frames);
        for (int c = 0; c < info.channels; ++c)
        {
            auto* dest = planar.getWritePointer(c);
            for (sf_count_t i = 0; i < info.frames; ++i)
                dest[i] = interleaved[(size_t)(i * info.channels + c)];
        }
        benchmark::DoNotOptimize(planar.getReadPointer(0));
    }

    std::fclose(file);
    return ok;
}

// libsndfile decoding the spectra only, or every entry, of the saved file.
void DecodeEntriesWithLibsndfile(benchmark::State& state, bool spectraOnly, const char* label)
{
    const auto& file = SavedFile();
    // The regions are found once, outside the timed loop.
    const auto regions = EntryRegions(file, spectraOnly);

    for (auto _ : state)
        if (!DecodeRegions(file, regions))
        {
            state.SkipWithError("libsndfile could not open an entry");
            break;
        }
    // The same byte measure as the load benchmarks, so their throughputs compare directly.
    state.SetBytesProcessed(state.iterations() * TotalBytes(regions));
    state.SetLabel(label);
}

void BM_Reference_Libsndfile_ReadSpectra(benchmark::State& state)
{
    DecodeEntriesWithLibsndfile(state, true, "2 x 32768 spectra");
}
BENCHMARK(BM_Reference_Libsndfile_ReadSpectra)->Unit(benchmark::kMillisecond);

void BM_Reference_Libsndfile_ReadAllEntries(benchmark::State& state)
{
    DecodeEntriesWithLibsndfile(state, false, "21 points");
}
BENCHMARK(BM_Reference_Libsndfile_ReadAllEntries)->Unit(benchmark::kMillisecond);

//==============================================================================
// libsndfile encoding every entry into memory, written out as one file in a single pass and
// synced once: the least a safe writer of the same bytes has to do (no packing folder, no
// read-back).
struct MemoryFile
{
    // The encoded WAV bytes. The vector only grows, as far as the highest byte written.
    std::vector<char> bytes;
    sf_count_t pos = 0;
};

sf_count_t MemLength(void* user)
{
    return (sf_count_t) static_cast<MemoryFile*>(user)->bytes.size();
}
sf_count_t MemTell(void* user)
{
    return static_cast<MemoryFile*>(user)->pos;
}

// Clamped only below 0, and SEEK_END counts from the current size of the bytes.
sf_count_t MemSeek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? m->pos : (sf_count_t)m->bytes.size());
    m->pos = std::max<sf_count_t>(0, base + offset);
    return m->pos;
}

// Copies whatever lies between pos and the end. It returns 0 when pos is at or past the end.
sf_count_t MemRead(void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    const auto n = std::max<sf_count_t>(0, std::min(count, (sf_count_t)m->bytes.size() - m->pos));
    std::memcpy(ptr, m->bytes.data() + m->pos, (size_t)n);
    m->pos += n;
    return n;
}

// Grows the vector just enough to cover pos + count, then copies. A write after seeking back
// overwrites earlier bytes instead of appending.
sf_count_t MemWrite(const void* ptr, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryFile*>(user);
    if ((size_t)(m->pos + count) > m->bytes.size())
        m->bytes.resize((size_t)(m->pos + count));
    std::memcpy(m->bytes.data() + m->pos, ptr, (size_t)count);
    m->pos += count;
    return count;
}

// Encodes one mono 32-bit float WAV at kRate into `out`. It returns false only when libsndfile
// refuses to open.
bool EncodeFloatWav(const float* samples, int frames, MemoryFile& out)
{
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    info.samplerate = (int)kRate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &out);
    if (sf == nullptr)
        return false;
    sf_writef_float(sf, samples, frames);
    sf_close(sf);
    return true;
}

void BM_Reference_Libsndfile_WriteArchive(benchmark::State& state)
{
    UseTemporaryHome();
    const auto data = MakeAnalysis("Reference Save", kPoints);
    // Lies under the temporary HOME, so the file written here never touches the user's own
    // results.
    const auto target = Locations::GetAnalysisResultsFolder().getChildFile("Reference Save.bin");
    juce::int64 bytes = 0;

    for (auto _ : state)
    {
        // Built fresh each iteration, so encoding is part of the timed cost. reserve for 86
        // entries avoids reallocation copies of the byte vectors as entries are added.
        std::vector<MemoryFile> entries;
        entries.reserve(2 + 4 * (size_t)kPoints);
        entries.emplace_back();
        EncodeFloatWav(data->fftL.data(), kSpectrumLength, entries.back());
        entries.emplace_back();
        EncodeFloatWav(data->fftR.data(), kSpectrumLength, entries.back());

        for (const auto& step : data->steps)
            for (const auto* buffer :
                 {step.sweeps[0][0].get(), step.sweeps[0][1].get(), step.tails[0].get(), step.tails[1].get()})
            {
                entries.emplace_back();
                EncodeFloatWav(buffer->buffer.getReadPointer(0), buffer->buffer.getNumSamples(), entries.back());
            }

        // "wb" truncates the previous iteration's file, so each pass writes a whole new archive.
        std::FILE* file = std::fopen(target.getFullPathName().toRawUTF8(), "wb");
        if (file == nullptr)
        {
            state.SkipWithError("could not create the file");
            break;
        }
        // Reset each pass, so after the loop this is one archive's size rather than a running
        // total.
        bytes = 0;
        for (const auto& entry : entries)
        {
            std::fwrite(entry.bytes.data(), 1, entry.bytes.size(), file);
            bytes += (juce::int64)entry.bytes.size();
        }
        // Forced to disk once, as the archive of a save is.
        std::fflush(file);
        ::fsync(::fileno(file));
        std::fclose(file);
    }

    // Removed once timing ends; the rest of the HOME goes at exit.
    target.deleteFile();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetLabel("21 points, entries encoded and written once");
}
BENCHMARK(BM_Reference_Libsndfile_WriteArchive)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace
