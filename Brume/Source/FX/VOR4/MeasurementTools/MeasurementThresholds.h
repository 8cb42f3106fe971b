#pragma once

#include "TK/Utils/Utils.h"

// Level thresholds of a measurement, defined in dB and kept as linear gains computed once at
// program start. Inline variables: every file that includes this header sees them initialised
// before its own statics. Read-only; any thread.

namespace Orn::Brume::FX::VOR4
{
// −30 dB: lower bound of the level-test window, exclusive.
inline const float gcCheckLevelMinThr = TK::Utils::dB2Linear(-30.0f);
// −10 dB: upper bound of the level-test window, exclusive.
inline const float gcCheckLevelMaxThr = TK::Utils::dB2Linear(-10.0f);
// −48 dB: a recorded sweep whose RMS lies below it is rejected.
inline const float gcMinRMSLevelForSweep = TK::Utils::dB2Linear(-48.0f);
// −0.5 dB: a microphone sample whose magnitude reaches it ends a capture.
inline const float gcMaxAbsoluteLevelForSweep = TK::Utils::dB2Linear(-0.5f);

} // namespace Orn::Brume::FX::VOR4
