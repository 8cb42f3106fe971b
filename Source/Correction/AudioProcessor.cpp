/*
 * Runs one correction plug-in instance: it owns the context's state tree, the DSP module, the
 * filter calculation and the state the host saves. Tree changes reach the engine through three
 * controllers. One has no queue, one is given mUpdateQueue (run by the timer's UpdateCycle), and
 * the module controller turns properties and prepared filters into functions the audio thread runs
 * before each block. UpdateCycle drains the queue, pulls calculation results into the tree,
 * applies a state the host set from another thread, frees returned objects and reports latency.
 * The saved state is kept as a serialised blob under mSessionLock, which SessionWatcher rebuilds
 * on each relevant change and SessionBlobHold postpones during changes of several steps.
 */
#include "Correction/AudioProcessor.h"

#include "Correction/AudioProcessorEditor.h"

#include "Common/Constants.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Common/MeasurementList.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/ReadSessionTree.h"
#include "Common/State/StateVocabulary.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"
#include "Correction/TargetPresets.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "Graphics/OpenGLAvailability.h"
#include "VexaLogger.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>
#include <utility>

namespace Orn::Products::VOR4::Correction
{
namespace P = State::Properties;
using Orn::VexaLogger::Severity;

namespace
{
// A name that can only mean a file directly inside a results folder (the names an analysis
// result can be saved under).
bool IsPlainResultName(const juce::String& name)
{
    // Blank names, "." and "..", and any name with a slash or backslash are refused, so a name
    // like "../x" cannot reach outside the folder.
    if (name.trim().isEmpty() || name == "." || name == ".." || name.containsAnyOf("/\\"))
        return false;

    // Control characters (below 0x20, and DEL) are refused as well, e.g. a name holding a newline.
    for (const auto c : name)
        if (c < 0x20 || c == 0x7f)
            return false;

    return true;
}

// The analysis-result file of a name: in the current results folder, else in the legacy one;
// an empty file when the name is no plain name or neither file exists.
juce::File FindAnalysisResultFile(const juce::String& name)
{
    if (!IsPlainResultName(name))
        return {};

    const auto fileName = name + "." + Common::FileExtensions::anaylsisResultExtension;

    // The current folder is searched first, so a name present in both folders resolves to the
    // current one.
    for (const auto& folder :
         {Common::Locations::GetAnalysisResultsFolder(), Common::Locations::GetOldAnalysisResultsFolder()})
    {
        const auto file = folder.getChildFile(fileName);
        // The parent check confirms again that the file lies directly in the folder, not just that
        // its name passed IsPlainResultName.
        if (file.getParentDirectory() == folder && file.existsAsFile())
            return file;
    }

    return {};
}

// Spectra the filter calculation takes.
bool IsUsableMeasurement(const Common::Engine::AnalysisData& data)
{
    // Both channels must have exactly the calculation's measurement size. The rate must equal one
    // of its accepted rates exactly (a double comparison).
    const auto size = static_cast<size_t>(Engine::FilterCalc::scMeasurementSize);
    if (data.fftL.size() != size || data.fftR.size() != size)
        return false;

    return std::any_of(std::begin(Engine::FilterCalc::scMeasurementRates),
                       std::end(Engine::FilterCalc::scMeasurementRates),
                       [&data](double rate) { return data.sampleRate == rate; });
}

// Built once, on first use, from the neutral ID prefix and the dummy file's name; LoadMeasurement
// recognises it by that prefix.
const juce::String& NeutralEntry()
{
    static const juce::String entry =
        Common::kNeutralMeasureDummyFileID + Common::neutralMeasureDummyFile.getFileNameWithoutExtension();
    return entry;
}

// A 1.0 followed by zeros: a pass-through filter, installed when the state holds no usable filter.
const std::array<float, AudioProcessor::scUnitImpulseLength>& UnitImpulse()
{
    static const auto impulse = [] {
        std::array<float, AudioProcessor::scUnitImpulseLength> samples{};
        samples[0] = 1.0f;
        return samples;
    }();
    return impulse;
}
} // namespace

// Keeps the session blob current: every change of a session property or of the custom points
// rebuilds it.
class AudioProcessor::SessionWatcher : public juce::ValueTree::Listener
{
public:
    SessionWatcher(AudioProcessor& processor, juce::ValueTree root) : mProcessor(processor), mRoot(std::move(root))
    {
        // Listens to the whole root tree, so changes in the custom-point children arrive here too;
        // the destructor removes the listener.
        mRoot.addListener(this);
    }

    ~SessionWatcher() override { mRoot.removeListener(this); }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Properties of unregistered node types, and those not marked SavedToSession, leave the
        // blob as it is.
        const auto* descriptor = Common::State::NodeTypeDB::GetDescriptor(tree.getType());
        if (descriptor == nullptr)
            return;

