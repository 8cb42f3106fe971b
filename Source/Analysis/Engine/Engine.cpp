/*
 * Runs the audio device that feeds the analysis engine. A constructor installs the device types,
 * binds the state through Init, and opens either the default devices or a stored setup; Start then
 * refreshes and validates the setup, builds the channel map and attaches the source player. Later
 * setups go through SetAudioSetup, which detaches the callback, applies or rolls back the setup,
 * remaps the channels and tells the listeners. On the audio thread, prepareToPlay sizes the work
 * buffer and publishes the device and its rate. getNextAudioBlock copies the microphone into the
 * work buffer chunk by chunk, runs the analysis engine and writes its two outputs to the monitor
 * channels.
 */
#include "Analysis/Engine/Engine.h"

#include "VexaLogger.h"

#include <algorithm>
#include <cmath>

namespace Orn::Products::VOR4::Analysis::Engine
{
namespace
{
using Severity = Orn::VexaLogger::Severity;

// Whole numbers without a fraction ("48000"), others as JUCE writes them.
juce::String NumberText(double value)
{
    // 48000.0 passes every test and prints as "48000". 44100.5, NaN or infinity fall through to
    // JUCE's own text. The bound keeps the cast within int64.
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return juce::String(static_cast<juce::int64>(value));
    return juce::String(value);
}

// Rank of each listed channel among the distinct listed channels, ascending: the position of
// its data among the channels the device delivers (-1 for a negative channel, which is none).
std::vector<int> Ranks(const std::vector<int>& channels)
{
    // Example: {5,2,5,-1} gives the distinct channels {2,5} and the ranks {1,0,1,-1}, so repeated
    // channels share a rank.
    std::vector<int> distinct;
    for (const int channel : channels)
        if (channel >= 0)
            distinct.push_back(channel);
    std::sort(distinct.begin(), distinct.end());
    // Sorting and then removing duplicates lets lower_bound below return each channel's index
    // within the distinct set.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());

    std::vector<int> ranks;
    ranks.reserve(channels.size());
    for (const int channel : channels)
        ranks.push_back(channel < 0 ? -1
                                    : static_cast<int>(std::lower_bound(distinct.begin(), distinct.end(), channel)
                                                       - distinct.begin()));
    return ranks;
}

int Count(const std::vector<int>& channels)
{
    // The list's length, repeats and negative entries included, is what gets requested as a
    // channel count.
    return static_cast<int>(channels.size());
}
} // namespace

Engine::Engine(Common::AppContext& context, int numInputs, int numOutputs, const std::vector<double>& preferredRates,
               DeviceTypes deviceTypes)
    : mContext(context)
{
    // Device types go in before Init and the first open, because only types added before the first
    // initialise replace JUCE's list.
    AddDeviceTypes(std::move(deviceTypes));
    // Init binds the state and starts the event pump before any device opens.
    Init();
    OpenDefault(numInputs, numOutputs, preferredRates);
    // Start runs after the open in both constructors, so it validates and maps what the device
    // actually took.
    Start();
}

Engine::Engine(Common::AppContext& context, const AudioSetup& setup, const std::vector<double>& preferredRates,
               DeviceTypes deviceTypes)
    : mContext(context), mSetup(setup)
{
    AddDeviceTypes(std::move(deviceTypes));
    Init();
    // mSetup already holds the stored setup, whose names and channel lists OpenStored asks for.
    OpenStored(preferredRates);
    Start();
}

Engine::~Engine()
{
    // The timer stops first, so the event pump cannot run during teardown. The source is detached
    // while this object is still whole, and only then are the callback and the device removed.
    mTimer.StopTimer();
    mPlayer.setSource(nullptr);
    mDeviceManager.removeAudioCallback(&mPlayer);
    mDeviceManager.closeAudioDevice();
}

void Engine::AddDeviceTypes(DeviceTypes deviceTypes)
{
    // Types added before the first initialise replace JUCE's own list.
    for (auto& type : deviceTypes)
        mDeviceManager.addAudioDeviceType(std::move(type));
}

bool Engine::IsValidBufferSize(int size)
{
    // This needs both the range and a single set bit. 256 passes; 384 fails because 384 & 383 is
    // 256; 8192 fails the range.
    return size >= 128 && size <= 4096 && (size & (size - 1)) == 0;
}

// ---- opening -------------------------------------------------------------------------------------

juce::String Engine::Open(int numInputs, int numOutputs, const AudioSetup* preferred)
{
    juce::AudioDeviceManager::AudioDeviceSetup deviceSetup;
    if (preferred != nullptr)
        deviceSetup = preferred->ToDeviceSetup();
    // Uses no saved state, falls back to a default device on failure, and applies the preferred
    // setup when one is given. The error text becomes the last error and is empty on success.
    mLastError = mDeviceManager.initialise(numInputs, numOutputs, nullptr, true, {},
                                           preferred != nullptr ? &deviceSetup : nullptr);
    return mLastError;
}

void Engine::OpenDefault(int numInputs, int numOutputs, const std::vector<double>& preferredRates)
{
    Open(numInputs, numOutputs, nullptr);
    // The first open uses JUCE's defaults. This snapshot supplies the names, channels and buffer
    // size that the rate attempts reopen with.
    mSetup = AudioSetup(mDeviceManager.getAudioDeviceSetup());

    for (const double rate : preferredRates)
    {
        // Each attempt reopens with the snapshot's channel counts at one rate, and the first empty
        // error ends the loop. With {48000, 44100}, the loop stops at 48000 if the device accepts
        // it.
        mSetup.sampleRate = rate;
        const auto error = Open(Count(mSetup.inputChannels), Count(mSetup.outputChannels), &mSetup);
        if (error.isEmpty())
            break;
        ORN_DEBUG_LOG(Severity::Warning,
                      "ENGINE: Preferred SR " + NumberText(rate) + " could not be used because of error: " + error);
    }
    // Re-read so that the buffer-size search starts from whatever the device manager actually
    // ended up with.
    mSetup = AudioSetup(mDeviceManager.getAudioDeviceSetup());

    if (auto* device = mDeviceManager.getCurrentAudioDevice())
    {
        // Sizes are tried in the device's order, and the first one that IsValidBufferSize accepts
        // and that opens wins. If none opens, mSetup keeps the last size tried until Start reads
        // the real size back.
        for (const int size : device->getAvailableBufferSizes())
        {
            if (!IsValidBufferSize(size))
                continue;
            mSetup.bufferSize = size;
            if (Open(Count(mSetup.inputChannels), Count(mSetup.outputChannels), &mSetup).isEmpty())
            {
                mSetup = AudioSetup(mDeviceManager.getAudioDeviceSetup());
                break;
            }
        }
    }

    // mLastError comes from the last Open made here, which may be a buffer-size attempt rather
    // than the rate attempts.
    if (mLastError.isNotEmpty())
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: While opening default audio device: " + mLastError);
    // Compares the enabled channel counts with the requested ones. A mismatch is logged, not
    // corrected.
    LogChannelCounts(Count(mSetup.inputChannels), numInputs, Count(mSetup.outputChannels), numOutputs);
}

void Engine::OpenStored(const std::vector<double>& preferredRates)
{
    // The counts come from the stored lists, so a list with a repeated channel asks for more
    // channels than it sets bits.
    const int requestedInputs = Count(mSetup.inputChannels);
    const int requestedOutputs = Count(mSetup.outputChannels);

    if (preferredRates.empty())
    {
        const auto error = Open(requestedInputs, requestedOutputs, &mSetup);
        if (error.isNotEmpty())
        {
            // On failure the stored setup is replaced by what the device manager holds, so later
            // steps describe the device that is actually open.
            mSetup = AudioSetup(mDeviceManager.getAudioDeviceSetup());
            ORN_DEBUG_LOG(Severity::Error, "ENGINE: While opening audio device: " + error);
        }
    }
    else
    {
        for (const double rate : preferredRates)
        {
            // Same loop as in OpenDefault, but with the stored names and channels. If no rate
            // opens, mSetup keeps the last rate tried until Start reads the device's rate back.
            mSetup.sampleRate = rate;
            const auto error = Open(requestedInputs, requestedOutputs, &mSetup);
            if (error.isEmpty())
                break;
            ORN_DEBUG_LOG(Severity::Warning,
                          "ENGINE: Preferred SR " + NumberText(rate) + " could not be used because of error: " + error);
        }
    }

    // Counts the device's enabled bits rather than mSetup's lists, so a refused channel shows up
    // as a logged mismatch.
    const auto actual = mDeviceManager.getAudioDeviceSetup();
    LogChannelCounts(actual.inputChannels.countNumberOfSetBits(), requestedInputs,
                     actual.outputChannels.countNumberOfSetBits(), requestedOutputs);
}

void Engine::LogChannelCounts(int enabledInputs, int requestedInputs, int enabledOutputs, int requestedOutputs)
{
    if (enabledInputs != requestedInputs)
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Default device opened with " + juce::String(enabledInputs)
                                           + " inputs instead of " + juce::String(requestedInputs));
    if (enabledOutputs != requestedOutputs)
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Default device opened with " + juce::String(enabledOutputs)
                                           + " outputs instead of " + juce::String(requestedOutputs));
}

