/*
 * Runs correction-filter design on a thread of its own. RequestCalculation copies the node's
 * settings, points and measurement into an InputMessage with a rising serial, queues it and wakes
 * the thread. run drains the queue with RunQueue, keeping only the newest request, and calls
 * Calculate until no request is left. Calculate builds the target curve and configures a
 * CalculateFilters; it posts a start message, then the filter (type 1) and an end (type 2)
 * carrying the corrected curves, or only a failed end. PullMessage is the consumer side and
 * records in mAnswered the serial of each end.
 */
#include "Correction/Engine/FilterCalc.h"

#include "Correction/State/Properties.h"
#include "FX/VOR4/CalculateFilters.h"
#include "FX/VOR4/CustomCurve.h"
#include "TK/FFT/PackedSpectrum.h"
#include "VexaLogger.h"

#include <cmath>
#include <memory>

namespace Orn::Products::VOR4::Correction::Engine
{
namespace
{
namespace P = State::Properties;
using Orn::Brume::FX::VOR4::CalculateFilters;
using Severity = Orn::VexaLogger::Severity;

// Passed to the constructors of both message queues.
constexpr int kSpareNodes = 128;
// Fixed designer settings: the ceiling, the two smoothing crossover frequencies and a level trim
// that is applied only to a measurement not marked neutral.
constexpr float kCeilingDb = 12.0f;
constexpr float kCrossoverLowHz = 150.0f;
constexpr float kCrossoverHighHz = 300.0f;
constexpr float kLevelTrimDb = 1.5f;

struct SmoothingWidths
{
    float low;
    float high;
};

// Octaves below the low and above the high crossover, by smoothing type and phase.
SmoothingWidths GetSmoothingWidths(const juce::String& type, bool linearPhase)
{
    // Min is the only type whose low width depends on phase; a type matching none of these gets
    // 0.5 octave on both sides.
    if (type == State::SmoothingType::Min)
        return linearPhase ? SmoothingWidths{0.1f, 0.5f} : SmoothingWidths{0.05f, 0.5f};

    if (type == State::SmoothingType::Med)
        return {0.3f, 0.7f};

    if (type == State::SmoothingType::Max)
        return {0.75f, 1.0f};

    return {0.5f, 0.5f};
}

bool IsAcceptedMeasurement(const Common::RefCountedAudioBuffer* measurement)
{
    // The rate must equal an accepted rate exactly, so a rate off by rounding is refused.
    if (measurement == nullptr || measurement->buffer.getNumChannels() != 2
        || measurement->buffer.getNumSamples() != FilterCalc::scMeasurementSize)
        return false;

    for (const double rate : FilterCalc::scMeasurementRates)
        if (measurement->sampleRate == rate)
            return true;

    return false;
}

juce::String DescribeMeasurement(const Common::RefCountedAudioBuffer* measurement)
{
    if (measurement == nullptr)
        return "none";

    return juce::String(measurement->buffer.getNumChannels()) + " x "
           + juce::String(measurement->buffer.getNumSamples()) + " values at " + juce::String(measurement->sampleRate)
           + " Hz";
}
} // namespace

FilterCalc::FilterCalc(TestHooks hooks)
    : juce::Thread("FilterCalcThread"), mInputQueue(kSpareNodes), mOutputQueue(kSpareNodes), mHooks(std::move(hooks))
{
    // The thread runs from here on, so mHooks is set before it starts; it sleeps until the first
    // request.
    startThread();
}

FilterCalc::~FilterCalc()
{
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: Waiting for FilterCalcThread to stop.");

    // stopThread asks the thread to exit and waits up to 10000 ms; exit is checked between
    // calculations and once inside Calculate before GetFilter, so a design already running is
    // waited for.
    if (!stopThread(10000))
        ORN_DEBUG_LOG(Severity::Warning, "ENGINE: FilterCalcThread failed to shutdown on destruction!");
}

std::vector<juce::Identifier> FilterCalc::GetTriggerProperties(bool measurement)
{
    if (measurement)
        return {P::MeasurementFFT};

    return {P::VirtualMonitoringResponse,
            P::SmoothingType,
            P::PhaseType,
            P::CombinedLR,
            P::LowRange,
            P::HighRange,
            P::PointFreq,
            P::PointGain,
            P::IRSizeLinear,
            P::IRSizeNatural};
}

void FilterCalc::RequestCalculation(const Common::State::Node& node, bool measurementChanged)
{
    auto* measurement = dynamic_cast<Common::RefCountedAudioBuffer*>(node.Get(P::MeasurementFFT).getObject());

    // A refused measurement queues nothing and uses no serial, so the thread is not woken and
    // nothing is posted.
    if (!IsAcceptedMeasurement(measurement))
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: FilterCalc refused a measurement of " + DescribeMeasurement(measurement)
                                           + "; it needs 2 x 32768 values at 44100 or 48000 Hz.");
        return;
    }

    InputMessage request;
    request.type = 0;
    request.measurement = measurement;
    request.vmResponse = dynamic_cast<Common::VMResponse*>(node.Get(P::VirtualMonitoringResponse).getObject());
    request.smoothingType = node.Get(P::SmoothingType);
    request.phaseType = node.Get(P::PhaseType);
    request.combinedLR = static_cast<bool>(node.Get(P::CombinedLR));
    request.lowRange = static_cast<float>(node.Get(P::LowRange));
    request.highRange = static_cast<float>(node.Get(P::HighRange));
    request.irSizeLinear = static_cast<int>(node.Get(P::IRSizeLinear));
    request.irSizeNatural = static_cast<int>(node.Get(P::IRSizeNatural));
    request.measurementChanged = measurementChanged;
    request.measurementIsNeutral = static_cast<bool>(node.Get(P::MeasurementIsNeutral));

    // Points are taken in child order as (frequency, gain) pairs; Calculate fails unless there are
    // exactly CustomCurve::scNumPoints of them.
    const int numChildren = node.GetNumChildren();
    request.points.reserve(static_cast<size_t>(numChildren));

    for (int i = 0; i < numChildren; ++i)
    {
        const auto point = node.GetChild(i);
        request.points.emplace_back(static_cast<float>(point.Get(P::PointFreq)),
                                    static_cast<float>(point.Get(P::PointGain)));
    }

    // Serials start at 1 and rise with each queued request; the end message echoes it.
    request.serial = ++mRequested;
    mInputQueue.PushWithMove(std::move(request));
    // Wakes the thread from wait(-1) in run.
    notify();
}

