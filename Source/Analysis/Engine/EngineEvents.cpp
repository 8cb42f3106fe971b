// The engine's side of the analysis state: the update functions that reset the analysis and the
// level test, and the event pump that writes the analysis engine's events into the state.
#include "Analysis/Engine/Engine.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/NodeTypeDB.h"

#include <FX/VOR4/MeasurementTools/IRCalc.h>

#include "VexaLogger.h"

#include <algorithm>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
using Severity = Orn::VexaLogger::Severity;
using Common::State::Node;
namespace Properties = State::Properties;
namespace PointState = State::MeasureStepState;
using State::MeasureStep;

// The settings whose change discards every capture.
const std::vector<juce::Identifier>& AnalysisSettings()
{
    // Built once on first use and shared by reference. Init uses it as the reset's triggers and as
    // the base of the level test's triggers.
    static const std::vector<juce::Identifier> settings{
        Properties::SelectedMicType, Properties::OutputDevice, Properties::InputDevice, Properties::OutputLeft,
        Properties::OutputRight,     Properties::MicChannel,   Properties::SampleRate,  Properties::ListeningArea};
    return settings;
}

// A one-channel buffer holding a copy of the first `count` samples.
juce::var MakeBuffer(const std::vector<float>& samples, int count, double rate)
{
    // Clamped to the samples held: 100 samples with a count of 150 give 100, and a negative count
    // gives an empty buffer.
    count = std::clamp(count, 0, static_cast<int>(samples.size()));
    juce::AudioBuffer<float> buffer(1, count);
    if (count > 0)
        buffer.copyFrom(0, 0, samples.data(), count);
    // The buffer is moved into a reference-counted object inside a var, so the state holds the
    // samples together with their rate.
    return juce::var(new Common::RefCountedAudioBuffer(std::move(buffer), rate));
}

juce::var MakeBuffer(const std::vector<float>& samples, double rate)
{
    // Takes the whole vector, as used for noise and tails.
    return MakeBuffer(samples, static_cast<int>(samples.size()), rate);
}

juce::var EmptyBuffer()
{
    // Written in place of a tail, so a stopped capture keeps no earlier recording.
    return juce::var(new Common::RefCountedAudioBuffer());
}

// State text and error bits of a capture that stopped early.
std::pair<juce::String, int> StoppedOutcome(int reason)
{
    // Gives the state text and error bits for both the point and the analysis result. Device
    // change, rate mismatch and dropout share the device-changed bit, while an abort returns to
    // Ready with no bits.
    switch (reason)
    {
        case SweepRecorder::scReasonAborted: return {PointState::Ready, 0};
        case SweepRecorder::scReasonDeviceChanged: return {PointState::Error, MeasureStep::scErrorDeviceChanged};
        case SweepRecorder::scReasonNoSweepForRate: return {PointState::Error, MeasureStep::scErrorNoSweepForRate};
        case SweepRecorder::scReasonRateMismatch: return {PointState::Error, MeasureStep::scErrorDeviceChanged};
        case SweepRecorder::scReasonClipped: return {PointState::Error, MeasureStep::scErrorClipped};
        // Lost audio: the interface texts, which ask to close other programs using it.
        case SweepRecorder::scReasonDropout: return {PointState::Error, MeasureStep::scErrorDeviceChanged};
        // Any other reason, including -1 for a completed capture without data, gives empty text
        // and no bits.
        default: return {juce::String(), 0};
    }
}

// Error bits of a complete capture whose sweeps failed the level check on one or both sides.
int WeakSweepBits(bool leftFailed, bool rightFailed)
{
    // Both sides failing sets both weak bits. One side failing adds the unknown bit, so (true,
    // false) gives WeakLeft | Unknown. It is only called when at least one side failed.
    if (leftFailed && rightFailed)
        return MeasureStep::scErrorWeakLeft | MeasureStep::scErrorWeakRight;
    if (leftFailed)
        return MeasureStep::scErrorWeakLeft | MeasureStep::scErrorUnknown;
    return MeasureStep::scErrorWeakRight | MeasureStep::scErrorUnknown;
}