void Engine::Start()
{
    // The order matters. Refreshing first means validation checks the device's real rate and size.
    // Mapping before the callback is added means the first block is routed correctly. Setting the
    // source last lets the player prepare this source and then start calling getNextAudioBlock.
    RefreshFromDevice();
    if (!ValidateAudioSetup())
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: Current audio setup is invalid!");
    UpdateChannelMapping();
    mDeviceManager.addAudioCallback(&mPlayer);
    mPlayer.setSource(this);
}

void Engine::RefreshFromDevice()
{
    // Only the rate and buffer size are read back; names and channel lists stay as set. Without a
    // device, nothing changes.
    auto* device = mDeviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    const double rate = device->getCurrentSampleRate();
    if (rate != mSetup.sampleRate)
        mSetup.sampleRate = rate;
    const int size = device->getCurrentBufferSizeSamples();
    if (size != mSetup.bufferSize)
        mSetup.bufferSize = size;
}

// ---- setup -----------------------------------------------------------------------------------------

bool Engine::ValidateAudioSetup()
{
    // Each failed check logs its message and returns false, so only the first problem is reported.
    const auto fail = [](const juce::String& message) {
        ORN_DEBUG_LOG(Severity::Error, message);
        return false;
    };

    // Channels are checked against the open device's channel names. With two inputs, the list
    // {0,2} fails at 2.
    const int inputCount = GetChannelNames(true).size();
    for (const int channel : mSetup.inputChannels)
        if (channel < 0 || channel >= inputCount)
            return fail("ENGINE: Input channel out of range!");

    const int outputCount = GetChannelNames(false).size();
    for (const int channel : mSetup.outputChannels)
        if (channel < 0 || channel >= outputCount)
            return fail("ENGINE: Output channel out of range!");

    if (!mSetup.inputChannels.empty())
    {
        if (mSetup.inputDeviceName.isEmpty())
            return fail("ENGINE: No input device specified, but inputs are requested!");
        // The name must match a device of the current type exactly, case included.
        if (!GetDeviceNames(true).contains(mSetup.inputDeviceName, false))
            return fail("ENGINE: Unavailable input device!");
    }

    if (!mSetup.outputChannels.empty())
    {
        if (mSetup.outputDeviceName.isEmpty())
            return fail("ENGINE: No output device specified, but outputs are requested!");
        if (!GetDeviceNames(false).contains(mSetup.outputDeviceName, false))
            return fail("ENGINE: Unavailable output device!");
    }

    // A setup without any device cannot run, whatever it lists.
    auto* device = mDeviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return fail("ENGINE: No audio device is open!");
    // Compares the double exactly against the rates the device offers.
    if (!device->getAvailableSampleRates().contains(mSetup.sampleRate))
        return fail("ENGINE: Invalid sample rate of " + NumberText(mSetup.sampleRate) + "!");
    if (!device->getAvailableBufferSizes().contains(mSetup.bufferSize))
        return fail("ENGINE: Invalid buffer size of " + juce::String(mSetup.bufferSize) + "!");
    return true;
}

