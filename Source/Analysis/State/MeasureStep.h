#pragma once

#include "Common/State/NodeDescriptor.h"

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Analysis::State
{
// Node type "MeasureStep": one microphone position of a layer, with the state, error bits and
// progress of its capture and the two recorded tails; its children are the recorded sweeps
// (SingleSweepData), four per capture. Nothing of it is saved. Message thread.
class MeasureStep
{
public:
    // Error bits of MeasureStepErrorFlags (and of the root's AnalysisResultErrorFlags).
    static constexpr int scErrorDeviceChanged = 0x01; // stopped, restarted, at another rate or lost audio
    static constexpr int scErrorNoSweepForRate = 0x02;
    static constexpr int scErrorWeakLeft = 0x10;
    static constexpr int scErrorWeakRight = 0x20;
    static constexpr int scErrorUnknown = 0x40;
    static constexpr int scErrorClipped = 0x80;

    // The groups of bits that share their lines of text, in the order of the texts.
    static constexpr int scGroupUnknown = 0x40;
    static constexpr int scGroupInterface = 0x03;
    static constexpr int scGroupOverload = 0x8C;
    static constexpr int scGroupWeakSignal = 0x30;
    static constexpr int scGroupDelay = 0x300;
    static constexpr int scGroupNoise = 0x400;

    static juce::Identifier GetTypeName() { return "MeasureStep"; }
    // MeasureStepState, MeasureStepErrorFlags, AnalysisProgress, RecordedTailL, RecordedTailR;
    // no init function.
    static void FillDescriptor(Common::State::NodeDescriptor& descriptor);

    // The lines to show for the error bits: each group with any of its bits set adds its lines,
    // groups in the order above; bits outside the groups add nothing.
    static juce::StringArray GetErrorMessages(int flags);
};
} // namespace Orn::Products::VOR4::Analysis::State
