#include "Correction/AudioProcessor.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/StateVocabulary.h"
#include "Correction/State/Properties.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "VexaLogger.h"

#include <array>
#include <cmath>
#include <utility>

namespace Orn::Products::VOR4::Correction
{
namespace P = State::Properties;
using Orn::VexaLogger::Severity;

namespace
{
// Stands in for the editor until it exists: an empty panel of the editor's size that tells the
// context it is open.
class PlaceholderEditor : public juce::AudioProcessorEditor
{
public:
    explicit PlaceholderEditor(AudioProcessor& processor)
        : juce::AudioProcessorEditor(processor), mContext(processor.GetAppContext())
    {
        mContext.SetEditor(this);
        setSize(mContext.GetAppInfo().defaultWidth, mContext.GetAppInfo().defaultHeight);
    }

    ~PlaceholderEditor() override { mContext.SetEditor(nullptr); }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }

private:
    AppContext& mContext;
};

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

AudioProcessor::AudioProcessor(juce::PluginHostType::HostType hostType)
    : Base(CreateBusesProperties(), Zinc::OutputGuard::On, "VOR 4"), mPrepareLock(hostType)
{
    mContext = std::make_unique<AppContext>(*this);
    mMeteringEngine = std::make_unique<Engine::MeteringEngine>(*this);

    mModule.Initialize();

    auto& root = mContext->rootNode;
    mImmediateController = std::make_unique<Common::State::ValueTreeController>(nullptr, root);
    mQueuedController = std::make_unique<Common::State::ValueTreeController>(&mUpdateQueue, root);

    // The custom points' changes reach the queued controller's updaters.
    mQueuedController->SetChildAdded(
        [this](Common::State::Node& parent, int index) { mQueuedController->AddNode(parent.GetChild(index)); });
    mQueuedController->SetChildRemoved(
        [this](Common::State::Node&, Common::State::Node& child, int) { mQueuedController->RemoveNode(child); });
    mQueuedController->InitChildren();

    mDSPController = std::make_unique<ModuleController>(root, nullptr);
    SetupModuleController();
    AttachUpdaters();

    mUpdateTimer.SetTimerCallback([this] { UpdateCycle(); });
    mAfterUserChange = [this](juce::Identifier property) { AfterUserChange(property); };
    root.SetAfterUserChangeFunc(mAfterUserChange);

    mUpdateTimer.SetFrequencyHz(scUpdateTimerHz);
    mUpdateTimer.StartTimer();

    mContext->scaleManager.RestoreWidthHeightRatios(static_cast<float>(root.Get(P::ScaleRatioW)),
                                                    static_cast<float>(root.Get(P::ScaleRatioH)));
}

AudioProcessor::~AudioProcessor()
{
    mUpdateTimer.StopTimer();
    mModule.Deinitialize();

    auto& root = mContext->rootNode;
    root.Set(P::ScaleRatioW, mContext->scaleManager.GetWidthRatio());
    root.Set(P::ScaleRatioH, mContext->scaleManager.GetHeightRatio());

    mAfterUserChange = nullptr;
    root.SetAfterUserChangeFunc(nullptr);
    mDSPController.reset();
    mQueuedController.reset();
    mImmediateController.reset();
}

juce::AudioProcessor::BusesProperties AudioProcessor::CreateBusesProperties()
{
    return BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

bool AudioProcessor::isBusesLayoutSupported(const BusesLayout& layout) const
{
    return layout.inputBuses.size() >= 1 && layout.outputBuses.size() >= 1
           && layout.getMainInputChannelSet().size() == 2 && layout.getMainOutputChannelSet().size() == 2;
}

juce::AudioProcessorEditor* AudioProcessor::createEditor()
{
    return new PlaceholderEditor(*this);
}

void AudioProcessor::getStateInformation(juce::MemoryBlock&) {}

void AudioProcessor::setStateInformation(const void*, int) {}

void AudioProcessor::LoadPendingState()
{
    std::function<void()> newest;
    std::function<void()> taken;
    while (mPendingStates.Pull(taken))
        newest = std::move(taken);
    if (newest)
        newest();
}

void AudioProcessor::LoadTargetPreset(const juce::String&) {}

void AudioProcessor::LoadMeasurement() {}

void AudioProcessor::AfterUserChange(const juce::Identifier& property)
{
    auto& root = mContext->rootNode;
    if (static_cast<bool>(root.GetDesc(property).mAttributes[Common::State::Attributes::SavedToSession]))
        root.SetIgnorePropertyForSettings(property, false);
}

//==============================================================================
void AudioProcessor::SetupModuleController()
{
    auto& root = mContext->rootNode;

    // The makers run inside the Set that changed their property: one producer thread only.
    mDSPController->BindProperties({P::CorrectionEnabled}, [this, &root]() -> ModuleController::ModuleFunction {
        JUCE_ASSERT_MESSAGE_THREAD
        const bool on = root.Get(P::CorrectionEnabled);
        return [this, on](Module& module) {
            module.CorrectionOn(on);
            StoreModuleLatency();
        };
    });
    mDSPController->BindProperties({P::Trim}, [&root]() -> ModuleController::ModuleFunction {
        JUCE_ASSERT_MESSAGE_THREAD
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

    mQueuedController->CreateUpdater(
        Engine::FilterCalc::GetTriggerProperties(false),
        [this, &root] {
            ORN_DEBUG_LOG(Severity::Info, "ENGINE: RequestCalculation");
            mFilterCalc.RequestCalculation(root, false);
        },
        false, false);
    mQueuedController->CreateUpdater(
        Engine::FilterCalc::GetTriggerProperties(true),
        [this, &root] {
            ORN_DEBUG_LOG(Severity::Info, "ENGINE: RequestCalculation");
            mFilterCalc.RequestCalculation(root, true);
        },
        false, true);
}

void AudioProcessor::InstallFilterFromState()
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto& root = mContext->rootNode;
    const int latency = root.Get(P::FilterIRLatency);
    const auto* filter = dynamic_cast<Common::RefCountedAudioBuffer*>(root.Get(P::FilterIR).getObject());

    std::unique_ptr<Module::PreparedFilter> prepared;
    const int channels = filter != nullptr ? filter->buffer.getNumChannels() : 0;
    if (channels == 1 || channels == 2)
    {
        const float* ir[2] = {filter->buffer.getReadPointer(0), filter->buffer.getReadPointer(channels - 1)};
        prepared = mModule.PrepareFilterLR(ir, static_cast<float>(filter->sampleRate), filter->buffer.getNumSamples(),
                                           latency);
    }
    else
    {
        const float* ir[2] = {UnitImpulse().data(), UnitImpulse().data()};
        prepared = mModule.PrepareFilterLR(ir, scUnitImpulseRate, scUnitImpulseLength, 0);
    }

    if (prepared == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: The correction filter could not be prepared; the previous one stays.");
        return;
    }

    // The replaced filter comes back in this object and dies with the function here.
    std::shared_ptr<Module::PreparedFilter> shared(std::move(prepared));
    mLastPreparedFilter = shared;
    mDSPController->RunFunction([this, shared](Module& module) {
        module.InstallPreparedFilter(*shared);
        StoreModuleLatency();
    });
}

void AudioProcessor::StoreModuleLatency() noexcept
{
    mModuleLatency.store(static_cast<int>(mModule.GetLatency()), std::memory_order_release);
}

//==============================================================================
void AudioProcessor::UpdateCycle()
{
    mUpdateQueue.RunQueue();

    AudioThreadMessage message;
    while (mAudioThreadMessages.Pull(message))
        if (message.kind == AudioThreadMessage::scSampleRateChanged)
            mMeteringEngine->UpdateSR();

    auto& root = mContext->rootNode;
    Engine::FilterCalc::OutputMessage result;
    while (mFilterCalc.PullMessage(result))
    {
        switch (result.type)
        {
            case 0: root.Set(P::IsCalculatingFilter, true); break;
            case 1:
                root.Set(P::FilterIRLatency, result.latency);
                root.Set(P::FilterIRPhase, result.phase);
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

    LoadPendingState();

    // Replaced filters and finished functions are freed here, not on the audio thread.
    mDSPController->ReleaseReturned();

    const int latency = mModuleLatency.load(std::memory_order_acquire);
    if (latency != mReportedLatency.load(std::memory_order_relaxed))
    {
        mReportedLatency.store(latency, std::memory_order_relaxed);
        SetLatencySamples(latency);
    }
}

//==============================================================================
void AudioProcessor::PrepareToPlay(double sampleRate, int maximumBlockSize)
{
    const OptionalPrepareToPlayLock::Scope lock(mPrepareLock);

    if (mPrepared)
        ReleaseResources();

    mDSPController->RunPendingFunctions(mModule);
    mModule.SetSampleRate(static_cast<float>(sampleRate));
    mModule.SetMaxBufferSize(maximumBlockSize);
    mCurrentSampleRate.store(sampleRate, std::memory_order_release);

    const int latency = static_cast<int>(mModule.GetLatency());
    mModuleLatency.store(latency, std::memory_order_release);
    mReportedLatency.store(latency, std::memory_order_relaxed);
    SetLatencySamples(latency);

    mPrepared = true;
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
    mDSPController->RunPendingFunctions(mModule);

    if (buffer.getNumChannels() >= 2)
    {
        float* channels[2] = {buffer.getWritePointer(0), buffer.getWritePointer(1)};
        const float* input[2] = {channels[0], channels[1]};
        mModule.Process(input, channels, buffer.getNumSamples());
    }

    mMeteringEngine->EnqueueSamplesPost(buffer);
}
} // namespace Orn::Products::VOR4::Correction
