#include "Common/Engine/AnalysisData.h"

#include "Common/AudioFileUtils.h"
#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Resources/Pak.h"
#include "Resources/SafeXmlReader.h"
#include "Resources/XmlValueTree.h"
#include "TK/FFT/PackedSpectrum.h"
#include "Utils/StrictParsing.h"
#include "VexaLogger.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Orn::Products::VOR4::Common::Engine
{
namespace
{
using Severity = Orn::VexaLogger::Severity;
using BufferPtr = AnalysisData::BufferPtr;

const juce::Identifier kSerializedMeasure("SerializedMeasure");
const juce::Identifier kVersion("Version");
const juce::Identifier kSampleRate("SampleRate");
const juce::Identifier kSelectedMicType("SelectedMicType");
const juce::Identifier kCorrectionSpeaker("CorrectionSpeaker");
const juce::Identifier kSHA("SHA");

const juce::String kCurrentVersion("4.0.0");
const char* const kInfoEntry = "info.xml";

constexpr int kStreamBufferSize = 32768;
constexpr int kReadBufferSize = 65536;
constexpr int kNeutralLength = 32768;
constexpr double kNeutralSampleRate = 48000.0;
// info.xml holds one element; a little nesting is tolerated.
constexpr int kMaxInfoDepth = 8;
// Longest file name most file systems accept, in bytes.
constexpr int kMaxFileNameBytes = 255;

// The decoded entry: null when the archive has no such entry, an empty buffer when it does
// not decode.
BufferPtr ReadEntry(const Orn::Zinc::Pak& pak, const juce::String& path)
{
    auto* entry = pak.GetFile(path);

    if (entry == nullptr)
        return nullptr;

    // The chunk walk and the WAV reader ask for a few bytes or kilobytes at a time; read the
    // file in larger pieces (the buffer is never larger than the entry).
    return RefCountedAudioBuffer::CreateFromStream(
        std::make_unique<juce::BufferedInputStream>(entry, kReadBufferSize, true));
}

bool HasEntry(const Orn::Zinc::Pak& pak, const juce::String& path)
{
    const auto& table = pak.GetFileTable();
    const auto found = table.find(path.toStdString());
    return found != table.end() && found->second.offset >= 0;
}

bool IsUndecoded(const BufferPtr& buffer)
{
    return buffer == nullptr || buffer->buffer.getNumChannels() == 0;
}

// The parsed info.xml tree; invalid when the entry is too large or the XML reader refuses it.
juce::ValueTree ReadInfoTree(juce::InputStream& stream)
{
    const auto size = stream.getTotalLength();

    if (size < 0 || size > AnalysisData::kMaxInfoBytes)
        return {};

    juce::MemoryBlock bytes;
    stream.readIntoMemoryBlock(bytes, (ssize_t)size);

    if (bytes.isEmpty())
        return {};

    // The text ends at its NUL terminator.
    const auto* text = static_cast<const char*>(bytes.getData());
    const auto* end = static_cast<const char*>(std::memchr(text, 0, bytes.getSize()));
    const auto length = end != nullptr ? (size_t)(end - text) : bytes.getSize();

    Orn::Zinc::XmlReadLimits limits;
    limits.maxBytes = static_cast<size_t>(AnalysisData::kMaxInfoBytes);
    limits.maxDepth = kMaxInfoDepth;
    const auto xml = Orn::Zinc::ReadXml(text, length, limits);

    if (xml.element == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: info.xml refused: " + xml.error);
        return {};
    }

    return Orn::Zinc::TreeFromXml(*xml.element);
}

// "SampleRate" as stored: absent or empty reads as 0; text that is no plain number gives NaN.
double ReadSampleRate(const juce::ValueTree& info)
{
    const auto text = info.getProperty(kSampleRate).toString().trim();

    if (text.isEmpty())
        return 0.0;

    double rate = 0.0;
    return Orn::Zinc::ParseDecimal(text.toStdString(), rate) ? rate : std::numeric_limits<double>::quiet_NaN();
}

bool IsAcceptedSampleRate(double rate)
{
    return rate == 0.0
           || (std::isfinite(rate) && rate >= AnalysisData::kMinSampleRate && rate <= AnalysisData::kMaxSampleRate);
}

bool AllFinite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

void ClearImaginaryParts(std::vector<float>& values)
{
    Orn::Brume::TK::FFT::PackedSpectrum::ClearImaginaryParts(values.data(), values.size());
}

// Older files stored spectra at 1/100 of the current scale and carried phase we discard.
void ConvertLegacySpectrum(std::vector<float>& values)
{
    for (auto& v : values)
        v *= 100.0f;

    ClearImaginaryParts(values);
}

bool SameSamples(const RefCountedAudioBuffer& a, const RefCountedAudioBuffer& b)
{
    if (a.buffer.getNumChannels() != b.buffer.getNumChannels() || a.buffer.getNumSamples() != b.buffer.getNumSamples())
        return false;

    for (int c = 0; c < a.buffer.getNumChannels(); ++c)
        if (std::memcmp(a.buffer.getReadPointer(c), b.buffer.getReadPointer(c),
                        sizeof(float) * (size_t)a.buffer.getNumSamples())
            != 0)
            return false;

    return true;
}

bool SameValues(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0);
}

bool HasTwoTails(const AnalysisData::StepData& step)
{
    return step.tails.size() == 2;
}

// What a read-back archive must hold of the data written: the same spectra and, step by
// step, the same sweeps and tails (a step's tails only when it had exactly two).
bool SameContent(const AnalysisData& written, const AnalysisData& read)
{
    if (!SameValues(written.fftL, read.fftL) || !SameValues(written.fftR, read.fftR) || written.micType != read.micType
        || written.speakerUuid != read.speakerUuid || written.steps.size() != read.steps.size())
        return false;

    for (size_t i = 0; i < written.steps.size(); ++i)
    {
        const auto& w = written.steps[i];
        const auto& r = read.steps[i];

        if (w.sweeps.size() != r.sweeps.size() || (HasTwoTails(w) ? 2u : 0u) != r.tails.size())
            return false;

        for (size_t j = 0; j < w.sweeps.size(); ++j)
            for (size_t c = 0; c < 2; ++c)
                if (!SameSamples(*w.sweeps[j][c], *r.sweeps[j][c]))
                    return false;

        for (size_t c = 0; c < r.tails.size(); ++c)
            if (!SameSamples(*w.tails[c], *r.tails[c]))
                return false;
    }

    return true;
}

//==============================================================================
// A name may become a file name in the results folders: not empty after trimming, not "."
// or "..", no separators or control characters, short enough for the file system.
bool IsBlankName(const juce::String& name)
{
    return name.trim().isEmpty();
}

bool IsUsableName(const juce::String& name)
{
    if (IsBlankName(name) || name == "." || name == ".." || name.containsAnyOf("/\\"))
        return false;

    for (auto p = name.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            return false;
    }

    const auto fileName = name + "." + FileExtensions::anaylsisResultExtension;
    return (int)fileName.getNumBytesAsUTF8() <= kMaxFileNameBytes;
}

// "<name>.vor4a" directly inside `folder`, or an empty file when the name cannot be one.
// Built from the path text: juce::File::getChildFile would read a leading "~" as the home
// folder.
juce::File ResultFileIn(const juce::File& folder, const juce::String& name)
{
    if (!IsUsableName(name) || folder == juce::File())
        return {};

    const auto fileName = name + "." + FileExtensions::anaylsisResultExtension;
    const juce::File file(folder.getFullPathName() + juce::File::getSeparatorString() + fileName);

    if (file.getParentDirectory() != folder || file.getFileName() != fileName)
        return {};

    return file;
}

// Deletes a folder of our own (and everything in it) when it goes out of scope.
class ScopedFolder
{
public:
    explicit ScopedFolder(juce::File folder) : mFolder(std::move(folder)) {}
    ~ScopedFolder()
    {
        if (mFolder != juce::File())
            mFolder.deleteRecursively();
    }

    const juce::File& Get() const noexcept { return mFolder; }

    ScopedFolder(const ScopedFolder&) = delete;
    ScopedFolder& operator=(const ScopedFolder&) = delete;

private:
    juce::File mFolder;
};

// A fresh folder under the temporary folder, or an empty file when none can be made.
juce::File MakeWorkingFolder()
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("vor4a-save-" + juce::Uuid().toString(), "", false);

    if (!folder.createDirectory().wasOk() || !folder.isDirectory())
        return {};

    return folder;
}

