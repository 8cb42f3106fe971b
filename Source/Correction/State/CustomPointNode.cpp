/*
 * Describes the custom point node type: a name built once and reused, plus a frequency property
 * and a gain property with their ranges, defaults and display text.
 */
#include "Correction/State/CustomPointNode.h"

#include "Correction/State/Properties.h"

namespace Orn::Products::VOR4::Correction::State
{
juce::Identifier CustomPointNode::GetTypeName()
{
    // Built on the first call only; every later call returns the same identifier.
    static const juce::Identifier type("CustomPointNode");
    return type;
}

void CustomPointNode::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    namespace S = Common::State;

    descriptor.mProperties = {
        {Properties::PointFreq, S::CreateFloatProperty(1000.0f, 20.0f, 20000.0f, 0.0f)
                                    .WithAttribute(S::Attributes::MidPoint, 1000.0)
                                    .WithValToTextFunc(S::ValToText::Hz(1))},
        {Properties::PointGain,
         S::CreateFloatProperty(0.0f, -6.0f, 6.0f, 0.0f).WithValToTextFunc(S::ValToText::dB(1, -144.0f, false))},
    };
}
} // namespace Orn::Products::VOR4::Correction::State
