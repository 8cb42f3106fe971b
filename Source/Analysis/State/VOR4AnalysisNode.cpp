/*
 * Describes the application's root node type and registers the analysis node types. FillDescriptor
 * builds the root's property table through two local helpers, one for tree-only Internal state and
 * one for properties kept only in settings. It also hooks Init, which appends the layer nodes.
 * Each layer's own init then appends its measuring points. Layer is registered inside Init rather
 * than in RegisterAnalysisNodeTypes.
 */
#include "Analysis/State/VOR4AnalysisNode.h"

#include "Analysis/State/Layer.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/State/SavedFlags.h"
#include "Analysis/State/SingleSweepData.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/MicResponse.h"
#include "Common/SpeakerData.h"
#include "Common/State/NodeTypeDB.h"

#include <limits>

namespace Orn::Products::VOR4::Analysis::State
{
void VOR4AnalysisNode::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    using namespace Common::State::PropertyCategories;
    using Common::State::CreateAudioBufferProperty;
    using Common::State::CreateBoolProperty;
    using Common::State::CreateEnumProperty;
    using Common::State::CreateFloatProperty;
    using Common::State::CreateInt32Property;
    using Common::State::CreateMicResponseProperty;
    using Common::State::CreateTextProperty;
    using Common::State::PropertyDescriptor;

    // Bounds for integer properties that accept any value, such as the error bits and the last-OK
    // index, whose default of -1 lies inside them.
    constexpr int intMin = std::numeric_limits<int>::min();
    constexpr int intMax = std::numeric_limits<int>::max();

    // internal keeps a property in the tree only and tags it Internal. settings saves it to the
    // settings file but never to a session or preset, and leaves the category for the caller to
    // add.
    const auto internal = [](const PropertyDescriptor& p) { return Unsaved(p).WithCategory(Internal); };
    const auto settings = [](const PropertyDescriptor& p) { return WithSavedFlags(p, false, true); };

    const std::vector<juce::var> states{MeasureStepState::Disabled, MeasureStepState::Ready,
                                        MeasureStepState::InProgress, MeasureStepState::Ok, MeasureStepState::Error};
    // Values and display names come from the same four identifiers, so each mic type is labelled
    // with its own identifier; MEMS is the default below.
    const std::vector<juce::var> micTypes{SelectedMicType::Condenser, SelectedMicType::CondenserOrange,
                                          SelectedMicType::MEMS, SelectedMicType::Generic};
    const std::vector<juce::String> micNames{SelectedMicType::Condenser, SelectedMicType::CondenserOrange,
                                             SelectedMicType::MEMS, SelectedMicType::Generic};
    // The five listening areas; their enum gets an empty display-name list below.
    const std::vector<juce::var> areas{ListeningArea::Studio1Chair, ListeningArea::Studio2Chairs,
                                       ListeningArea::Studio1ChairAndCouch, ListeningArea::MovieTheater,
                                       ListeningArea::ProjectStudio};