// The working folder is scratch space: each file is written in one call and not forced to
// disk (JUCE's FileOutputStream::flush syncs); only the packed archive has to reach it.
bool WriteScratchFile(const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out(file, 0); // unbuffered: every write reports its own failure

    return out.openedOk() && out.setPosition(0) && out.truncate().wasOk() && (size == 0 || out.write(data, size));
}

// The entry as a 32-bit float WAV file, the same bytes RefCountedAudioBuffer::WriteToFile
// writes, straight into the scratch file.
bool WriteWavEntry(const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate)
{
    auto stream = std::make_unique<juce::FileOutputStream>(file, kStreamBufferSize);

    if (!stream->openedOk() || !stream->setPosition(0) || !stream->truncate().wasOk())
        return false;

    const auto* out = stream.get();
    const auto writer = AudioFileUtils::CreateFloatWavWriter(std::move(stream), sampleRate, samples.getNumChannels());

    if (writer == nullptr)
        return false;

    if (samples.getNumSamples() > 0 && !writer->writeFromAudioSampleBuffer(samples, 0, samples.getNumSamples()))
        return false;

    // The writer's flush completes the header and, seeking back to the end, hands every
    // buffered byte to the file; failed writes show in the stream's status.
    return writer->flush() && out->getStatus().wasOk();
}