        const auto found = descriptor->mProperties.find(property);
        if (found != descriptor->mProperties.end()
            && static_cast<bool>(found->second.mAttributes[Common::State::Attributes::SavedToSession]))
            mProcessor.UpdateSessionBlob();
    }

    // Any change of the children (points added, removed or reordered) rebuilds the blob, since the
    // children are part of the stored state.
    void valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) override { mProcessor.UpdateSessionBlob(); }
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) override { mProcessor.UpdateSessionBlob(); }
    void valueTreeChildOrderChanged(juce::ValueTree&, int, int) override { mProcessor.UpdateSessionBlob(); }

private:
    AudioProcessor& mProcessor;
    juce::ValueTree mRoot;
};

// While a change of several steps runs on the message thread (points removed and added one by
// one), the session blob keeps the state from before it; it is rebuilt once when the last hold
// ends, so another thread never reads a state half way through.
class AudioProcessor::SessionBlobHold
{
public:
    // Holds nest through a counter; UpdateSessionBlob returns at once while the counter is above
    // zero.
    explicit SessionBlobHold(AudioProcessor& processor) : mProcessor(processor) { ++mProcessor.mSessionBlobHolds; }

    ~SessionBlobHold()
    {
        // Only the outermost hold rebuilds, and only once. Example: LoadTargetPreset falling back
        // to the factory preset calls itself; the inner hold ends with the count back at 1 and
        // skips, the outer one rebuilds.
        if (--mProcessor.mSessionBlobHolds == 0)
            mProcessor.UpdateSessionBlob();
    }

    SessionBlobHold(const SessionBlobHold&) = delete;
    SessionBlobHold& operator=(const SessionBlobHold&) = delete;

private:
    AudioProcessor& mProcessor;
};

AudioProcessor::AudioProcessor(juce::PluginHostType::HostType hostType)
    : Base(CreateBusesProperties(), Zinc::OutputGuard::On, "VOR 4"), mPrepareLock(hostType), mHostType(hostType)
{
    // The context (holding the root node) comes first, since the controllers below are all built
    // on its root.
    mContext = std::make_unique<AppContext>(*this);
    mMeteringEngine = std::make_unique<Engine::MeteringEngine>(*this);

    mModule.Initialize();

    auto& root = mContext->rootNode;
    // The immediate controller gets no queue, while the queued one gets mUpdateQueue, which
    // UpdateCycle runs.
    mImmediateController = std::make_unique<Common::State::ValueTreeController>(nullptr, root);
    mQueuedController = std::make_unique<Common::State::ValueTreeController>(&mUpdateQueue, root);

    // The custom points' changes reach the queued controller's updaters.
    mQueuedController->SetChildAdded(
        [this](Common::State::Node& parent, int index) { mQueuedController->AddNode(parent.GetChild(index)); });
    mQueuedController->SetChildRemoved(
        [this](Common::State::Node&, Common::State::Node& child, int) { mQueuedController->RemoveNode(child); });
    // Called after both child callbacks are set.
    mQueuedController->InitChildren();

    // The module bindings are made before the updaters are attached.
    mDSPController = std::make_unique<ModuleController>(root, nullptr);
    SetupModuleController();
    AttachUpdaters();

    mUpdateTimer.SetTimerCallback([this] { UpdateCycle(); });
    // Kept in a member as well as handed to the root; the destructor clears both before the
    // controllers go.
    mAfterUserChange = [this](juce::Identifier property) { AfterUserChange(property); };
    root.SetAfterUserChangeFunc(mAfterUserChange);

    // Runs before the watcher exists, so its possible change of the measurement does not rebuild
    // the blob; the UpdateSessionBlob call below captures it.
    MakeInitialSelection();

    // Restores the scale ratios stored in the tree; the destructor writes them back.
    mContext->scaleManager.RestoreWidthHeightRatios(static_cast<float>(root.Get(P::ScaleRatioW)),
                                                    static_cast<float>(root.Get(P::ScaleRatioH)));

    mSessionWatcher = std::make_unique<SessionWatcher>(*this, root.GetNode());
    // A first blob is built at once, so getStateInformation has content before any change.
    UpdateSessionBlob();

    // Last: some hosts build the instance off the plug-in's message thread, where the timer's
    // first tick may already run.
    mConstructed.store(true);
    mUpdateTimer.SetFrequencyHz(scUpdateTimerHz);
    mUpdateTimer.StartTimer();

    // The display's OpenGL check (a connection of its own and the driver's start, the largest
    // part of the first editor's opening) runs once per process on the message thread now,
    // while no editor waits for it; an editor opened sooner waits for the same answer.
    juce::MessageManager::callAsync([] { Zinc::IsOpenGLUsable(); });
}

