// Loading the selected analysis result into the correction node: the current and the legacy
// results folder, the neutral entry chosen at the first start and for a result that is gone,
// and names and files that must not be loaded.
#include "ProcessorTestSupport.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Common/SpeakerData.h"
#include "Resources/Pak.h"

#include "DebugLogCapture.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace
{
using namespace ProcessorTest;
using Common::Engine::AnalysisData;
using Correction::AudioProcessor;
namespace Locations = Common::Locations;

// The stored name that selects the neutral entry: a marker prefix followed by "Neutral". The tests
// expect it after the first start and whenever a stored name cannot be loaded.
const juce::String kNeutralEntry = "~~~ORNFLAT~~~Neutral";

// Each test starts with no settings file, empty result folders and a log capture written to its
// own file, and TearDown removes all of these again.
class MeasurementLoading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With no settings file the processor starts as on a first start, unless a test calls
        // StartWithMeasurement before constructing it.
        SettingsFile().deleteFile();
        // Results left by an earlier test would otherwise be found by name and change which entry
        // gets selected.
        EmptyResultFolders();
        // A fresh Uuid in the file name keeps each test's captured log apart from every other
        // test's.
        mLog.emplace(
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("log-" + juce::Uuid().toString() + ".txt"));
    }

    void TearDown() override
    {
        // The capture is destroyed first, before the folders and the settings file are removed.
        mLog.reset();
        EmptyResultFolders();
        // SetUp only empties the legacy folder. Here it is deleted outright, because one test
        // creates it.
        Locations::GetOldAnalysisResultsFolder().deleteRecursively();
        SettingsFile().deleteFile();
    }

    // Iterates each folder non-recursively and deletes each entry with its contents. It also
    // removes the decoy that the hostile-names test copies into the presets root.
    static void EmptyResultFolders()
    {
        for (const auto& folder : {Locations::GetAnalysisResultsFolder(), Locations::GetOldAnalysisResultsFolder()})
            for (const auto& entry :
                 juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFilesAndDirectories))
                entry.getFile().deleteRecursively();
        Locations::GetPresetsRootFolder().getChildFile("x.vor4a").deleteFile();
    }

    // Tests call this once before an action to drop earlier lines, so a later call holds only the
    // lines of that action.
    juce::StringArray TakeLog() { return mLog->Take(); }

    // The name is written under the key "Measurement", so the next AudioProcessor constructed
    // starts with it selected.
    static void StartWithMeasurement(const juce::String& name)
    {
        juce::StringPairArray settings;
        settings.set("Measurement", name);
        WriteSettings(settings);
    }

    // A result saved as the application saves one: `level` on the left, half of it on the
    // right (imaginary slots 0), the second monitor model of the table.
    static juce::File SaveResult(const juce::String& name, double rate = 48000.0, int length = 32768,
                                 float level = 2.0f)
    {
        AnalysisData data;
        data.name = name;
        data.sampleRate = rate;
        data.micType = "test microphone";
        data.speakerUuid = Orn::Zinc::Uuid(SecondSpeaker());
        data.fftL.assign(static_cast<size_t>(length), level);
        data.fftR.assign(static_cast<size_t>(length), level * 0.5f);
        // From index 3 on, every odd index is zeroed in both channels. With level 3.0, index 1000
        // reads 3.0 left and 1.5 right, and index 1001 reads 0.0 in both.
        for (int i = 3; i < length; i += 2)
            data.fftL[static_cast<size_t>(i)] = data.fftR[static_cast<size_t>(i)] = 0.0f;
        // The returned file lets tests move, copy or repack the result. EXPECT rather than ASSERT
        // reports a failed save without ending the test.
        const auto file = data.SaveToFile();
        EXPECT_TRUE(file.existsAsFile()) << name;
        return file;
    }

    // at(1) is the table's second entry and throws if the table holds fewer than two.
    static juce::String SecondSpeaker() { return Common::GetSpeakerUUIDs().at(1).toString(); }

    // Rewrites an archive with `change` applied to its unpacked entries.
    static void Repack(const juce::File& archive, const std::function<void(const juce::File&)>& change)
    {
        // A unique folder under the temporary home, so repacking two archives never mixes their
        // entries.
        const auto folder =
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("unpacked-" + juce::Uuid().toString());
        {
            // The reader lives only inside this block, so it is gone before Build writes the
            // archive again at the same path.
            const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(archive));
            for (const auto& [path, info] : pak->GetFileTable())
            {
                std::unique_ptr<juce::InputStream> in(pak->GetFile(juce::String(path)));
                // A failing ASSERT here returns from Repack only, so the test continues without
                // the archive having been rebuilt.
                ASSERT_NE(in, nullptr) << path;
                const auto target = folder.getChildFile(juce::String(path));
                // Entry paths can contain folders, and those must exist before the output stream
                // opens.
                target.getParentDirectory().createDirectory();
                juce::FileOutputStream out(target);
                // -1 copies the entry's stream to its end.
                out.writeFromInputStream(*in, -1);
            }
        }
        change(folder);
        // The unpacked tree, with `change` applied, replaces the original archive at the same
        // path.
        ASSERT_TRUE(Orn::Zinc::Pak::Build(folder, archive));
        folder.deleteRecursively();
    }

    // dynamic_cast yields null when MeasurementFFT holds no such buffer, which is why tests check
    // for nullptr. Tests compare the returned pointer to tell whether a load replaced the spectra.
    static const Common::RefCountedAudioBuffer* Spectra(Correction::AudioProcessor& processor)
    {
        return dynamic_cast<Common::RefCountedAudioBuffer*>(
            processor.GetAppContext().rootNode.Get(P::MeasurementFFT).getObject());
    }