bool WriteInfo(const juce::File& file, const AnalysisData& data, const juce::String& sha)
{
    juce::ValueTree tree(kSerializedMeasure);
    tree.setProperty(kVersion, kCurrentVersion, nullptr);
    tree.setProperty(kSampleRate, data.sampleRate, nullptr);
    tree.setProperty(kSelectedMicType, data.micType, nullptr);
    tree.setProperty(kCorrectionSpeaker, data.speakerUuid.ToString(), nullptr);
    tree.setProperty(kSHA, sha, nullptr);

    // The UTF-8 text and its NUL terminator.
    juce::MemoryOutputStream text;
    text.writeString(tree.toXmlString());
    return WriteScratchFile(file, text.getData(), text.getDataSize());
}

bool WriteSpectrum(const juce::File& file, std::vector<float>& values, double sampleRate)
{
    float* channels[] = {values.data()};
    const juce::AudioBuffer<float> view(channels, 1, (int)values.size());

    // A rate of 0 (older files without one) cannot stand in a WAV header that reads back;
    // the entry's own rate is never used, info.xml keeps the analysis's rate.
    return WriteWavEntry(file, view, sampleRate > 0.0 ? sampleRate : kNeutralSampleRate);
}

bool IsStorableSpectrum(const std::vector<float>& values)
{
    return !values.empty() && values.size() % 2 == 0
           && (juce::int64)values.size() <= RefCountedAudioBuffer::kMaxTotalSamples && AllFinite(values);
}

bool HasStorableSteps(const AnalysisData& data)
{
    for (const auto& step : data.steps)
    {
        if (step.sweeps.empty())
            return false;

        for (const auto& sweep : step.sweeps)
            if (sweep.size() != 2 || sweep[0] == nullptr || sweep[1] == nullptr)
                return false;

        if (HasTwoTails(step) && (step.tails[0] == nullptr || step.tails[1] == nullptr))
            return false;
    }

    return true;
}