AudioProcessor::~AudioProcessor()
{
    // The timer stops first, so no UpdateCycle runs while members are being torn down.
    mUpdateTimer.StopTimer();
    mModule.Deinitialize();

    auto& root = mContext->rootNode;
    // The current scale ratios go into the tree while the context and its root still exist.
    root.Set(P::ScaleRatioW, mContext->scaleManager.GetWidthRatio());
    root.Set(P::ScaleRatioH, mContext->scaleManager.GetHeightRatio());

    // The after-change hook and the watcher go before the controllers, so no callback reaches a
    // controller already destroyed.
    mAfterUserChange = nullptr;
    root.SetAfterUserChangeFunc(nullptr);
    mSessionWatcher.reset();
    mDSPController.reset();
    mQueuedController.reset();
    mImmediateController.reset();
}

bool AudioProcessor::IsStateThread() const noexcept
{
    // Until construction has finished any thread counts, since some hosts construct off the
    // message thread. Afterwards only the message thread does.
    return !mConstructed.load() || juce::MessageManager::existsAndIsCurrentThread();
}

juce::AudioProcessor::BusesProperties AudioProcessor::CreateBusesProperties()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

bool AudioProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    // Only a stereo main input with a stereo main output passes; mono or surround layouts are
    // refused.
    return layout.inputBuses.size() >= 1 && layout.outputBuses.size() >= 1
           && layout.getMainInputChannelSet().size() == 2 && layout.getMainOutputChannelSet().size() == 2;
}

juce::AudioProcessorEditor* AudioProcessor::createEditor()
{
    return new AudioProcessorEditor(*this);
}

//==============================================================================
void AudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    // On the message thread a queued state is applied and the blob rebuilt first, so the answer
    // holds the latest state. Other threads only read what is stored.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        LoadPendingState();
        UpdateSessionBlob();
    }

    const std::lock_guard<std::mutex> lock(mSessionLock);
    // A queued state with a blob is newer than the tree and wins. A queued incomplete tree has an
    // empty blob, so the current session blob is returned instead.
    if (mPendingState != nullptr && mPendingState->blob.getSize() > 0)
        destData.append(mPendingState->blob.getData(), mPendingState->blob.getSize());
    else
        destData.append(mSessionBlob.getData(), mSessionBlob.getSize());
}

void AudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Under Pro Tools only the instance's first call returns here: exchange sets the flag and
    // yields its old value, false only once.
    if (mHostType == juce::PluginHostType::AvidProTools && !mFirstStateSkipped.exchange(true))
        return;

    // Null data or a size of zero or less gives an invalid tree, which ApplyState refuses with a
    // log line.
    const auto tree = data != nullptr && sizeInBytes > 0
                          ? Common::State::ReadSessionTree(data, static_cast<size_t>(sizeInBytes))
                          : juce::ValueTree();

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // A state queued earlier is older than this one.
        std::shared_ptr<const PendingState> dropped;
        {
            const std::lock_guard<std::mutex> lock(mSessionLock);
            // A state queued earlier is taken under the lock and released at the end of this
            // block, after the lock. ApplyState runs outside the lock.
            dropped = std::move(mPendingState);
        }
        ApplyState(tree);
        return;
    }

    // Off the message thread the tree is only queued, for LoadPendingState to apply on the next
    // update cycle or message-thread read. A blob is written only for a complete tree, so a read
    // meanwhile returns it.
    auto pending = std::make_shared<PendingState>();
    pending->tree = tree;
    if (State::VOR4CorrectionNode::IsCompleteStoredTree(tree))
    {
        juce::MemoryOutputStream out(pending->blob, false);
        tree.writeToStream(out);
    }

    // The replaced state (never applied) goes after the lock is released.
    std::shared_ptr<const PendingState> replaced = std::move(pending);
    {
        const std::lock_guard<std::mutex> lock(mSessionLock);
        // The swap happens under the lock; the older queued state, now in `replaced`, is released
        // after the lock ends.
        std::swap(mPendingState, replaced);
    }
}

void AudioProcessor::LoadPendingState()
{
    if (!juce::MessageManager::existsAndIsCurrentThread())
        return;

    std::shared_ptr<const PendingState> pending;
    {
        const std::lock_guard<std::mutex> lock(mSessionLock);
        // Copied under the lock and applied outside it, so setStateInformation can queue a newer
        // state during the apply.
        pending = mPendingState;
    }
    if (pending == nullptr)
        return;

    ApplyState(pending->tree);

    // Taken off the queue only now, so that a read meanwhile returns it rather than a blob
    // half way through the change; a newer state stays for the next cycle.
    const std::lock_guard<std::mutex> lock(mSessionLock);
    // Compared by pointer: if a newer state was queued during ApplyState, it stays for the next
    // cycle.
    if (mPendingState == pending)
        mPendingState.reset();
}