// Writes to a point that does not exist (no point selected) are skipped.
void SetOnPoint(Node& point, const juce::Identifier& property, const juce::var& value)
{
    // Lets FinishCapture write the same values whether or not a point exists.
    if (point.GetNode().isValid())
        point.Set(property, value);
}
} // namespace

void Engine::Init()
{
    // The root node is added before the updates attach, since they watch its properties through
    // this controller.
    mController.AddNode(mContext.GetRootNode());

    // Any change to an analysis setting resets the whole analysis.
    mResetUpdate.SetUpdate([this] { ResetAnalysis(); });
    mResetUpdate.SetTriggerProperties(AnalysisSettings());
    mResetUpdate.AttachTo(&mController, true);

    // The level test is cleared by every analysis setting and also by a change of the viewed step.
    auto levelTriggers = AnalysisSettings();
    levelTriggers.push_back(Properties::ViewedStepId);
    mLevelTestUpdate.SetUpdate([this] { ClearLevelTest(); });
    mLevelTestUpdate.SetTriggerProperties(levelTriggers);
    mLevelTestUpdate.AttachTo(&mController, true);

    // Changing the viewed step also stops a running level test.
    mController.CreateUpdater(
        {Properties::ViewedStepId}, [this] { mAnalysisEngine.StopLevelTest(); }, false, true);

    // The timer starts after every binding, so the first pumped event already finds them in place.
    mTimer.SetTimerCallback([this] { ProcessEngineEvents(); });
    mTimer.SetFrequencyHz(60);
    mTimer.StartTimer();
}

// The reset count rises first, so events of a running capture become stale. The session rate is
// then taken from the root's SampleRate, the root's result properties return to their start, and
// each layer's children are reset. The capture is aborted last; its finish event arrives later
// through the pump, is stale, and only clears CaptureInProgress.
void Engine::ResetAnalysis()
{
    auto& root = mContext.GetRootNode();
    // Events of a capture still running no longer have a point to land on.
    ++mResets;
    // A new analysis: every capture of it must be at its rate.
    mAnalysisEngine.SetSessionRate(static_cast<double>(root.Get(Properties::SampleRate)));
    root.Set(Properties::SelectedMeasureStepIndex, 0);
    root.Set(Properties::AnalysisResultErrorFlags, 0);
    root.Set(Properties::AnalysisResultState, PointState::Ready);
    root.Set(Properties::StepsAreLocked, false);
    for (auto& layer : root.GetAllChildren())
        layer.ResetChildren();
    mAnalysisEngine.AbortCapture();
}

void Engine::ClearLevelTest()
{
    mContext.GetRootNode().Set(Properties::LevelTestIsOK, false);
}

void Engine::ProcessEngineEvents()
{
    auto& root = mContext.GetRootNode();
    AnalysisEngine::Event event;
    // Drains every queued event on each tick, in the order PopEvent returns them.
    while (mAnalysisEngine.PopEvent(event))
    {
        switch (event.type)
        {
            case AnalysisEngine::scEventLevelCheckStopped:
                root.Set(Properties::IsPlayingTest, false);
                // Only success sets the level test OK. Every other reason clears it, and a device
                // change is logged as well.
                if (event.levelReason == LevelChecker::scReasonSucceeded)
                {
                    root.Set(Properties::LevelTestIsOK, true);
                }
                else
                {
                    if (event.levelReason == LevelChecker::scReasonDeviceChanged)
                        ORN_DEBUG_LOG(Severity::Warning, "ENGINE: Level test cancelled because of device change!");
                    root.Set(Properties::LevelTestIsOK, false);
                }
                break;
            case AnalysisEngine::scEventLevelCheckStarted:
                // A starting test clears any earlier OK.
                root.Set(Properties::IsPlayingTest, true);
                root.Set(Properties::LevelTestIsOK, false);
                break;
            // Everything else goes to the capture handler, which ignores types it does not handle.
            default: HandleCaptureEvent(event); break;
        }
    }
}