    // Ranges to know: SelectedMeasureStepIndex allows -1..20, and CurrentLayerIndex is held to
    // 0..scNumLayers-1, i.e. 0..2. Channel indices allow -1..8192, and BufferSize allows 64..4096
    // with 512 as default. SampleRate takes only 44100 or 48000, default 48000. IRCalcMode is the
    // one property saved to both sessions and settings. ViewedStepId takes its allowed values from
    // the step table and starts at "Intro".
    descriptor.mProperties = {
        {Properties::ViewedStepId, internal(CreateEnumProperty("Intro", Steps::GetStepIds(), {}))},
        {Properties::SelectedMeasureStepIndex, internal(CreateInt32Property(0, -1, 20))},
        {Properties::CaptureInProgress, internal(CreateBoolProperty(false))},
        {Properties::LevelTestIsOK, internal(CreateBoolProperty(false))},
        {Properties::AnalysisResultState, internal(CreateEnumProperty(MeasureStepState::Ready, states, {}))},
        {Properties::AnalysisResultErrorFlags, internal(CreateInt32Property(0, intMin, intMax))},
        {Properties::AnalysisResultLastOkStepInd, internal(CreateInt32Property(-1, intMin, intMax))},
        {Properties::StepsAreLocked, internal(CreateBoolProperty(false))},
        {Properties::CurrentLayerIndex, internal(CreateInt32Property(0, 0, scNumLayers - 1))},
        {Properties::MeasureStepButtonClicked, internal(CreateBoolProperty(false))},
        {Properties::SelectedMicType, settings(CreateEnumProperty(SelectedMicType::MEMS, micTypes, micNames))},
        {Properties::CustomMicResponse, Unsaved(CreateMicResponseProperty())},
        {Properties::CustomMicResponseName, Unsaved(CreateTextProperty("", "", 0))},
        {Properties::OutputDevice, settings(CreateTextProperty("", "", 0)).WithCategory(AudioEngine)},
        {Properties::InputDevice, settings(CreateTextProperty("", "", 0)).WithCategory(AudioEngine)},
        {Properties::OutputLeft, settings(CreateInt32Property(0, -1, 8192)).WithCategory(AudioEngine)},
        {Properties::OutputRight, settings(CreateInt32Property(1, -1, 8192)).WithCategory(AudioEngine)},
        {Properties::MicChannel, settings(CreateInt32Property(0, -1, 8192)).WithCategory(AudioEngine)},
        {Properties::SampleRate,
         settings(CreateEnumProperty(48000.0, {44100.0, 48000.0}, {"44100 Hz", "48000 Hz"})).WithCategory(AudioEngine)},
        {Properties::BufferSize, settings(CreateInt32Property(512, 64, 4096)).WithCategory(AudioEngine)},
        {Properties::ListeningArea, settings(CreateEnumProperty(ListeningArea::Studio1Chair, areas, {}))},
        {Properties::IsPlayingTest, internal(CreateBoolProperty(false))},
        {Properties::RecordedNoise, Unsaved(CreateAudioBufferProperty())},
        {Properties::CorrectionName,
         Unsaved(CreateTextProperty("", scCorrectionNameCharacters, scCorrectionNameMaxChars))},
        {Properties::CorrectionSpeaker,
         settings(CreateEnumProperty(Common::GetDefaultSpeaker(), Common::GetSpeakerUUIDs(),
                                     Common::GetSpeakerImageNames()))},
        {Properties::MeasurementFFT_L, internal(CreateAudioBufferProperty())},
        {Properties::MeasurementFFT_R, internal(CreateAudioBufferProperty())},
        {Properties::DisplayZoom, internal(CreateFloatProperty(1.0f, 1.0f, 10.0f, 0.0f))},
        {Properties::DisplayOffsetX, internal(CreateFloatProperty(0.0f, -0.5f, 0.5f, 0.0f))},
        {Properties::DisplayOffsetY, internal(CreateFloatProperty(0.0f, -0.5f, 0.5f, 0.0f))},
        {Properties::IRCalcMode,
         WithSavedFlags(CreateEnumProperty(0, {0, 1, 2}, {"Default", "Mode1", "Mode2"}), true, true)
             .WithCategory(Trimming)},
        {Properties::EasyMode, internal(CreateBoolProperty(false))},
        {Properties::LayerShouldReset, internal(CreateBoolProperty(false))},
        {Properties::ShowAlertCorrection, internal(CreateBoolProperty(true))},
    };

    // Hooks Init so that a root built from this descriptor gets its layers.
    descriptor.mInitFunc = &VOR4AnalysisNode::Init;
}

// Each appended layer gets its seven points through Layer::Init, so a new root holds 3 × 7 = 21
// points, with point 0 of each layer Ready.
void VOR4AnalysisNode::Init(Common::State::Node& root)
{
    for (int i = 0; i < scNumLayers; ++i)
    {
        // Layer is registered here, before the first layer node is built, because
        // RegisterAnalysisNodeTypes leaves it out; repeated registration changes nothing.
        Common::State::NodeTypeDB::RegisterType<Layer>();
        Common::State::Node layer(Layer::GetTypeName());
        root.AppendChild(layer);
    }
}

// MeasureStep is also registered in Layer::Init; the double registration is harmless, since
// repeated registration changes nothing.
void RegisterAnalysisNodeTypes()
{
    Common::State::NodeTypeDB::RegisterType<VOR4AnalysisNode>();
    Common::State::NodeTypeDB::RegisterType<MeasureStep>();
    Common::State::NodeTypeDB::RegisterType<SingleSweepData>();
}
} // namespace Orn::Products::VOR4::Analysis::State
