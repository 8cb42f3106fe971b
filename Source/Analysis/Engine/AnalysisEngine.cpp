/*
 * Connects the message thread to the audio thread for the measurement processor. The command
 * functions queue Commands, and RunCommands drains them at the start of each ProcessBlock. The
 * recorder's and level checker's listener callbacks become Events that PopEvent hands back.
 * ProcessBlock copies the microphone from channel 0 and then lets the recorder and the level
 * checker write the monitor outputs, so a running level test's output wins. PrepareToPlay
 * publishes the device rate through an atomic, and ReleaseResources resets it to 0; StartCapture
 * reads it to do nothing before preparation.
 */
#include "Analysis/Engine/AnalysisEngine.h"

#include "VexaLogger.h"

#include <cstring>
#include <utility>

namespace Orn::Products::VOR4::Analysis::Engine
{
juce::AudioProcessor::BusesProperties AnalysisEngine::StereoBuses()
{
    // Stereo in as well: the device hands over two-channel blocks with the microphone on 0.
    // JUCE builds these buses without asking isBusesLayoutSupported, which refuses them.
    return juce::AudioProcessor::BusesProperties()
        .withInput("Input", juce::AudioChannelSet::stereo(), true)
        .withOutput("Output", juce::AudioChannelSet::stereo(), true);
}

// Both workers report to this engine and share one dropout counter, the atomic that
// SetDropoutCount updates before each block.
AnalysisEngine::AnalysisEngine() : MainAudioProcessor(StereoBuses(), Zinc::OutputGuard::Off)
{
    mRecorder.SetListener(this);
    mLevelChecker.SetListener(this);
    mRecorder.SetDropoutCounter(&mDropouts);
    mLevelChecker.SetDropoutCounter(&mDropouts);
}

AnalysisEngine::~AnalysisEngine()
{
    // No notification once destruction starts; a held capture goes without SweepFinished.
    mRecorder.SetListener(nullptr);
    mLevelChecker.SetListener(nullptr);
}

// ---- message thread ------------------------------------------------------------------------------

void AnalysisEngine::StartLevelTest()
{
    PushCommand(scCommandStartLevelTest);
}

void AnalysisEngine::StopLevelTest()
{
    PushCommand(scCommandStopLevelTest);
}

void AnalysisEngine::StartCapture(bool withNoise)
{
    // Pairs with the acq_rel exchange in PrepareToPlay; the rate is 0 before the first preparation
    // and after ReleaseResources, and then no capture is built.
    const double deviceRate = mSampleRate.load(std::memory_order_acquire);
    if (!(deviceRate > 0.0))
        return;
    const double sessionRate = mSessionRate.load(std::memory_order_relaxed);
    // With a session rate of 48000 on a device at 44100, the capture is built for 48000 and the
    // warning is logged, but it is still queued.
    const double rate = sessionRate > 0.0 ? sessionRate : deviceRate;
    if (rate != deviceRate)
        ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Warning,
                      "ENGINE: The device runs at " + juce::String(juce::roundToInt(deviceRate))
                          + " Hz, the analysis at " + juce::String(juce::roundToInt(rate))
                          + " Hz: the capture is refused.");
    PushCommand(scCommandStartCapture, std::make_unique<SweepData>(withNoise, rate));
}

void AnalysisEngine::AbortCapture()
{
    PushCommand(scCommandAbortCapture);
}

void AnalysisEngine::PushCommand(int type, std::unique_ptr<SweepData> data)
{
    mCommands.PushWithMove(Command{type, std::move(data)});
}

bool AnalysisEngine::PopEvent(Event& out)
{
    // The event is pulled into a local record, and only the fields its type carries are moved into
    // out.
    Event event;
    if (!mEvents.Pull(event))
        return false;

    out.type = event.type;
    switch (event.type)
    {
        case scEventCaptureFinished:
            out.data = std::move(event.data);
            out.captureReason = event.captureReason;
            break;
        case scEventCaptureProgress:
            out.progress = event.progress;
            // Lets SweepProgress post the next progress value, now that this one has been taken.
            mProgressQueued.store(false, std::memory_order_release);
            break;
        case scEventLevelCheckStopped: out.levelReason = event.levelReason; break;
        default: break;
    }
    return true;
}

// ---- juce::AudioProcessor ------------------------------------------------------------------------

bool AnalysisEngine::isBusesLayoutSupported(const BusesLayout& layout) const
{
    if (layout.inputBuses.isEmpty() || layout.outputBuses.isEmpty())
        return false;
    return layout.outputBuses.getReference(0).size() == 2 && layout.inputBuses.getReference(0).size() == 1;
}

// ---- hooks of the base ---------------------------------------------------------------------------

