/*
 * Tests the analysis archive end to end. It covers the save/load round trip, the exact entry list
 * and info.xml text against a golden file, conversion and rewrite of older files, and the step
 * walk that stops at the first gap. It also covers cancellation, refusal of malformed archives
 * with a cap on the largest allocation, name checks, failed saves that keep earlier files, flat
 * data, the SHA text form, and spectra stored in a node property. ArchiveSource writes entries
 * into a temporary folder and packs them with Pak::Build to make archives SaveToFile never writes.
 * The AnalysisDataTest fixture gives each test empty results folders, its own TMPDIR and a
 * captured debug log, and the parameterised suites inherit it.
 */
#include "Common/Engine/AnalysisData.h"

#include "Common/AudioFileUtils.h"
#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Common/State/NodeTypeDB.h"
#include "Resources/Pak.h"
#include "VexaLogger.h"

#include "AllocationCounter.h"
#include "DebugLogCapture.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common;
using Engine::AnalysisData;
using BufferPtr = RefCountedAudioBuffer::Ptr;

// The property name the test node type declares; SaveIRToProperty writes to it and the tests read
// it back under the same name.
const juce::Identifier kSpectrum("Spectrum");

// A minimal node type holding one audio-buffer property. It has to be registered with NodeTypeDB
// before a Node of this type is made, which AnalysisDataProperty::SetUp and the end-to-end test
// do.
struct SpectrumNodeType
{
    static juce::Identifier GetTypeName() { return "AnalysisDataTestNode"; }
    static void FillDescriptor(State::NodeDescriptor& d)
    {
        d.mProperties = {{kSpectrum, State::CreateAudioBufferProperty()}};
    }
};

//==============================================================================
// Test data

std::vector<float> MakeSpectrum(int length, juce::int64 seed)
{
    // A fixed seed gives the same values every run. nextFloat lies in [0, 1), so the scaling gives
    // values in [-3, 3); for example, 0.75 becomes 1.5.
    juce::Random random(seed);
    std::vector<float> values((size_t)length);

    for (auto& v : values)
        v = (random.nextFloat() * 2.0f - 1.0f) * 3.0f;

    // Values a lossy path would not keep.
    values[0] = 1.0e-30f;
    // The first two slots are overwritten, so callers must pass a length of at least 2.
    values[1] = -123.456f;
    return values;
}

BufferPtr MakeBuffer(int channels, int frames, double rate, juce::int64 seed)
{
    // Each channel draws from one seeded generator in channel-then-frame order, so equal arguments
    // give bit-equal buffers.
    juce::Random random(seed);
    juce::AudioBuffer<float> samples(channels, frames);

    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            samples.setSample(c, i, random.nextFloat() * 2.0f - 1.0f);

    // The samples are moved into the ref-counted buffer together with its rate.
    return new RefCountedAudioBuffer(std::move(samples), rate);
}

AnalysisData::StepData MakeStep(int sweeps, bool tails, juce::int64 seed)
{
    // A sweep pairs a mono 200 + j frame buffer at 48000 Hz with a stereo 150 frame buffer at
    // 44100 Hz. Because the two differ in channels, length and rate, a swapped or resampled
    // channel shows up in the comparison. Seeds are seed + 2j and seed + 2j + 1, so seed 10 gives
    // 10/11 for sweep 0 and 12/13 for sweep 1.
    AnalysisData::StepData step;

    for (int j = 0; j < sweeps; ++j)
        step.sweeps.push_back(
            {MakeBuffer(1, 200 + j, 48000.0, seed + 2 * j), MakeBuffer(2, 150, 44100.0, seed + 2 * j + 1)});

    // Two tails of 64 and 65 frames, so a swapped tail order fails the length check.
    if (tails)
        step.tails = {MakeBuffer(1, 64, 48000.0, seed + 100), MakeBuffer(1, 65, 48000.0, seed + 101)};

    return step;
}

std::unique_ptr<AnalysisData> MakeAnalysis(const juce::String& name, int length = 1024)
{
    // The result has 2, 1 and 3 sweeps in its three steps, with tails only in steps 0 and 2. This
    // is the layout the entry-list test expects.
    auto data = std::make_unique<AnalysisData>();
    data->name = name;
    data->sampleRate = 48000.0;
    // Quotes, an ampersand and angle brackets make the saved info.xml escape the text and the
    // loader unescape it.
    data->micType = "Mic-\"Two\" & <more>";
    data->speakerUuid = Orn::Zinc::Uuid("00112233445566778899AABBCCDDEEFF");
    data->fftL = MakeSpectrum(length, 1);
    data->fftR = MakeSpectrum(length, 2);
    data->steps.push_back(MakeStep(2, true, 10));
    data->steps.push_back(MakeStep(1, false, 20));
    data->steps.push_back(MakeStep(3, true, 30));
    return data;
}

void ExpectSameBuffer(const BufferPtr& expected, const BufferPtr& actual, const std::string& where)
{
    // The ASSERTs stop at the first shape mismatch, so the memcmp below never reads past the
    // shorter buffer. The byte comparison also tells apart -0 from 0 and different NaN bit
    // patterns.
    ASSERT_NE(actual, nullptr) << where;
    ASSERT_EQ(actual->buffer.getNumChannels(), expected->buffer.getNumChannels()) << where;
    ASSERT_EQ(actual->buffer.getNumSamples(), expected->buffer.getNumSamples()) << where;
    EXPECT_EQ(actual->sampleRate, expected->sampleRate) << where;

    for (int c = 0; c < expected->buffer.getNumChannels(); ++c)
        EXPECT_EQ(std::memcmp(actual->buffer.getReadPointer(c), expected->buffer.getReadPointer(c),
                              sizeof(float) * (size_t)expected->buffer.getNumSamples()),
                  0)
            << where << " channel " << c;
}

void ExpectSameSteps(const std::vector<AnalysisData::StepData>& expected,
                     const std::vector<AnalysisData::StepData>& actual)
{
    // Counts are asserted before the loops index into actual. Each sweep must hold exactly two
    // buffers, and tails are compared up to the expected count.
    ASSERT_EQ(actual.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(actual[i].sweeps.size(), expected[i].sweeps.size()) << "step " << i;
        ASSERT_EQ(actual[i].tails.size(), expected[i].tails.size()) << "step " << i;

        for (size_t j = 0; j < expected[i].sweeps.size(); ++j)
        {
            ASSERT_EQ(actual[i].sweeps[j].size(), 2u);
            for (size_t c = 0; c < 2; ++c)
                ExpectSameBuffer(expected[i].sweeps[j][c], actual[i].sweeps[j][c],
                                 "step " + std::to_string(i) + " sweep " + std::to_string(j) + " ch "
                                     + std::to_string(c));
        }

        for (size_t c = 0; c < expected[i].tails.size(); ++c)
            ExpectSameBuffer(expected[i].tails[c], actual[i].tails[c],
                             "step " + std::to_string(i) + " tail " + std::to_string(c));
    }
}

bool BitEqual(const std::vector<float>& a, const std::vector<float>& b)
{
    // Compares bits rather than values, so the 1e-30 and -123.456 slots must come back exactly.
    // The size check runs first and keeps memcmp in range.
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

juce::MemoryBlock ReadBytes(const juce::File& file)
{
    juce::MemoryBlock bytes;
    // A file that cannot be read leaves the block empty, which then differs from any real content.
    file.loadFileAsData(bytes);
    return bytes;
}

juce::MemoryBlock ReadEntryBytes(const juce::File& archive, const juce::String& path)
{
    const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(archive));
    std::unique_ptr<juce::InputStream> stream(pak->GetFile(path));
    juce::MemoryBlock bytes;

    // An entry missing from the archive gives a null stream and therefore an empty block, so
    // comparisons against it fail instead of crashing.
    if (stream != nullptr)
        stream->readIntoMemoryBlock(bytes);

    return bytes;
}

juce::ValueTree ReadInfo(const juce::File& archive)
{
    // The entry is parsed as XML text; an empty or unparsable entry gives an invalid tree, whose
    // property reads then come back empty.
    return juce::ValueTree::fromXml(ReadEntryBytes(archive, "info.xml").toString());
}

// Every entry of a folder, hidden ones included, recursively, as relative paths.
std::vector<juce::String> ListAll(const juce::File& folder)
{
    std::vector<juce::String> names;

    // The second argument makes the walk recursive, so a folder and its files each appear as their
    // own relative path, as in "Mix Room/notes.txt".
    for (const auto& entry : juce::RangedDirectoryIterator(folder, true, "*", juce::File::findFilesAndDirectories))
        names.push_back(entry.getFile().getRelativePathFrom(folder));

    // Sorted so comparisons with expected lists do not depend on the order the directory walk
    // returns.
    std::sort(names.begin(), names.end());
    return names;
}

