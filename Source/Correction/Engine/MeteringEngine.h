#pragma once

// The plug-in's meters and analyser feed: the audio thread pushes every sub-block twice, before
// and after the correction with trim, into two FIFOs; a timer slaved to the processor's update
// timer drains both on the message thread, feeds the peak, RMS, dynamic-range and loudness
// meters with the signal that MeterPreOrPost chooses and the analyser source always with the
// signal before the correction.
//
// Threads: EnqueueSamplesPre and EnqueueSamplesPost on the audio thread (no allocation, no lock:
// two bounded copies each; what does not fit a full FIFO is dropped). Everything else on the
// message thread: construction (allocates the FIFOs and work buffers), the drain, UpdateSR, the
// updaters, the getters and the editor's reads of the meters.

#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"
#include "Correction/Engine/FFTSource.h"
#include "DataStructures/MultiChannelFIFO.h"
#include "TK/Metering/DynamicRangeMeter.h"
#include "TK/Metering/EBUR128Meter.h"
#include "TK/Metering/Meter.h"
#include "TK/Metering/RMS.h"
#include "TK/Utils/AlignedBuffer.h"
#include "Utils/Timer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Correction
{
class AudioProcessor;
}

namespace Orn::Products::VOR4::Correction::Engine
{
class MeteringEngine
{
public:
    // Frames each FIFO can take (one less is held at once) and the most frames drained from
    // each per tick.
    static constexpr int scFifoSize = 22050;
    static constexpr int scMaxFramesPerTick = 8192;

    // The processor's context and update timer must exist: the engine reads the root node and
    // slaves its timer to the update timer, which starts it.
    explicit MeteringEngine(AudioProcessor& processor);
    ~MeteringEngine();

    MeteringEngine(const MeteringEngine&) = delete;
    MeteringEngine& operator=(const MeteringEngine&) = delete;

    // Audio thread: all frames of channels 0 and 1 into the FIFO before / after the correction.
    void EnqueueSamplesPre(juce::AudioBuffer<float>& buffer) noexcept;
    void EnqueueSamplesPost(juce::AudioBuffer<float>& buffer) noexcept;

    // Gives every meter and the analyser profile the processor's current sample rate.
    void UpdateSR();

    Brume::TK::Metering::Meter* GetMeterPeakL() noexcept { return &mMeterPeakL; }
    Brume::TK::Metering::Meter* GetMeterPeakR() noexcept { return &mMeterPeakR; }
    Brume::TK::Metering::RMS* GetMeterRMSL() noexcept { return &mMeterRMSL; }
    Brume::TK::Metering::RMS* GetMeterRMSR() noexcept { return &mMeterRMSR; }
    Brume::TK::Metering::DynamicRangeMeter* GetMeterDR() noexcept { return &mMeterDR; }
    Brume::TK::Metering::EBUR128Meter* GetMeterLUFS() noexcept { return &mMeterLUFS; }
    FFTSource* GetFFTSource() noexcept { return &mFFTSource; }

    // The profile the analyser gets at this rate from the correction node's settings:
    // overlap RTAOverlap ÷ r with r = the whole number of 44100 Hz in the rate, both at least 1.
    static FFTSource::Profile MakeProfile(const Common::State::Node& root, double sampleRate);

    // The drain callback, run by the timer on every tick of the update timer.
    void Drain() noexcept;

private:
    void FeedMeters(int numFrames) noexcept;
    void UpdateProfile();
    void UpdateEnabled();

    AudioProcessor& mProcessor;
    Zinc::Timer mTimer;
    Zinc::MultiChannelFIFO<float, float> mFifoPre{scFifoSize};
    Zinc::MultiChannelFIFO<float, float> mFifoPost{scFifoSize};
    Brume::TK::AlignedBuffer<float> mBufferL;
    Brume::TK::AlignedBuffer<float> mBufferR;
    FFTSource mFFTSource;
    Brume::TK::Metering::Meter mMeterPeakL;
    Brume::TK::Metering::Meter mMeterPeakR;
    Brume::TK::Metering::RMS mMeterRMSL;
    Brume::TK::Metering::RMS mMeterRMSR;
    Brume::TK::Metering::DynamicRangeMeter mMeterDR;
    Brume::TK::Metering::EBUR128Meter mMeterLUFS;
    std::unique_ptr<Common::State::ValueTreeController> mController;
    Common::State::UpdateFunction mProfileUpdater;
};
} // namespace Orn::Products::VOR4::Correction::Engine
