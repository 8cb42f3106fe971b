/*
 * Runs the plug-in's metering on the message thread. The constructor attaches two updaters to the
 * root node: RTAEnabled switches the analyser, and the RTA settings rebuild its profile. It also
 * allocates two work buffers of scMaxFramesPerTick frames, initialises every meter with its times
 * and the current rate, and slaves its timer to the processor's update timer. Each tick, Drain
 * empties both FIFOs through the same two work buffers: the pre signal always reaches the
 * analyser, and MeterPreOrPost decides which signal reaches the meters.
 */
#include "Correction/Engine/MeteringEngine.h"

#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/State/Properties.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Correction::Engine
{
namespace P = State::Properties;

namespace
{
constexpr float kPeakAttackMs = 0.0f;
constexpr float kPeakReleaseMs = 500.0f;
constexpr float kPeakHoldMs = 1000.0f;
constexpr float kClipHoldMs = 0.0f;
constexpr float kRMSAttackMs = 250.0f;
constexpr float kRMSReleaseMs = 250.0f;
constexpr float kDRWindowMs = 500.0f;
// Whole multiples of this rate divide the analyser overlap in MakeProfile.
constexpr double kBaseRate = 44100.0;
} // namespace

MeteringEngine::MeteringEngine(AudioProcessor& processor) : mProcessor(processor)
{
    auto& root = mProcessor.GetAppContext().rootNode;
    mController = std::make_unique<Common::State::ValueTreeController>(nullptr, root);

    // UpdateEnabled runs whenever RTAEnabled changes.
    mController->CreateUpdater(
        {P::RTAEnabled}, [this] { UpdateEnabled(); }, false, true);

    mProfileUpdater.SetUpdate([this] { UpdateProfile(); });
    // A change to any of these five settings rebuilds the profile; UpdateSR forces the same
    // rebuild because the rate is part of it.
    mProfileUpdater.SetTriggerProperties({P::RTANumPoints, P::RTAOverlap, P::RTAAveraging, P::RTARelease, P::RTASlope});
    mProfileUpdater.AttachTo(mController.get(), true);

    // Each buffer holds one tick's pull, since Drain never asks either FIFO for more than
    // scMaxFramesPerTick frames.
    mBufferL.Allocate(static_cast<std::uint32_t>(scMaxFramesPerTick));
    mBufferR.Allocate(static_cast<std::uint32_t>(scMaxFramesPerTick));

    // The RMS meters apply their times when initialised.
    mMeterRMSL.SetAttackTime(kRMSAttackMs);
    mMeterRMSL.SetReleaseTime(kRMSReleaseMs);
    mMeterRMSR.SetAttackTime(kRMSAttackMs);
    mMeterRMSR.SetReleaseTime(kRMSReleaseMs);

    // Unlike the RMS meters, the peak meters are initialised first and given their times
    // afterwards.
    for (auto* meter : {&mMeterPeakL, &mMeterPeakR})
    {
        meter->Initialize();
        meter->SetAttackTime(kPeakAttackMs);
        meter->SetReleaseTime(kPeakReleaseMs);
        meter->SetPeakHoldTime(kPeakHoldMs);
        meter->SetClipHoldTime(kClipHoldMs);
        meter->SetClipThreshold(0);
    }
    mMeterRMSL.Initialize();
    mMeterRMSR.Initialize();
    mMeterDR.Initialize();
    mMeterDR.SetWindowLength(kDRWindowMs);
    mMeterLUFS.Initialize();

    const double rate = mProcessor.GetCurrentSampleRate();
    for (auto* meter : {&mMeterPeakL, &mMeterPeakR})
        meter->SetSampleRate(static_cast<float>(rate));
    mMeterRMSL.SetSampleRate(static_cast<float>(rate));
    mMeterRMSR.SetSampleRate(static_cast<float>(rate));
    mMeterDR.SetSampleRate(static_cast<float>(rate));
    mMeterLUFS.SetSampleRate(rate);
    // The largest block FeedMeters ever hands the loudness meter is one full work buffer.
    mMeterLUFS.SetMaxBufferSize(static_cast<std::uint32_t>(scMaxFramesPerTick));

    mTimer.SetTimerCallback([this] { Drain(); });
    mTimer.AttachToMaster(&mProcessor.GetUpdateTimer());
    mTimer.StartTimer();
}

MeteringEngine::~MeteringEngine()
{
    // The timer stops before the buffers and meters are released, so no Drain can run on freed
    // storage.
    mTimer.StopTimer();

    mBufferL.Free();
    mBufferR.Free();
    mMeterPeakL.Deinitialize();
    mMeterPeakR.Deinitialize();
    mMeterRMSL.Deinitialize();
    mMeterRMSR.Deinitialize();
    mMeterDR.Deinitialize();
    mMeterLUFS.Deinitialize();

    // The updater detaches before the controller it is attached to is destroyed.
    mProfileUpdater.Detach();
    mController.reset();
}

void MeteringEngine::EnqueueSamplesPre(juce::AudioBuffer<float>& buffer) noexcept
{
    // Buffers with fewer than two channels are skipped, and channels past the second are ignored.
    if (buffer.getNumChannels() < 2)
        return;
    mFifoPre.Push(static_cast<std::size_t>(buffer.getNumSamples()), buffer.getReadPointer(0), buffer.getReadPointer(1));
}

void MeteringEngine::EnqueueSamplesPost(juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;
    mFifoPost.Push(static_cast<std::size_t>(buffer.getNumSamples()), buffer.getReadPointer(0),
                   buffer.getReadPointer(1));
}

void MeteringEngine::Drain() noexcept
{
    // When either work buffer has no storage, the tick does nothing and the FIFOs keep filling
    // until full.
    if (mBufferL.Data() == nullptr || mBufferR.Data() == nullptr)
        return;

    // The choice is read once, so both halves of a tick agree on it.
    const bool pre =
        mProcessor.GetAppContext().rootNode.Get(P::MeterPreOrPost).toString() == State::MeterPreOrPost::Pre;

    // The pre FIFO is drained on every tick, even when the meters show post, so the analyser keeps
    // running. Frames past 8192 wait for the next tick.
    const auto n =
        static_cast<int>(mFifoPre.Pull(static_cast<std::size_t>(scMaxFramesPerTick), mBufferL.Data(), mBufferR.Data()));
    if (n > 0)
    {
        const float* channels[2] = {mBufferL.Data(), mBufferR.Data()};
        mFFTSource.Process(channels, n);
        mFFTSource.UpdateListeners();
        if (pre)
            FeedMeters(n);
    }

    // This pull overwrites the pre frames in the same buffers, which is why the pre meters are fed
    // first. When pre is chosen, the post frames are pulled only to keep their FIFO from filling.
    const auto m = static_cast<int>(
        mFifoPost.Pull(static_cast<std::size_t>(scMaxFramesPerTick), mBufferL.Data(), mBufferR.Data()));
    if (m > 0 && !pre)
        FeedMeters(m);
}

// The left buffer is overwritten with the mid signal, so the dynamic-range meter must come last.
// For example, left 0.5 and right −0.5 give a mid of 0.
void MeteringEngine::FeedMeters(int numFrames) noexcept
{
    float* left = mBufferL.Data();
    const float* right = mBufferR.Data();

    mMeterPeakL.Process(left, numFrames);
    mMeterPeakR.Process(right, numFrames);
    mMeterRMSL.Process(left, numFrames);
    mMeterRMSR.Process(right, numFrames);

    const float* channels[2] = {left, right};
    mMeterLUFS.Process(channels, 2, static_cast<std::uint32_t>(numFrames));

    // The mid signal, in place of the left channel.
    for (int i = 0; i < numFrames; ++i)
        left[i] = (left[i] + right[i]) * 0.5f;
    mMeterDR.Process(left, numFrames);
}

// Callers must invoke this after a rate change, because the meters keep the rate from construction
// until then.
void MeteringEngine::UpdateSR()
{
    const double rate = mProcessor.GetCurrentSampleRate();
    mMeterPeakL.SetSampleRate(static_cast<float>(rate));
    mMeterPeakR.SetSampleRate(static_cast<float>(rate));
    mMeterRMSL.SetSampleRate(static_cast<float>(rate));
    mMeterRMSR.SetSampleRate(static_cast<float>(rate));
    mMeterDR.SetSampleRate(static_cast<float>(rate));
    mMeterLUFS.SetSampleRate(rate);
    mProfileUpdater.ForceUpdate();
}

FFTSource::Profile MeteringEngine::MakeProfile(const Common::State::Node& root, double sampleRate)
{
    // Below 44.1 kHz the whole number of base rates is 0; at least one keeps the overlap defined.
    const auto ratio = std::max(1u, static_cast<unsigned int>(std::trunc(sampleRate / kBaseRate)));
    // For example, at 96000 Hz the ratio is trunc(2.18) = 2, so overlap 6 becomes 3. At 192000 Hz
    // the ratio is 4 and 6 / 4 truncates to 1.
    const auto overlap = static_cast<unsigned int>(std::max(1, static_cast<int>(root.Get(P::RTAOverlap))));

    FFTSource::Profile profile;
    // The setting is an exponent, clamped so the shift stays inside int; the default 12 gives 4096
    // points.
    profile.numPoints = 1 << std::clamp(static_cast<int>(root.Get(P::RTANumPoints)), 0, 28);
    profile.sampleRate = sampleRate;
    profile.overlap = std::max(1u, overlap / ratio);
    profile.channelMode = 2;
    profile.windowType = 3;
    profile.averagingMode = 0;
    profile.averaging = static_cast<float>(root.Get(P::RTAAveraging));
    profile.release = static_cast<float>(root.Get(P::RTARelease));
    profile.slope = static_cast<float>(root.Get(P::RTASlope));
    return profile;
}

// The rate is read from the processor on every rebuild, not cached.
void MeteringEngine::UpdateProfile()
{
    mFFTSource.SetProfile(MakeProfile(mProcessor.GetAppContext().rootNode, mProcessor.GetCurrentSampleRate()));
}

// The analyser's output and queue are cleared on every change of the switch.
void MeteringEngine::UpdateEnabled()
{
    mFFTSource.SetEnabled(static_cast<bool>(mProcessor.GetAppContext().rootNode.Get(P::RTAEnabled)));
    mFFTSource.ClearOutput();
    mFFTSource.ClearQueue();
}
} // namespace Orn::Products::VOR4::Correction::Engine
