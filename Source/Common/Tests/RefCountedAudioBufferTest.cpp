/*
 * Tests RefCountedAudioBuffer, which pairs a juce::AudioBuffer<float> with a sample rate, together
 * with AudioFileUtils::CreateFloatWavWriter. WriteToFile must write IEEE float WAV that reads back
 * bit-exact through CreateFromStream, and must replace an existing file without leaving a
 * temporary one. When it fails, it must return false and leave the folder as it was.
 * CreateFromStream must decode other WAV layouts. For null, malformed or oversized streams it must
 * return a non-null empty buffer with rate 0, without any allocation above one megabyte. The
 * helper functions build RIFF, WAVE and AIFF bytes by hand, so headers can declare more than their
 * data holds.
 */
#include "Common/RefCountedAudioBuffer.h"
#include "Common/AudioFileUtils.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Products::VOR4::Common::RefCountedAudioBuffer;
namespace AudioFileUtils = Orn::Products::VOR4::Common::AudioFileUtils;

// A folder of its own for every test (unique across test processes), removed afterwards.
class AudioBufferFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mDir = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getChildFile("RefCountedAudioBufferTest-" + juce::Uuid().toString());
        ASSERT_TRUE(mDir.createDirectory().wasOk());
    }

    // Removes the folder together with any file or subfolder a test left.
    void TearDown() override { mDir.deleteRecursively(); }

    static RefCountedAudioBuffer::Ptr MakeNoise(int channels, int frames, double rate, juce::int64 seed)
    {
        juce::Random random(seed);
        juce::AudioBuffer<float> samples(channels, frames);

        // nextFloat lies in [0, 1), so samples span [-4, 4), beyond the ±1 range a normalised
        // format keeps.
        for (int c = 0; c < channels; ++c)
            for (int i = 0; i < frames; ++i)
                samples.setSample(c, i, (random.nextFloat() * 2.0f - 1.0f) * 4.0f);

        // Values a 24-bit or normalised path would not keep.
        samples.setSample(0, 0, 1.0e-30f);
        // Marks the last sample of the last channel as well, so the bit-exact check covers both
        // ends of the buffer.
        samples.setSample(channels - 1, frames - 1, -123.456f);
        return new RefCountedAudioBuffer(std::move(samples), rate);
    }

    static RefCountedAudioBuffer::Ptr ReadBack(const juce::File& file)
    {
        // Opens the file afresh, so what is checked is what reached disk.
        return RefCountedAudioBuffer::CreateFromStream(file.createInputStream());
    }

    static void ExpectSameSamples(const RefCountedAudioBuffer& expected, const RefCountedAudioBuffer& actual)
    {
        ASSERT_EQ(actual.buffer.getNumChannels(), expected.buffer.getNumChannels());
        ASSERT_EQ(actual.buffer.getNumSamples(), expected.buffer.getNumSamples());
        EXPECT_EQ(actual.sampleRate, expected.sampleRate);

        // memcmp compares bit patterns, so even a one-bit change in a sample fails, where a
        // tolerant float comparison would pass.
        for (int c = 0; c < expected.buffer.getNumChannels(); ++c)
            EXPECT_EQ(std::memcmp(actual.buffer.getReadPointer(c), expected.buffer.getReadPointer(c),
                                  sizeof(float) * (size_t)expected.buffer.getNumSamples()),
                      0)
                << "channel " << c;
    }

    static void ExpectEmpty(const RefCountedAudioBuffer::Ptr& buffer)
    {
        // An empty result must still be an object, never null.
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->buffer.getNumChannels(), 0);
        EXPECT_EQ(buffer->buffer.getNumSamples(), 0);
        EXPECT_EQ(buffer->sampleRate, 0.0);
    }

    // The format tag of the file's "fmt " chunk, or -1.
    static int ReadWavFormatTag(const juce::File& file)
    {
        juce::MemoryBlock bytes;
        if (!file.loadFileAsData(bytes) || bytes.getSize() < 12)
            return -1;

        const auto* data = static_cast<const char*>(bytes.getData());
        // Chunks start after the 12-byte RIFF header, and each has a four-byte id and a
        // little-endian size; the ten-byte condition keeps the id, the size and the two-byte tag
        // inside the data.
        for (size_t pos = 12; pos + 10 <= bytes.getSize();)
        {
            const auto size = juce::ByteOrder::littleEndianInt(data + pos + 4);
            if (std::memcmp(data + pos, "fmt ", 4) == 0)
                return juce::ByteOrder::littleEndianShort(data + pos + 8);
            // Skips the header, the content and the pad byte that odd sizes carry: a 17-byte chunk
            // at 12 leads to the next chunk at 12 + 8 + 17 + 1 = 38.
            pos += 8 + size + (size & 1);
        }
        return -1;
    }

    std::vector<juce::File> FilesInDir(const juce::File& dir) const
    {
        // Lists files and folders without recursing, so a stray temporary file next to the target
        // is counted.
        auto found = dir.findChildFiles(juce::File::findFilesAndDirectories, false);
        return {found.begin(), found.end()};
    }

    juce::File mDir;
};

