#pragma once

// One saved room analysis in memory (name, sample rate, microphone type, monitor model, the
// two room spectra, the recorded steps) and its "vor4a" file: a Pak archive holding
// "info.xml", the spectra as mono float WAV entries and every recorded sweep and tail.
// Files are user data and may be hostile: reading checks every number before it allocates,
// and a save replaces a file only with a complete archive that has been read back.
// Message thread (or any one thread at a time); everything here allocates and, except
// CreateFlatData, CalculateEncodedSHA and SaveIRToProperty, touches the file system.

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "DataStructures/Uuid.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Common::Engine
{
// Entry names inside the archive; counters are decimal without padding.
// "ch" + channel + ".wav"
juce::String GetFFTPath(int channel);
// "sweep" + sweep + "ch" + channel + ".wav"
juce::String GetSweepPath(int sweep, int channel);
// "tailch" + channel + ".wav"
juce::String GetTailPath(int channel);
// "step" + step + "/" + GetSweepPath (sweep, channel)
juce::String GetCompleteSweepPath(int step, int sweep, int channel);

// The audio buffer held in `property` of `node`, when it has a rate above 0, a channel and a
// sample; otherwise null, with an error line in the debug log. Message thread; defined with
// AnalysisData::CreateFromAnalysisState.
RefCountedAudioBuffer::Ptr GetBufferFromNode(const State::Node& node, const juce::Identifier& property);

class AnalysisData
{
public:
    using BufferPtr = RefCountedAudioBuffer::Ptr;

    // One listening position.
    struct StepData
    {
        // Each sweep holds exactly two buffers: element 0 the left recording, element 1 the right.
        std::vector<std::vector<BufferPtr>> sweeps;
        // Empty, or exactly two buffers (left, right).
        std::vector<BufferPtr> tails;
    };

    // Accepted "SampleRate" values besides 0 (which older files may carry).
    static constexpr double kMinSampleRate = 8000.0;
    static constexpr double kMaxSampleRate = 768000.0;

    // Largest "info.xml" entry that is parsed.
    static constexpr juce::int64 kMaxInfoBytes = 65536;

    // Empty texts, sample rate 0, a random speakerUuid, no spectra, no steps.
    AnalysisData() = default;

    // Reads a "vor4a" file. Null, with an error line in the debug log, when the file cannot
    // be opened, is not an archive with a parsable "info.xml" of type "SerializedMeasure"
    // (a "SampleRate" that is neither 0 nor finite within kMinSampleRate..kMaxSampleRate
    // counts as unparsable), or lacks two mono spectra of one even, non-zero length with
    // finite values; null too when `shouldCancel` (asked once per step entry while steps
    // load; may be empty) returns true. With `loadSteps` the sweeps and tails of a
    // current-format file are read as well; a missing entry only ends the list of steps.
    // A file of the older format (empty "SHA", or "Version" below "4.0.0" in natural
    // order) is converted (spectra times 100, imaginary parts removed, `sha` emptied),
    // always gets its steps, and is rewritten (with a new `sha`) in the current format into the results folder unless a step
    // entry could not be decoded or a different file of that name is there already; the
    // copy in the legacy folder is deleted only when it was the file read and the rewrite
    // succeeded. A failed rewrite leaves every file as it was and still returns the data.
    static std::unique_ptr<AnalysisData> CreateFromFile(const juce::File& file, bool loadSteps,
                                                        std::function<bool()> shouldCancel);

    // Writes this analysis as "<name>.vor4a" into the analysis-results folder, replacing a
    // file of that name, then deletes a file of that name in the legacy folder. The archive
    // is assembled in a fresh folder of its own under the temporary folder, packed into a
    // hidden sibling of the target, read back and compared, and only then renamed over the
    // target. Returns the target, or an empty file (with an error line in the debug log,
    // the previous file and the legacy copy left as they were, no temporary file left)
    // when the name is empty after trimming, ".", "..", holds "/", "\" or a control
    // character; when a folder stands at the target; when the data breaks the invariants
    // (equal, even, non-zero spectrum lengths with finite values, a storable sample rate,
    // two buffers per sweep, at least one sweep per step) or when any write, the packing or
    // the read-back fails. An empty `sha` is replaced by a new one once the file is saved.
    juce::File SaveToFile();

    // Builds a new analysis from the measurement application's state (a VOR4AnalysisNode with
    // its recordings): name, rate, microphone and monitor model from the root, one step per
    // measuring point (layer, then point order; only the first layer in Quick Mode) sharing the
    // recorded buffers, the left and right spectra computed from every point's sweeps, and a
    // new `sha`. Null, with an error line in the debug log and the state untouched, when the
    // root has another type, the rate has no stored sweep, a point lacks its sweeps or tails or
    // holds a recording of another rate, a point is silent, there is no point, or a spectrum is
    // not finite. Reads the state only; message thread. Defined by the measurement
    // application's library (the plug-in does not link it).
    static std::unique_ptr<AnalysisData> CreateFromAnalysisState(const State::Node& root);

    // The neutral analysis: name kNeutralMeasureDummyFileID, 48000 Hz, null speakerUuid,
    // two unity zero-phase spectra of 32768 packed values, no steps.
    static std::unique_ptr<AnalysisData> CreateFlatData();

    // A new identity text: 16 random bytes (a fresh juce::Uuid) and 16 zero bytes in
    // juce::MemoryBlock's base-64 form ("32." and 43 characters). `data` is not used.
    static juce::String CalculateEncodedSHA(const AnalysisData* data);

    // Stores the spectra in `property` of `node` as a RefCountedAudioBuffer at sampleRate,
    // fftL's length: channel < 0 both (left, right), 0 the left one, > 0 the right one. A
    // shorter right spectrum is padded with zeros. Message thread (Node::Set).
    void SaveIRToProperty(State::Node& node, const juce::Identifier& property, int channel) const;

    juce::String name;
    double sampleRate = 0.0;
    juce::String micType;
    Orn::Zinc::Uuid speakerUuid;
    std::vector<float> fftL;
    std::vector<float> fftR;
    std::vector<StepData> steps;
    juce::String sha;

private:
    enum class ReadMode
    {
        Load,  // as asked by the caller; logs, converts and rewrites older files
        Verify // reading back a freshly packed archive: quiet, never rewrites
    };

    static std::unique_ptr<AnalysisData> Read(const juce::File& file, bool loadSteps,
                                              const std::function<bool()>& shouldCancel, ReadMode mode);

    // Rewrites a converted older file in the current format unless that would lose or replace
    // something (see CreateFromFile).
    void RewriteLegacy(const juce::File& file, bool hasUndecodedStep);

    // SaveToFile; `deleteLegacyCopy` false keeps the legacy folder's file of the same name.
    juce::File Save(bool deleteLegacyCopy);
    // The steps of Save: the target when the name and data can be saved (nothing written);
    // the archive packed into `packed`; the archive read back and compared; the legacy copy
    // removed after a successful replace.
    juce::File CollectSaveTarget() const;
    bool PackArchive(const juce::File& target, const juce::File& packed, const juce::String& newSha);
    bool VerifyArchive(const juce::File& target, const juce::File& packed, const juce::String& newSha) const;
    void DeleteLegacyCopy(const juce::File& target) const;

    JUCE_LEAK_DETECTOR(AnalysisData)
};
} // namespace Orn::Products::VOR4::Common::Engine
