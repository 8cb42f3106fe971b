#pragma once

#include "Common/State/NodeDescriptor.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

namespace Orn::Products::VOR4::Correction::State
{
// Node type "VOR4CorrectionNode": the plug-in's root state, 44 properties (what the editor
// shows, the analyser and filter settings, the loaded measurement and the filter results)
// and six custom points as children. No members, no instances: it fills its descriptor with
// the properties, the init function (appends the six default points) and the reset-children
// function (puts the first six points back to their defaults, creating and removing none).
// No root property is saved to presets. Message thread; allocates.
class VOR4CorrectionNode
{
public:
    // The custom points' default frequencies, in child order.
    static constexpr std::array<float, 6> scDefaultPointFrequencies{41.0f, 140.0f, 501.0f, 1600.0f, 5100.0f, 16000.0f};

    // Common::VOR4CorrectionNode.
    static juce::Identifier GetTypeName();
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);

    // Whether a stored form (a host session or a preset file) may replace the node's state:
    // a valid tree of this type with exactly six children, all of type CustomPointNode.
    static bool IsCompleteStoredTree(const juce::ValueTree& tree);

    // The text of `GammaCorrection`: "+0.25" above 0, "0.00" at 0, "-1.00" below.
    static juce::String GammaText(const juce::var& value);
};
} // namespace Orn::Products::VOR4::Correction::State