private:
    // Held in an optional so SetUp can create it with a per-test file name and TearDown can end
    // it.
    std::optional<Orn::Test::DebugLogCapture> mLog;
};

TEST_F(MeasurementLoading, AResultOfTheCurrentFolderIsLoadedAtTheStart)
{
    // Rate 44100 and level 3.0 differ from the neutral entry's 48000 and 1.0, so the checks below
    // can only pass if this file was loaded.
    SaveResult("Studio A", 44100.0, 32768, 3.0f);
    StartWithMeasurement("Studio A");

    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    EXPECT_EQ(root.Get(P::Measurement).toString(), "Studio A");
    EXPECT_FALSE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
    EXPECT_EQ(root.Get(P::CorrectionSpeaker).toString(), SecondSpeaker());

    const auto* spectra = Spectra(processor);
    ASSERT_NE(spectra, nullptr);
    EXPECT_EQ(spectra->sampleRate, 44100.0);
    ASSERT_EQ(spectra->buffer.getNumChannels(), 2);
    ASSERT_EQ(spectra->buffer.getNumSamples(), 32768);
    EXPECT_EQ(spectra->buffer.getSample(0, 0), 3.0f);
    EXPECT_EQ(spectra->buffer.getSample(1, 1000), 1.5f);
    EXPECT_EQ(spectra->buffer.getSample(1, 1001), 0.0f);
}

TEST_F(MeasurementLoading, AResultOnlyInTheLegacyFolderIsLoadedFromThere)
{
    const auto saved = SaveResult("Old Room", 48000.0, 32768, 5.0f);
    ASSERT_TRUE(Locations::GetOldAnalysisResultsFolder().createDirectory().wasOk());
    const auto legacy = Locations::GetOldAnalysisResultsFolder().getChildFile(saved.getFileName());
    // Moved rather than copied, so the result exists only in the legacy folder.
    ASSERT_TRUE(saved.moveFileTo(legacy));
    StartWithMeasurement("Old Room");

    AudioProcessor processor;
    EXPECT_EQ(processor.GetAppContext().rootNode.Get(P::Measurement).toString(), "Old Room");
    ASSERT_NE(Spectra(processor), nullptr);
    EXPECT_EQ(Spectra(processor)->buffer.getSample(0, 0), 5.0f);
    EXPECT_FALSE(static_cast<bool>(processor.GetAppContext().rootNode.Get(P::MeasurementIsNeutral)));

    // The current folder's file of a name wins over the legacy one.
    ASSERT_TRUE(SaveResult("Newer", 48000.0, 32768, 7.0f)
                    .copyFileTo(Locations::GetAnalysisResultsFolder().getChildFile(saved.getFileName())));
    // The current folder now holds a level-7 file under Old Room's file name, while the level-5
    // legacy file stays.
    ASSERT_TRUE(legacy.existsAsFile());
    // Selecting the neutral entry in between makes the next Set a change of value rather than a
    // repeat of the current name.
    processor.GetAppContext().rootNode.Set(P::Measurement, kNeutralEntry);
    processor.GetAppContext().rootNode.Set(P::Measurement, "Old Room");
    EXPECT_EQ(Spectra(processor)->buffer.getSample(0, 0), 7.0f);
}