bool WriteEntry(const juce::File& file, const RefCountedAudioBuffer& buffer)
{
    return WriteWavEntry(file, buffer.buffer, buffer.sampleRate);
}

//==============================================================================
// Reading, step by step.

// "info.xml": the analysis's name (from the file), rate, microphone, monitor and identity, and
// whether the file is of the older format.
bool ReadInfoEntry(const Orn::Zinc::Pak& pak, const juce::File& file, AnalysisData& data, bool& isLegacy)
{
    juce::ValueTree info;
    {
        std::unique_ptr<juce::InputStream> infoStream(pak.GetFile(kInfoEntry));

        if (infoStream == nullptr)
        {
            ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to open info.xml in correction pak!");
            return false;
        }

        info = ReadInfoTree(*infoStream);
    }

    const auto rate = info.isValid() ? ReadSampleRate(info) : 0.0;

    if (!info.isValid() || !info.hasType(kSerializedMeasure) || !IsAcceptedSampleRate(rate))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to parse info.xml in correction pak!");
        return false;
    }

    data.name = file.getFileNameWithoutExtension();
    const auto version = info.getProperty(kVersion).toString();
    data.sampleRate = rate;
    data.micType = info.getProperty(kSelectedMicType).toString();
    data.speakerUuid = Orn::Zinc::Uuid(info.getProperty(kCorrectionSpeaker).toString());
    data.sha = info.getProperty(kSHA).toString();
    isLegacy = data.sha.isEmpty() || version.compareNatural(kCurrentVersion) < 0;
    return true;
}

// The two room spectra; those of an older file are converted to the current scale.
bool ReadSpectra(const Orn::Zinc::Pak& pak, AnalysisData& data, bool isLegacy)
{
    const auto left = ReadEntry(pak, GetFFTPath(0));
    const auto right = left != nullptr ? ReadEntry(pak, GetFFTPath(1)) : BufferPtr();

    if (left == nullptr || right == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Correction " + data.name + " has no saved FFTs!");
        return false;
    }

    const auto length = left->buffer.getNumSamples();

    if (left->buffer.getNumChannels() != 1 || right->buffer.getNumChannels() != 1
        || right->buffer.getNumSamples() != length || length == 0 || length % 2 != 0)
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Correction " + data.name + " has invalid FFTs!");
        return false;
    }

    const auto* l = left->buffer.getReadPointer(0);
    const auto* r = right->buffer.getReadPointer(0);
    data.fftL.assign(l, l + length);
    data.fftR.assign(r, r + length);

    if (isLegacy)
    {
        ConvertLegacySpectrum(data.fftL);
        ConvertLegacySpectrum(data.fftR);
        // The converted spectra are no longer what that identity named; the rewrite gives
        // them a new one.
        data.sha = {};
    }

    if (!AllFinite(data.fftL) || !AllFinite(data.fftR))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Correction " + data.name + " has invalid FFTs!");
        return false;
    }

    return true;
}

