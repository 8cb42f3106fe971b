/*
 * Builds the microphone card table once, as a function-local static, and hands out a reference to
 * it. Callers index it by card order, and the selection page treats the fourth row as the generic
 * card.
 */
#include "Analysis/App/Steps/MicData.h"

#include "Analysis/State/AnalysisVocabulary.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
const std::vector<MicData>& GetMics()
{
    // Every row leaves svgPath empty, so no card gets a drawing. Each row binds SelectedMicType,
    // and pages compare the value strings, such as "Generic".
    static const std::vector<MicData> mics = {
        {"Images/Mics/Mic1.png",
         {},
         "VOR Condenser Mic",
         "ORN 000000 2",
         State::Properties::SelectedMicType,
         "Condenser"},
        {"Images/Mics/Mic2.png",
         {},
         "VOR Condenser Mic - Orange Ring",
         "ORN 000000 8",
         State::Properties::SelectedMicType,
         "CondenserOrange"},
        {"Images/Mics/Mic3.png", {}, "VOR MEMS Mic Model", "ORN 000000 X", State::Properties::SelectedMicType, "MEMS"},
        {"Images/Mics/Mic4.png",
         {},
         "Generic Measurement Mic",
         "Load Mic Calibration File",
         State::Properties::SelectedMicType,
         "Generic"},
    };
    return mics;
}
} // namespace Orn::Products::VOR4::Analysis::Steps
