/*
 * Maps microphone modes 0, 1 and 2 to their stored tables. Mode 3, mode 4 and any other value get
 * null.
 */
#include "FX/VOR4/MeasurementTools/MicCompensationTables.h"

namespace Orn::Brume::FX::VOR4
{
const MicCompensationTable* GetMicCompensationTable(int micMode) noexcept
{
    switch (micMode)
    {
        case 0: return &gcMicCompensationCondenser;
        case 1: return &gcMicCompensationCondenserOrange;
        case 2: return &gcMicCompensationMEMS;
        default: return nullptr;
    }
}

} // namespace Orn::Brume::FX::VOR4
