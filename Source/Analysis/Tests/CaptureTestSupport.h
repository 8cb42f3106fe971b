#pragma once

// Helpers of the capture tests: the expected timeline of a capture, test inputs and sub-block
// sizes.
#include "Analysis/Engine/SweepData.h"

#include <cstdint>
#include <random>
#include <vector>

namespace CaptureTest
{
using Orn::Products::VOR4::Analysis::Engine::SweepData;

// A distinct microphone value per absolute sample position, far below the clip threshold.
inline float Ramp(std::int64_t t)
{
    return static_cast<float>(t) * 1e-6f;
}

// Sub-block sizes as the audio-processor base delivers them: multiples of 4 up to 64.
class BlockSizes
{
public:
    explicit BlockSizes(unsigned seed) : mRng(seed) {}
    int Next() { return 4 * std::uniform_int_distribution<int>(1, 16)(mRng); }

private:
    std::mt19937 mRng;
};

// Absolute positions of a capture, as the recorder must follow them.
struct Timeline
{
    explicit Timeline(const SweepData& d)
        : leadInEnd(d.mLeadInEnd), noiseEnd(d.mNoiseEnd), sweepLength(d.mSweepLength),
          slotLength(d.mSlotEnd - d.mNoiseEnd), tailLength(d.mTailEnd - d.mSlotEnd),
          sideLength(4 * slotLength + tailLength), total(d.mTotal)
    {
    }

    // First sample of sweep s of channel c, and of the tail of channel c.
    int SweepStart(int s, int c) const { return noiseEnd + c * sideLength + s * slotLength; }
    int TailStart(int c) const { return noiseEnd + c * sideLength + 4 * slotLength; }

    // Both monitor signals of the whole capture (and `extra` samples of silence after it).
    std::vector<float> Output(const SweepData& d, int channel, int extra = 0) const
    {
        std::vector<float> out(static_cast<std::size_t>(total + extra), 0.0f);
        for (int s = 0; s < 4; ++s)
            for (int k = 0; k < sweepLength; ++k)
                out[static_cast<std::size_t>(SweepStart(s, channel) + k)] = d.mSweepTable[k] * d.mGain;
        return out;
    }

    int leadInEnd, noiseEnd, sweepLength, slotLength, tailLength, sideLength, total;
};

} // namespace CaptureTest