TEST(RefCountedAudioBuffer, DefaultIsEmptyAndMoveTakesTheSampleMemory)
{
    const RefCountedAudioBuffer empty;
    EXPECT_EQ(empty.buffer.getNumChannels(), 0);
    EXPECT_EQ(empty.buffer.getNumSamples(), 0);
    EXPECT_EQ(empty.sampleRate, 0.0);

    juce::AudioBuffer<float> samples(2, 512);
    samples.clear();
    // The second channel's address before the move, to show that the object takes over this
    // memory.
    const float* memory = samples.getReadPointer(1);

    // Only the construction below is counted.
    Orn::Test::AllocationCounter counter;
    const RefCountedAudioBuffer::Ptr held(new RefCountedAudioBuffer(std::move(samples), 48000.0));
    EXPECT_EQ(counter.GetAllocations(), 1u) << "only the object itself, not a copy of the samples";
    EXPECT_EQ(held->buffer.getReadPointer(1), memory);
    EXPECT_EQ(held->buffer.getNumSamples(), 512);
    EXPECT_EQ(held->sampleRate, 48000.0);

    // A var keeps the object alive after the last pointer has gone.
    const juce::var property(held.get());
    // The held pointer and the var each keep one reference.
    EXPECT_EQ(held->getReferenceCount(), 2);
    EXPECT_EQ(dynamic_cast<RefCountedAudioBuffer*>(property.getObject()), held.get());
}

struct RoundTripCase
{
    const char* name;
    int channels;
    int frames;
    double sampleRate;
};

void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundTrip : public AudioBufferFileTest, public ::testing::WithParamInterface<RoundTripCase>
{
};

TEST_P(RoundTrip, WriteThenReadIsBitExactAndReplacesTheFile)
{
    const auto& param = GetParam();
    const auto file = mDir.getChildFile("sweep0ch0.wav");

    // Something else is already there: a longer file of other content.
    ASSERT_TRUE(file.replaceWithText(juce::String::repeatedString("not a wav file ", 100000)));

    // Seeds 1 and 2 give the two writes different content.
    const auto first = MakeNoise(param.channels, param.frames, param.sampleRate, 1);
    ASSERT_TRUE(first->WriteToFile(file));
    EXPECT_EQ(ReadWavFormatTag(file), 3) << "IEEE float";
    ExpectSameSamples(*first, *ReadBack(file));

    // Writing again replaces the earlier result, and leaves no temporary file behind.
    const auto second = MakeNoise(param.channels, param.frames / 2 + 1, param.sampleRate, 2);
    ASSERT_TRUE(second->WriteToFile(file));
    ExpectSameSamples(*second, *ReadBack(file));
    // Exactly one entry remains: the target, with no temporary file beside it.
    EXPECT_EQ(FilesInDir(mDir).size(), 1u);
}

