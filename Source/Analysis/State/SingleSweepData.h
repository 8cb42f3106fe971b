#pragma once

#include "Common/State/NodeDescriptor.h"

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Analysis::State
{
// Node type "SingleSweepData": the two microphone recordings of one sweep, DataL (played by
// the left monitor) and DataR (the right one), as RefCountedAudioBuffers. Nothing of it is
// saved; no children. Message thread.
class SingleSweepData
{
public:
    static juce::Identifier GetTypeName() { return "SingleSweepData"; }
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);
};
} // namespace Orn::Products::VOR4::Analysis::State