TEST_F(MeasurementLoading, TheFirstStartSelectsTheNeutralEntryAfterOneWarning)
{
    // No settings file exists, so no name is stored.
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;

    const auto log = TakeLog();
    int warnings = 0;
    for (const auto& line : log)
        warnings += line == "WARNING: ENGINE: No measure set." ? 1 : 0;
    // The warning must appear exactly once during construction, not once per attempted load.
    EXPECT_EQ(warnings, 1) << log.joinIntoString("\n");

    EXPECT_EQ(root.Get(P::Measurement).toString(), kNeutralEntry);
    EXPECT_TRUE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
    const auto* spectra = Spectra(processor);
    ASSERT_NE(spectra, nullptr);
    // The neutral spectra follow the SaveResult layout with level 1.0 on both channels: 1.0 at
    // indices 0, 1, 2 and every even index, 0.0 at odd indices from 3.
    EXPECT_EQ(spectra->sampleRate, 48000.0);
    ASSERT_EQ(spectra->buffer.getNumChannels(), 2);
    ASSERT_EQ(spectra->buffer.getNumSamples(), 32768);
    for (int c = 0; c < 2; ++c)
        for (const int i : {0, 1, 2, 4, 1000, 32766})
            EXPECT_EQ(spectra->buffer.getSample(c, i), 1.0f) << c << " " << i;
    EXPECT_EQ(spectra->buffer.getSample(0, 3), 0.0f);
}

TEST_F(MeasurementLoading, AStoredNameThatNamesNoResultBecomesTheNeutralEntry)
{
    // A loadable result exists, so the fallback is not explained by an empty results folder.
    SaveResult("Present");
    // A deleted result, the neutral file's bare name (not the neutral entry), a marker with
    // something else after it.
    for (const juce::String& stored :
         {juce::String("Deleted Room"), juce::String("Neutral"), juce::String("~~~ORNFLAT~~~Other")})
    {
        SCOPED_TRACE(stored);
        StartWithMeasurement(stored);
        // A new processor for each name, constructed after that name's settings are written.
        AudioProcessor processor;
        auto& root = processor.GetAppContext().rootNode;
        EXPECT_EQ(root.Get(P::Measurement).toString(), kNeutralEntry);
        EXPECT_TRUE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
        ASSERT_NE(Spectra(processor), nullptr);
        EXPECT_EQ(Spectra(processor)->buffer.getNumSamples(), 32768);
    }
}

TEST_F(MeasurementLoading, AMissingResultKeepsThePreviousSpectraAndFlag)
{
    SaveResult("Kept");
    StartWithMeasurement("Kept");
    AudioProcessor processor;
    auto& root = processor.GetAppContext().rootNode;
    // Kept as a pointer, so the check after the failed load tests identity, not equal contents.
    const auto* previous = Spectra(processor);
    ASSERT_NE(previous, nullptr);
    // Drops the start-up lines so the error below must come from the failed load.
    TakeLog();

    root.Set(P::Measurement, "Vanished");
    EXPECT_EQ(Spectra(processor), previous);
    EXPECT_FALSE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
    EXPECT_EQ(root.Get(P::CorrectionSpeaker).toString(), SecondSpeaker());
    EXPECT_TRUE(TakeLog().contains("ERROR: ENGINE: Failed to load measure Vanished"));
}