void AnalysisEngine::PrepareToPlay(double sampleRate, int maximumBlockSize)
{
    // A non-positive block size leaves both buffers empty, so ProcessBlock's size check outputs
    // silence.
    const auto size = static_cast<std::uint32_t>(maximumBlockSize > 0 ? maximumBlockSize : 0);
    mInputCopy.Allocate(size);
    mSpareOutput.Allocate(size);
    mSampleRate.exchange(sampleRate, std::memory_order_acq_rel);
    mRecorder.Prepare(maximumBlockSize, sampleRate);
    mLevelChecker.Prepare(maximumBlockSize, sampleRate);
}

void AnalysisEngine::ReleaseResources()
{
    mInputCopy.Free();
    mSpareOutput.Free();
    mSampleRate.exchange(0.0, std::memory_order_acq_rel);
    mRecorder.Release();
    mLevelChecker.Release();
}

void AnalysisEngine::ProcessBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    RunCommands();

    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (n <= 0 || channels <= 0)
        return;

    // A mono buffer sends the right monitor into mSpareOutput, where it is discarded.
    float* outputs[2] = {buffer.getWritePointer(0), channels > 1 ? buffer.getWritePointer(1) : mSpareOutput.Data()};
    // Without its buffers (never prepared, or out of memory) the engine only stays silent.
    if (mInputCopy.Count() < static_cast<std::uint32_t>(n)
        || (channels < 2 && mSpareOutput.Count() < static_cast<std::uint32_t>(n)))
    {
        for (int ch = 0; ch < channels; ++ch)
            buffer.clear(ch, 0, n);
        return;
    }

    // Channel 0 is also the left output.
    float* input = mInputCopy.Data();
    // The recorder and checker write outputs[0], which is the same memory as the microphone input,
    // so they must read from this copy or they would read their own output.
    if (input != outputs[0])
        std::memcpy(input, outputs[0], static_cast<std::size_t>(n) * sizeof(float));

    // The recorder writes both outputs (silence when idle); a running level test overwrites them.
    mRecorder.Process(input, outputs, n);
    mLevelChecker.Process(input, outputs, n);

    for (int ch = 2; ch < channels; ++ch)
        buffer.clear(ch, 0, n);
}

void AnalysisEngine::RunCommands() noexcept
{
    Command command;
    while (mCommands.Pull(command))
    {
        switch (command.type)
        {
            case scCommandStartLevelTest:
                // A level test is not started over a running capture.
                if (!mRecorder.IsRunning())
                    mLevelChecker.Start();
                break;
            case scCommandStopLevelTest: mLevelChecker.Stop(LevelChecker::scReasonStopped); break;
            case scCommandStartCapture:
                // Any level test is stopped first, because a running level test would overwrite
                // the capture's outputs in ProcessBlock.
                mLevelChecker.Stop(LevelChecker::scReasonStopped);
                mRecorder.Start(std::move(command.data));
                break;
            case scCommandAbortCapture: mRecorder.Stop(SweepRecorder::scReasonAborted); break;
            default: break;
        }
        // The same record is reused for each pull, so a capture the recorder did not take is
        // dropped here.
        command.data.reset();
    }
}

// ---- listeners -----------------------------------------------------------------------------------

bool AnalysisEngine::PushEvent(Event&& event) noexcept
{
    try
    {
        mEvents.PushWithMove(std::move(event));
        return true;
    }
    catch (...)
    {
        // Only a queue node that could not be allocated: the event is lost, its capture freed.
        return false;
    }
}

void AnalysisEngine::SweepStarted(SweepRecorder&)
{
    Event event;
    event.type = scEventCaptureStarted;
    PushEvent(std::move(event));
}

void AnalysisEngine::SweepProgress(SweepRecorder&, float progress)
{
    // One progress event at a time: a stalled reader must not make the audio thread allocate.
    if (mProgressQueued.exchange(true, std::memory_order_acq_rel))
        return;
    // For progress values 0.1, 0.2 and 0.3 arriving before PopEvent runs, only 0.1 is queued and
    // the others are skipped.
    Event event;
    event.type = scEventCaptureProgress;
    event.progress = progress;
    // When the push fails, the flag is cleared so that a later progress value can be posted.
    if (!PushEvent(std::move(event)))
        mProgressQueued.store(false, std::memory_order_release);
}

void AnalysisEngine::SweepFinished(SweepRecorder&, std::unique_ptr<SweepData>& data, int reason)
{
    Event event;
    event.type = scEventCaptureFinished;
    // The finished capture's ownership moves out of the recorder's reference into the event, and
    // PopEvent later moves it into out.
    event.data = std::move(data);
    event.captureReason = reason;
    PushEvent(std::move(event));
}

void AnalysisEngine::LevelCheckStarted(LevelChecker&)
{
    Event event;
    event.type = scEventLevelCheckStarted;
    PushEvent(std::move(event));
}

void AnalysisEngine::LevelCheckStopped(LevelChecker&, int reason)
{
    Event event;
    event.type = scEventLevelCheckStopped;
    event.levelReason = reason;
    PushEvent(std::move(event));
}

} // namespace Orn::Products::VOR4::Analysis::Engine