// The sweeps and tails of "step<i>/" until the first step without a sweep. False when
// cancelled; `hasUndecodedStep` tells whether an entry that is there did not decode.
bool ReadSteps(const Orn::Zinc::Pak& pak, AnalysisData& data, const std::function<bool()>& shouldCancel, bool verbose,
               bool& hasUndecodedStep)
{
    int i = 0;
    int j = 0;

    for (;;)
    {
        const auto path0 = GetCompleteSweepPath(i, j, 0);
        const auto path1 = GetCompleteSweepPath(i, j, 1);
        const bool hasSweep = HasEntry(pak, path0) && HasEntry(pak, path1);

        if (shouldCancel && shouldCancel())
        {
            ORN_DEBUG_LOG(Severity::Warning, "ENGINE: Loading of measure " + data.name + " was cancelled.");
            return false;
        }

        if (hasSweep)
        {
            auto sweep0 = ReadEntry(pak, path0);
            auto sweep1 = ReadEntry(pak, path1);
            hasUndecodedStep = hasUndecodedStep || IsUndecoded(sweep0) || IsUndecoded(sweep1);

            if (j == 0)
                data.steps.emplace_back();

            if (verbose)
                ORN_DEBUG_LOG(Severity::Info, "ENGINE: Loading step " + juce::String(i) + ", sweep " + juce::String(j));

            data.steps.back().sweeps.push_back({std::move(sweep0), std::move(sweep1)});
            ++j;
        }
        else if (j > 0)
        {
            const auto stepFolder = "step" + juce::String(i) + "/";
            const auto tail0 = stepFolder + GetTailPath(0);
            const auto tail1 = stepFolder + GetTailPath(1);

            if (HasEntry(pak, tail0) && HasEntry(pak, tail1))
            {
                if (verbose)
                    ORN_DEBUG_LOG(Severity::Info, "ENGINE: Loading step " + juce::String(i) + " tails");

                auto t0 = ReadEntry(pak, tail0);
                auto t1 = ReadEntry(pak, tail1);
                hasUndecodedStep = hasUndecodedStep || IsUndecoded(t0) || IsUndecoded(t1);
                data.steps.back().tails = {std::move(t0), std::move(t1)};
            }

            ++i;
            j = 0;
        }
        else
        {
            return true;
        }
    }
}

//==============================================================================
// Writing.

bool WriteSteps(const juce::File& folder, const AnalysisData& data)
{
    for (size_t i = 0; i < data.steps.size(); ++i)
    {
        const auto& step = data.steps[i];
        const auto stepFolder = folder.getChildFile("step" + juce::String((int)i));

        if (!stepFolder.createDirectory().wasOk())
            return false;

        for (size_t j = 0; j < step.sweeps.size(); ++j)
            for (int c = 0; c < 2; ++c)
                if (!WriteEntry(stepFolder.getChildFile(GetSweepPath((int)j, c)), *step.sweeps[j][(size_t)c]))
                    return false;

        if (HasTwoTails(step))
            for (int c = 0; c < 2; ++c)
                if (!WriteEntry(stepFolder.getChildFile(GetTailPath(c)), *step.tails[(size_t)c]))
                    return false;
    }

    return true;
}
} // namespace

//==============================================================================
juce::String GetFFTPath(int channel)
{
    return "ch" + juce::String(channel) + ".wav";
}

juce::String GetSweepPath(int sweep, int channel)
{
    return "sweep" + juce::String(sweep) + "ch" + juce::String(channel) + ".wav";
}

juce::String GetTailPath(int channel)
{
    return "tailch" + juce::String(channel) + ".wav";
}

juce::String GetCompleteSweepPath(int step, int sweep, int channel)
{
    return "step" + juce::String(step) + "/" + GetSweepPath(sweep, channel);
}

//==============================================================================
std::unique_ptr<AnalysisData> AnalysisData::CreateFromFile(const juce::File& file, bool loadSteps,
                                                           std::function<bool()> shouldCancel)
{
    return Read(file, loadSteps, shouldCancel, ReadMode::Load);
}

