#pragma once

#include "Common/State/NodeDescriptor.h"

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Correction::State
{
// Node type "CustomPointNode": one editable point of the target curve, a child of the
// correction node (`PointFreq` 20 … 20000 Hz, default 1000; `PointGain` −6 … +6 dB, default 0;
// both saved to sessions and presets). No members, no instances: it fills its descriptor.
// Message thread; allocates.
class CustomPointNode
{
public:
    static juce::Identifier GetTypeName();
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);
};
} // namespace Orn::Products::VOR4::Correction::State