void AudioProcessor::ApplyState(const juce::ValueTree& tree)
{
    namespace S = Common::State;
    // One blob rebuild covers the whole apply: the deserialise, the settings marks and the
    // calculation request.
    const SessionBlobHold hold(*this);
    auto& root = mContext->rootNode;

    bool applied = false;
    // Only a complete stored tree is deserialised. Anything else leaves the root unchanged and is
    // logged, with its type and child count when the tree is valid.
    if (State::VOR4CorrectionNode::IsCompleteStoredTree(tree))
        applied = root.Deserialize(tree, S::Attributes::SavedToSession);
    else
        ORN_DEBUG_LOG(Severity::Error, tree.isValid()
                                           ? "SESSION: Refused a session state of type '" + tree.getType().toString()
                                                 + "' with " + juce::String(tree.getNumChildren()) + " children."
                                           : juce::String("SESSION: Refused a damaged session state."));

    // The session's values stay out of the user's settings until the user changes them here.
    root.ClearIgnorePropertiesForSettingsList();
    // The marks below are set even when the state was refused.
    if (const auto* descriptor = root.GetDesc())
    {
        std::vector<juce::Identifier> session;
        for (const auto& [name, property] : descriptor->mProperties)
            if (static_cast<bool>(property.mAttributes[S::Attributes::SavedToSession]))
                session.push_back(name);
        // Sorted by text, so the log lines come in the same order each time whatever order the
        // descriptor's container keeps.
        std::sort(session.begin(), session.end(),
                  [](const juce::Identifier& a, const juce::Identifier& b) { return a.toString() < b.toString(); });

        for (const auto& name : session)
        {
            ORN_DEBUG_LOG(Severity::Info, "SESSION: Adding not modified session property: " + name.toString());
            root.SetIgnorePropertyForSettings(name, true);
        }
    }

    // The restored points replace the old ones without a property change: the filter must
    // follow them.
    if (applied)
        RequestCalculation(false);
}

void AudioProcessor::UpdateSessionBlob()
{
    // Skipped while any hold is alive; the last hold's destructor rebuilds.
    if (mSessionBlobHolds > 0)
        return;

    juce::MemoryBlock blob;
    {
        juce::MemoryOutputStream out(blob, false);
        // The tree is serialised outside the lock, so readers wait only for the swap.
        mContext->rootNode.Serialize(Common::State::Attributes::SavedToSession).writeToStream(out);
    }

    const std::lock_guard<std::mutex> lock(mSessionLock);
    // The old blob, now in the local, is freed when the function returns, after the lock guard
    // (made later) has been released.
    mSessionBlob.swapWith(blob);
}

//==============================================================================
void AudioProcessor::LoadTargetPreset(const juce::String& name)
{
    namespace S = Common::State;
    // One blob rebuild for the whole preset load, including the fallback.
    const SessionBlobHold hold(*this);
    auto& root = mContext->rootNode;

    const auto presets = GetAllTargetPresets();
    const auto preset =
        std::find_if(presets.begin(), presets.end(),
                     [&name](const Common::TargetPreset::TargetPresetInfo& p) { return p.name == name; });
    // An unknown preset name changes nothing.
    if (preset == presets.end())
        return;

    // A file preset: only a complete stored tree is deserialised. A tree of another type is passed
    // to Deserialize just to get its refusal logged, and a same-type tree with the wrong children
    // is logged here.
    if (preset->file != juce::File())
    {
        const auto tree = S::Node::ReadStoredTree(preset->file, S::Attributes::SavedToPreset);

        bool loaded = false;
        if (State::VOR4CorrectionNode::IsCompleteStoredTree(tree))
            loaded = root.Deserialize(tree, S::Attributes::SavedToPreset);
        else if (tree.isValid() && tree.getType() != root.GetNode().getType())
            root.Deserialize(tree, S::Attributes::SavedToPreset); // refused, with its error line
        else if (tree.isValid())
            ORN_DEBUG_LOG(Severity::Error, "ENGINE: Target preset '" + preset->file.getFullPathName() + "' holds "
                                               + juce::String(tree.getNumChildren())
                                               + " children instead of six custom points.");

        // Any failure to load the file loads the first factory preset instead.
        if (loaded)
            RequestCalculation(false);
        else
            LoadTargetPreset(Common::TargetPreset::gcFactoryTargetPresets.front().name);
        return;
    }

    // A factory preset writes its frequency and gain into the existing points in place, e.g. point
    // 0 gets frequencies[0] and gains[0]. Their property changes then trigger the calculation.
    if (root.GetNumChildren() == Common::TargetPreset::kNumPoints)
    {
        for (int i = 0; i < Common::TargetPreset::kNumPoints; ++i)
        {
            auto point = root.GetChild(i);
            point.Set(P::PointFreq, static_cast<double>(preset->frequencies[static_cast<size_t>(i)]));
            point.Set(P::PointGain, static_cast<double>(preset->gains[static_cast<size_t>(i)]));
        }
    }
    else
    {
        // With a point count other than kNumPoints, the preset's properties are reset to their
        // defaults.
        root.SetPropertiesToDefault(true, S::Attributes::SavedToPreset);
    }
}

