#pragma once

// A pink-noise generator for tests (Paul Kellett's filter over seeded white noise): the same
// seed gives the same samples. Any one thread; no allocation.

#include <juce_core/juce_core.h>

namespace Orn::Test
{
class PinkNoise
{
public:
    explicit PinkNoise(juce::int64 seed) : mRandom(seed) {}

    float Next()
    {
        const float white = mRandom.nextFloat() * 2.0f - 1.0f;
        b[0] = 0.99886f * b[0] + white * 0.0555179f;
        b[1] = 0.99332f * b[1] + white * 0.0750759f;
        b[2] = 0.96900f * b[2] + white * 0.1538520f;
        b[3] = 0.86650f * b[3] + white * 0.3104856f;
        b[4] = 0.55000f * b[4] + white * 0.5329522f;
        b[5] = -0.7616f * b[5] - white * 0.0168980f;
        const float pink = (b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + white * 0.5362f) * 0.11f;
        b[6] = white * 0.115926f;
        return pink;
    }

private:
    juce::Random mRandom;
    float b[7] = {};
};
} // namespace Orn::Test