// Mono and stereo at two rates, with frame counts that are a power of two or odd.
INSTANTIATE_TEST_SUITE_P(AudioBufferFile, RoundTrip,
                         ::testing::Values(RoundTripCase{"Mono32768At44100", 1, 32768, 44100.0},
                                           RoundTripCase{"StereoOddAt48000", 2, 32769, 48000.0},
                                           RoundTripCase{"StereoOddAt44100", 2, 4801, 44100.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AudioBufferFileTest, DecodesOtherWavLayoutsAtTheFilesOwnRate)
{
    // A 16-bit PCM stereo file written by another writer.
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer(
            wav.createWriterFor(new juce::MemoryOutputStream(bytes, false), 22050.0, 2, 16, {}, 0));
        ASSERT_NE(writer, nullptr);
        juce::AudioBuffer<float> samples(2, 100);
        for (int i = 0; i < 100; ++i)
        {
            samples.setSample(0, i, 0.5f);
            samples.setSample(1, i, -0.25f);
        }
        ASSERT_TRUE(writer->writeFromAudioSampleBuffer(samples, 0, 100));
    }

    const auto decoded =
        RefCountedAudioBuffer::CreateFromStream(std::make_unique<juce::MemoryInputStream>(bytes, false));
    ASSERT_EQ(decoded->buffer.getNumChannels(), 2);
    ASSERT_EQ(decoded->buffer.getNumSamples(), 100);
    EXPECT_EQ(decoded->sampleRate, 22050.0);
    EXPECT_FLOAT_EQ(decoded->buffer.getSample(0, 99), 0.5f);
    EXPECT_FLOAT_EQ(decoded->buffer.getSample(1, 0), -0.25f);
}

TEST_F(AudioBufferFileTest, RateZeroWritesButReadsBackEmpty)
{
    const auto file = mDir.getChildFile("rate0.wav");
    const auto buffer = MakeNoise(1, 64, 0.0, 3);
    EXPECT_TRUE(buffer->WriteToFile(file));
    // A rate of 0 is written without complaint, but reading it back gives an empty buffer, as the
    // RateZero stream below does.
    ExpectEmpty(ReadBack(file));
}

struct WriteFailureCase
{
    const char* name;
    // Prepares the folder and returns the target to write to.
    std::function<juce::File(const juce::File& dir)> prepare;
    // A plain function pointer; the capture-less lambdas in the table convert to it.
    RefCountedAudioBuffer::Ptr (*makeBuffer)();
};

void PrintTo(const WriteFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriteFailure : public AudioBufferFileTest, public ::testing::WithParamInterface<WriteFailureCase>
{
};

TEST_P(WriteFailure, ReturnsFalseAndLeavesWhatWasThere)
{
    const auto target = GetParam().prepare(mDir);
    // Snapshot of the folder after prepare and before the write.
    const auto before = FilesInDir(mDir);

    std::vector<juce::MemoryBlock> contents;
    std::vector<bool> wasFolder;
    for (const auto& f : before)
    {
        contents.emplace_back();
        wasFolder.push_back(f.isDirectory());
        // Folders keep an empty block; only files have their bytes recorded.
        if (f.existsAsFile())
            f.loadFileAsData(contents.back());
    }

    const auto buffer = GetParam().makeBuffer();
    EXPECT_FALSE(buffer->WriteToFile(target));

    // The same entries, with the same content, and nothing added (no temporary file left).
    const auto after = FilesInDir(mDir);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
    {
        // File equality compares paths, so this checks presence by name; content is compared
        // below.
        EXPECT_TRUE(std::find(after.begin(), after.end(), before[i]) != after.end()) << before[i].getFullPathName();
        // wasFolder is a vector<bool>, whose elements are proxies, hence the cast.
        EXPECT_EQ(before[i].isDirectory(), (bool)wasFolder[i]) << before[i].getFullPathName();
        if (before[i].existsAsFile())
        {
            juce::MemoryBlock now;
            before[i].loadFileAsData(now);
            EXPECT_EQ(now, contents[i]) << before[i].getFullPathName();
        }
    }
}

RefCountedAudioBuffer::Ptr MakeValidBuffer()
{
    juce::AudioBuffer<float> samples(1, 16);
    samples.clear();
    return new RefCountedAudioBuffer(std::move(samples), 48000.0);
}

RefCountedAudioBuffer::Ptr MakeBufferWithRate(double rate)
{
    auto buffer = MakeValidBuffer();
    buffer->sampleRate = rate;
    return buffer;
}

INSTANTIATE_TEST_SUITE_P(
    AudioBufferFile, WriteFailure,
    ::testing::Values(WriteFailureCase{"TargetIsAFolder",
                                       [](const juce::File& dir) {
                                           auto target = dir.getChildFile("step0");
                                           target.createDirectory();
                                           // A file inside the target folder, which a write that
                                           // removed and recreated the target would lose.
                                           target.getChildFile("keep.txt").replaceWithText("keep");
                                           return target;
                                       },
                                       &MakeValidBuffer},
                      WriteFailureCase{"TargetIsAnEmptyFolder",
                                       [](const juce::File& dir) {
                                           auto target = dir.getChildFile("empty");
                                           target.createDirectory();
                                           return target;
                                       },
                                       &MakeValidBuffer},
                      WriteFailureCase{"ParentIsARegularFile",
                                       [](const juce::File& dir) {
                                           auto parent = dir.getChildFile("step1");
                                           parent.replaceWithText("a file, not a folder");
                                           // The target's parent is a regular file, so the path
                                           // cannot be created.
                                           return parent.getChildFile("sweep0ch0.wav");
                                       },
                                       &MakeValidBuffer},
                      WriteFailureCase{"EmptyBuffer",
                                       [](const juce::File& dir) {
                                           auto target = dir.getChildFile("old.wav");
                                           // A valid earlier file that the failing write must
                                           // leave intact.
                                           MakeValidBuffer()->WriteToFile(target);
                                           return target;
                                       },
                                       [] { return RefCountedAudioBuffer::Ptr(new RefCountedAudioBuffer()); }},
                      WriteFailureCase{"RateNotFinite",
                                       [](const juce::File& dir) {
                                           auto target = dir.getChildFile("old.wav");
                                           MakeValidBuffer()->WriteToFile(target);
                                           return target;
                                       },
                                       [] { return MakeBufferWithRate(std::numeric_limits<double>::quiet_NaN()); }},
                      WriteFailureCase{"RateNegative",
                                       [](const juce::File& dir) { return dir.getChildFile("new.wav"); },
                                       [] { return MakeBufferWithRate(-44100.0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AudioFileUtils, WriterCreationTakesTheStreamEitherWay)
{
    // On failure the stream is deleted (ASan reports a leak otherwise); on success the writer owns it.
    EXPECT_EQ(AudioFileUtils::CreateFloatWavWriter(std::make_unique<juce::MemoryOutputStream>(), 48000.0, 0), nullptr);
    // One channel above kMaxChannels.
    EXPECT_EQ(AudioFileUtils::CreateFloatWavWriter(std::make_unique<juce::MemoryOutputStream>(), 48000.0,
                                                   AudioFileUtils::kMaxChannels + 1),
              nullptr);
    // 1.0e12 Hz is refused as a rate.
    EXPECT_EQ(AudioFileUtils::CreateFloatWavWriter(std::make_unique<juce::MemoryOutputStream>(), 1.0e12, 2), nullptr);
    // A null stream gives null, not a writer.
    EXPECT_EQ(AudioFileUtils::CreateFloatWavWriter(nullptr, 48000.0, 1), nullptr);

    auto writer = AudioFileUtils::CreateFloatWavWriter(std::make_unique<juce::MemoryOutputStream>(), 48000.0, 2);
    ASSERT_NE(writer, nullptr);
    // A successful writer writes 32-bit IEEE float samples.
    EXPECT_EQ(writer->getBitsPerSample(), 32);
    EXPECT_TRUE(writer->isFloatingPoint());
}

// ---- Hostile input ---------------------------------------------------------------------

void PutInt(juce::MemoryOutputStream& out, juce::uint32 v)
{
    // Writes four little-endian bytes, as RIFF header fields need.
    out.writeInt((int)v);
}
void PutShort(juce::MemoryOutputStream& out, juce::uint16 v)
{
    out.writeShort((short)v);
}

// A RIFF/WAVE header followed by `payloadBytes` zero bytes of data.
juce::MemoryBlock MakeWav(juce::uint16 format, juce::uint16 channels, juce::uint32 rate, juce::uint16 bits,
                          juce::uint32 declaredDataBytes, size_t payloadBytes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.write("RIFF", 4);
    // The RIFF size is fixed near 4 GB, whatever the content.
    PutInt(out, 0xfffffff0u);
    out.write("WAVE", 4);
    out.write("fmt ", 4);
    // 16 is the size of a plain fmt chunk without extension.
    PutInt(out, 16);
    PutShort(out, format);
    PutShort(out, channels);
    PutInt(out, rate);
    // Byte rate and block align follow from rate, channels and bits: for 32-bit stereo at 48000
    // they are 384 000 and 8.
    PutInt(out, rate * channels * (bits / 8u));
    PutShort(out, (juce::uint16)(channels * (bits / 8u)));
    PutShort(out, bits);
    out.write("data", 4);
    // The declared data size is independent of payloadBytes, so a header can claim far more than
    // the stream holds.
    PutInt(out, declaredDataBytes);
    out.writeRepeatedByte(0, payloadBytes);
    out.flush();
    return block;
}

// A FORM/AIFF header declaring `frames` 16-bit frames, with `payloadBytes` bytes of data.
juce::MemoryBlock MakeAiff(juce::uint16 channels, juce::uint32 frames, size_t payloadBytes)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.write("FORM", 4);
    // Big-endian throughout, as AIFF requires; here too the FORM size exceeds the block.
    out.writeIntBigEndian(0x7ffffff0);
    out.write("AIFF", 4);
    out.write("COMM", 4);
    // 18 bytes: channels (2), frames (4), bits (2) and the 10-byte rate.
    out.writeIntBigEndian(18);
    out.writeShortBigEndian((short)channels);
    out.writeIntBigEndian((int)frames);
    out.writeShortBigEndian(16);
    // 44100 as an 80-bit extended float.
    const unsigned char rate[10] = {0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0};
    out.write(rate, sizeof(rate));
    out.write("SSND", 4);
    // The SSND size counts the offset and block-size words that follow, hence the added 8.
    out.writeIntBigEndian((int)(payloadBytes + 8));
    out.writeIntBigEndian(0);
    out.writeIntBigEndian(0);
    out.writeRepeatedByte(0, payloadBytes);
    out.flush();
    return block;
}

// A RIFF/WAVE stream of the given chunks (id, content), each padded to an even length.
juce::MemoryBlock MakeRiff(const std::vector<std::pair<std::string, juce::MemoryBlock>>& chunks,
                           const char* magic = "RIFF")
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.write(magic, 4);
    // A placeholder size, patched once the whole stream is written.
    PutInt(out, 0);
    out.write("WAVE", 4);
    for (const auto& [id, content] : chunks)
    {
        out.write(id.data(), 4);
        PutInt(out, (juce::uint32)content.getSize());
        out.write(content.getData(), content.getSize());
        // Odd contents get a pad byte that the declared size does not include, as RIFF expects.
        if (content.getSize() % 2 != 0)
            out.writeByte(0);
    }
    out.flush();
    // The RIFF size excludes the first eight bytes. A 16-byte fmt chunk and 16 bytes of data make
    // 12 + 24 + 24 = 60 bytes, so the size is 52. swapIfBigEndian makes it little-endian on any
    // host.
    const auto riffSize = juce::ByteOrder::swapIfBigEndian((juce::uint32)(block.getSize() - 8));
    // Overwrites bytes 4 to 7, the placeholder written above.
    block.copyFrom(&riffSize, 4, 4);
    return block;
}

// A float "fmt " chunk; WAVE_FORMAT_EXTENSIBLE with `mask` when `extensible`.
juce::MemoryBlock FormatChunk(juce::uint16 channels, bool extensible, juce::uint32 mask)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    // Tag 3 is IEEE float, and 0xfffe marks the extensible form.
    PutShort(out, extensible ? 0xfffe : 3);
    PutShort(out, channels);
    PutInt(out, 48000);
    PutInt(out, 48000u * channels * 4u);
    PutShort(out, (juce::uint16)(channels * 4));
    PutShort(out, 32);
    if (extensible)
    {
        // Extension size 22: valid bits (2), channel mask (4) and the 16-byte subformat.
        PutShort(out, 22);
        PutShort(out, 32);
        PutInt(out, mask);
        // KSDATAFORMAT_SUBTYPE_IEEE_FLOAT
        const unsigned char guid[16] = {3, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xaa, 0, 0x38, 0x9b, 0x71};
        out.write(guid, sizeof(guid));
    }
    out.flush();
    return block;
}

// The given bytes, then `zeros` zero bytes; Bytes({}, 16) is sixteen zeros.
juce::MemoryBlock Bytes(std::initializer_list<juce::uint8> bytes, size_t zeros = 0)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    for (auto b : bytes)
        out.writeByte((char)b);
    out.writeRepeatedByte(0, zeros);
    out.flush();
    return block;
}

// A LIST chunk of type "adtl" holding one sub-chunk header that declares `declared` bytes,
// followed by `present` bytes.
juce::MemoryBlock AdtlList(juce::uint32 declared, size_t present)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    // With AdtlList(5, 5) the chunk holds 4 + 4 + 4 + 5 = 17 bytes, an odd count, so MakeRiff pads
    // it.
    out.write("adtl", 4);
    out.write("labl", 4);
    PutInt(out, declared);
    out.writeRepeatedByte('a', present);
    out.flush();
    return block;
}

struct HostileCase
{
    const char* name;
    // Returns a raw pointer, or null, which the test hands straight to CreateFromStream.
    std::function<juce::InputStream*()> makeStream;
};

void PrintTo(const HostileCase& c, std::ostream* os)
{
    *os << c.name;
}

class HostileInput : public ::testing::TestWithParam<HostileCase>
{
};

juce::InputStream* StreamOf(const juce::MemoryBlock& block)
{
    // true makes the stream keep its own copy, so it stays valid after a builder's temporary block
    // is destroyed.
    return new juce::MemoryInputStream(block, true);
}

TEST_P(HostileInput, GivesAnEmptyBufferWithoutAHugeAllocation)
{
    auto* stream = GetParam().makeStream();
    // Inputs are at most 100 bytes, so any allocation near the bound must come from a size a
    // header declares.
    if (stream != nullptr)
        ASSERT_LE(stream->getTotalLength(), 100);

    // Counting starts after the stream exists, so only decoding is measured.
    Orn::Test::AllocationCounter counter;
    const auto decoded = RefCountedAudioBuffer::CreateFromStream(stream);
    EXPECT_LE(counter.GetLargestAllocation(), 1u << 20);

    // Even for null or garbage input the result is an object, empty and with rate 0.
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->buffer.getNumChannels(), 0);
    EXPECT_EQ(decoded->buffer.getNumSamples(), 0);
    EXPECT_EQ(decoded->sampleRate, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    AudioBufferStream, HostileInput,
    ::testing::Values(
        HostileCase{"NullStream", [] { return static_cast<juce::InputStream*>(nullptr); }},
        HostileCase{"TextBytes",
                    [] {
                        // sizeof - 1 leaves out the terminator, and true copies the text into the
                        // stream.
                        static const char text[] = "ENGINE: this entry holds text, not audio samples at all.";
                        return static_cast<juce::InputStream*>(
                            new juce::MemoryInputStream(text, sizeof(text) - 1, true));
                    }},
        HostileCase{"RateZero", [] { return StreamOf(MakeWav(3, 1, 0, 32, 16, 16)); }},
        HostileCase{"Claims2Pow31Frames", [] { return StreamOf(MakeWav(1, 1, 44100, 8, 0x80000000u, 40)); }},
        HostileCase{"Claims65535Channels", [] { return StreamOf(MakeWav(1, 65535, 44100, 16, 0x7ffe0000u, 40)); }},
        HostileCase{"Claims65Channels", [] { return StreamOf(MakeWav(3, 65, 44100, 32, 65 * 4 * 10, 40)); }},
        HostileCase{"FloatClaimsMoreFramesThanBytes", [] { return StreamOf(MakeWav(3, 2, 48000, 32, 8 * 1000, 48)); }},
        HostileCase{"AiffClaims2Pow31Frames", [] { return StreamOf(MakeAiff(1, 0x80000000u, 40)); }},
        HostileCase{"AiffClaims65535Channels", [] { return StreamOf(MakeAiff(65535, 1000, 40)); }},
        // Found by fuzzing: JUCE's reader allocates a "bext" chunk by its declared 1.6 GB.
        HostileCase{"BextChunkLongerThanTheStream",
                    [] {
                        // Twenty bytes: a RIFF header, then a bext chunk id and its four size
                        // bytes, with nothing after them.
                        return StreamOf(Bytes({'R', 'I', 'F', 'F', 0x0c, 0,   0,    0,    'W',  'A',
                                               'V', 'E', 'b', 'e', 'x',  't', 0x61, 0x65, 0x61, 0x61}));
                    }},
        HostileCase{"ChannelMaskWithUndefinedSpeakers",
                    [] {
                        return StreamOf(MakeRiff({{"fmt ", FormatChunk(2, true, 0x40003u)}, {"data", Bytes({}, 16)}}));
                    }},
        HostileCase{"ExtensibleWithThousandsOfChannels",
                    [] {
                        // 21062 channels declared in an otherwise plain extensible fmt chunk, with
                        // 16 bytes of data.
                        return StreamOf(MakeRiff({{"fmt ", FormatChunk(21062, true, 0x3u)}, {"data", Bytes({}, 16)}}));
                    }},
        HostileCase{"LabelLongerThanItsList",
                    [] {
                        // The labl sub-chunk declares 0x80000000 bytes, while its LIST holds only
                        // eight bytes after the header.
                        return StreamOf(MakeRiff({{"fmt ", FormatChunk(1, false, 0)},
                                                  {"LIST", AdtlList(0x80000000u, 8)},
                                                  {"data", Bytes({}, 8)}}));
                    }},
        HostileCase{"Rf64Stream",
                    [] {
                        // A float stream that is well formed except for its RF64 magic, which must
                        // also give an empty buffer.
                        return StreamOf(MakeRiff({{"fmt ", FormatChunk(1, false, 0)}, {"data", Bytes({}, 8)}}, "RF64"));
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// What the chunk walk lets through still decodes: a channel mask of defined speakers, a list
// whose sub-chunks fit, an odd chunk with its pad byte.
TEST(AudioBufferStream, WellFormedChunksStillDecode)
{
    // 32 bytes of stereo float make 32 / (2 × 4) = 4 frames.
    const auto extensible = MakeRiff({{"fmt ", FormatChunk(2, true, 0x3u)}, {"data", Bytes({}, 32)}});
    // The three-byte junk chunk and the 17-byte LIST each get a pad byte; 16 bytes of mono float
    // make 4 frames.
    const auto listed = MakeRiff({{"fmt ", FormatChunk(1, false, 0)},
                                  {"LIST", AdtlList(5, 5)},
                                  {"junk", Bytes({1, 2, 3})},
                                  {"data", Bytes({}, 16)}});

    const auto stereo = RefCountedAudioBuffer::CreateFromStream(StreamOf(extensible));
    EXPECT_EQ(stereo->buffer.getNumChannels(), 2);
    EXPECT_EQ(stereo->buffer.getNumSamples(), 4);

    const auto mono = RefCountedAudioBuffer::CreateFromStream(StreamOf(listed));
    EXPECT_EQ(mono->buffer.getNumChannels(), 1);
    EXPECT_EQ(mono->buffer.getNumSamples(), 4);
    EXPECT_EQ(mono->sampleRate, 48000.0);
}

TEST(AudioBufferStream, ATruncatedButPlausibleEntryStillDecodes)
{
    // The frame check allows what the stream's bytes can hold: 12 float frames here.
    const auto block = MakeWav(3, 1, 48000, 32, 12 * 4, 12 * 4);
    const auto decoded = RefCountedAudioBuffer::CreateFromStream(StreamOf(block));
    EXPECT_EQ(decoded->buffer.getNumChannels(), 1);
    EXPECT_EQ(decoded->buffer.getNumSamples(), 12);
    EXPECT_EQ(decoded->sampleRate, 48000.0);
}
} // namespace