//==============================================================================
void AudioProcessor::LoadMeasurement()
{
    using Common::Engine::AnalysisData;
    auto& root = mContext->rootNode;

    const auto name = root.Get(P::Measurement).toString();
    if (name.isEmpty())
    {
        ORN_DEBUG_LOG(Severity::Warning, "ENGINE: No measure set.");
        return;
    }

    // The neutral entry is recognised by its prefix and gives flat data without reading a file.
    const bool neutral = name.startsWith(Common::kNeutralMeasureDummyFileID);
    std::unique_ptr<AnalysisData> data;

    if (neutral)
    {
        data = AnalysisData::CreateFlatData();
    }
    else if (const auto file = FindAnalysisResultFile(name); file != juce::File())
    {
        data = AnalysisData::CreateFromFile(file, false, {});
        if (data != nullptr && !IsUsableMeasurement(*data))
        {
            ORN_DEBUG_LOG(Severity::Error, "ENGINE: Measure '" + file.getFullPathName() + "' holds "
                                               + juce::String(data->fftL.size()) + " and "
                                               + juce::String(data->fftR.size()) + " values at "
                                               + juce::String(data->sampleRate) + " Hz.");
            data.reset();
        }
    }

    // On any failure the previous measurement's properties stay as they were.
    if (data == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Failed to load measure " + name);
        return;
    }

    // Before the spectra, whose change requests the calculation that reads it.
    root.Set(P::MeasurementIsNeutral, neutral);
    data->SaveIRToProperty(root, P::MeasurementFFT, -1);
    root.Set(P::CorrectionSpeaker, data->speakerUuid.ToString());
}

void AudioProcessor::MakeInitialSelection()
{
    auto& root = mContext->rootNode;
    const auto name = root.Get(P::Measurement).toString();

    // A stored measurement is kept only if it is the neutral entry or its result file exists. An
    // empty name, or the name of a deleted result, switches to the neutral entry.
    if (name == NeutralEntry() || FindAnalysisResultFile(name) != juce::File())
        return;

    root.Set(P::Measurement, NeutralEntry());
}

void AudioProcessor::RequestCalculation(bool measurementChanged)
{
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: RequestCalculation");
    // measurementChanged travels with the request; PullFilterResults may set Trim from a result
    // marked with it.
    mFilterCalc.RequestCalculation(mContext->rootNode, measurementChanged);
}

void AudioProcessor::AfterUserChange(const juce::Identifier& property)
{
    auto& root = mContext->rootNode;
    // Once the user changes a session property, it stops being ignored for the settings. This
    // undoes the marks ApplyState set.
    if (static_cast<bool>(root.GetDesc(property).mAttributes[Common::State::Attributes::SavedToSession]))
        root.SetIgnorePropertyForSettings(property, false);
}

//==============================================================================
void AudioProcessor::SetupModuleController()
{
    auto& root = mContext->rootNode;

    // The makers run inside the Set that changed their property: one producer thread only.
    mDSPController->BindProperties({P::CorrectionEnabled}, [this, &root]() -> ModuleController::ModuleFunction {
        jassert(IsStateThread());
        const bool on = root.Get(P::CorrectionEnabled);
        const std::lock_guard<std::recursive_mutex> lock(mLatencyLock);
        mPlannedOn = on;
        const auto serial = ++mQueuedSerial;
        return [this, on, serial](Module& module) {
            module.CorrectionOn(on);
            StoreModuleLatency(serial);
        };
    });
    mDSPController->BindProperties({P::Trim}, [this, &root]() -> ModuleController::ModuleFunction {
        jassert(IsStateThread());
        // The level is read when the maker runs. Trim takes no serial, since UpdateCycle's latency
        // bookkeeping only follows the correction switch and filter installs.
        const float dB = root.Get(P::Trim);
        return [dB](Module& module) { module.TrimLevel(dB); };
    });
}

