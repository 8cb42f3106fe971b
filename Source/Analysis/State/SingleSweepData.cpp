/*
 * Declares the SingleSweepData node type: two unsaved audio-buffer properties, DataL and DataR,
 * with no category and no init function.
 */
#include "Analysis/State/SingleSweepData.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SavedFlags.h"

namespace Orn::Products::VOR4::Analysis::State
{
void SingleSweepData::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    using Common::State::CreateAudioBufferProperty;

    descriptor.mProperties = {
        {Properties::DataL, Unsaved(CreateAudioBufferProperty())},
        {Properties::DataR, Unsaved(CreateAudioBufferProperty())},
    };
}
} // namespace Orn::Products::VOR4::Analysis::State