//==============================================================================
// Hand-made archives, for the files SaveToFile never writes.
class ArchiveSource
{
public:
    // A fresh Uuid in the folder name lets several sources exist at once, as tests with an old and
    // a current archive of the same name need.
    ArchiveSource()
        : mFolder(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("archive-" + juce::Uuid().toString()))
    {
        mFolder.createDirectory();
    }

    // The folder is removed when the source ends, so Pack has to run while the source is still
    // alive.
    ~ArchiveSource() { mFolder.deleteRecursively(); }

    // info.xml of type `type` with the given attributes (a missing value leaves it out).
    ArchiveSource& Info(const std::map<juce::String, std::optional<juce::String>>& attributes,
                        const juce::String& type = "SerializedMeasure")
    {
        // The std::map hands attributes over in key order. An empty optional skips the attribute,
        // which is how the absent-Version and absent-SHA cases are built.
        juce::ValueTree tree{juce::Identifier(type)};
        for (const auto& [key, value] : attributes)
            if (value)
                tree.setProperty(juce::Identifier(key), *value, nullptr);

        return InfoText(tree.toXmlString());
    }

    // A current-format info.xml at 48 kHz.
    ArchiveSource& CurrentInfo(const juce::String& version = "4.0.0")
    {
        // A Version of 4.0.0 and a fresh "32." SHA make the loader treat the archive as current,
        // so spectra are read unscaled.
        return Info({{"Version", version},
                     {"SampleRate", "48000.0"},
                     {"SelectedMicType", "mic"},
                     {"CorrectionSpeaker", "0123456789ABCDEF0123456789ABCDEF"},
                     {"SHA", AnalysisData::CalculateEncodedSHA(nullptr)}});
    }

    ArchiveSource& InfoText(const juce::String& text)
    {
        // writeString stores the text with a trailing NUL byte, like the saved info.xml the golden
        // test checks. InfoText is called once per source.
        juce::FileOutputStream out(mFolder.getChildFile("info.xml"));
        out.writeString(text);
        return *this;
    }

    ArchiveSource& Raw(const juce::String& path, const std::string& bytes)
    {
        // Stores arbitrary bytes, used for entries that must fail to decode.
        Orn::Test::WriteBytes(mFolder.getChildFile(path), bytes);
        return *this;
    }

    ArchiveSource& Wav(const juce::String& path, const BufferPtr& buffer)
    {
        // The parent folder is created first because step entries such as step0/sweep0ch0.wav sit
        // in subfolders. EXPECT rather than ASSERT lets the chain return *this and still record
        // the failure.
        mFolder.getChildFile(path).getParentDirectory().createDirectory();
        EXPECT_TRUE(buffer->WriteToFile(mFolder.getChildFile(path))) << path;
        return *this;
    }

    ArchiveSource& Spectrum(int channel, const std::vector<float>& values)
    {
        // One channel holding the values at 48000 Hz. An empty vector gives a zero-sample buffer,
        // as the EmptySpectra case needs.
        juce::AudioBuffer<float> samples(1, (int)values.size());
        std::copy(values.begin(), values.end(), samples.getWritePointer(0));
        return Wav(Engine::GetFFTPath(channel), new RefCountedAudioBuffer(std::move(samples), 48000.0));
    }

    ArchiveSource& Spectra(int length = 64)
    {
        // Different seeds for the two channels, so a swapped left and right shows up.
        return Spectrum(0, MakeSpectrum(length, 5)).Spectrum(1, MakeSpectrum(length, 6));
    }

    ArchiveSource& Sweep(int step, int sweep, int channel)
    {
        // The seed step*100 + sweep*10 + channel gives, for example, 121 for step 1, sweep 2,
        // channel 1, so every entry in these tests gets its own data.
        return Wav(Engine::GetCompleteSweepPath(step, sweep, channel),
                   MakeBuffer(1, 32, 48000.0, step * 100 + sweep * 10 + channel));
    }

    // Writes both channels. The step walk counts a sweep only when both are present.
    ArchiveSource& FullSweep(int step, int sweep) { return Sweep(step, sweep, 0).Sweep(step, sweep, 1); }

    ArchiveSource& Tail(int step, int channel)
    {
        // The step folder is prefixed by hand; for example, step 0, channel 1 gives
        // "step0/tailch1.wav". The seeds depend only on the channel, so tails of different steps
        // are equal.
        return Wav("step" + juce::String(step) + "/" + Engine::GetTailPath(channel),
                   MakeBuffer(1, 16, 48000.0, 7 + channel));
    }

    juce::File Pack(const juce::File& destination) const
    {
        // The parent is created so targets in folders that do not exist yet, like MalformedFile's,
        // can be packed. A failed build is recorded, but the path is still returned.
        destination.getParentDirectory().createDirectory();
        EXPECT_TRUE(Orn::Zinc::Pak::Build(mFolder, destination));
        return destination;
    }

private:
    juce::File mFolder;
};

//==============================================================================
// Empty results folders, a temporary folder of the test's own (TMPDIR) and the debug log
// pointed at a file of the test's own.
class AnalysisDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Leftovers of an earlier test are cleared first, so the exact ListAll comparisons see
        // only this test's files.
        EmptyFolders(true);
        mTemp = Orn::Test::TemporaryUserFolders::GetHome().getChildFile("tmp-" + juce::Uuid().toString());
        ASSERT_TRUE(mTemp.createDirectory().wasOk());
        // Saves use TMPDIR for their working folder and temporary archive, so pointing it at mTemp
        // lets ExpectNoStrayFiles prove both were removed.
        mTempDir.emplace("TMPDIR", mTemp.getFullPathName().toStdString());

        // The log goes to a fresh file under the test home, so LogText holds only lines written
        // during this test.
        mLog.emplace(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("log-" + juce::Uuid().toString() + ".txt"));
    }

    void TearDown() override
    {
        // Ends the log capture and the TMPDIR override before mTemp is deleted, then empties the
        // results folders without recreating the legacy one.
        mLog.reset();
        mTempDir.reset();
        mTemp.deleteRecursively();
        EmptyFolders(false);
    }

    // The current and legacy results folders come from Locations, so every file the tests look for
    // is under the test home those folders point into.
    static juce::File Current() { return Locations::GetAnalysisResultsFolder(); }
    static juce::File Legacy() { return Locations::GetOldAnalysisResultsFolder(); }
    static juce::File InCurrent(const juce::String& name) { return Current().getChildFile(name + ".vor4a"); }
    static juce::File InLegacy(const juce::String& name) { return Legacy().getChildFile(name + ".vor4a"); }

    // The text captured since SetUp or since the last ClearLog, which discards what was captured
    // so far.
    juce::String LogText() const { return mLog->Text(); }
    void ClearLog() { mLog->Take(); }

    // Nothing left of a save's working folder or temporary archive.
    void ExpectNoStrayFiles(const std::vector<juce::String>& expectedInCurrent) const
    {
        // mTemp must be empty and the current folder must list exactly the given entries, which
        // checks both leftovers and unexpected new files.
        EXPECT_EQ(ListAll(mTemp), std::vector<juce::String>{});
        EXPECT_EQ(ListAll(Current()), expectedInCurrent);
    }

    juce::File mTemp;

private:
    // Both results folders empty; the legacy one (which nothing creates) only while a test runs.
    static void EmptyFolders(bool withLegacy)
    {
        // The current folder is recreated because most saves expect it to exist;
        // AMissingResultsFolderIsCreatedAgain deletes it on purpose.
        Legacy().deleteRecursively();
        Current().deleteRecursively();
        Current().createDirectory();
        if (withLegacy)
            Legacy().createDirectory();
    }

    std::optional<Orn::Test::ScopedEnvironment> mTempDir;
    std::optional<Orn::Test::DebugLogCapture> mLog;
};

//==============================================================================
TEST(AnalysisDataPaths, EntryNamesAreDecimalWithoutPadding)
{
    // Numbers are written in plain decimal without padding, so step 20, sweep 3 gives
    // "step20/sweep3ch0.wav".
    EXPECT_EQ(Engine::GetFFTPath(0), "ch0.wav");
    EXPECT_EQ(Engine::GetFFTPath(1), "ch1.wav");
    EXPECT_EQ(Engine::GetSweepPath(12, 1), "sweep12ch1.wav");
    EXPECT_EQ(Engine::GetTailPath(0), "tailch0.wav");
    EXPECT_EQ(Engine::GetCompleteSweepPath(20, 3, 0), "step20/sweep3ch0.wav");
}

TEST(AnalysisDataDefaults, DefaultIsEmptyWithARandomSpeaker)
{
    // Two default objects have non-null, different speaker Uuids, which shows that each
    // construction draws a new one.
    const AnalysisData a, b;
    EXPECT_TRUE(a.name.isEmpty());
    EXPECT_EQ(a.sampleRate, 0.0);
    EXPECT_TRUE(a.fftL.empty() && a.fftR.empty() && a.steps.empty() && a.sha.isEmpty());
    EXPECT_FALSE(a.speakerUuid.IsNull());
    EXPECT_NE(a.speakerUuid, b.speakerUuid);
}