void AudioProcessor::AttachUpdaters()
{
    auto& root = mContext->rootNode;
    auto& immediate = *mImmediateController;

    immediate.CreateUpdater(
        {P::Target}, [&root] { root.Set(P::SelectedCustomPoint, -1); }, false, true);
    immediate.CreateUpdater(
        {P::MeasurementChangedByUser},
        [this, &root] { mMeasurementChangedByUser = root.Get(P::MeasurementChangedByUser); }, false, true);
    immediate.CreateUpdater(
        {P::Measurement}, [this] { LoadMeasurement(); }, false, true);
    immediate.CreateUpdater(
        {P::Target}, [this, &root] { LoadTargetPreset(root.Get(P::Target).toString()); }, false, true);
    immediate.CreateUpdater(
        {P::VirtualMonitoring},
        [&root] {
            root.Set(P::VirtualMonitoringResponse,
                     juce::var(VirtualMonitoring::CreateResponse(root.Get(P::VirtualMonitoring).toString()).get()));
        },
        false, true);
    // Not a binding: every new filter is prepared here and queued on its own.
    immediate.CreateUpdater(
        {P::FilterIR}, [this] { InstallFilterFromState(); }, false, true);

    // Changes of the calculation's trigger properties request a calculation. The second set of
    // triggers marks the request as a measurement change.
    mQueuedController->CreateUpdater(
        Engine::FilterCalc::GetTriggerProperties(false), [this] { RequestCalculation(false); }, false, false);
    mQueuedController->CreateUpdater(
        Engine::FilterCalc::GetTriggerProperties(true), [this] { RequestCalculation(true); }, false, true);
}

void AudioProcessor::InstallFilterFromState()
{
    jassert(IsStateThread());
    auto& root = mContext->rootNode;
    // The latency stored with the IR; PullFilterResults sets it before FilterIR, so the value read
    // here belongs to the new filter.
    const int latency = root.Get(P::FilterIRLatency);
    const auto* filter = dynamic_cast<Common::RefCountedAudioBuffer*>(root.Get(P::FilterIR).getObject());
    // Only filters of one or two channels are used; a mono filter feeds both sides (channels - 1
    // is 0). A null filter, or one with none or more than two channels, installs the unit impulse
    // at zero latency.
    const int channels = filter != nullptr ? filter->buffer.getNumChannels() : 0;

    // Prepared for the rate the module runs at when it is queued, so that its latency is the
    // one the host will hear (a prepare step at another rate may come in between).
    for (int attempt = 0;; ++attempt)
    {
        std::unique_ptr<Module::PreparedFilter> prepared;
        if (channels == 1 || channels == 2)
        {
            const float* ir[2] = {filter->buffer.getReadPointer(0), filter->buffer.getReadPointer(channels - 1)};
            prepared = mModule.PrepareFilterLR(ir, static_cast<float>(filter->sampleRate),
                                               filter->buffer.getNumSamples(), latency);
        }
        else
        {
            const float* ir[2] = {UnitImpulse().data(), UnitImpulse().data()};
            prepared = mModule.PrepareFilterLR(ir, scUnitImpulseRate, scUnitImpulseLength, 0);
        }

        // A failed preparation queues nothing, so the installed filter stays.
        if (prepared == nullptr)
        {
            ORN_DEBUG_LOG(Severity::Error,
                          "ENGINE: The correction filter could not be prepared; the previous one stays.");
            return;
        }

        // PrepareToPlay changes the rate under this lock, so the rate cannot change between the
        // check and the queueing below.
        const std::lock_guard<std::recursive_mutex> lock(mLatencyLock);
        if (prepared->GetHostRate() != mModule.GetPreparedRate() && attempt < 3)
            continue;

        // The replaced filter comes back in this object and dies with the function here.
        std::shared_ptr<Module::PreparedFilter> shared(std::move(prepared));
        mLastPreparedFilter = shared;
        // The planned latency and serial work as for the correction switch, so UpdateCycle reports
        // this filter's latency until the function has run.
        mPlannedFilterLatency = static_cast<int>(shared->GetLatency());
        const auto serial = ++mQueuedSerial;
        mDSPController->RunFunction([this, shared, serial](Module& module) {
            module.InstallPreparedFilter(*shared);
            StoreModuleLatency(serial);
        });
        return;
    }
}

void AudioProcessor::StoreModuleLatency(std::uint32_t serial) noexcept
{
    const auto latency = static_cast<std::uint32_t>(static_cast<int>(mModule.GetLatency()));
    // The serial goes in the upper 32 bits and the latency in the lower 32, so one atomic keeps
    // them consistent. Example: serial 5 and latency 1024 store 0x0000000500000400.
    mModuleLatency.store((static_cast<std::uint64_t>(serial) << 32) | latency, std::memory_order_release);
}

void AudioProcessor::TellLatency(int latency)
{
    // The host is told only when the value changes.
    if (latency == mReportedLatency)
        return;
    mReportedLatency = latency;
    SetLatencySamples(latency);
}

