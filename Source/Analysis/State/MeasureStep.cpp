/*
 * Describes the MeasureStep node type and turns its error bits into text for the user.
 * FillDescriptor declares five properties, all unsaved: the capture state, error bits and progress
 * are also tagged Internal, while the two tail buffers carry no category. GetErrorMessages maps
 * groups of bits to fixed lines through a static table.
 */
#include "Analysis/State/MeasureStep.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SavedFlags.h"

#include <limits>

namespace Orn::Products::VOR4::Analysis::State
{
void MeasureStep::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    using Common::State::CreateAudioBufferProperty;
    using Common::State::CreateEnumProperty;
    using Common::State::CreateFloatProperty;
    using Common::State::CreateInt32Property;
    using Common::State::PropertyCategories::Internal;

    // The allowed state values; Disabled, passed first below, is the value a new point starts
    // with.
    const std::vector<juce::var> states{MeasureStepState::Disabled, MeasureStepState::Ready,
                                        MeasureStepState::InProgress, MeasureStepState::Ok, MeasureStepState::Error};

    // Unsaved keeps each property out of sessions, presets and settings. The error flags span the
    // whole int range, so any bit combination passes, the sign bit included. Progress is limited
    // to 0..1.
    descriptor.mProperties = {
        {Properties::MeasureStepState,
         Unsaved(CreateEnumProperty(MeasureStepState::Disabled, states, {})).WithCategory(Internal)},
        {Properties::MeasureStepErrorFlags,
         Unsaved(CreateInt32Property(0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
             .WithCategory(Internal)},
        {Properties::AnalysisProgress, Unsaved(CreateFloatProperty(0.0f, 0.0f, 1.0f, 0.0f)).WithCategory(Internal)},
        {Properties::RecordedTailL, Unsaved(CreateAudioBufferProperty())},
        {Properties::RecordedTailR, Unsaved(CreateAudioBufferProperty())},
    };
}

juce::StringArray MeasureStep::GetErrorMessages(int flags)
{
    struct Group
    {
        int mask;
        const char* lines[4]; // the unused ones null
    };

    // Each group is matched with a bitwise AND and adds its lines in table order. For flags 0x90
    // (clipped plus weak left), the overload group (0x8C) and the weak-signal group (0x30) both
    // match, so four lines come out, overload first.
    static const Group groups[] = {
        {scGroupUnknown, {"An unknown error occurred, please contact technical support."}},
        {scGroupInterface,
         {"It looks like the audio interface is controlled by another running application.",
          "Please close all applications using the selected audio interface except VOR 4 Analysis."}},
        {scGroupOverload,
         {"It looks like the microphone input is overloaded, please go back to \"Mic Setup\" and check your mic "
          "preamp levels.",
          "Also make sure no sudden noises occur during the capture of the analysis."}},
        {scGroupWeakSignal,
         {"It looks like the microphone signal is too weak,",
          "please go back to \"Mic Setup\" and check your mic preamp levels."}},
        {scGroupDelay, {"Too much delay is detected on the captured signal."}},
        {scGroupNoise,
         {"Too much background noise is detected during the capture of the analysis point.",
          "Please reduce the noise level in the room by closing windows and doors and switching ",
          "noisy equipment such as air conditioners or heaters.",
          "If this is not possible, try increasing the system playback level to improve the signal to noise "
          "ratio."}},
    };

    juce::StringArray messages;

    // A group whose bits are all clear adds nothing, and null slots end the shorter groups in the
    // four-slot array. Flags of 0 give an empty array.
    for (const auto& group : groups)
        if ((flags & group.mask) != 0)
            for (const char* line : group.lines)
                if (line != nullptr)
                    messages.add(juce::String::fromUTF8(line));

    return messages;
}
} // namespace Orn::Products::VOR4::Analysis::State
