#pragma once

#include <vector>

namespace Orn::Products::VOR4::Analysis::Engine
{
// One capture of one listening point: its rate, the stored sweep it plays, its timeline and the
// buffers it records into. Built on the message thread with every buffer at its final size,
// filled by the SweepRecorder on the audio thread, handed back with a stop reason; one thread at
// a time touches it. Only the constructor and the destructor allocate or free.
//
// Timeline (sample positions at the capture's rate): lead-in [0, mLeadInEnd), background noise
// [mLeadInEnd, mNoiseEnd), then per sweep slot: sweep [mNoiseEnd, mSweepEnd), gap [mSweepEnd,
// mSlotEnd) and, after the last sweep of a side, the tail [mSlotEnd, mTailEnd).
class SweepData
{
public:
    static constexpr int scSweepCount = 4;
    static constexpr int scChannelCount = 2;
    // −3 dB, applied to the stored sweep on playback.
    static constexpr float scGain = 0.70794570f;

    // Fills the timeline for the rate and allocates the recordings: the noise (only with noise)
    // filled with 0, every sweep and tail filled with 1.0. Rates other than exactly 44100 or
    // 48000 Hz have no stored sweep (mSweepTable null, mSweepLength 0).
    SweepData(bool withNoise, double sampleRate);

    SweepData(const SweepData&) = delete;
    SweepData& operator=(const SweepData&) = delete;

    // Length of each recorded sweep buffer: the sweep and its gap.
    int GetRecordedSweepLength() const noexcept { return mSlotEnd - mNoiseEnd; }

    double mSampleRate;
    const int mSweepCount = scSweepCount;
    const int mChannelCount = scChannelCount;
    const float mGain = scGain;

    std::vector<float> mNoise;
    std::vector<float> mSweeps[scSweepCount][scChannelCount]; // [sweep][channel]
    std::vector<float> mTails[scChannelCount];

    const float* mSweepTable = nullptr; // not owned
    int mSweepLength = 0;

    int mLeadInEnd = 0;
    int mNoiseEnd = 0;
    int mSweepEnd = 0;
    int mSlotEnd = 0;
    int mTailEnd = 0;

    int mCurrentChannel = 0;
    int mCurrentSweep = 0;
    int mPosition = 0;
    int mTotal = 0;   // samples of the whole capture
    int mElapsed = 0; // samples processed so far
};

} // namespace Orn::Products::VOR4::Analysis::Engine
