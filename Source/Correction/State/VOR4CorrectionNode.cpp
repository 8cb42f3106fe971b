/*
 * Describes the correction node. A single table gives every property's type, range, default, text,
 * category and save targets. Init and reset functions create or restore the custom-point children
 * from scDefaultPointFrequencies. The helpers in the anonymous namespace build the descriptor
 * shapes that repeat. IsCompleteStoredTree accepts a stored tree only when its type and point
 * children match.
 */
#include "Correction/State/VOR4CorrectionNode.h"

#include "Common/Constants.h"
#include "Common/SpeakerData.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "Correction/VirtualMonitoring/VirtualMonitoringType.h"

#include <climits>
#include <vector>

namespace Orn::Products::VOR4::Correction::State
{
namespace
{
namespace S = Common::State;
using S::PropertyDescriptor;

// Feeds SavedTo, which turns each value into the session and settings attributes.
enum class Saved
{
    Nowhere,
    Session,
    Settings,
    SessionAndSettings,
};

// Where a root property is saved; none is saved to presets.
PropertyDescriptor SavedTo(PropertyDescriptor p, Saved where)
{
    // For example, Saved::Settings gives session false and settings true; every value gives preset
    // false.
    return p.WithAttribute(S::Attributes::SavedToPreset, false)
        .WithAttribute(S::Attributes::SavedToSession, where == Saved::Session || where == Saved::SessionAndSettings)
        .WithAttribute(S::Attributes::SavedToSettings, where == Saved::Settings || where == Saved::SessionAndSettings);
}

PropertyDescriptor Internal(PropertyDescriptor p)
{
    return p.WithCategory(S::PropertyCategories::Internal);
}

PropertyDescriptor Trimming(PropertyDescriptor p)
{
    return p.WithCategory(S::PropertyCategories::Trimming);
}

// Default first, then minimum and maximum.
PropertyDescriptor Float(float def, float min, float max)
{
    return S::CreateFloatProperty(def, min, max, 0.0f);
}

// Turns a braced list into a vector of var, so ints and Strings can both be listed.
std::vector<juce::var> Values(std::initializer_list<juce::var> values)
{
    return values;
}

PropertyDescriptor FilterSizeProperty(int def)
{
    // Index i is shown as 512 · 2^i, from 512 to 16384. The natural default 5 is 16384 taps and
    // the linear default 3 is 4096, matching the defaults in FilterCalc's request. These sizes are
    // never saved.
    return Trimming(SavedTo(
        S::CreateEnumProperty(def, Values({0, 1, 2, 3, 4, 5}), {"512", "1024", "2048", "4096", "8192", "16384"}),
        Saved::Nowhere));
}

PropertyDescriptor VirtualMonitoringProperty()
{
    namespace VM = VirtualMonitoring;
    // The values are off, then each gcTypes entry from kFirstModel up to kNumTypes − 1. The names
    // are copied whole from gcOfferedTypeNames.
    std::vector<juce::var> values{VM::Type::off};
    std::vector<juce::String> names(VM::gcOfferedTypeNames.begin(), VM::gcOfferedTypeNames.end());

    for (int position = VM::kFirstModel; position < VM::kNumTypes; ++position)
        values.emplace_back(VM::gcTypes[static_cast<size_t>(position)]);

    return SavedTo(S::CreateEnumProperty(VM::Type::off, values, names), Saved::Settings);
}

PropertyDescriptor SpeakerProperty()
{
    // An internal enumeration over the speaker UUIDs, shown by image name and never saved.
    return Internal(SavedTo(
        S::CreateEnumProperty(Common::GetDefaultSpeaker(), Common::GetSpeakerUUIDs(), Common::GetSpeakerImageNames()),
        Saved::Nowhere));
}

// Each point gets its frequency; its gain keeps the CustomPointNode default of 0 dB. The type is
// registered before any point node is built.
void AppendDefaultPoints(S::Node& node, const std::array<float, 6>& frequencies)
{
    for (const float frequency : frequencies)
    {
        S::NodeTypeDB::RegisterType<CustomPointNode>();
        S::Node point(CustomPointNode::GetTypeName());
        point.Set(Properties::PointFreq, frequency);
        node.AppendChild(point);
    }
}

// Children are matched to frequencies by position, and matching stops at the shorter list. Extra
// children are left unchanged and missing ones are not created. Each matched point's gain goes
// back to 0 dB.
void ResetPoints(S::Node& node, const std::array<float, 6>& frequencies)
{
    const auto children = node.GetAllChildren();

    for (size_t i = 0; i < frequencies.size() && i < children.size(); ++i)
    {
        auto child = children[i];
        child.Set(Properties::PointFreq, frequencies[i]);
        child.Set(Properties::PointGain, 0.0f);
    }
}
} // namespace

juce::Identifier VOR4CorrectionNode::GetTypeName()
{
    return Common::VOR4CorrectionNode;
}

// For example, 0.5 gives "+0.50", zero (negative zero included) gives "0.00", and −0.25 gives
// "-0.25".
juce::String VOR4CorrectionNode::GammaText(const juce::var& value)
{
    const auto x = static_cast<double>(value);

    if (x > 0.0)
        return "+" + juce::String(x, 2);

    if (x >= 0.0)
        return "0.00";

    return juce::String(x, 2);
}

void VOR4CorrectionNode::FillDescriptor(Common::State::NodeDescriptor& descriptor)
{
    namespace P = Properties;
    const auto hz = S::ValToText::Hz(1);
    const auto dB = S::ValToText::dB(1, -144.0f, false);
    // Each of these lambdas returns a fresh descriptor on every call. Buffers are internal and
    // unsaved, curve switches default on and are saved to session and settings, and flags default
    // off, internal and unsaved.
    const auto buffer = [] { return Internal(SavedTo(S::CreateAudioBufferProperty(), Saved::Nowhere)); };
    const auto curve = [] { return SavedTo(S::CreateBoolProperty(true), Saved::SessionAndSettings); };
    const auto flag = [] { return Internal(SavedTo(S::CreateBoolProperty(false), Saved::Nowhere)); };

    // The entries follow the order of Properties.h. No root property is saved to presets.
    // RTANumPoints runs 8 to 15 with default 12, which MakeProfile turns into 4096 points.
    // RTAOverlap runs 1 to 16 with default 6. LowRange (20 to 200 Hz) and HighRange (200 to 20000
    // Hz) meet only at 200. MeterPreOrPost defaults to Post, and SmoothingType stores Min, Med or
    // Max but shows Sharp, Default or Broad.
    descriptor.mProperties = {
        {P::GammaCorrection, SavedTo(Float(0.0f, -1.0f, 1.0f), Saved::Settings).WithValToTextFunc(&GammaText)},
        {P::ViewedMainPanelId,
         SavedTo(S::CreateEnumProperty(ViewedMainPanelId::PanelPlay,
                                       Values({ViewedMainPanelId::PanelPlay, ViewedMainPanelId::PanelEdit}), {}),
                 Saved::Session)},
        {P::RTAEnabled, SavedTo(S::CreateBoolProperty(false), Saved::SessionAndSettings)},
        {P::SelectedCustomPoint, SavedTo(S::CreateInt32Property(-1, -1, 5), Saved::Nowhere)},
        {P::IsCalculatingFilter, flag()},
        {P::CorrectionSpeaker, SpeakerProperty()},
        {P::CurveEnabledBeforeL, curve()},
        {P::CurveEnabledBeforeR, curve()},
        {P::CurveEnabledAfterL, curve()},
        {P::CurveEnabledAfterR, curve()},
        {P::CurveEnabledTarget, curve()},
        {P::AfterFFT, buffer()},
        {P::MaxAllowableTrim, Internal(SavedTo(Float(0.0f, -30.0f, 0.0f), Saved::Nowhere))},
        {P::ScaleRatioW, Internal(SavedTo(Float(1.0f, 0.5f, 3.0f), Saved::Settings))},
        {P::ScaleRatioH, Internal(SavedTo(Float(1.0f, 0.5f, 3.0f), Saved::Settings))},
        {P::LightMode, SavedTo(S::CreateBoolProperty(false), Saved::SessionAndSettings)},
        {P::Measurement, SavedTo(S::CreateTextProperty({}, {}, 0), Saved::Settings)},
        {P::MeasurementFFT, buffer()},
        {P::MeasurementChangedByUser, flag()},
        {P::MeasurementIsNeutral, flag()},
        {P::VirtualMonitoringResponse, Internal(SavedTo(S::CreateVMResponseProperty(), Saved::Nowhere))},
        {P::FilterIRLatency, Internal(SavedTo(S::CreateInt32Property(0, INT_MIN, INT_MAX), Saved::Nowhere))},
        {P::FilterIRPhase, Internal(SavedTo(S::CreateEnumProperty(0, Values({0, 1}), {}), Saved::Nowhere))},
        {P::FilterIR, buffer()},
        {P::IRWidth, Internal(SavedTo(Float(1.0f, 0.0f, 1.0f), Saved::Nowhere))},
        {P::Target, SavedTo(S::CreateTextProperty({}, {}, 0), Saved::Settings)},
        {P::VirtualMonitoring, VirtualMonitoringProperty()},
        {P::CombinedLR, SavedTo(S::CreateBoolProperty(false), Saved::Settings)},
        {P::SmoothingType,
         SavedTo(S::CreateEnumProperty(SmoothingType::Med,
                                       Values({SmoothingType::Min, SmoothingType::Med, SmoothingType::Max}),
                                       {"Sharp", "Default", "Broad"}),
                 Saved::Settings)},
        {P::CorrectionEnabled, SavedTo(S::CreateBoolProperty(true), Saved::Session)},
        {P::LowRange, SavedTo(Float(40.0f, 20.0f, 200.0f), Saved::Settings)
                          .WithAttribute(S::Attributes::MidPoint, 60.0)
                          .WithValToTextFunc(hz)},
        {P::HighRange, SavedTo(Float(20000.0f, 200.0f, 20000.0f), Saved::Settings)
                           .WithAttribute(S::Attributes::MidPoint, 2000.0)
                           .WithValToTextFunc(hz)},
        {P::Trim, SavedTo(Float(0.0f, -30.0f, 0.0f), Saved::Settings).WithValToTextFunc(dB)},
        {P::MeterPreOrPost,
         SavedTo(S::CreateEnumProperty(MeterPreOrPost::Post, Values({MeterPreOrPost::Pre, MeterPreOrPost::Post}),
                                       {"PRE", "POST"}),
                 Saved::SessionAndSettings)},
        {P::MeterType,
         SavedTo(S::CreateEnumProperty(MeterType::Peak, Values({MeterType::Peak, MeterType::RMS, MeterType::LUFSAndDR}),
                                       {"PEAK", "RMS", "LUFS"}),
                 Saved::SessionAndSettings)},
        {P::PhaseType,
         SavedTo(S::CreateEnumProperty(PhaseType::Natural, Values({PhaseType::Linear, PhaseType::Natural}), {}),
                 Saved::Settings)},
        {P::RTANumPoints, Trimming(SavedTo(S::CreateInt32Property(12, 8, 15), Saved::Nowhere))},
        {P::RTAOverlap, Trimming(SavedTo(S::CreateInt32Property(6, 1, 16), Saved::Nowhere))},
        {P::RTAAveraging, Trimming(SavedTo(Float(0.4f, 0.0f, 1.0f), Saved::Nowhere))},
        {P::RTARelease,
         Trimming(SavedTo(Float(500.0f, 0.0f, 2000.0f), Saved::Nowhere)).WithValToTextFunc(S::ValToText::ms(0))},
        {P::RTASlope, Trimming(SavedTo(Float(3.0f, -9.0f, 9.0f), Saved::Nowhere))},
        {P::CurveSmoothing, Trimming(SavedTo(Float(0.25f, 0.0f, 2.0f), Saved::Nowhere))},
        {P::IRSizeNatural, FilterSizeProperty(5)},
        {P::IRSizeLinear, FilterSizeProperty(3)},
    };

    // Captures its own copy of the default frequencies and appends one point per frequency to the
    // new node.
    descriptor.mInitFunc = [frequencies = scDefaultPointFrequencies](S::Node& node) {
        AppendDefaultPoints(node, frequencies);
    };
    // Resets the existing points in place rather than rebuilding them.
    descriptor.mResetChildrenFunc = [frequencies = scDefaultPointFrequencies](S::Node& node) {
        ResetPoints(node, frequencies);
    };
}

// Rejects an invalid tree, a tree of another type, or a tree whose child count differs from the
// number of default frequencies; for example, a tree with five points fails. Property values are
// not checked.
bool VOR4CorrectionNode::IsCompleteStoredTree(const juce::ValueTree& tree)
{
    if (!tree.isValid() || tree.getType() != GetTypeName()
        || tree.getNumChildren() != static_cast<int>(scDefaultPointFrequencies.size()))
        return false;

    // This loop runs only once the count matches, and every child must be a CustomPointNode.
    for (const auto& child : tree)
        if (child.getType() != CustomPointNode::GetTypeName())
            return false;

    return true;
}
} // namespace Orn::Products::VOR4::Correction::State