void AudioProcessor::PullFilterResults()
{
    auto& root = mContext->rootNode;
    Engine::FilterCalc::OutputMessage result;
    // Drains every message. Type 0 marks the calculation as started. Type 1 stores the new filter
    // and its data, and sets Trim to the maximum allowed only when the measurement changed and the
    // user chose it. Type 2 stores the result curves unless the calculation failed, and marks it
    // as finished.
    while (mFilterCalc.PullMessage(result))
    {
        switch (result.type)
        {
            case 0: root.Set(P::IsCalculatingFilter, true); break;
            case 1:
                root.Set(P::FilterIRLatency, result.latency);
                root.Set(P::FilterIRPhase, result.phase);
                // Setting FilterIR runs InstallFilterFromState through its immediate updater,
                // which reads the latency set just above.
                root.Set(P::FilterIR, juce::var(result.filter.get()));
                root.Set(P::MaxAllowableTrim, result.maxAllowableTrim);
                root.Set(P::IRWidth, result.irWidth);
                if (result.measurementChanged && mMeasurementChangedByUser)
                    root.Set(P::Trim, result.maxAllowableTrim);
                break;
            case 2:
                if (result.failed == 0)
                    root.Set(P::AfterFFT, juce::var(result.afterCurves.get()));
                root.Set(P::IsCalculatingFilter, false);
                break;
            default: break;
        }
    }
}

bool AudioProcessor::IsFilterSettled()
{
    // Settled means an empty update queue, a settled calculation and no queued host state.
    if (!mUpdateQueue.IsEmpty() || !mFilterCalc.IsSettled())
        return false;
    const std::lock_guard<std::mutex> lock(mSessionLock);
    return mPendingState == nullptr;
}