bool FilterCalc::PullMessage(OutputMessage& out)
{
    if (!mOutputQueue.Pull(out))
        return false;
    // Only end messages carry a serial; mAnswered then holds the last request that ended, failed
    // or not.
    if (out.type == 2)
        mAnswered = out.request;
    return true;
}

bool FilterCalc::RunQueue()
{
    bool taken = false;
    InputMessage message;

    // Drains the whole queue and keeps the last request, so requests that arrived during a
    // calculation collapse into the newest and the older ones get no messages at all.
    while (mInputQueue.Pull(message))
    {
        if (message.type != 0)
            continue;

        mCurrentRequest = std::move(message);
        taken = true;
    }

    return taken;
}

void FilterCalc::Post(OutputMessage&& message)
{
    mOutputQueue.PushWithMove(std::move(message));
}

void FilterCalc::run()
{
    for (;;)
    {
        ORN_DEBUG_LOG(Severity::Info, "ENGINE: FilterCalcThread went to sleep.");
        wait(-1);
        ORN_DEBUG_LOG(Severity::Info, "ENGINE: FilterCalcThread woke up.");

        // Loops until RunQueue finds nothing, so requests queued during Calculate are handled
        // without another notify.
        for (;;)
        {
            if (threadShouldExit())
            {
                ORN_DEBUG_LOG(Severity::Info, "ENGINE: FilterCalcThread received exit signal.");
                return;
            }

            if (mHooks.beforeRunQueue)
                mHooks.beforeRunQueue();

            if (!RunQueue())
                break;

            Calculate();
        }
    }
}