void Engine::HandleCaptureEvent(const AnalysisEngine::Event& event)
{
    auto& root = mContext.GetRootNode();
    const int type = event.type;
    if (type != AnalysisEngine::scEventCaptureStarted && type != AnalysisEngine::scEventCaptureProgress
        && type != AnalysisEngine::scEventCaptureFinished)
        return;

    // The root's current indices. They are used as they stand for a start event, and as the
    // fallback for later events when no target is recorded.
    int layerIndex = static_cast<int>(root.Get(Properties::CurrentLayerIndex));
    int pointIndex = static_cast<int>(root.Get(Properties::SelectedMeasureStepIndex));

    if (type == AnalysisEngine::scEventCaptureStarted)
    {
        auto layer = root.GetChild(layerIndex);
        // A start on a point beyond the layer's count records no target and leaves mCapture as it
        // was.
        if (pointIndex >= layer.GetNumChildren())
            return;

        // The target remembers the reset count at its start, so a later ResetAnalysis makes it
        // stale.
        mCapture = {true, layerIndex, pointIndex, mResets};
        root.Set(Properties::CaptureInProgress, true);
        root.Set(Properties::AnalysisResultState, PointState::InProgress);
        auto point = layer.GetChild(pointIndex);
        if (point.GetNode().isValid())
        {
            // Sweeps from an earlier capture of the point are removed as the new one starts.
            point.RemoveAllChildren();
            point.Set(Properties::MeasureStepState, PointState::InProgress);
            point.Set(Properties::AnalysisProgress, 0.0);
        }
        ORN_DEBUG_LOG(Severity::Info, "ENGINE: Capture started.");
        return;
    }

    // Progress and the end of a capture belong to the point it started on, as long as no reset
    // has replaced the points since.
    bool stale = false;
    if (mCapture.valid)
    {
        layerIndex = mCapture.layer;
        pointIndex = mCapture.point;
        // Example: a capture started at reset count 3, and a ResetAnalysis since then has raised
        // mResets to 4, so its events are stale.
        stale = mCapture.resets != mResets;
    }
    const bool finished = type == AnalysisEngine::scEventCaptureFinished;
    // The target is dropped before any check, so a stale or out-of-range finish still leaves no
    // target behind.
    if (finished)
        mCapture.valid = false;

    auto layer = root.GetChild(layerIndex);
    // Progress for a stale or missing point is dropped, and a finish only clears
    // CaptureInProgress.
    if (stale || pointIndex >= layer.GetNumChildren())
    {
        // Nothing to record into; the capture is over all the same.
        if (finished)
            root.Set(Properties::CaptureInProgress, false);
        return;
    }

    auto point = layer.GetChild(pointIndex);
    if (!finished)
    {
        // Progress goes to the point only, not to the root.
        SetOnPoint(point, Properties::AnalysisProgress, static_cast<double>(event.progress));
        return;
    }

    // CaptureInProgress is cleared before the outcome is written.
    root.Set(Properties::CaptureInProgress, false);
    FinishCapture(layer, point, pointIndex, event);
}