void Engine::SetAudioSetup(const AudioSetup& setup)
{
    // With the callback removed, no block runs against a half-changed device. Removing it stops
    // the player, which releases this source, and adding it back prepares the source again at the
    // new rate.
    mDeviceManager.removeAudioCallback(&mPlayer);

    const auto wanted = setup.ToDeviceSetup();
    // The true flag passes the setup as the chosen device.
    mLastError = mDeviceManager.setAudioDeviceSetup(wanted, true);
    if (mLastError.isNotEmpty())
    {
        // The previous setup is reapplied without checking the result, and mSetup keeps its
        // previous values.
        const auto previous = mSetup.ToDeviceSetup();
        mDeviceManager.setAudioDeviceSetup(previous, true);
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: While opening audio device: " + mLastError);
    }
    else
    {
        mSetup = setup;
    }

    // Both branches then read back rate and size, validate, remap and reattach, so the listeners
    // are told about a running engine.
    RefreshFromDevice();
    if (!ValidateAudioSetup())
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: SetAudioSetup(): Current audio setup is invalid!");
    UpdateChannelMapping();
    mDeviceManager.addAudioCallback(&mPlayer);

    // Last added first; a listener may remove itself (or another) during the call.
    const auto listeners = mListeners;
    // Iterates over a copy, and checks each listener against the live list before telling it, so a
    // listener removed during the loop is skipped.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        if (std::find(mListeners.begin(), mListeners.end(), *it) != mListeners.end())
            (*it)->AudioSetupChanged(*this);
}