void FilterCalc::Calculate()
{
    const auto& request = mCurrentRequest;
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: FilterCalcThread started calc.");

    {
        OutputMessage started;
        started.type = 0;
        // Posted before any check, so each Calculate emits a start; an interrupted or stopping one
        // emits nothing after it.
        Post(std::move(started));
    }

    const auto postFailure = [this, &request] {
        OutputMessage ended;
        ended.type = 2;
        ended.failed = 1;
        ended.request = request.serial;
        Post(std::move(ended));
    };

    if (request.points.size() != Orn::Brume::FX::VOR4::CustomCurve::scNumPoints || request.measurement == nullptr)
    {
        postFailure();
        return;
    }

    const auto& measurement = *request.measurement;
    const auto sampleRate = static_cast<float>(measurement.sampleRate);
    const int size = measurement.buffer.getNumSamples();

    // The target: the six points, shaped by the virtual-monitoring response.
    Orn::Brume::FX::VOR4::CustomCurve curve;

    for (unsigned int i = 0; i < Orn::Brume::FX::VOR4::CustomCurve::scNumPoints; ++i)
        curve.SetPoint(i, request.points[i].first, request.points[i].second);

    // Sampled at the measurement's rate and size, the same size SetTargetFFT and
    // SetRoomResponseFFT receive below.
    auto target = curve.GetFFT(sampleRate, size);
    float irWidth = 1.0f;
    const auto* response = request.vmResponse.get();

    // The response is applied only when it has at least one frequency and one gain per frequency;
    // otherwise the target is the bare curve and irWidth stays 1.
    if (response != nullptr && !response->frequencies.empty() && response->frequencies.size() == response->gains.size())
    {
        irWidth = response->irWidth;
        Orn::Brume::FX::VOR4::Combine(response->frequencies.data(), response->gains.data(),
                                      static_cast<int>(response->frequencies.size()), response->referenceLevel,
                                      target.data(), size, sampleRate);
    }

    auto designer = std::make_unique<CalculateFilters>();

    if (!designer->Initialize())
    {
        ORN_DEBUG_LOG(Severity::Error, "ENGINE: FilterCalc could not allocate the filter designer.");
        postFailure();
        return;
    }

    designer->SetSampleRate(sampleRate);

    const bool linearPhase = request.phaseType.toString() == State::PhaseType::Linear;
    const auto widths = GetSmoothingWidths(request.smoothingType.toString(), linearPhase);

    if (!request.measurementIsNeutral)
        designer->SetCorrectionIRLevelTrim(kLevelTrimDb);

    designer->SetPhase(linearPhase ? 1 : 0);
    designer->SetIRFinalSize(linearPhase ? request.irSizeLinear : request.irSizeNatural);
    designer->SetCeiling(kCeilingDb);
    designer->SetSmoothingLow(widths.low);
    designer->SetSmoothingHigh(widths.high);
    designer->SetSmoothingXFreqLow(kCrossoverLowHz);
    designer->SetSmoothingXFreqHigh(kCrossoverHighHz);
    designer->SetLinked(request.combinedLR);
    designer->SetFreqLowRange(request.lowRange);
    designer->SetFreqHighRange(request.highRange);
    designer->SetTargetFFT(target.data(), size);
    designer->SetRoomResponseFFT(measurement.buffer.getReadPointer(0), measurement.buffer.getReadPointer(1), size);

    if (mHooks.afterSetUp)
        mHooks.afterSetUp();

    // A newer request replaces this one before the expensive part.
    if (!mInputQueue.IsEmpty())
    {
        ORN_DEBUG_LOG(Severity::Info, "ENGINE: Async calculation of correction interupted by another request.");
        // No end is posted for this serial; run's loop then takes the newer request, which posts
        // its own.
        designer->Deinitialize();
        return;
    }

    // Stopping: the calculation is dropped, nothing more is posted.
    if (threadShouldExit())
    {
        designer->Deinitialize();
        return;
    }

    const int filterSize = designer->GetFilterSize();
    juce::AudioBuffer<float> filter(2, filterSize);
    juce::AudioBuffer<float> curves(2, size);
    filter.clear();
    curves.clear();
    float latency = 0.0f;
    float maxGainDb = 0.0f;
    // Fills the stereo filter and, per channel, the corrected curves in packed layout; latency and
    // peak gain come back through the references.
    designer->GetFilter(filter.getArrayOfWritePointers(), filterSize, latency, maxGainDb,
                        curves.getArrayOfWritePointers(), size);

    {
        OutputMessage ready;
        ready.type = 1;
        ready.filter = new Common::RefCountedAudioBuffer(std::move(filter), measurement.sampleRate);
        ready.maxAllowableTrim = -maxGainDb;
        ready.measurementChanged = request.measurementChanged;
        ready.irWidth = irWidth;
        // A non-finite latency becomes 0; a finite one is truncated toward zero, e.g. 511.7
        // becomes 511.
        ready.latency = std::isfinite(latency) ? static_cast<juce::int32>(latency) : 0;
        ready.phase = linearPhase ? 1 : 0;
        Post(std::move(ready));
    }

    // The corrected magnitude of bin k sits at the real slot of pair k; the Nyquist value of
    // pair 0 is dropped.
    const int numBins = size / 2;
    juce::AudioBuffer<float> magnitudes(2, numBins);

    for (int channel = 0; channel < 2; ++channel)
    {
        const float* packed = curves.getReadPointer(channel);
        float* out = magnitudes.getWritePointer(channel);

        // Example: a size of 8 gives bins 0 … 3, each read from the real slot of its pair, so bin
        // 0 takes DC.
        for (int k = 0; k < numBins; ++k)
            out[k] = packed[Orn::Brume::TK::FFT::PackedSpectrum::RealIndex(static_cast<std::size_t>(k))];
    }

    {
        // Posted after the filter message, so a consumer sees type 1 before the end of the same
        // request.
        OutputMessage ended;
        ended.type = 2;
        ended.failed = 0;
        ended.request = request.serial;
        ended.afterCurves = new Common::RefCountedAudioBuffer(std::move(magnitudes), measurement.sampleRate);
        Post(std::move(ended));
    }

    designer->Deinitialize();
    ORN_DEBUG_LOG(Severity::Info, "ENGINE: FilterCalc finished calculation.");
}
} // namespace Orn::Products::VOR4::Correction::Engine