std::unique_ptr<AnalysisData> AnalysisData::Read(const juce::File& file, bool loadSteps,
                                                 const std::function<bool()>& shouldCancel, ReadMode mode)
{
    const bool verbose = mode == ReadMode::Load;
    auto data = std::make_unique<AnalysisData>();
    bool isLegacy = false;
    bool hasUndecodedStep = false;

    {
        const Orn::Zinc::Pak::Ptr pak(new Orn::Zinc::Pak(file));

        if (!pak->Exists())
        {
            ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to open correction file '" + file.getFullPathName() + "'.");
            return nullptr;
        }

        if (!ReadInfoEntry(*pak, file, *data, isLegacy) || !ReadSpectra(*pak, *data, isLegacy))
            return nullptr;

        if (verbose)
            ORN_DEBUG_LOG(Severity::Info, "ENGINE: Loaded correction " + data->name + ".");

        // A freshly written archive is always in the current format.
        if (isLegacy && mode == ReadMode::Verify)
            return nullptr;

        if ((isLegacy || loadSteps) && !ReadSteps(*pak, *data, shouldCancel, verbose, hasUndecodedStep))
            return nullptr;
    } // the archive is closed before a rewrite replaces it

    if (isLegacy)
        data->RewriteLegacy(file, hasUndecodedStep);

    return data;
}

void AnalysisData::RewriteLegacy(const juce::File& file, bool hasUndecodedStep)
{
    // A rewrite never replaces a different analysis, and never one whose steps it could not
    // read completely.
    const auto target = ResultFileIn(Locations::GetAnalysisResultsFolder(), name);
    const auto legacyCopy = ResultFileIn(Locations::GetOldAnalysisResultsFolder(), name);

    if (hasUndecodedStep)
        ORN_DEBUG_LOG(Severity::Warning,
                      "ENGINE: Correction " + name + " has undecodable step entries and stays in its older format.");
    else if (target != juce::File() && target.exists() && target != file)
        ORN_DEBUG_LOG(Severity::Warning,
                      "ENGINE: Correction " + name + " stays in its older format: a current file of that name exists.");
    else
        Save(legacyCopy != juce::File() && file == legacyCopy);
}

//==============================================================================
juce::File AnalysisData::SaveToFile()
{
    return Save(true);
}

// Collect (checks, nothing written), pack (the only step that writes file contents: the
// working folder and a hidden archive beside the target), verify (reads the archive back),
// replace (renames it over the target).
juce::File AnalysisData::Save(bool deleteLegacyCopy)
{
    const auto target = CollectSaveTarget();

    if (target == juce::File())
        return {};

    const auto newSha = sha.isEmpty() ? CalculateEncodedSHA(this) : sha;

    // A hidden sibling that no measurement list shows; deleted on every early return.
    const auto resultsFolder = target.getParentDirectory();
    const juce::File packed(resultsFolder.getFullPathName() + juce::File::getSeparatorString() + ".vor4a-save-"
                            + juce::Uuid().toString() + ".part");
    const juce::TemporaryFile temporary(target, packed);

    if (!PackArchive(target, packed, newSha) || !VerifyArchive(target, packed, newSha))
        return {};

    if (target.isDirectory() || !temporary.overwriteTargetFileWithTemporary())
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to replace correction file '" + target.getFullPathName() + "'!");
        return {};
    }

    sha = newSha;

    if (deleteLegacyCopy)
        DeleteLegacyCopy(target);

    ORN_DEBUG_LOG(Severity::Info, "ENGINE: Saved correction to " + target.getFullPathName());
    return target;
}

juce::File AnalysisData::CollectSaveTarget() const
{
    if (IsBlankName(name))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Attempting to save correction with no name!");
        return {};
    }

    const auto target = ResultFileIn(Locations::GetAnalysisResultsFolder(), name);

    if (target == juce::File())
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Attempting to save correction with an invalid name '" + name + "'!");
        return {};
    }

    if (target.isDirectory())
    {
        ORN_DEBUG_LOG(Severity::Error,
                      "ENGINE: Failed to save correction: '" + target.getFullPathName() + "' is a folder!");
        return {};
    }

    if (fftL.size() != fftR.size() || !IsStorableSpectrum(fftL) || !IsStorableSpectrum(fftR)
        || !IsAcceptedSampleRate(sampleRate))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to save measurement fft file!");
        return {};
    }

    if (!HasStorableSteps(*this))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Correction " + name + " has incomplete steps and cannot be saved!");
        return {};
    }

    return target;
}