// Names that would reach files outside the results folders (planted there so that a loader
// without the check would find them) and files that are no usable measurement: nothing changes.
TEST_F(MeasurementLoading, HostileNamesAndUnusableFilesKeepThePreviousSpectraAndFlag)
{
    const auto decoy = SaveResult("decoy");
    const auto current = Locations::GetAnalysisResultsFolder();
    // A valid result copied outside the results folder, reachable only through a name that leaves
    // it.
    ASSERT_TRUE(decoy.copyFileTo(Locations::GetPresetsRootFolder().getChildFile("x.vor4a")));
    // "a/b" and "a\\b" would find this nested copy if separators in a name were followed.
    ASSERT_TRUE(current.getChildFile("a").createDirectory().wasOk());
    ASSERT_TRUE(decoy.copyFileTo(current.getChildFile("a").getChildFile("b.vor4a")));
    // The files a name joined with ".vor4a" would reach for ".", " " and "tab\t".
    ASSERT_TRUE(decoy.copyFileTo(current.getChildFile("..vor4a")));
    ASSERT_TRUE(decoy.copyFileTo(current.getChildFile(" .vor4a")));
    ASSERT_TRUE(decoy.copyFileTo(current.getChildFile("tab\t.vor4a")));

    // Well-formed files that are rejected: half the neutral entry's 32768 samples in one, twice
    // its 48000 rate in the other.
    SaveResult("Short", 48000.0, 16384);
    SaveResult("High Rate", 96000.0);
    Repack(SaveResult("One Channel"), [](const juce::File& folder) {
        // Removing the second channel's file leaves a result with one channel.
        ASSERT_TRUE(folder.getChildFile(Common::Engine::GetFFTPath(1)).deleteFile());
    });
    Repack(SaveResult("Not A Number"), [](const juce::File& folder) {
        juce::AudioBuffer<float> values(1, 32768);
        values.clear();
        values.setSample(0, 10, std::numeric_limits<float>::quiet_NaN());
        const Common::RefCountedAudioBuffer::Ptr spectrum(
            new Common::RefCountedAudioBuffer(std::move(values), 48000.0));
        // Channel 0 is replaced by spectra that hold a NaN at index 10.
        ASSERT_TRUE(spectrum->WriteToFile(folder.getChildFile(Common::Engine::GetFFTPath(0))));
    });

    // Nothing is stored, so the processor starts with the neutral entry.
    AudioProcessor processor; // neutral: the flag is true
    auto& root = processor.GetAppContext().rootNode;
    const auto* previous = Spectra(processor);
    ASSERT_NE(previous, nullptr);
    ASSERT_TRUE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));

    for (const juce::String& name :
         {juce::String("../x"), juce::String("a/b"), juce::String("a\\b"), juce::String("."), juce::String(" "),
          juce::String("tab\t"), juce::String("Short"), juce::String("High Rate"), juce::String("One Channel"),
          juce::String("Not A Number")})
    {
        SCOPED_TRACE(name);
        TakeLog();
        root.Set(P::Measurement, name);
        EXPECT_EQ(Spectra(processor), previous);
        EXPECT_TRUE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
        // Each rejected name must log its own error, and the error must not come from an earlier
        // iteration.
        EXPECT_TRUE(TakeLog().contains("ERROR: ENGINE: Failed to load measure " + name));
        // Going back to the neutral entry makes the next name a change of value. `previous` is
        // refreshed because this Set may install a new buffer.
        root.Set(P::Measurement, kNeutralEntry);
        previous = Spectra(processor);
    }

    // The decoy itself is an ordinary result.
    root.Set(P::Measurement, "decoy");
    // The decoy loads under its own name, so the planted copies failed only through the names used
    // to reach them.
    EXPECT_NE(Spectra(processor), previous);
    EXPECT_FALSE(static_cast<bool>(root.Get(P::MeasurementIsNeutral)));
}
} // namespace