void Engine::FinishCapture(Node& layer, Node& point, int pointIndex, const AnalysisEngine::Event& event)
{
    auto& root = mContext.GetRootNode();
    const bool hasPoint = point.GetNode().isValid();
    const SweepData* data = event.data.get();
    // A complete capture always carries its recordings; one without them counts as unknown.
    const int reason =
        (event.captureReason == SweepRecorder::scReasonCompleted && data == nullptr) ? -1 : event.captureReason;

    // For every outcome except completion, the point loses its sweeps and tails and takes the
    // outcome's text and bits. The root takes them too, and the steps lock only on Error: an abort
    // leaves Ready, bits 0 and unlocked steps.
    if (reason != SweepRecorder::scReasonCompleted)
    {
        const auto [text, bits] = StoppedOutcome(reason);
        if (hasPoint)
        {
            // No recording of a stopped capture stays, tails included.
            point.RemoveAllChildren();
            point.Set(Properties::RecordedTailL, EmptyBuffer());
            point.Set(Properties::RecordedTailR, EmptyBuffer());
            point.Set(Properties::MeasureStepState, text);
            point.Set(Properties::MeasureStepErrorFlags, bits);
            point.Set(Properties::AnalysisProgress, 0.0);
        }
        root.Set(Properties::AnalysisResultState, text);
        root.Set(Properties::AnalysisResultErrorFlags, bits);
        root.Set(Properties::StepsAreLocked, text == PointState::Error);
        if (reason == SweepRecorder::scReasonDropout)
            ORN_DEBUG_LOG(Severity::Warning, "ENGINE: The audio device dropped samples during the capture of point "
                                                 + juce::String(pointIndex) + "; the capture is discarded.");
        ORN_DEBUG_LOG(Severity::Info, "ENGINE: Capture of point " + juce::String(pointIndex) + " stopped with reason "
                                          + juce::String(reason) + ".");
        return;
    }

    // From here data is not null, since a completed reason without data became -1 above.
    const double rate = data->mSampleRate;
    // Noise goes to the root only when some was recorded; otherwise the earlier noise stays.
    if (!data->mNoise.empty())
        root.Set(Properties::RecordedNoise, MakeBuffer(data->mNoise, rate));

    // Every sweep is cut to this length, both for IRCalc and in the stored buffers.
    const int n = data->GetRecordedSweepLength();
    // The type is registered before the first node of it is built.
    Common::State::NodeTypeDB::RegisterType<State::SingleSweepData>();
    bool leftFailed = false;
    bool rightFailed = false;
    for (int s = 0; s < data->mSweepCount; ++s)
    {
        const auto& left = data->mSweeps[s][0];
        const auto& right = data->mSweeps[s][1];
        Node sweep(State::SingleSweepData::GetTypeName());
        // A true result from AddSweep counts as a failure and stays set across sweeps, so one weak
        // sweep marks its whole side.
        leftFailed |= Brume::FX::VOR4::IRCalc::AddSweep(left.data(), std::min(n, static_cast<int>(left.size())));
        sweep.Set(Properties::DataL, MakeBuffer(left, n, rate));
        rightFailed |= Brume::FX::VOR4::IRCalc::AddSweep(right.data(), std::min(n, static_cast<int>(right.size())));
        sweep.Set(Properties::DataR, MakeBuffer(right, n, rate));
        // The sweeps go through IRCalc even without a point; only storing them needs one.
        if (hasPoint)
            point.AppendChild(sweep);
    }
    SetOnPoint(point, Properties::RecordedTailL, MakeBuffer(data->mTails[0], rate));
    SetOnPoint(point, Properties::RecordedTailR, MakeBuffer(data->mTails[1], rate));

    // A weak side marks the point and the result as Error and locks the steps. The sweeps and
    // tails written above stay.
    if (leftFailed || rightFailed)
    {
        const int bits = WeakSweepBits(leftFailed, rightFailed);
        SetOnPoint(point, Properties::MeasureStepState, PointState::Error);
        SetOnPoint(point, Properties::MeasureStepErrorFlags, bits);
        root.Set(Properties::AnalysisResultState, PointState::Error);
        root.Set(Properties::AnalysisResultErrorFlags, bits);
        root.Set(Properties::StepsAreLocked, true);
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: IRCalc::AddSweep() failed for point " + juce::String(pointIndex) + ".");
        return;
    }

    SetOnPoint(point, Properties::MeasureStepErrorFlags, 0);
    SetOnPoint(point, Properties::MeasureStepState, PointState::Ok);

    // Selects the first point that is not Ok and turns it from Disabled into Ready. States Ok, Ok,
    // Disabled, Ready select index 2 and make it Ready. When every point is Ok, the selection
    // stays.
    const int count = layer.GetNumChildren();
    for (int i = 0; i < count; ++i)
    {
        auto candidate = layer.GetChild(i);
        const auto state = candidate.Get(Properties::MeasureStepState).toString();
        if (state == PointState::Ok)
            continue;
        if (state == PointState::Disabled)
            candidate.Set(Properties::MeasureStepState, PointState::Ready);
        root.Set(Properties::SelectedMeasureStepIndex, i);
        break;
    }

    root.Set(Properties::AnalysisResultState, PointState::Ok);
    root.Set(Properties::AnalysisResultErrorFlags, 0);
    // Records the point just captured as the last one that ended Ok.
    root.Set(Properties::AnalysisResultLastOkStepInd, pointIndex);
    root.Set(Properties::StepsAreLocked, false);
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: Capture of point " + juce::String(pointIndex) + " ended ok.");
}

} // namespace Orn::Products::VOR4::Analysis::Engine