bool AnalysisData::PackArchive(const juce::File& target, const juce::File& packed, const juce::String& newSha)
{
    const auto resultsFolder = target.getParentDirectory();

    if (!resultsFolder.createDirectory().wasOk())
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to create folder '" + resultsFolder.getFullPathName() + "'!");
        return false;
    }

    const ScopedFolder working(MakeWorkingFolder());

    if (working.Get() == juce::File())
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to create a working folder for correction " + name + "!");
        return false;
    }

    if (!WriteInfo(working.Get().getChildFile(kInfoEntry), *this, newSha))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to save measurement info file!");
        return false;
    }

    if (!WriteSpectrum(working.Get().getChildFile(GetFFTPath(0)), fftL, sampleRate)
        || !WriteSpectrum(working.Get().getChildFile(GetFFTPath(1)), fftR, sampleRate))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to save measurement fft file!");
        return false;
    }

    if (!WriteSteps(working.Get(), *this))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to save measurement step files!");
        return false;
    }

    if (!Orn::Zinc::Pak::Build(working.Get(), packed))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to build correction file '" + target.getFullPathName() + "'!");
        return false;
    }

    return true;
}

bool AnalysisData::VerifyArchive(const juce::File& target, const juce::File& packed, const juce::String& newSha) const
{
    const auto readBack = Read(packed, true, {}, ReadMode::Verify);

    if (readBack == nullptr || readBack->sha != newSha || !SameContent(*this, *readBack))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to verify correction file '" + target.getFullPathName() + "'!");
        return false;
    }

    return true;
}

void AnalysisData::DeleteLegacyCopy(const juce::File& target) const
{
    const auto legacyCopy = ResultFileIn(Locations::GetOldAnalysisResultsFolder(), name);

    if (legacyCopy != juce::File() && legacyCopy != target && legacyCopy.existsAsFile() && !legacyCopy.deleteFile())
        ORN_DEBUG_LOG(Severity::Warning,
                      "ENGINE: Failed to delete the older copy '" + legacyCopy.getFullPathName() + "'.");
}

//==============================================================================
std::unique_ptr<AnalysisData> AnalysisData::CreateFlatData()
{
    auto data = std::make_unique<AnalysisData>();
    data->name = kNeutralMeasureDummyFileID;
    data->sampleRate = kNeutralSampleRate;
    data->speakerUuid.Null();

    data->fftL.assign((size_t)kNeutralLength, 1.0f);
    ClearImaginaryParts(data->fftL);
    data->fftR = data->fftL;
    return data;
}

juce::String AnalysisData::CalculateEncodedSHA(const AnalysisData* data)
{
    juce::ignoreUnused(data);

    const juce::Uuid uuid;
    juce::MemoryBlock block(32, true);
    block.copyFrom(uuid.getRawData(), 0, 16);
    return block.toBase64Encoding();
}

void AnalysisData::SaveIRToProperty(State::Node& node, const juce::Identifier& property, int channel) const
{
    const auto length = (int)fftL.size();
    const auto copyInto = [length](float* destination, const std::vector<float>& source) {
        const auto count = std::min((size_t)length, source.size());
        std::copy_n(source.data(), count, destination);
        std::fill(destination + count, destination + length, 0.0f);
    };

    juce::AudioBuffer<float> samples(channel < 0 ? 2 : 1, length);

    if (channel < 0)
    {
        copyInto(samples.getWritePointer(0), fftL);
        copyInto(samples.getWritePointer(1), fftR);
    }
    else
    {
        copyInto(samples.getWritePointer(0), channel == 0 ? fftL : fftR);
    }

    node.Set(property, juce::var(new RefCountedAudioBuffer(std::move(samples), sampleRate)));
}
} // namespace Orn::Products::VOR4::Common::Engine