void Engine::CheckDeviceInterference()
{
    auto* device = mDeviceManager.getCurrentAudioDevice();
    if (device == nullptr || !device->isOpen())
        return;
    // The rate seen by the last prepareToPlay, or 0 after releaseResources.
    const double seen = mDeviceRate.load(std::memory_order_acquire);
    // An equal rate returns here, and so does a NaN, because it compares false both ways. Any
    // difference reopens the device, for example 44100 seen against 48000 set.
    if (!(seen < mSetup.sampleRate || seen > mSetup.sampleRate))
        return;

    ORN_DEBUG_LOG(Severity::Warning,
                  "ENGINE: Current setup had to be reapplied due to an application interfering with the audio device!");
    mDeviceManager.closeAudioDevice();
    // Reopens the device the manager last had. Once it runs, the player prepares this source
    // again, which stores a new mDeviceRate.
    mDeviceManager.restartLastAudioDevice();
    RefreshFromDevice();
}

void Engine::UpdateChannelMapping()
{
    // The microphone is the first listed input, the monitors the first two listed outputs; the
    // device delivers its enabled channels packed in ascending order, so each goes by its rank.
    const auto inputRanks = Ranks(mSetup.inputChannels);
    // Example: inputs {3,1} give the ranks {1,0}, so the microphone is the second channel the
    // device delivers. Outputs {0} give left 0 and right -1.
    const auto outputRanks = Ranks(mSetup.outputChannels);
    const auto rank = [](const std::vector<int>& ranks, std::size_t position) {
        return position < ranks.size() ? ranks[position] : -1;
    };
    // Each rank is stored on its own, and the audio thread reads all three at its next block.
    mMicChannel.store(rank(inputRanks, 0), std::memory_order_relaxed);
    mLeftChannel.store(rank(outputRanks, 0), std::memory_order_relaxed);
    mRightChannel.store(rank(outputRanks, 1), std::memory_order_relaxed);
}

// ---- lists -----------------------------------------------------------------------------------------

juce::StringArray Engine::GetChannelNames(bool input)
{
    // Empty without an open device, so ValidateAudioSetup then treats every listed channel as out
    // of range.
    if (auto* device = mDeviceManager.getCurrentAudioDevice())
        return input ? device->getInputChannelNames() : device->getOutputChannelNames();
    return {};
}

juce::Array<double> Engine::GetAvailableSampleRates()
{
    if (auto* device = mDeviceManager.getCurrentAudioDevice())
        return device->getAvailableSampleRates();
    return {};
}

juce::Array<int> Engine::GetAvailableBufferSizes()
{
    if (auto* device = mDeviceManager.getCurrentAudioDevice())
        return device->getAvailableBufferSizes();
    return {};
}

juce::StringArray Engine::GetDeviceNames(bool input)
{
    if (auto* type = mDeviceManager.getCurrentDeviceTypeObject())
        return type->getDeviceNames(input);
    return {};
}

// ---- listeners ---------------------------------------------------------------------------------------

void Engine::AddListener(Listener* listener)
{
    // Ignoring null and duplicates means each listener is told once per change.
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
        mListeners.push_back(listener);
}

