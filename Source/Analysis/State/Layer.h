#pragma once

#include "Common/State/Node.h"
#include "Common/State/NodeDescriptor.h"

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Analysis::State
{
// Node type "Layer": one measuring height, without properties of its own; its children are its
// seven measuring points (MeasureStep), point 0 "Ready" and the others "Disabled" when new.
// Resetting a layer (Node::ResetChildren) gives it seven fresh points. Message thread.
class Layer
{
public:
    static constexpr int scNumPoints = 7;

    static juce::Identifier GetTypeName() { return "Layer"; }
    // No properties; the init function below.
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);

    // Appends the seven fresh measuring points to a new layer (registering MeasureStep first).
    static void Init(Common::State::Node& layer);
};
} // namespace Orn::Products::VOR4::Analysis::State