void AudioProcessor::WaitForPendingFilter()
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(scFilterWaitMs);

    // On the message thread the timer cannot tick meanwhile, so the cycle's own steps run here
    // every millisecond until settled or until the deadline passes.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // The update cycle cannot run meanwhile: the steps of it that bring a filter run here.
        while (true)
        {
            mUpdateQueue.RunQueue();
            PullFilterResults();
            LoadPendingState();
            if (IsFilterSettled())
                return;
            if (Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    else
    {
        // A whole update cycle begun after this point must end with nothing pending.
        const auto start = mCycleState.load(std::memory_order_acquire) >> 1;
        while (true)
        {
            const auto state = mCycleState.load(std::memory_order_acquire);
            // Needs a count above start + 1, so the cycle ended began after the call. Example:
            // start 10; the cycle running now ends as 11, so only 12 or more, with the settled
            // bit, returns.
            if ((state >> 1) > start + 1 && (state & 1u) != 0)
                return;
            if (Clock::now() >= deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Reached only at the deadline; the latency is reported later by UpdateCycle.
    ORN_DEBUG_LOG(Severity::Warning, "ENGINE: The filter being calculated was not ready when the host prepared; "
                                     "its latency follows with a notice.");
}

//==============================================================================
void AudioProcessor::UpdateCycle()
{
    mUpdateQueue.RunQueue();

    AudioThreadMessage message;
    // Only sample-rate messages act: the metering engine takes up the new rate on this thread.
    while (mAudioThreadMessages.Pull(message))
        if (message.kind == AudioThreadMessage::scSampleRateChanged)
            mMeteringEngine->UpdateSR();

    PullFilterResults();
    LoadPendingState();

    // Replaced filters and finished functions are freed here, not on the audio thread.
    mDSPController->ReleaseReturned();

    {
        // Once every queued function has run, the module's own latency holds (it differs from
        // the plan only when a filter could not be installed as prepared); until then the plan.
        const std::lock_guard<std::recursive_mutex> lock(mLatencyLock);
        const auto module = mModuleLatency.load(std::memory_order_acquire);
        // When the stored serial equals the last one queued, every queued function has run and the
        // module's real latency is reported. With the correction on, it also becomes the planned
        // filter latency. Otherwise the planned latency is reported.
        if (static_cast<std::uint32_t>(module >> 32) == mQueuedSerial)
        {
            const auto actual = static_cast<int>(static_cast<std::uint32_t>(module));
            if (mPlannedOn)
                mPlannedFilterLatency = actual;
            TellLatency(actual);
        }
        else
        {
            TellLatency(PlannedLatency());
        }
    }

    const bool settled = IsFilterSettled();
    const auto cycles = (mCycleState.load(std::memory_order_relaxed) >> 1) + 1;
    // The count and the settled bit are stored together; the release pairs with the acquire loads
    // in WaitForPendingFilter.
    mCycleState.store((cycles << 1) | (settled ? 1u : 0u), std::memory_order_release);
}

//==============================================================================
void AudioProcessor::PrepareToPlay(double sampleRate, int maximumBlockSize)
{
    const OptionalPrepareToPlayLock::Scope lock(mPrepareLock);

    // A second prepare without a release releases first.
    if (mPrepared)
        ReleaseResources();

    {
        const std::lock_guard<std::recursive_mutex> latencyLock(mLatencyLock);
        // Functions queued for the old rate run before the rate changes. The lock keeps
        // InstallFilterFromState from checking the rate midway.
        mDSPController->RunPendingFunctions(mModule);
        mModule.SetSampleRate(static_cast<float>(sampleRate));
        mModule.SetMaxBufferSize(maximumBlockSize);
        mCurrentSampleRate.store(sampleRate, std::memory_order_release);
    }
    // After the rate is set, since the delay size follows the module's maximum latency.
    AllocateDry();

    // A filter on its way (restored state, settings, a calculation just finished) is queued
    // for this rate meanwhile and installed here: the host reads its latency before the first
    // block, and hears it from there on.
    WaitForPendingFilter();

    {
        const std::lock_guard<std::recursive_mutex> latencyLock(mLatencyLock);
        // Functions queued while waiting are installed now. The stored latency keeps the last-run
        // serial but takes the module's current latency, and the host is told before the first
        // block.
        mDSPController->RunPendingFunctions(mModule);
        const auto ran = mModuleLatency.load(std::memory_order_acquire) >> 32;
        const auto latency = static_cast<std::uint32_t>(static_cast<int>(mModule.GetLatency()));
        mModuleLatency.store((ran << 32) | latency, std::memory_order_release);
        mPlannedFilterLatency = static_cast<int>(mModule.GetCorrectedLatency());
        TellLatency(PlannedLatency());
    }

    mPrepared = true;
    // Makes the next UpdateCycle refresh the metering engine's sample rate.
    mAudioThreadMessages.Push(AudioThreadMessage{});
}

void AudioProcessor::ReleaseResources()
{
    const OptionalPrepareToPlayLock::Scope lock(mPrepareLock);
    mPrepared = false;
}

void AudioProcessor::ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    mMeteringEngine->EnqueueSamplesPre(buffer);
    // Queued functions run at the start of each block, before processing. With fewer than two
    // channels the buffer passes through unprocessed.
    mDSPController->RunPendingFunctions(mModule);

    if (buffer.getNumChannels() >= 2)
    {
        float* channels[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        const float* input[2] = {channels[0], channels[1]};
        // The dry input is recorded even when not bypassed, so the delay line is full when the
        // bypass starts.
        WriteDry(input, buffer.getNumSamples());
        mModule.Process(input, channels, buffer.getNumSamples());
    }

    mMeteringEngine->EnqueueSamplesPost(buffer);
}

void AudioProcessor::ProcessBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    mMeteringEngine->EnqueueSamplesPre(buffer);
    mDSPController->RunPendingFunctions(mModule);

    if (buffer.getNumChannels() >= 2)
    {
        const int n = buffer.getNumSamples();
        float* channels[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        const float* input[2] = {channels[0], channels[1]};
        WriteDry(input, n);
        // The correction goes on hearing the input, so that its output after the bypass is
        // what it would have been without it; what it gives now is dropped.
        mModule.Process(input, channels, n);
        // The output is replaced by the dry input delayed by the module's latency, so the bypassed
        // signal stays aligned in time with the processed one.
        ReadDry(channels, n, static_cast<int>(mModule.GetLatency()));
    }

    mMeteringEngine->EnqueueSamplesPost(buffer);
}

void AudioProcessor::AllocateDry()
{
    // Room for the longest latency plus one sub-block. If either allocation fails mDrySize stays
    // 0, and WriteDry and ReadDry then copy nothing.
    const auto size = static_cast<std::uint32_t>(mModule.GetMaxLatency() + scSubBlockSize);
    mDryWrite = 0;
    mDrySize = 0;
    if (mDry[0].Allocate(size) && mDry[1].Allocate(size))
        mDrySize = static_cast<int>(size);
    else
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: No memory for the bypass delay; the bypass passes the input at once.");
}

void AudioProcessor::WriteDry(const float* const* input, int n) noexcept
{
    // A block longer than the delay line is not written.
    if (mDrySize < n)
        return;
    // The write wraps in two parts. Example: size 100, position 90, n 20 puts 10 samples at 90..99
    // and 10 at 0..9, leaving the position at 10.
    const int first = std::min(n, mDrySize - mDryWrite);
    for (int c = 0; c < 2; ++c)
    {
        std::copy_n(input[c], first, mDry[c].Data() + mDryWrite);
        std::copy_n(input[c] + first, n - first, mDry[c].Data());
    }
    mDryWrite = (mDryWrite + n) % mDrySize;
}

void AudioProcessor::ReadDry(float* const* output, int n, int delay) noexcept
{
    if (mDrySize < n)
        return;
    // The block just written starts n samples behind the write position.
    delay = std::clamp(delay, 0, mDrySize - n);
    // The double modulo keeps a negative start in range. Example: size 100, position 10, n 20,
    // delay 30 gives -40, then 60, so samples 60..79 are read.
    const int start = ((mDryWrite - n - delay) % mDrySize + mDrySize) % mDrySize;
    const int first = std::min(n, mDrySize - start);
    for (int c = 0; c < 2; ++c)
    {
        std::copy_n(mDry[c].Data() + start, first, output[c]);
        std::copy_n(mDry[c].Data(), n - first, output[c] + first);
    }
}
} // namespace Orn::Products::VOR4::Correction