//==============================================================================
TEST_F(AnalysisDataTest, SaveThenLoadGivesEveryFieldBack)
{
    // Quotes, a tilde and a UTF-8 é check that both the file name and the XML keep the name
    // intact.
    const auto name = juce::String::fromUTF8("Room \"A\" ~ \xc3\xa9");
    auto source = MakeAnalysis(name);
    const auto saved = source->SaveToFile();

    ASSERT_EQ(saved, InCurrent(name));
    ASSERT_TRUE(saved.existsAsFile());
    // The SHA is set on the source only once the archive exists, and the loaded copies must carry
    // the same one.
    EXPECT_TRUE(source->sha.startsWith("32.")) << "a new identity is kept once the file exists";
    ExpectNoStrayFiles({name + ".vor4a"});
    EXPECT_TRUE(LogText().contains("ENGINE: Saved correction to " + saved.getFullPathName()));

    // Loads once without steps, which leaves steps empty, and once with steps, which must match
    // the source exactly.
    for (const bool loadSteps : {false, true})
    {
        SCOPED_TRACE(loadSteps ? "with steps" : "without steps");
        const auto loaded = AnalysisData::CreateFromFile(saved, loadSteps, {});
        ASSERT_NE(loaded, nullptr);

        EXPECT_EQ(loaded->name, source->name);
        EXPECT_EQ(loaded->sampleRate, 48000.0);
        EXPECT_EQ(loaded->micType, source->micType);
        EXPECT_EQ(loaded->speakerUuid, source->speakerUuid);
        EXPECT_EQ(loaded->sha, source->sha);
        EXPECT_TRUE(BitEqual(loaded->fftL, source->fftL));
        EXPECT_TRUE(BitEqual(loaded->fftR, source->fftR));

        if (loadSteps)
            ExpectSameSteps(source->steps, loaded->steps);
        else
            EXPECT_TRUE(loaded->steps.empty());
    }

    // Loading a current file rewrites nothing.
    EXPECT_EQ(ListAll(Current()), std::vector<juce::String>{name + ".vor4a"});
}

TEST_F(AnalysisDataTest, InfoXmlMatchesTheReferenceText)
{
    auto source = MakeAnalysis("Golden");
    // A fixed SHA and mic text make the saved info.xml the same on every run; the speaker Uuid and
    // spectra are already fixed by MakeAnalysis.
    source->sha = "32.AAECAwQFBgcICQoLDA0ODwAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    source->micType = "Generic";
    const auto saved = source->SaveToFile();
    ASSERT_TRUE(saved.existsAsFile());

    const auto actual = ReadEntryBytes(saved, "info.xml");
    const auto golden = juce::File(ORN_COMMON_GOLDEN_DIR).getChildFile("AnalysisInfo.xml");

    // With ORN_UPDATE_GOLDEN set, the reference is replaced by this run's bytes before the
    // comparison, which then compares the output with itself.
    if (std::getenv("ORN_UPDATE_GOLDEN") != nullptr)
        ASSERT_TRUE(golden.replaceWithData(actual.getData(), actual.getSize()));

    const auto expected = ReadBytes(golden);
    // A size above 1 makes a missing or empty golden file fail here instead of passing by
    // comparing two empty blocks.
    ASSERT_GT(expected.getSize(), 1u) << golden.getFullPathName();
    EXPECT_EQ(expected[expected.getSize() - 1], 0) << "the text ends with its NUL byte";
    EXPECT_EQ(actual, expected) << actual.toString();
}

TEST_F(AnalysisDataTest, ArchiveHoldsExactlyTheDocumentedEntries)
{
    auto source = MakeAnalysis("Entries");
    source->steps[1].tails = {MakeBuffer(1, 8, 48000.0, 1)}; // one tail only: not written
    const auto saved = source->SaveToFile();
    ASSERT_TRUE(saved.existsAsFile());

    const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(saved));
    std::vector<juce::String> paths;
    // The Pak file table is keyed by entry path; the keys are sorted to match the expected list.
    for (const auto& entry : pak->GetFileTable())
        paths.push_back(entry.first);
    std::sort(paths.begin(), paths.end());

    const std::vector<juce::String> expected{"ch0.wav",
                                             "ch1.wav",
                                             "info.xml",
                                             "step0/sweep0ch0.wav",
                                             "step0/sweep0ch1.wav",
                                             "step0/sweep1ch0.wav",
                                             "step0/sweep1ch1.wav",
                                             "step0/tailch0.wav",
                                             "step0/tailch1.wav",
                                             "step1/sweep0ch0.wav",
                                             "step1/sweep0ch1.wav",
                                             "step2/sweep0ch0.wav",
                                             "step2/sweep0ch1.wav",
                                             "step2/sweep1ch0.wav",
                                             "step2/sweep1ch1.wav",
                                             "step2/sweep2ch0.wav",
                                             "step2/sweep2ch1.wav",
                                             "step2/tailch0.wav",
                                             "step2/tailch1.wav"};
    EXPECT_EQ(paths, expected);

    // The spectra are mono float WAV at the analysis's rate.
    const auto spectrum = RefCountedAudioBuffer::CreateFromStream(pak->GetFile("ch1.wav"));
    EXPECT_EQ(spectrum->buffer.getNumChannels(), 1);
    EXPECT_EQ(spectrum->sampleRate, 48000.0);
    // 1024 samples is MakeAnalysis's default spectrum length.
    EXPECT_EQ(spectrum->buffer.getNumSamples(), 1024);

    // Sweeps and tails are stored byte for byte as RefCountedAudioBuffer::WriteToFile writes them.
    const auto reference = mTemp.getChildFile("reference.wav");
    for (const auto& [path, buffer] : {std::pair{"step2/sweep1ch1.wav", source->steps[2].sweeps[1][1]},
                                       std::pair{"step0/tailch0.wav", source->steps[0].tails[0]}})
    {
        // Writes the same buffer to a plain file so its bytes can be compared with the archived
        // entry.
        ASSERT_TRUE(buffer->WriteToFile(reference));
        EXPECT_EQ(ReadEntryBytes(saved, path), ReadBytes(reference)) << path;
    }
    // Removed so mTemp is empty again.
    reference.deleteFile();
}

//==============================================================================
// Older files: empty SHA or a version below 4.0.0.
struct LegacyCase
{
    // An empty optional leaves the attribute out of info.xml; legacy says whether the loader must
    // convert the file.
    const char* label;
    std::optional<juce::String> version;
    std::optional<juce::String> sha;
    bool legacy;
};

// Prints the label, which gtest uses to describe a parameter in failure messages.
std::ostream& operator<<(std::ostream& os, const LegacyCase& c)
{
    return os << c.label;
}

class LegacyFormat : public AnalysisDataTest, public ::testing::WithParamInterface<LegacyCase>
{
};

TEST_P(LegacyFormat, IsConvertedAndRewrittenOrLeftAlone)
{
    const auto& param = GetParam();
    const auto left = MakeSpectrum(64, 11);
    const auto right = MakeSpectrum(64, 12);

    ArchiveSource source;
    // Step 0 gets two full sweeps and both tails, and step 1 gets one sweep, so the step counts of
    // the converted result can be checked.
    source
        .Info({{"Version", param.version},
               {"SHA", param.sha},
               {"SampleRate", "44100"},
               {"SelectedMicType", "old mic"},
               {"CorrectionSpeaker", "FEDCBA9876543210FEDCBA9876543210"}})
        .Spectrum(0, left)
        .Spectrum(1, right)
        .FullSweep(0, 0)
        .FullSweep(0, 1)
        .Tail(0, 0)
        .Tail(0, 1)
        .FullSweep(1, 0);
    const auto file = source.Pack(InLegacy("Old Room"));
    const auto originalBytes = ReadBytes(file);

    // Loaded without steps, yet a legacy file still comes back with its steps, as checked below.
    const auto loaded = AnalysisData::CreateFromFile(file, false, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->sampleRate, 44100.0);
    EXPECT_EQ(loaded->micType, "old mic");

    // A current-format file is read as stored: raw spectra, no steps, the file unchanged and no
    // copy in the current folder.
    if (!param.legacy)
    {
        EXPECT_TRUE(BitEqual(loaded->fftL, left));
        EXPECT_TRUE(BitEqual(loaded->fftR, right));
        EXPECT_TRUE(loaded->steps.empty());
        EXPECT_EQ(ReadBytes(file), originalBytes);
        EXPECT_FALSE(InCurrent("Old Room").exists());
        return;
    }

    // Times 100, imaginary parts from index 3 on removed, index 1 (Nyquist) kept.
    for (size_t i = 0; i < left.size(); ++i)
    {
        // For example, i = 0, 1 and 2 are scaled by 100 (so slot 1, which holds -123.456, becomes
        // -12345.6), i = 3 is zero, i = 4 is scaled and i = 5 is zero.
        const bool cleared = i >= 3 && i % 2 == 1;
        EXPECT_EQ(loaded->fftL[i], cleared ? 0.0f : left[i] * 100.0f) << i;
        EXPECT_EQ(loaded->fftR[i], cleared ? 0.0f : right[i] * 100.0f) << i;
    }

    // The legacy path loads steps even though false was passed.
    ASSERT_EQ(loaded->steps.size(), 2u) << "older files always get their steps";
    EXPECT_EQ(loaded->steps[0].sweeps.size(), 2u);
    EXPECT_EQ(loaded->steps[0].tails.size(), 2u);
    EXPECT_EQ(loaded->steps[1].sweeps.size(), 1u);

    // Rewritten in the current format, the legacy original gone.
    const auto rewritten = InCurrent("Old Room");
    ASSERT_TRUE(rewritten.existsAsFile());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(ListAll(Legacy()), std::vector<juce::String>{});
    EXPECT_EQ(ListAll(mTemp), std::vector<juce::String>{});

    // The rewrite stores Version 4.0.0 and a new SHA of 46 characters, "32." followed by 43, and
    // the loaded object carries that same SHA.
    const auto info = ReadInfo(rewritten);
    EXPECT_EQ(info["Version"].toString(), "4.0.0");
    const auto newSha = info["SHA"].toString();
    EXPECT_TRUE(newSha.startsWith("32.") && newSha.length() == 46) << newSha;
    EXPECT_NE(newSha, param.sha.value_or(""));
    EXPECT_EQ(loaded->sha, newSha);

    // The rewrite holds the converted data once: loading it again converts nothing.
    const auto again = AnalysisData::CreateFromFile(rewritten, true, {});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(BitEqual(again->fftL, loaded->fftL));
    EXPECT_TRUE(BitEqual(again->fftR, loaded->fftR));
    EXPECT_EQ(again->speakerUuid, loaded->speakerUuid);
    ExpectSameSteps(loaded->steps, again->steps);
}

