#pragma once

// The stored compensation of the product range's measurement microphones: per microphone the
// inverse of its own response as linear factors, uniform from 0 Hz to half the record's rate
// (value i at i × 5.859375 Hz), then the count and the rate. The tables are generated
// (tools/generators/mic_compensation.py), frozen and read-only; any thread.

namespace Orn::Brume::FX::VOR4
{
constexpr int gcMicCompensationTableSize = 4097;

struct MicCompensationTable
{
    float values[gcMicCompensationTableSize];
    int count;
    float sampleRate;
};

extern const MicCompensationTable gcMicCompensationCondenser;
extern const MicCompensationTable gcMicCompensationCondenserOrange;
extern const MicCompensationTable gcMicCompensationMEMS;

// The table of microphone mode 0 ("Condenser"), 1 ("CondenserOrange") or 2 ("MEMS"); null for
// any other mode.
const MicCompensationTable* GetMicCompensationTable(int micMode) noexcept;

} // namespace Orn::Brume::FX::VOR4
