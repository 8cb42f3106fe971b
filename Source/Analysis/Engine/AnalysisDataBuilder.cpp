// The analysis result built from the measurement state: every point's recordings, checked and
// shared with the result, and the two spectra computed from them.
#include "Common/Engine/AnalysisData.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/VOR4AnalysisNode.h"

#include "Common/MicResponse.h"
#include "Common/RefCountedAudioBuffer.h"

#include <FX/VOR4/MeasurementTools/IRCalc.h>

#include "VexaLogger.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace Orn::Products::VOR4::Common::Engine
{
namespace
{
using Severity = Orn::VexaLogger::Severity;
using Brume::FX::VOR4::IRCalc;
using State::Node;
namespace Properties = Analysis::State::Properties;
namespace MicType = Analysis::State::SelectedMicType;

// The calculator's microphone mode of a SelectedMicType text (compared exactly).
int MicMode(const juce::String& micType)
{
    if (micType == MicType::Condenser)
        return 0;
    if (micType == MicType::CondenserOrange)
        return 1;
    if (micType == MicType::MEMS)
        return 2;
    if (micType == MicType::Generic)
        return IRCalc::scMicModeCustom;
    // Any other text, the empty string included, gives the calculator's no-microphone mode.
    return IRCalc::scMicModeNone;
}

// The calibration's points as the calculator needs them: finite pairs up to the shorter list,
// sorted by frequency (equal frequencies keep their file order).
struct Calibration
{
    // Parallel to gains: entry i of each list forms one calibration point, and both lists always
    // have the same length.
    std::vector<float> frequencies;
    std::vector<float> gains;
};

// Returns empty lists when the value holds no MicResponse, or when no pair is finite.
Calibration SortedCalibration(const juce::var& value)
{
    Calibration calibration;
    const auto* response = dynamic_cast<const MicResponse*>(value.getObject());
    if (response == nullptr)
        return calibration;
    // The longer list's extra entries are ignored.
    const auto n = std::min(response->mFrequencies.size(), response->mGains.size());
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < n; ++i)
        if (std::isfinite(response->mFrequencies[i]) && std::isfinite(response->mGains[i]))
            order.push_back(i);
    // With frequencies {1000, 20, NaN} and gains {0, -3, 1}, order is first {0, 1} and sorts to
    // {1, 0}, which gives frequencies {20, 1000} and gains {-3, 0}.
    std::stable_sort(order.begin(), order.end(), [response](std::size_t a, std::size_t b) {
        return response->mFrequencies[a] < response->mFrequencies[b];
    });
    for (const auto i : order)
    {
        calibration.frequencies.push_back(response->mFrequencies[i]);
        calibration.gains.push_back(response->mGains[i]);
    }
    return calibration;
}

// True for an empty list, so the caller checks emptiness separately.
bool AllFinite(const std::vector<float>& values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Logs the failure; the builder then returns null.
std::unique_ptr<AnalysisData> Fail(const char* message)
{
    ORN_DEBUG_LOG(Severity::Error, message);
    return nullptr;
}
} // namespace

// Gives the buffer only when it has a positive rate, samples and channels; otherwise it logs and
// returns null, which every caller turns into a failure.
RefCountedAudioBuffer::Ptr GetBufferFromNode(const Node& node, const juce::Identifier& property)
{
    RefCountedAudioBuffer::Ptr buffer = dynamic_cast<RefCountedAudioBuffer*>(node.Get(property).getObject());
    if (buffer != nullptr && buffer->sampleRate > 0.0 && buffer->buffer.getNumSamples() > 0
        && buffer->buffer.getNumChannels() > 0)
        return buffer;
    ORN_DEBUG_LOG(Severity::Error, "ENGINE: Missing sweep data while saving anaylsis result!");
    return nullptr;
}

// Walks layers, then points, then sweeps. It feeds each point's sweeps to the two calculators and
// keeps the point as a StepData. Any missing or mismatched buffer, calculator refusal or unusable
// spectrum returns null.
std::unique_ptr<AnalysisData> AnalysisData::CreateFromAnalysisState(const Node& root)
{
    ORN_DEBUG_LOG(Severity::Info, "CreateFromAnalysisState");

    if (root.GetNode().getType() != Analysis::State::VOR4AnalysisNode::GetTypeName())
        return Fail("ENGINE: Wrong node type passed while saving anaylsis result!");

    auto result = std::make_unique<AnalysisData>();
    result->name = root.Get(Properties::CorrectionName).toString();
    result->sampleRate = static_cast<double>(root.Get(Properties::SampleRate));
    result->micType = root.Get(Properties::SelectedMicType).toString();
    result->speakerUuid = Orn::Zinc::Uuid(root.Get(Properties::CorrectionSpeaker).toString());

    // Index 0 is the left channel and index 1 the right; recordings[channel] below picks the
    // matching buffer of each {left, right} pair.
    std::array<IRCalc, 2> calcs;
    for (auto& calc : calcs)
        if (!calc.Initialize() || !calc.SetSampleRate(static_cast<float>(result->sampleRate)))
            return Fail("ENGINE: No measurement sweep for the current app SR!");

    const int micMode = MicMode(result->micType);
    for (auto& calc : calcs)
        calc.SetMicType(micMode);
    // Only the custom mode takes a calibration curve; the built-in modes use the calculator's own.
    if (micMode == IRCalc::scMicModeCustom)
    {
        const auto calibration = SortedCalibration(root.Get(Properties::CustomMicResponse));
        // Without points the flat 0 dB curve stays: no compensation.
        if (!calibration.frequencies.empty())
            for (auto& calc : calcs)
                calc.SetCustomMicResponse(calibration.frequencies.data(), calibration.gains.data(),
                                          static_cast<int>(calibration.frequencies.size()));
    }

    // In easy mode only the first layer counts: with 3 layers numLayers is 1, and with none it is
    // 0, which then fails on the empty steps.
    const int numLayers =
        static_cast<bool>(root.Get(Properties::EasyMode)) ? std::min(1, root.GetNumChildren()) : root.GetNumChildren();
    for (int layerIndex = 0; layerIndex < numLayers; ++layerIndex)
    {
        const auto layer = root.GetChild(layerIndex);
        for (int pointIndex = 0; pointIndex < layer.GetNumChildren(); ++pointIndex)
        {
            const auto point = layer.GetChild(pointIndex);
            StepData step;
            for (int s = 0; s < point.GetNumChildren(); ++s)
            {
                const auto sweep = point.GetChild(s);
                auto left = GetBufferFromNode(sweep, Properties::DataL);
                auto right = GetBufferFromNode(sweep, Properties::DataR);
                if (left == nullptr || right == nullptr)
                    return Fail("ENGINE: Missing sweeps in State!");
                // The rates must be exactly equal, with no tolerance.
                if (left->sampleRate != result->sampleRate || right->sampleRate != result->sampleRate)
                    return Fail("ENGINE: Sweep SR not matching current app SR!");
                step.sweeps.push_back({left, right});
            }
            // A point without a capture has nothing to average.
            if (step.sweeps.empty())
                return Fail("ENGINE: Missing sweeps in State!");

            auto tailL = GetBufferFromNode(point, Properties::RecordedTailL);
            auto tailR = GetBufferFromNode(point, Properties::RecordedTailR);
            if (tailL == nullptr || tailR == nullptr)
                return Fail("ENGINE: Missing tails in State!");
            if (tailL->sampleRate != result->sampleRate || tailR->sampleRate != result->sampleRate)
                return Fail("ENGINE: Tail SR not matching current app SR!");
            step.tails = {tailL, tailR};

            for (std::size_t channel = 0; channel < calcs.size(); ++channel)
            {
                auto& calc = calcs[channel];
                // Each point is accumulated from a fresh start, so it averages only its own
                // sweeps; only channel 0 of each recording is read.
                calc.ResetSweeps();
                for (const auto& recordings : step.sweeps)
                {
                    const auto& samples = recordings[channel]->buffer;
                    calc.AccumulateSweep(samples.getReadPointer(0), samples.getNumSamples());
                }
                if (!calc.ComputePoint())
                    return Fail("ENGINE: Silent or broken sweeps in State!");
            }
            // The point is kept only after both channels have computed it.
            result->steps.push_back(std::move(step));
        }
    }
    if (result->steps.empty())
        return Fail("ENGINE: No measure steps in State!");

    // The averages are read after every point has been computed, and the calculators are released
    // only after that.
    result->fftL = calcs[0].GetAverageResponse();
    result->fftR = calcs[1].GetAverageResponse();
    for (auto& calc : calcs)
        calc.Deinitialize();
    if (result->fftL.empty() || result->fftR.empty() || !AllFinite(result->fftL) || !AllFinite(result->fftR))
        return Fail("ENGINE: Invalid spectrum while saving analysis result!");

    // Set last, from the result as it stands once every other field is filled.
    result->sha = CalculateEncodedSHA(result.get());
    return result;
}

} // namespace Orn::Products::VOR4::Common::Engine