// 3.0 and an absent Version count as legacy, and so does a 4.0.0 file with an empty or absent SHA.
// 10.0.0 checks that versions are compared by number, since as text "10" sorts before "4". The
// label doubles as the test name.
INSTANTIATE_TEST_SUITE_P(AnalysisData, LegacyFormat,
                         ::testing::Values(LegacyCase{"EmptySha", juce::String("4.0.0"), juce::String(), true},
                                           LegacyCase{"AbsentSha", juce::String("4.0.0"), std::nullopt, true},
                                           LegacyCase{"Version3", juce::String("3.0"), juce::String("32.abc"), true},
                                           LegacyCase{"VersionAbsent", std::nullopt, juce::String("32.abc"), true},
                                           LegacyCase{"Version4", juce::String("4.0.0"), juce::String("32.abc"), false},
                                           LegacyCase{"Version10NaturalOrder", juce::String("10.0.0"),
                                                      juce::String("32.abc"), false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalysisDataTest, LegacyFileWithAnUndecodableSweepLoadsButStaysUnrewritten)
{
    ArchiveSource source;
    // Channel 1 of sweep 1 holds bytes that are not audio, so one step entry cannot be decoded.
    source.Info({{"Version", "3.0"}, {"SampleRate", "48000"}})
        .Spectra()
        .FullSweep(0, 0)
        .Sweep(0, 1, 0)
        .Raw(Engine::GetCompleteSweepPath(0, 1, 1), "RIFF not really audio");
    const auto file = source.Pack(InLegacy("Damaged"));
    const auto before = ReadBytes(file);

    const auto loaded = AnalysisData::CreateFromFile(file, false, {});
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->steps.size(), 1u);
    ASSERT_EQ(loaded->steps[0].sweeps.size(), 2u);
    // The undecodable entry is kept as a zero-channel buffer, so the load still succeeds. The file
    // is neither rewritten nor given a SHA, and the log says it stays in its older format.
    EXPECT_EQ(loaded->steps[0].sweeps[1][1]->buffer.getNumChannels(), 0) << "kept as an empty buffer";

    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_FALSE(InCurrent("Damaged").exists());
    EXPECT_TRUE(loaded->sha.isEmpty());
    ExpectNoStrayFiles({});
    EXPECT_TRUE(LogText().contains("stays in its older format"));
}

TEST_F(AnalysisDataTest, LegacyFormatInTheCurrentFolderIsRewrittenInPlaceAndSparesTheLegacyFolder)
{
    ArchiveSource old;
    // A legacy-format archive placed in the current folder instead of the legacy one.
    old.Info({{"Version", "3.0"}, {"SampleRate", "48000"}}).Spectra().FullSweep(0, 0);
    const auto file = old.Pack(InCurrent("Shared"));

    // Another analysis of the same name in the legacy folder.
    ArchiveSource other;
    other.CurrentInfo().Spectra(32);
    const auto otherFile = other.Pack(InLegacy("Shared"));
    const auto otherBytes = ReadBytes(otherFile);

    // Loading rewrites the file where it is. The legacy folder's different analysis with the same
    // name keeps its bytes, so only the loaded file is touched.
    const auto loaded = AnalysisData::CreateFromFile(file, false, {});
    ASSERT_NE(loaded, nullptr);

    EXPECT_EQ(ReadInfo(file)["Version"].toString(), "4.0.0");
    EXPECT_EQ(ReadBytes(otherFile), otherBytes);
    ExpectNoStrayFiles({"Shared.vor4a"});
}

TEST_F(AnalysisDataTest, LegacyRewriteNeverReplacesADifferentCurrentFile)
{
    ArchiveSource current;
    current.CurrentInfo().Spectra(32);
    const auto currentFile = current.Pack(InCurrent("Twice"));
    const auto currentBytes = ReadBytes(currentFile);

    ArchiveSource old;
    old.Info({{"Version", "3.0"}, {"SampleRate", "48000"}}).Spectra().FullSweep(0, 0);
    const auto legacyFile = old.Pack(InLegacy("Twice"));
    const auto legacyBytes = ReadBytes(legacyFile);

    // The loaded data is the legacy file's, with 64 values rather than the current file's 32.
    // Because a current file of that name already exists, both archives stay byte for byte as they
    // were.
    const auto loaded = AnalysisData::CreateFromFile(legacyFile, false, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->fftL.size(), 64u);

    EXPECT_EQ(ReadBytes(currentFile), currentBytes);
    EXPECT_EQ(ReadBytes(legacyFile), legacyBytes);
}

TEST_F(AnalysisDataTest, LegacyRewriteBlockedByAFolderKeepsTheLegacyOriginal)
{
    ArchiveSource old;
    old.Info({{"Version", "3.0"}, {"SampleRate", "48000"}}).Spectra().FullSweep(0, 0);
    const auto file = old.Pack(InLegacy("Blocked"));
    const auto before = ReadBytes(file);

    // An empty folder at the target: JUCE's own replace would delete it.
    ASSERT_TRUE(InCurrent("Blocked").createDirectory().wasOk());

    // The load still succeeds, but the folder at the target blocks the rewrite. The legacy
    // original and the folder both stay, and the folder shows up as the only current entry.
    const auto loaded = AnalysisData::CreateFromFile(file, false, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(ReadBytes(file), before);
    EXPECT_TRUE(InCurrent("Blocked").isDirectory());
    ExpectNoStrayFiles({"Blocked.vor4a"});
}

//==============================================================================
// The step walk ends at the first missing step or sweep.
struct StepWalkCase
{
    // build adds entries after CurrentInfo().Spectra(); expected lists (sweeps, tails) for each
    // loaded step in order.
    const char* label;
    std::function<void(ArchiveSource&)> build;
    std::vector<std::pair<size_t, size_t>> expected; // per step: sweeps, tails
};

std::ostream& operator<<(std::ostream& os, const StepWalkCase& c)
{
    return os << c.label;
}

class StepWalk : public AnalysisDataTest, public ::testing::WithParamInterface<StepWalkCase>
{
};

TEST_P(StepWalk, LoadsStepsUpToTheFirstGap)
{
    ArchiveSource source;
    source.CurrentInfo().Spectra();
    GetParam().build(source);
    const auto file = source.Pack(InCurrent("Walk"));

    // Loaded with steps, so the walk runs and its result is compared as count pairs.
    const auto loaded = AnalysisData::CreateFromFile(file, true, {});
    ASSERT_NE(loaded, nullptr);

    std::vector<std::pair<size_t, size_t>> actual;
    for (const auto& step : loaded->steps)
        actual.emplace_back(step.sweeps.size(), step.tails.size());
    EXPECT_EQ(actual, GetParam().expected);
}

// A step counts only with at least one full sweep, sweeps stop at the first missing index, and
// tails count only as a pair. For example, in MissingStepEndsTheWalk step 2 is missing, so step 3
// is never reached and two steps load.
INSTANTIATE_TEST_SUITE_P(
    AnalysisData, StepWalk,
    ::testing::Values(
        StepWalkCase{"NoSteps", [](ArchiveSource&) {}, {}},
        StepWalkCase{"MissingStepEndsTheWalk",
                     [](ArchiveSource& s) { s.FullSweep(0, 0).FullSweep(1, 0).FullSweep(3, 0); },
                     {{1, 0}, {1, 0}}},
        StepWalkCase{"MissingSweepEndsTheStep",
                     [](ArchiveSource& s) {
                         // Sweep 3 exists but sweep 2 does not, so step 0 keeps two sweeps; its
                         // two tails are kept and step 1 loads normally.
                         s.FullSweep(0, 0).FullSweep(0, 1).FullSweep(0, 3).Tail(0, 0).Tail(0, 1).FullSweep(1, 0);
                     },
                     {{2, 2}, {1, 0}}},
        StepWalkCase{"LoneTailIsDropped",
                     [](ArchiveSource& s) { s.FullSweep(0, 0).Tail(0, 0).FullSweep(1, 0).Tail(1, 1); },
                     {{1, 0}, {1, 0}}},
        StepWalkCase{"OneChannelOfASweepEndsTheStep",
                     [](ArchiveSource& s) { s.FullSweep(0, 0).Sweep(0, 1, 0).Sweep(1, 0, 1); },
                     {{1, 0}}},
        StepWalkCase{"TailsWithoutSweepsAreNoStep", [](ArchiveSource& s) { s.Tail(0, 0).Tail(0, 1); }, {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalysisDataTest, CancelGivesNull)
{
    ArchiveSource source;
    // Three sweeps in all: two in step 0 and one in step 1.
    source.CurrentInfo().Spectra().FullSweep(0, 0).FullSweep(0, 1).FullSweep(1, 0);
    const auto file = source.Pack(InCurrent("Cancel"));

    int calls = 0;
    // Asked before each sweep is stored: a callback that returns true at once ends the load with
    // null after one call and logs a warning.
    EXPECT_EQ(AnalysisData::CreateFromFile(file, true, [&calls] { return ++calls >= 1; }), nullptr);
    EXPECT_EQ(calls, 1) << "asked before the first sweep is stored";
    EXPECT_TRUE(LogText().contains("WARNING: ENGINE: Loading of measure Cancel was cancelled."));

    calls = 0;
    // Cancelling on the third call, after two sweeps are stored, still gives null, so partly
    // loaded data is never returned.
    EXPECT_EQ(AnalysisData::CreateFromFile(file, true, [&calls] { return ++calls >= 3; }), nullptr);
    EXPECT_EQ(calls, 3);

    // Never asked when the steps are not loaded; a function that never cancels changes nothing.
    calls = 0;
    // Without steps the callback is never called. A callback that always returns false gives the
    // full two steps.
    EXPECT_NE(AnalysisData::CreateFromFile(file, false, [&calls] { return ++calls > 0; }), nullptr);
    EXPECT_EQ(calls, 0);
    const auto loaded = AnalysisData::CreateFromFile(file, true, [] { return false; });
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->steps.size(), 2u);
}

//==============================================================================
// Files that must be refused: each gives null and its own error line, without a crash or a
// large allocation.
struct MalformedCase
{
    // make creates whatever sits at the target path and returns the path to load; logLine is the
    // text the log must contain.
    const char* label;
    std::function<juce::File(const juce::File& target)> make;
    const char* logLine;
};

std::ostream& operator<<(std::ostream& os, const MalformedCase& c)
{
    return os << c.label;
}

std::string LittleEndian32(std::uint32_t v)
{
    // Lowest byte first; for example, 48000 (0xBB80) gives the bytes 0x80, 0xBB, 0, 0.
    return {(char)(v & 0xff), (char)((v >> 8) & 0xff), (char)((v >> 16) & 0xff), (char)(v >> 24)};
}

// A mono 8-bit WAV header whose data chunk claims 2^31 frames, followed by a few bytes.
std::string HugeWavHeader()
{
    std::string bytes = "RIFF" + LittleEndian32(0xfffffff0u) + "WAVE";
    bytes += "fmt " + LittleEndian32(16);
    bytes += std::string("\x01\x00\x01\x00", 4) + LittleEndian32(48000) + LittleEndian32(48000)
             + std::string("\x01\x00\x08\x00", 4);
    // The data size claims 0x80000000 bytes while only 64 follow, so a reader that trusts the
    // header would ask for about 2 GB.
    bytes += "data" + LittleEndian32(0x80000000u);
    bytes += std::string(64, '\x40');
    return bytes;
}

// A float WAV of a mono spectrum with a chunk (before the data) that claims 3 GB.
std::string OverlongChunkWav()
{
    std::string bytes = "RIFF" + LittleEndian32(200) + "WAVE";
    // This chunk's claimed length covers the fmt and data chunks that follow, although only 36
    // bytes belong to it.
    bytes += "smpl" + LittleEndian32(0xc0000000u) + std::string(36, '\0');
    bytes += "fmt " + LittleEndian32(16);
    bytes += std::string("\x03\x00\x01\x00", 4) + LittleEndian32(48000) + LittleEndian32(192000)
             + std::string("\x04\x00\x20\x00", 4);
    // 64 zero floats of 4 bytes each.
    bytes += "data" + LittleEndian32(64 * 4) + std::string(64 * 4, '\0');
    return bytes;
}

juce::File PackWith(const juce::File& target, const std::function<void(ArchiveSource&)>& build)
{
    // The source stays alive until Pack has copied its folder into the archive.
    ArchiveSource source;
    build(source);
    return source.Pack(target);
}

std::vector<float> WithValue(std::vector<float> values, size_t index, float value)
{
    // Takes the vector by value, so the caller's copy is untouched.
    values[index] = value;
    return values;
}

class MalformedFile : public AnalysisDataTest, public ::testing::WithParamInterface<MalformedCase>
{
};

TEST_P(MalformedFile, GivesNullWithItsErrorLine)
{
    // The target goes into its own folder beside mTemp, so the Missing case names a path that does
    // not exist and cleanup removes everything.
    const auto target =
        mTemp.getParentDirectory().getChildFile("malformed-" + juce::Uuid().toString()).getChildFile("Bad.vor4a");
    const auto file = GetParam().make(target);
    // Log lines written while building the archive are discarded, so only lines from the load can
    // match.
    ClearLog();

    std::uint64_t largest = 0;
    {
        // The counter is scoped to the load alone, so the archive building above is not counted.
        Orn::Test::AllocationCounter counter;
        EXPECT_EQ(AnalysisData::CreateFromFile(file, true, {}), nullptr);
        largest = counter.GetLargestAllocation();
    }

    // 1 << 20 is 1 MiB; a loader that trusted a claimed size would ask for far more.
    EXPECT_LT(largest, 1u << 20);
    EXPECT_TRUE(LogText().contains(GetParam().logLine)) << LogText();
    target.getParentDirectory().deleteRecursively();
}

// The path of the file follows this prefix in the log.
const char* const kOpenFailed = "ERROR: ENGINE: Failed to open correction file '";
const char* const kNoInfo = "ERROR: ENGINE: Failed to open info.xml in correction pak!";
const char* const kParse = "ERROR: ENGINE: Failed to parse info.xml in correction pak!";
const char* const kNoFFTs = "ERROR: ENGINE: Correction Bad has no saved FFTs!";
const char* const kInvalidFFTs = "ERROR: ENGINE: Correction Bad has invalid FFTs!";

std::function<juce::File(const juce::File&)> Archive(std::function<void(ArchiveSource&)> build)
{
    // Captures build by value, so the make function still holds it when gtest runs the case.
    return [build](const juce::File& target) { return PackWith(target, build); };
}

std::function<juce::File(const juce::File&)> WithRate(const juce::String& rate)
{
    // An otherwise valid current archive whose SampleRate text is the only thing that varies.
    return Archive([rate](ArchiveSource& s) {
        s.Info({{"Version", "4.0.0"}, {"SHA", "32.x"}, {"SampleRate", rate}}).Spectra();
    });
}

INSTANTIATE_TEST_SUITE_P(
    AnalysisData, MalformedFile,
    ::testing::Values(
        MalformedCase{"Missing", [](const juce::File& t) { return t; }, kOpenFailed},
        MalformedCase{"Folder",
                      [](const juce::File& t) {
                          // A folder where the archive should be fails at opening, just like a
                          // missing file.
                          t.createDirectory();
                          return t;
                      },
                      kOpenFailed},
        MalformedCase{"NotAPak",
                      [](const juce::File& t) {
                          // Plain text opens, but no info.xml entry can be found in it.
                          Orn::Test::WriteBytes(t, "just some text, no archive");
                          return t;
                      },
                      kNoInfo},
        MalformedCase{"NoInfo", Archive([](ArchiveSource& s) { s.Spectra(); }), kNoInfo},
        MalformedCase{"BadXml",
                      Archive([](ArchiveSource& s) { s.InfoText("<SerializedMeasure Version=\"4.0.0\"").Spectra(); }),
                      kParse},
        MalformedCase{"EmptyInfo", Archive([](ArchiveSource& s) { s.InfoText("").Spectra(); }), kParse},
        MalformedCase{"WrongRoot", Archive([](ArchiveSource& s) {
                          // An info.xml whose root type is not SerializedMeasure is refused as a
                          // parse failure.
                          s.Info({{"Version", "4.0.0"}}, "Measure").Spectra();
                      }),
                      kParse},
        MalformedCase{"DocumentType", Archive([](ArchiveSource& s) {
                          // A document type with an external entity is refused as a parse failure,
                          // so the entity is never resolved.
                          s.InfoText(
                               "<!DOCTYPE x [<!ENTITY e SYSTEM \"/etc/passwd\">]><SerializedMeasure SHA=\"&e;\"/>")
                              .Spectra();
                      }),
                      kParse},
        MalformedCase{"DeepNesting", Archive([](ArchiveSource& s) {
                          // 5000 unclosed nested elements must be refused without deep recursion.
                          juce::String text("<SerializedMeasure>");
                          for (int i = 0; i < 5000; ++i)
                              text << "<a>";
                          s.InfoText(text).Spectra();
                      }),
                      kParse},
        MalformedCase{
            "OversizedInfo", Archive([](ArchiveSource& s) {
                // An SHA attribute of 70000 characters makes info.xml too large to accept.
                s.InfoText("<SerializedMeasure SHA=\"" + juce::String::repeatedString("x", 70000) + "\"/>").Spectra();
            }),
            kParse},
        MalformedCase{"RateInf", WithRate("inf"), kParse}, MalformedCase{"RateNaN", WithRate("nan"), kParse},
        MalformedCase{"RateNegative", WithRate("-48000"), kParse},
        MalformedCase{"RateTooHigh", WithRate("1e9"), kParse},
        MalformedCase{"MissingCh1", Archive([](ArchiveSource& s) { s.CurrentInfo().Spectrum(0, MakeSpectrum(64, 1)); }),
                      kNoFFTs},
        MalformedCase{"MissingCh0", Archive([](ArchiveSource& s) { s.CurrentInfo().Spectrum(1, MakeSpectrum(64, 1)); }),
                      kNoFFTs},
        MalformedCase{
            "StereoCh1", Archive([](ArchiveSource& s) {
                // A stereo ch1.wav is refused because each spectrum must be one channel.
                s.CurrentInfo().Spectrum(0, MakeSpectrum(64, 1)).Wav("ch1.wav", MakeBuffer(2, 64, 48000.0, 3));
            }),
            kInvalidFFTs},
        MalformedCase{"ShorterCh1", Archive([](ArchiveSource& s) {
                          // 64 against 62 values: both spectra must have the same length.
                          s.CurrentInfo().Spectrum(0, MakeSpectrum(64, 1)).Spectrum(1, MakeSpectrum(62, 2));
                      }),
                      kInvalidFFTs},
        MalformedCase{"OddLength", Archive([](ArchiveSource& s) {
                          // Both lengths are 63; equal lengths are still refused when odd.
                          s.CurrentInfo().Spectrum(0, MakeSpectrum(63, 1)).Spectrum(1, MakeSpectrum(63, 2));
                      }),
                      kInvalidFFTs},
        MalformedCase{"EmptySpectra",
                      Archive([](ArchiveSource& s) { s.CurrentInfo().Spectrum(0, {}).Spectrum(1, {}); }), kInvalidFFTs},
        MalformedCase{"NaNValue", Archive([](ArchiveSource& s) {
                          // A single NaN at index 17 of ch1 is enough to refuse the spectra.
                          s.CurrentInfo()
                              .Spectrum(0, MakeSpectrum(64, 1))
                              .Spectrum(1, WithValue(MakeSpectrum(64, 2), 17, std::nanf("")));
                      }),
                      kInvalidFFTs},
        MalformedCase{"InfiniteAfterLegacyScaling", Archive([](ArchiveSource& s) {
                          // Version 3.0 triggers the times-100 scaling. Index 4 is even, so it is
                          // scaled rather than cleared, and 1e37 times 100 exceeds the float
                          // maximum of about 3.4e38. This shows the finiteness check runs after
                          // conversion.
                          s.Info({{"Version", "3.0"}})
                              .Spectrum(0, WithValue(MakeSpectrum(64, 1), 4, 1.0e37f))
                              .Spectrum(1, MakeSpectrum(64, 2));
                      }),
                      kInvalidFFTs},
        MalformedCase{"UndecodableCh0", Archive([](ArchiveSource& s) {
                          // An entry that exists but does not decode gives invalid FFTs, not no
                          // FFTs.
                          s.CurrentInfo().Raw("ch0.wav", "not audio").Spectrum(1, MakeSpectrum(64, 2));
                      }),
                      kInvalidFFTs},
        MalformedCase{"WavClaiming2To31Frames", Archive([](ArchiveSource& s) {
                          // The oversized header is refused as invalid FFTs, within the test's 1
                          // MiB allocation limit.
                          s.CurrentInfo().Raw("ch0.wav", HugeWavHeader()).Spectrum(1, MakeSpectrum(64, 2));
                      }),
                      kInvalidFFTs},
        MalformedCase{"WavChunkPastItsEnd", Archive([](ArchiveSource& s) {
                          s.CurrentInfo().Raw("ch0.wav", OverlongChunkWav()).Spectrum(1, MakeSpectrum(64, 2));
                      }),
                      kInvalidFFTs}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(AnalysisDataTest, HostileStepEntriesDecodeEmptyWithoutLargeAllocations)
{
    ArchiveSource source;
    // Sweep 0's channel 0 and tail 0 carry oversized headers, while their partners are real WAVs.
    source.CurrentInfo().Spectra().Raw(Engine::GetCompleteSweepPath(0, 0, 0), HugeWavHeader()).Sweep(0, 0, 1);
    source.Raw("step0/tailch0.wav", OverlongChunkWav()).Tail(0, 1);
    const auto file = source.Pack(InCurrent("Hostile"));

    Orn::Test::AllocationCounter counter;
    const auto loaded = AnalysisData::CreateFromFile(file, true, {});
    EXPECT_LT(counter.GetLargestAllocation(), 1u << 20);

    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->steps.size(), 1u);
    // Undecodable entries become zero-channel buffers but still count, so step 0 keeps its sweep
    // and both tails while the real entries decode with one channel.
    EXPECT_EQ(loaded->steps[0].sweeps[0][0]->buffer.getNumChannels(), 0);
    EXPECT_EQ(loaded->steps[0].sweeps[0][1]->buffer.getNumChannels(), 1);
    EXPECT_EQ(loaded->steps[0].tails[0]->buffer.getNumChannels(), 0);
}

TEST_F(AnalysisDataTest, MissingAttributesAreNoFailure)
{
    ArchiveSource source;
    source.Info({{"Version", "4.0.0"}, {"SHA", "32.x"}}).Spectra();
    const auto loaded = AnalysisData::CreateFromFile(source.Pack(InCurrent("Sparse")), false, {});

    ASSERT_NE(loaded, nullptr);
    // Absent attributes give a rate of 0, an empty mic text and a null speaker Uuid, whereas a
    // default-constructed object gets a random one.
    EXPECT_EQ(loaded->sampleRate, 0.0);
    EXPECT_TRUE(loaded->micType.isEmpty());
    EXPECT_TRUE(loaded->speakerUuid.IsNull());
    EXPECT_EQ(loaded->fftL.size(), 64u);
}

//==============================================================================
TEST_F(AnalysisDataTest, AFolderAtTheTargetGivesAnEmptyFileAndStaysUntouched)
{
    // Runs once with an empty folder at the target and once with a file inside it. In both cases
    // the save fails, the SHA stays empty, and the folder and its content are kept.
    for (const bool withContent : {false, true})
    {
        SCOPED_TRACE(withContent ? "folder with a file" : "empty folder");
        const auto target = InCurrent("Planted");
        ASSERT_TRUE(target.createDirectory().wasOk());
        if (withContent)
            Orn::Test::WriteBytes(target.getChildFile("keep.txt"), "keep");

        auto data = MakeAnalysis("Planted");
        EXPECT_EQ(data->SaveToFile(), juce::File());
        EXPECT_TRUE(data->sha.isEmpty());

        EXPECT_TRUE(target.isDirectory());
        EXPECT_EQ(ListAll(target), withContent ? std::vector<juce::String>{"keep.txt"} : std::vector<juce::String>{});
        // The folder itself shows up in the current folder's listing as "Planted.vor4a".
        ExpectNoStrayFiles(withContent ? std::vector<juce::String>{"Planted.vor4a", "Planted.vor4a/keep.txt"}
                                       : std::vector<juce::String>{"Planted.vor4a"});
        EXPECT_TRUE(LogText().contains("ERROR: ENGINE: Failed to save correction: '" + target.getFullPathName()
                                       + "' is a folder!"));
        // Removed so the second pass starts from an empty current folder.
        target.deleteRecursively();
    }
}

TEST_F(AnalysisDataTest, UnusableNamesAreRejected)
{
    // Blank or whitespace-only names log "with no name". Dots, path separators, a tab and a
    // 250-character name log "invalid name".
    const std::vector<std::pair<juce::String, const char*>> cases{
        {"", "with no name"},          {" ", "with no name"},
        {"\t\n", "with no name"},      {".", "invalid name"},
        {"..", "invalid name"},        {"a/b", "invalid name"},
        {"../escape", "invalid name"}, {"a\\b", "invalid name"},
        {"tab\there", "invalid name"}, {juce::String::repeatedString("n", 250), "invalid name"},
    };

    // The listing of the results folder's parent shows that a name such as "../escape" wrote
    // nothing beside the results folder.
    const auto root = Current().getParentDirectory();
    const auto before = ListAll(root);

    for (const auto& [name, message] : cases)
    {
        SCOPED_TRACE(name.toStdString());
        ClearLog();
        auto data = MakeAnalysis(name);
        EXPECT_EQ(data->SaveToFile(), juce::File());
        EXPECT_TRUE(LogText().contains(message)) << LogText();
        ExpectNoStrayFiles({});
        EXPECT_EQ(ListAll(root), before);
    }
}

TEST_F(AnalysisDataTest, NamesStayInsideTheResultsFolder)
{
    // A leading "~" is no home folder and a leading space no trimming.
    for (const juce::String name : {"~", "~root", " spaced ", ".hidden", "a..b"})
    {
        SCOPED_TRACE(name.toStdString());
        // Short spectra of 16 values keep the five saves fast.
        auto data = MakeAnalysis(name, 16);
        const auto saved = data->SaveToFile();
        // Each name stays directly inside the current folder, unchanged, and loads back with the
        // same name.
        EXPECT_EQ(saved.getParentDirectory(), Current());
        EXPECT_EQ(saved.getFileName(), name + ".vor4a");
        EXPECT_TRUE(saved.existsAsFile());
        ASSERT_NE(AnalysisData::CreateFromFile(saved, false, {}), nullptr);
        EXPECT_EQ(AnalysisData::CreateFromFile(saved, false, {})->name, name);
        saved.deleteFile();
    }
}

TEST_F(AnalysisDataTest, AUserFolderNamedLikeTheAnalysisIsUntouched)
{
    // A user folder named like the analysis without the extension sits next to where the archive
    // goes.
    const auto userFolder = Current().getChildFile("Mix Room");
    Orn::Test::WriteBytes(userFolder.getChildFile("notes.txt"), "my notes");
    Orn::Test::WriteBytes(userFolder.getChildFile("info.xml"), "mine");

    auto data = MakeAnalysis("Mix Room");
    const auto saved = data->SaveToFile();
    ASSERT_EQ(saved, InCurrent("Mix Room"));

    EXPECT_EQ(userFolder.getChildFile("notes.txt").loadFileAsString(), "my notes");
    EXPECT_EQ(userFolder.getChildFile("info.xml").loadFileAsString(), "mine");
    // The save leaves the user's files as they were and puts none of them into the archive.
    ExpectNoStrayFiles({"Mix Room", "Mix Room.vor4a", "Mix Room/info.xml", "Mix Room/notes.txt"});

    // Nothing of the user's folder went into the archive.
    EXPECT_EQ(Orn::Zinc::Pak::Ptr(new Orn::Zinc::Pak(saved))->GetFileTable().count("notes.txt"), 0u);
}

TEST_F(AnalysisDataTest, SavingAnExistingNameReplacesItAndTheLegacyCopy)
{
    auto first = MakeAnalysis("Same");
    ASSERT_TRUE(first->SaveToFile().existsAsFile());

    ArchiveSource old;
    // A legacy copy of the same name, made after the first save.
    old.Info({{"Version", "3.0"}}).Spectra();
    old.Pack(InLegacy("Same"));

    // Different length, mic text and only step 0, so the loaded result shows which save won.
    auto second = MakeAnalysis("Same", 256);
    second->micType = "second";
    second->steps.resize(1);
    const auto saved = second->SaveToFile();
    ASSERT_EQ(saved, InCurrent("Same"));
    // Every save draws a new SHA.
    EXPECT_NE(second->sha, first->sha);

    const auto loaded = AnalysisData::CreateFromFile(saved, true, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->micType, "second");
    EXPECT_EQ(loaded->fftL.size(), 256u);
    ExpectSameSteps(second->steps, loaded->steps);

    // A successful save removes the legacy copy of the same name.
    EXPECT_FALSE(InLegacy("Same").exists());
    ExpectNoStrayFiles({"Same.vor4a"});
}

TEST_F(AnalysisDataTest, FailedSavesLeaveThePreviousFileAndTheLegacyCopy)
{
    auto previous = MakeAnalysis("Kept");
    const auto target = previous->SaveToFile();
    ASSERT_TRUE(target.existsAsFile());
    const auto targetBytes = ReadBytes(target);

    ArchiveSource old;
    old.Info({{"Version", "3.0"}}).Spectra();
    const auto legacyCopy = old.Pack(InLegacy("Kept"));
    const auto legacyBytes = ReadBytes(legacyCopy);

    struct Failure
    {
        const char* label;
        std::function<void(AnalysisData&)> spoil;
        const char* logLine;
    };

    // Each entry spoils one part and names the log text expected. An empty buffer cannot be
    // written, and a buffer at rate 0 is written but does not read back. A null buffer, a
    // one-buffer sweep or a step without sweeps counts as incomplete. Spectra that differ in
    // length, have odd length or contain infinity fail the FFT save, as does a negative rate.
    const std::vector<Failure> failures{
        {"sweep that cannot be written", [](AnalysisData& d) { d.steps[1].sweeps[0][1] = new RefCountedAudioBuffer(); },
         "Failed to save measurement step files!"},
        {"tail that cannot be written", [](AnalysisData& d) { d.steps[0].tails[0] = new RefCountedAudioBuffer(); },
         "Failed to save measurement step files!"},
        {"sweep that does not read back", [](AnalysisData& d) { d.steps[0].sweeps[0][0] = MakeBuffer(1, 10, 0.0, 1); },
         "Failed to verify correction file"},
        {"null sweep buffer", [](AnalysisData& d) { d.steps[0].sweeps[1][0] = nullptr; }, "has incomplete steps"},
        {"sweep of one buffer", [](AnalysisData& d) { d.steps[0].sweeps[1].pop_back(); }, "has incomplete steps"},
        {"step without sweeps", [](AnalysisData& d) { d.steps[1].sweeps.clear(); }, "has incomplete steps"},
        {"spectra of different lengths", [](AnalysisData& d) { d.fftR.resize(510); },
         "Failed to save measurement fft file!"},
        {"odd spectrum length",
         [](AnalysisData& d) {
             // Both are cut to 1023 so the lengths match but are odd.
             d.fftL.resize(1023);
             d.fftR.resize(1023);
         },
         "Failed to save measurement fft file!"},
        {"infinite spectrum value", [](AnalysisData& d) { d.fftL[5] = INFINITY; },
         "Failed to save measurement fft file!"},
        {"sample rate not storable", [](AnalysisData& d) { d.sampleRate = -1.0; },
         "Failed to save measurement fft file!"},
    };

    for (const auto& failure : failures)
    {
        SCOPED_TRACE(failure.label);
        ClearLog();
        // Length 512, so the fftR.resize(510) case gives unequal lengths.
        auto data = MakeAnalysis("Kept", 512);
        failure.spoil(*data);

        EXPECT_EQ(data->SaveToFile(), juce::File());
        EXPECT_TRUE(data->sha.isEmpty());
        EXPECT_TRUE(LogText().contains(failure.logLine)) << LogText();
        // After every failed save, the earlier archive and the legacy copy are byte for byte
        // unchanged and nothing is left in mTemp.
        EXPECT_EQ(ReadBytes(target), targetBytes);
        EXPECT_EQ(ReadBytes(legacyCopy), legacyBytes);
        ExpectNoStrayFiles({"Kept.vor4a"});
    }
}

TEST_F(AnalysisDataTest, AnUnusableTemporaryFolderFailsTheSave)
{
    // TMPDIR naming a file: no working folder can be made.
    const auto blocker = mTemp.getSiblingFile("blocker-" + juce::Uuid().toString());
    Orn::Test::WriteBytes(blocker, "x");
    // TMPDIR now names a file for this scope, so no working folder can be created under it.
    Orn::Test::ScopedEnvironment tmp("TMPDIR", blocker.getFullPathName().toStdString());

    auto data = MakeAnalysis("NoTemp");
    EXPECT_EQ(data->SaveToFile(), juce::File());
    EXPECT_TRUE(LogText().contains("ERROR: ENGINE: Failed to create a working folder"));
    EXPECT_EQ(ListAll(Current()), std::vector<juce::String>{});
    // Deleted by hand because it is not inside mTemp.
    blocker.deleteFile();
}

TEST_F(AnalysisDataTest, AMissingResultsFolderIsCreatedAgain)
{
    // Save has to recreate the current folder itself.
    Current().deleteRecursively();
    auto data = MakeAnalysis("Again", 16);
    EXPECT_EQ(data->SaveToFile(), InCurrent("Again"));
    EXPECT_TRUE(InCurrent("Again").existsAsFile());
}

TEST_F(AnalysisDataTest, SampleRateZeroRoundTrips)
{
    auto data = MakeAnalysis("Rateless", 16);
    // A rate of 0 is saved and read back, unlike the rate of -1 that fails a save.
    data->sampleRate = 0.0;
    const auto saved = data->SaveToFile();
    ASSERT_TRUE(saved.existsAsFile());

    const auto loaded = AnalysisData::CreateFromFile(saved, false, {});
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->sampleRate, 0.0);
    EXPECT_TRUE(BitEqual(loaded->fftL, data->fftL));
}

//==============================================================================
TEST(AnalysisDataFlat, IsAUnityZeroPhaseSpectrum)
{
    const auto flat = AnalysisData::CreateFlatData();
    ASSERT_NE(flat, nullptr);
    // The flat data has the neutral dummy name, 48000 Hz, no mic, speaker, SHA or steps.
    EXPECT_EQ(flat->name, kNeutralMeasureDummyFileID);
    EXPECT_EQ(flat->sampleRate, 48000.0);
    EXPECT_TRUE(flat->micType.isEmpty());
    EXPECT_TRUE(flat->speakerUuid.IsNull());
    EXPECT_TRUE(flat->sha.isEmpty());
    EXPECT_TRUE(flat->steps.empty());

    ASSERT_EQ(flat->fftL.size(), 32768u);
    EXPECT_TRUE(BitEqual(flat->fftL, flat->fftR));

    // Even slots and slot 1 are 1, and the other odd slots are 0; for example, i = 0, 1, 2 give 1,
    // 1, 1 and i = 3 gives 0.
    for (size_t i = 0; i < flat->fftL.size(); ++i)
        ASSERT_EQ(flat->fftL[i], (i == 1 || i % 2 == 0) ? 1.0f : 0.0f) << i;
}

TEST(AnalysisDataSha, TwoTextsDifferAndHaveJucesBase64Form)
{
    // Two calls with null give different texts.
    const auto a = AnalysisData::CalculateEncodedSHA(nullptr);
    const auto b = AnalysisData::CalculateEncodedSHA(nullptr);
    EXPECT_NE(a, b);

    for (const auto& sha : {a, b})
    {
        ASSERT_TRUE(sha.startsWith("32.")) << sha;
        // JUCE's base64 form starts with the byte count and a dot, so "32." plus 43 characters
        // gives 46.
        EXPECT_EQ(sha.length(), 3 + 43) << sha;

        juce::MemoryBlock block;
        ASSERT_TRUE(block.fromBase64Encoding(sha));
        ASSERT_EQ(block.getSize(), 32u);
        const auto* bytes = static_cast<const std::uint8_t*>(block.getData());
        // The first 16 bytes carry a Uuid's version-4 bits, and bytes 16 to 31 must all be zero.
        EXPECT_EQ(bytes[6] & 0xf0, 0x40) << "version-4 bits of the Uuid";
        for (int i = 16; i < 32; ++i)
            EXPECT_EQ(bytes[i], 0) << i;
    }
}

class AnalysisDataProperty : public ::testing::Test
{
protected:
    // The node type has to be registered before any Node of it is constructed.
    void SetUp() override { State::NodeTypeDB::RegisterType<SpectrumNodeType>(); }

    static BufferPtr Stored(const State::Node& node)
    {
        // dynamic_cast gives null when the property holds no buffer, and the callers assert
        // against that.
        return dynamic_cast<RefCountedAudioBuffer*>(node.Get(kSpectrum).getObject());
    }
};

TEST_F(AnalysisDataProperty, ChannelSelectsTheSpectraAndTheRateIsKept)
{
    AnalysisData data;
    data.sampleRate = 44100.0;
    data.fftL = MakeSpectrum(64, 1);
    data.fftR = MakeSpectrum(64, 2);

    struct Case
    {
        int channel;
        std::vector<const std::vector<float>*> expected;
    };

    // Channel -1 stores both spectra, 0 stores the left one and 5 stores the right one; the rate
    // of 44100 is kept in each case.
    for (const auto& c : {Case{-1, {&data.fftL, &data.fftR}}, Case{0, {&data.fftL}}, Case{5, {&data.fftR}}})
    {
        SCOPED_TRACE(c.channel);
        State::Node node(SpectrumNodeType::GetTypeName());
        data.SaveIRToProperty(node, kSpectrum, c.channel);

        const auto stored = Stored(node);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->sampleRate, 44100.0);
        ASSERT_EQ(stored->buffer.getNumChannels(), (int)c.expected.size());
        ASSERT_EQ(stored->buffer.getNumSamples(), 64);

        for (int ch = 0; ch < stored->buffer.getNumChannels(); ++ch)
            EXPECT_EQ(
                std::memcmp(stored->buffer.getReadPointer(ch), c.expected[(size_t)ch]->data(), 64 * sizeof(float)), 0)
                << ch;
    }
}

TEST_F(AnalysisDataProperty, AShorterRightSpectrumIsPaddedWithZeros)
{
    AnalysisData data;
    data.sampleRate = 48000.0;
    data.fftL = MakeSpectrum(64, 1);
    // The right spectrum has 10 values against the left's 64, so the stored buffer takes 64
    // samples.
    data.fftR = MakeSpectrum(10, 2);

    for (const int channel : {-1, 1})
    {
        State::Node node(SpectrumNodeType::GetTypeName());
        data.SaveIRToProperty(node, kSpectrum, channel);
        const auto stored = Stored(node);
        ASSERT_NE(stored, nullptr);
        ASSERT_EQ(stored->buffer.getNumSamples(), 64);

        // With -1 the right spectrum is channel 1, and with channel 1 it is the only channel.
        const auto* right = stored->buffer.getReadPointer(channel < 0 ? 1 : 0);
        EXPECT_EQ(std::memcmp(right, data.fftR.data(), 10 * sizeof(float)), 0);
        for (int i = 10; i < 64; ++i)
            ASSERT_EQ(right[i], 0.0f) << i;
    }
}

//==============================================================================
// The application saves; the plug-in looks the name up (current folder first, then the
// legacy one), loads without steps and stores both spectra.
juce::File LookUp(const juce::String& name)
{
    // Falls back to the legacy path even when that file does not exist either; the caller's ASSERT
    // catches that.
    const auto current = Locations::GetAnalysisResultsFolder().getChildFile(name + ".vor4a");
    return current.existsAsFile() ? current : Locations::GetOldAnalysisResultsFolder().getChildFile(name + ".vor4a");
}

TEST_F(AnalysisDataTest, EndToEndFromTheApplicationsSaveToThePluginsProperty)
{
    State::NodeTypeDB::RegisterType<SpectrumNodeType>();

    // A full 32768-value spectrum at 44100 Hz saved by the application side.
    auto measured = MakeAnalysis("Studio B", 32768);
    measured->sampleRate = 44100.0;
    ASSERT_TRUE(measured->SaveToFile().existsAsFile());

    // An older analysis that only exists in the legacy folder.
    ArchiveSource old;
    // An older file of 128 values at 48000 Hz that is found only through the legacy fallback.
    old.Info({{"Version", "3.0"}, {"SampleRate", "48000"}}).Spectra(128).FullSweep(0, 0);
    old.Pack(InLegacy("Old Booth"));

    struct Expected
    {
        const char* name;
        double rate;
        int length;
    };

    for (const auto& e : {Expected{"Studio B", 44100.0, 32768}, Expected{"Old Booth", 48000.0, 128}})
    {
        SCOPED_TRACE(e.name);
        const auto file = LookUp(e.name);
        ASSERT_TRUE(file.existsAsFile());

        const auto loaded = AnalysisData::CreateFromFile(file, false, {});
        ASSERT_NE(loaded, nullptr);

        State::Node node(SpectrumNodeType::GetTypeName());
        // Channel -1 stores both spectra, as the plug-in does.
        loaded->SaveIRToProperty(node, kSpectrum, -1);
        const auto stored = dynamic_cast<RefCountedAudioBuffer*>(node.Get(kSpectrum).getObject());
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->buffer.getNumChannels(), 2);
        EXPECT_EQ(stored->buffer.getNumSamples(), e.length);
        EXPECT_EQ(stored->sampleRate, e.rate);
    }

    // The older analysis was rewritten: the next look-up finds it in the current folder.
    EXPECT_EQ(LookUp("Old Booth"), InCurrent("Old Booth"));
    EXPECT_FALSE(InLegacy("Old Booth").exists());
    // Reloading the first save still gives the right spectrum bit for bit.
    EXPECT_TRUE(BitEqual(AnalysisData::CreateFromFile(LookUp("Studio B"), false, {})->fftR, measured->fftR));
}
} // namespace
