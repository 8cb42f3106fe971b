#pragma once

// A device type and device of the tests' own for the audio engine: what the device offers and
// refuses is set through a shared FakeHardware, and the test itself drives the callback with
// Process or Run (no thread of its own). A foreign rate change makes the device report and run at
// the other rate, as when another program reconfigures a shared interface. Message thread, but
// Run, which a test may call on a thread of its own as the driver's audio thread: it allocates
// nothing, and the device's start and stop wait for a running callback as a driver's do.

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace Orn::Test::FakeAudio
{
class FakeDevice;

// What the fake interface offers; tests change it at will.
struct FakeHardware
{
    juce::StringArray inputDevices{"Fake Input"};
    juce::StringArray outputDevices{"Fake Output"};
    juce::StringArray inputChannels{"In 1", "In 2"};
    juce::StringArray outputChannels{"Out 1", "Out 2"};
    juce::Array<double> rates{44100.0, 48000.0};
    juce::Array<int> bufferSizes{128, 256, 512};
    int defaultBufferSize = 512;
    // The rate the interface runs at when nobody asks for another.
    double naturalRate = 44100.0;
    // Opening at one of these fails.
    juce::Array<double> refusedRates;
    // Above 0: another program holds the interface at this rate; every open runs at it.
    double foreignRate = 0.0;

    // The dropouts the device reports (getXRunCount); -1: the device does not count them.
    std::atomic<int> xruns{0};

    FakeDevice* running = nullptr; // the device whose callback is attached (message thread)
    int opens = 0;                 // successful opens
};

class FakeDevice : public juce::AudioIODevice
{
public:
    FakeDevice(std::shared_ptr<FakeHardware> hardware, const juce::String& outputName, const juce::String& inputName)
        : AudioIODevice(outputName.isNotEmpty() ? outputName : inputName, "Fake"), mHardware(std::move(hardware)),
          mInputName(inputName), mOutputName(outputName), mRate(mHardware->naturalRate),
          mBufferSize(mHardware->defaultBufferSize)
    {
    }

    ~FakeDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override
    {
        return mOutputName.isEmpty() ? juce::StringArray() : mHardware->outputChannels;
    }
    juce::StringArray getInputChannelNames() override
    {
        return mInputName.isEmpty() ? juce::StringArray() : mHardware->inputChannels;
    }
    juce::Array<double> getAvailableSampleRates() override { return mHardware->rates; }
    juce::Array<int> getAvailableBufferSizes() override { return mHardware->bufferSizes; }
    int getDefaultBufferSize() override { return mHardware->defaultBufferSize; }

    juce::String open(const juce::BigInteger& inputs, const juce::BigInteger& outputs, double rate, int size) override
    {
        close();
        if (mHardware->refusedRates.contains(rate))
            return mError = "The interface refuses " + juce::String(rate) + " Hz";
        mError.clear();
        if (mHardware->foreignRate > 0.0)
            mRate = mHardware->foreignRate;
        else
            mRate = mHardware->rates.contains(rate) ? rate : mHardware->naturalRate;
        mBufferSize = mHardware->bufferSizes.contains(size) ? size : mHardware->defaultBufferSize;
        mInputs = inputs;
        mInputs.setRange(getInputChannelNames().size(), 4096, false);
        mOutputs = outputs;
        mOutputs.setRange(getOutputChannelNames().size(), 4096, false);
        mOpen = true;
        ++mHardware->opens;
        return {};
    }

    void close() override
    {
        stop();
        mOpen = false;
    }

    bool isOpen() override { return mOpen; }

    void start(juce::AudioIODeviceCallback* callback) override
    {
        if (!mOpen || callback == Callback())
            return;
        if (callback != nullptr)
            callback->audioDeviceAboutToStart(this);
        juce::AudioIODeviceCallback* old = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mCallbackLock);
            old = mCallback;
            mCallback = callback;
        }
        mHardware->running = callback != nullptr ? this : nullptr;
        if (old != nullptr)
            old->audioDeviceStopped();
    }

    void stop() override
    {
        juce::AudioIODeviceCallback* old = nullptr;
        {
            const std::lock_guard<std::mutex> lock(mCallbackLock);
            old = mCallback;
            mCallback = nullptr;
        }
        if (old == nullptr)
            return;
        if (mHardware->running == this)
            mHardware->running = nullptr;
        old->audioDeviceStopped();
    }

    bool isPlaying() override { return Callback() != nullptr; }
    int getXRunCount() const noexcept override { return mHardware->xruns.load(std::memory_order_relaxed); }
    juce::String getLastError() override { return mError; }
    int getCurrentBufferSizeSamples() override { return mBufferSize; }
    double getCurrentSampleRate() override { return mRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return mOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return mInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block of n samples: deviceInputs[c] feeds device input channel c (missing or short
    // channels are silent); returns one vector of n samples per device output channel (silence
    // on channels that are not enabled).
    std::vector<std::vector<float>> Process(const std::vector<std::vector<float>>& deviceInputs, int n)
    {
        const auto numOutputs = static_cast<std::size_t>(getOutputChannelNames().size());
        std::vector<std::vector<float>> outputs(numOutputs, std::vector<float>(static_cast<std::size_t>(n), 0.0f));
        if (Callback() == nullptr)
            return outputs;

        std::vector<std::vector<float>> inputData;
        for (int c = mInputs.findNextSetBit(0); c >= 0; c = mInputs.findNextSetBit(c + 1))
        {
            std::vector<float> channel(static_cast<std::size_t>(n), 0.0f);
            if (static_cast<std::size_t>(c) < deviceInputs.size())
                for (int i = 0; i < n && static_cast<std::size_t>(i) < deviceInputs[static_cast<std::size_t>(c)].size();
                     ++i)
                    channel[static_cast<std::size_t>(i)] =
                        deviceInputs[static_cast<std::size_t>(c)][static_cast<std::size_t>(i)];
            inputData.push_back(std::move(channel));
        }
        std::vector<const float*> inputPointers;
        for (auto& channel : inputData)
            inputPointers.push_back(channel.data());

        std::vector<float*> outputPointers;
        for (int c = mOutputs.findNextSetBit(0); c >= 0; c = mOutputs.findNextSetBit(c + 1))
            outputPointers.push_back(outputs[static_cast<std::size_t>(c)].data());

        Run(inputPointers.data(), static_cast<int>(inputPointers.size()), outputPointers.data(),
            static_cast<int>(outputPointers.size()), n);
        return outputs;
    }

    // One block of n samples on the enabled channels only, packed in ascending channel order (as
    // a driver hands them over); the outputs are left alone while no callback is attached.
    // Allocates nothing.
    void Run(const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int n)
    {
        const std::lock_guard<std::mutex> lock(mCallbackLock);
        if (mCallback != nullptr)
            mCallback->audioDeviceIOCallbackWithContext(inputs, numInputs, outputs, numOutputs, n, {});
    }

    // Another program switches the interface to `rate`: the device runs at it from now on and
    // restarts its callback, as a device does after a rate change.
    void ChangeRateForeign(double rate)
    {
        mHardware->foreignRate = rate;
        mRate = rate;
        if (auto* callback = Callback())
            callback->audioDeviceAboutToStart(this);
    }

private:
    juce::AudioIODeviceCallback* Callback()
    {
        const std::lock_guard<std::mutex> lock(mCallbackLock);
        return mCallback;
    }

    std::shared_ptr<FakeHardware> mHardware;
    juce::String mInputName;
    juce::String mOutputName;
    double mRate;
    int mBufferSize;
    juce::BigInteger mInputs;
    juce::BigInteger mOutputs;
    bool mOpen = false;
    juce::String mError;
    std::mutex mCallbackLock;
    juce::AudioIODeviceCallback* mCallback = nullptr;
};

class FakeDeviceType : public juce::AudioIODeviceType
{
public:
    explicit FakeDeviceType(std::shared_ptr<FakeHardware> hardware)
        : AudioIODeviceType("Fake"), mHardware(std::move(hardware))
    {
    }

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? mHardware->inputDevices : mHardware->outputDevices;
    }
    int getDefaultDeviceIndex(bool) const override { return 0; }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override
    {
        auto* fake = dynamic_cast<FakeDevice*>(device);
        return fake == nullptr ? -1 : getDeviceNames(asInput).indexOf(device->getName());
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }

    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override
    {
        if ((outputName.isNotEmpty() && !mHardware->outputDevices.contains(outputName))
            || (inputName.isNotEmpty() && !mHardware->inputDevices.contains(inputName))
            || (outputName.isEmpty() && inputName.isEmpty()))
            return nullptr;
        return new FakeDevice(mHardware, outputName, inputName);
    }

private:
    std::shared_ptr<FakeHardware> mHardware;
};

} // namespace Orn::Test::FakeAudio
