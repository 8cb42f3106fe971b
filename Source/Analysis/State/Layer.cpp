/*
 * Builds the "Layer" node type: a descriptor with no properties whose init function fills each new
 * layer with scNumPoints MeasureStep children, of which only the first is marked Ready.
 */
#include "Analysis/State/Layer.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Common/State/NodeTypeDB.h"

namespace Orn::Products::VOR4::Analysis::State
{
void Layer::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    descriptor.mProperties = {};
    descriptor.mInitFunc = &Layer::Init;
}

void Layer::Init(Common::State::Node& layer)
{
    for (int i = 0; i < scNumPoints; ++i)
    {
        // Registration comes before the first MeasureStep node is built from its type name.
        Common::State::NodeTypeDB::RegisterType<MeasureStep>();
        Common::State::Node point(MeasureStep::GetTypeName());

        // Only point 0 is set; the rest keep the descriptor's Disabled default.
        if (i == 0)
            point.Set(Properties::MeasureStepState, MeasureStepState::Ready);

        layer.AppendChild(point);
    }
}
} // namespace Orn::Products::VOR4::Analysis::State