void Engine::RemoveListener(Listener* listener)
{
    // Removes every occurrence; an unknown pointer leaves the list unchanged.
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

// ---- juce::AudioSource -------------------------------------------------------------------------------

void Engine::prepareToPlay(int samplesPerBlockExpected, double sampleRate)
{
    // Any earlier preparation is torn down first, so a second prepare without a release starts
    // from a clean state.
    releaseResources();
    mDeviceRate.exchange(sampleRate, std::memory_order_acq_rel);
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: prepareToPlay(" + juce::String(samplesPerBlockExpected) + ", "
                                      + NumberText(sampleRate) + ");");
    // Longer device blocks are processed in chunks of this size.
    mWork.setSize(2, std::max(1, samplesPerBlockExpected));
    // The work buffer, sized just above with at least one sample so that a zero block size still
    // leaves room, and the analysis engine are both ready before the device is published.
    mAnalysisEngine.prepareToPlay(sampleRate, samplesPerBlockExpected);
    // The device and then the prepared flag are published last, after the buffers they go with are
    // sized.
    mDevice.store(mDeviceManager.getCurrentAudioDevice(), std::memory_order_release);
    mPrepared.store(true, std::memory_order_release);
}

void Engine::releaseResources()
{
    // The exchange makes the release run once per preparation. A release without a prepare returns
    // at once.
    if (!mPrepared.exchange(false, std::memory_order_acq_rel))
        return;
    mDevice.store(nullptr, std::memory_order_release);
    mDeviceRate.exchange(0.0, std::memory_order_acq_rel);
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: releaseResources();");
    mAnalysisEngine.releaseResources();
    // Leaves a buffer with no channels, so getNextAudioBlock outputs silence until the next
    // prepare.
    mWork = juce::AudioBuffer<float>();
}

void Engine::getNextAudioBlock(const juce::AudioSourceChannelInfo& info)
{
    auto* buffer = info.buffer;
    // An empty block or a missing buffer is left untouched.
    if (buffer == nullptr || info.numSamples <= 0)
        return;

    // Before the block: a dropout the device counted since the last one belongs to what follows.
    if (auto* device = mDevice.load(std::memory_order_acquire))
        mAnalysisEngine.SetDropoutCount(device->getXRunCount());

    // After releaseResources the work buffer has no channels, so the block is silenced instead of
    // processed.
    const int capacity = mWork.getNumSamples();
    if (mWork.getNumChannels() < 2 || capacity <= 0)
    {
        info.clearActiveBufferRegion();
        return;
    }

    // The buffer carries the enabled inputs and, over them, the enabled outputs, each packed.
    const int channels = buffer->getNumChannels();
    // A rank beyond this buffer's channel count counts as none, for example rank 3 in a
    // two-channel buffer.
    const auto valid = [channels](int channel) { return channel >= 0 && channel < channels ? channel : -1; };
    const int mic = valid(mMicChannel.load(std::memory_order_relaxed));
    const int left = valid(mLeftChannel.load(std::memory_order_relaxed));
    const int right = valid(mRightChannel.load(std::memory_order_relaxed));

    float* work[2] = {mWork.getWritePointer(0), mWork.getWritePointer(1)};
    // Blocks longer than the work buffer are cut into chunks: 1000 samples with a capacity of 512
    // run as 512 and then 488.
    for (int done = 0; done < info.numSamples;)
    {
        const int n = std::min(info.numSamples - done, capacity);
        const int at = info.startSample + done;

        // The microphone is copied out before the chunk is cleared below, because inputs and
        // outputs share the buffer. Without a microphone, the analysis gets silence.
        if (mic >= 0)
            juce::FloatVectorOperations::copy(work[0], buffer->getReadPointer(mic, at), n);
        else
            juce::FloatVectorOperations::clear(work[0], n);
        // The second work channel starts silent for every chunk.
        juce::FloatVectorOperations::clear(work[1], n);

        // A view on the work channels: no copy, no allocation.
        juce::AudioBuffer<float> view(work, 2, n);
        mAnalysisEngine.processBlock(view, mMidi);

        // Every channel of the chunk is cleared, so all outputs except the two monitors stay
        // silent. addFrom then writes work channel 0 to the left monitor and channel 1 to the
        // right, summing them when both map to the same channel.
        for (int ch = 0; ch < channels; ++ch)
            buffer->clear(ch, at, n);
        if (left >= 0)
            buffer->addFrom(left, at, work[0], n);
        if (right >= 0)
            buffer->addFrom(right, at, work[1], n);
        done += n;
    }
}

} // namespace Orn::Products::VOR4::Analysis::Engine
