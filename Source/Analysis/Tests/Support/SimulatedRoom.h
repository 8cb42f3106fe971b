#pragma once

// Loops a fake device's monitor outputs through a simulated room into its microphone input:
// mic(t) = left gain · left(t − delay) + right gain · right(t − delay) + a little noise. A
// monitor may also play through a path of its own (a filter called once per sample, in order)
// instead of straight. The delay must be at least one block. Drives the device block by block
// on the calling thread.

#include "FakeAudioDevice.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Orn::Test::FakeAudio
{
class SimulatedRoom
{
public:
    struct Options
    {
        int micChannel = 0;
        int leftChannel = 0;
        int rightChannel = 1;
        int delay = 300;
        float leftGain = 0.3f;
        float rightGain = 0.2f;
        float noise = 1e-4f;
        // Empty: the monitor's signal reaches the microphone unfiltered.
        std::function<float(float)> leftPath;
        std::function<float(float)> rightPath;
    };

    SimulatedRoom(FakeHardware& hardware, Options options) : mHardware(hardware), mOptions(options) {}

    // One block of n samples (n at most the delay); false when no device runs.
    bool Block(int n)
    {
        if (mHardware.running == nullptr)
            return false;
        std::vector<std::vector<float>> inputs(static_cast<std::size_t>(mOptions.micChannel + 1));
        auto& mic = inputs.back();
        mic.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
        {
            const std::int64_t source = mTime + i - mOptions.delay;
            float value = mOptions.noise * NextNoise();
            float left = source >= 0 ? mLeft[static_cast<std::size_t>(source)] : 0.0f;
            float right = source >= 0 ? mRight[static_cast<std::size_t>(source)] : 0.0f;
            if (mOptions.leftPath)
                left = mOptions.leftPath(left);
            if (mOptions.rightPath)
                right = mOptions.rightPath(right);
            value += mOptions.leftGain * left + mOptions.rightGain * right;
            mic[static_cast<std::size_t>(i)] = value;
        }

        const auto outputs = mHardware.running->Process(inputs, n);
        for (int i = 0; i < n; ++i)
        {
            mLeft.push_back(Output(outputs, mOptions.leftChannel, i));
            mRight.push_back(Output(outputs, mOptions.rightChannel, i));
        }
        mTime += n;
        return true;
    }

    // From the next block on.
    void SetGains(float left, float right)
    {
        mOptions.leftGain = left;
        mOptions.rightGain = right;
    }

    // Everything the monitors played so far.
    const std::vector<float>& Left() const noexcept { return mLeft; }
    const std::vector<float>& Right() const noexcept { return mRight; }

private:
    static float Output(const std::vector<std::vector<float>>& outputs, int channel, int i)
    {
        return static_cast<std::size_t>(channel) < outputs.size()
                   ? outputs[static_cast<std::size_t>(channel)][static_cast<std::size_t>(i)]
                   : 0.0f;
    }

    // Uniform in [−1, 1), the same sequence every run.
    float NextNoise()
    {
        mSeed = mSeed * 1664525u + 1013904223u;
        return static_cast<float>(mSeed >> 8) / 8388608.0f - 1.0f;
    }

    FakeHardware& mHardware;
    Options mOptions;
    std::int64_t mTime = 0;
    std::vector<float> mLeft;
    std::vector<float> mRight;
    std::uint32_t mSeed = 12345u;
};

} // namespace Orn::Test::FakeAudio
