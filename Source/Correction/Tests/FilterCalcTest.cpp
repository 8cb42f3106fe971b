// The filter worker: newest-wins and abandon rules (made deterministic by the test hooks),
// refused measurements and point counts, the results against the designer configured by hand,
// smoothing widths, destruction, and bursts of requests while results are pulled.
#include "Correction/Engine/FilterCalc.h"

#include "Common/RefCountedAudioBuffer.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/VMResponse.h"
#include "Correction/State/CustomPointNode.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "FX/VOR4/CalculateFilters.h"
#include "FX/VOR4/CustomCurve.h"
#include "TemporaryUserFolders.h"
#include "VexaLogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace Common = Orn::Products::VOR4::Common;
namespace S = Common::State;
namespace P = Orn::Products::VOR4::Correction::State::Properties;
using Orn::Brume::FX::VOR4::CalculateFilters;
using Orn::Products::VOR4::Correction::Engine::FilterCalc;
using Orn::Products::VOR4::Correction::State::CustomPointNode;
using Orn::Products::VOR4::Correction::State::VOR4CorrectionNode;
using Message = FilterCalc::OutputMessage;

// The packed spectrum length the worker accepts; Room builds buffers of this length by default,
// and a buffer of 16384 values is refused in RefusedMeasurementsGiveNoMessageAtAll.
constexpr int kSize = FilterCalc::scMeasurementSize;

// Two packed spectra of `size` values: magnitude 1 everywhere, with `notches` (bin, depth)
// cut three bins wide into the left channel and, shifted by a third, into the right one.
Common::RefCountedAudioBuffer::Ptr Room(double rate, const std::vector<std::pair<int, float>>& notches = {},
                                        int channels = 2, int size = kSize)
{
    juce::AudioBuffer<float> spectra(channels, size);

    for (int c = 0; c < channels; ++c)
    {
        float* s = spectra.getWritePointer(c);

        // Slots 0 and 1 stay at 1 while every odd slot from 3 on is zeroed, so each bin k from 1
        // up reads as the real value 1 at slot 2k with a zero beside it.
        for (int i = 0; i < size; ++i)
            s[i] = (i >= 3 && i % 2 == 1) ? 0.0f : 1.0f;

        for (const auto& [bin, depth] : notches)
        {
            // The right channel's notch sits a third further up, e.g. bin 205 moves to 205 + 205 /
            // 3 = 205 + 68 = 273, so the two channels differ wherever a notch is cut.
            const int centre = c == 0 ? bin : bin + bin / 3;

            // Each notch covers bins centre-1 to centre+1 at slots 2k; the guard skips bin 0 and
            // any bin whose slot would fall past the buffer, so a notch at either end is only
            // partly cut.
            for (int k = centre - 1; k <= centre + 1; ++k)
                if (k > 0 && 2 * k < size)
                    s[2 * k] = depth;
        }
    }

    // The raw pointer goes straight into the reference-counted Ptr, which owns the buffer from
    // here on; the rate travels with the spectra and is both what DesignByHand samples the target
    // at and what the worker's rate checks see.
    return new Common::RefCountedAudioBuffer(std::move(spectra), rate);
}

// Notches at about 300 Hz, 1.1 kHz, 4.4 kHz and 9 kHz (48 kHz, 32768 points).
const std::vector<std::pair<int, float>> kNotches = {{205, 0.05f}, {751, 0.1f}, {3004, 0.05f}, {6144, 0.2f}};

// One request's settings: MakeNode writes them into a node for the worker and DesignByHand hands
// the same values to the designer, so a single Request drives both sides of every comparison.
struct Request
{
    double rate = 48000.0;
    bool linear = false;
    juce::String smoothing = "Med";
    int irSizeLinear = 3;
    int irSizeNatural = 5;
    bool combined = false;
    float lowRange = 40.0f;
    float highRange = 20000.0f;
    bool neutral = false;
    // Six (frequency, gain) pairs; MakeNode indexes this vector by child number, so it must have
    // at least as many entries as the node has point children.
    std::vector<std::pair<float, float>> points{{41, 2}, {140, -3}, {501, 1.5f}, {1600, 0}, {5100, -2}, {16000, 3}};
    // The default response has no frequencies, so DesignByHand skips Combine and the target stays
    // the plain six-point curve.
    Common::VMResponse::Ptr response = new Common::VMResponse();
};

// What the worker is expected to produce: the designer configured by hand.
struct Design
{
    juce::AudioBuffer<float> filter;
    float latency = 0.0f;
    float maxGainDb = 0.0f;
    juce::AudioBuffer<float> curves;
};

// Rebuilds what the worker is expected to do: the six-point curve sampled at the room's rate,
// shaped by a non-empty monitoring response, then run through the designer with fixed settings;
// only the two smoothing widths are the caller's choice, since they depend on smoothing type and
// phase.
Design DesignByHand(const Common::RefCountedAudioBuffer& room, const Request& s, float lowWidth, float highWidth)
{
    Orn::Brume::FX::VOR4::CustomCurve curve;

    // Reads exactly six points by index, so the Request must hold at least six.
    for (unsigned int i = 0; i < 6; ++i)
        curve.SetPoint(i, s.points[i].first, s.points[i].second);

    const auto rate = static_cast<float>(room.sampleRate);
    auto target = curve.GetFFT(rate, kSize);

    if (s.response != nullptr && !s.response->frequencies.empty())
        Orn::Brume::FX::VOR4::Combine(s.response->frequencies.data(), s.response->gains.data(),
                                      static_cast<int>(s.response->frequencies.size()), s.response->referenceLevel,
                                      target.data(), kSize, rate);

    CalculateFilters designer;
    EXPECT_TRUE(designer.Initialize());
    designer.SetSampleRate(rate);

    // A 1.5 dB level trim applies only to measurements that are not neutral;
    // NeutralMeasurementGetsNoLevelTrim checks that the filter peaks differ by exactly this.
    if (!s.neutral)
        designer.SetCorrectionIRLevelTrim(1.5f);

    // Phase 1 is linear, 0 natural; the IR size is an index, e.g. 2 gives 2048 samples and 4 gives
    // 8192 in PhaseChoosesLengthLatencyAndPhase.
    designer.SetPhase(s.linear ? 1 : 0);
    designer.SetIRFinalSize(s.linear ? s.irSizeLinear : s.irSizeNatural);
    // The 12 dB ceiling and the 150/300 Hz smoothing crossover are fixed here, so the tests expect
    // the worker to use these same constants.
    designer.SetCeiling(12.0f);
    designer.SetSmoothingLow(lowWidth);
    designer.SetSmoothingHigh(highWidth);
    designer.SetSmoothingXFreqLow(150.0f);
    designer.SetSmoothingXFreqHigh(300.0f);
    designer.SetLinked(s.combined);
    designer.SetFreqLowRange(s.lowRange);
    designer.SetFreqHighRange(s.highRange);
    designer.SetTargetFFT(target.data(), kSize);
    designer.SetRoomResponseFFT(room.buffer.getReadPointer(0), room.buffer.getReadPointer(1), kSize);

    Design d;
    d.filter.setSize(2, designer.GetFilterSize());
    d.curves.setSize(2, kSize);
    // Both buffers are zeroed before GetFilter, so any slot the designer does not write holds zero
    // rather than leftover memory.
    d.filter.clear();
    d.curves.clear();
    designer.GetFilter(d.filter.getArrayOfWritePointers(), d.filter.getNumSamples(), d.latency, d.maxGainDb,
                       d.curves.getArrayOfWritePointers(), kSize);
    designer.Deinitialize();
    return d;
}

// Exact per-sample equality: the worker must feed the designer identical inputs, since any
// rounding difference fails; buffers of different shape are unequal at once.
bool SameSamples(const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        if (!std::equal(a.getReadPointer(c), a.getReadPointer(c) + a.getNumSamples(), b.getReadPointer(c)))
            return false;

    return true;
}

// Largest absolute sample over channels 0 and 1, so it expects a buffer of at least two channels.
float PeakOf(const juce::AudioBuffer<float>& buffer)
{
    return std::max(buffer.getMagnitude(0, 0, buffer.getNumSamples()),
                    buffer.getMagnitude(1, 0, buffer.getNumSamples()));
}

// Turns a message sequence into digits, e.g. start, filter and curves give "012"; an abandoned
// calculation leaves a lone 0 and a failed one gives "02".
std::string Kinds(const std::vector<Message>& messages)
{
    std::string kinds;

    for (const auto& m : messages)
        kinds += std::to_string(m.type);

    return kinds;
}

// A one-shot event pair for the hooks: the worker announces it reached the hook and waits
// until the test lets it go on.
struct Handshake
{
    // Signals reached first so the test knows the worker is parked, then blocks up to 10 s on
    // proceed, so a test that never signals cannot hold the worker forever.
    void Arrive()
    {
        reached.signal();
        proceed.wait(10000);
    }

    juce::WaitableEvent reached;
    juce::WaitableEvent proceed;
};

class FilterCalcTest : public ::testing::Test
{
protected:
    // Registering the correction type lets MakeNode build nodes by type name. The debug log goes
    // to a new file named by a random UUID, so LogLines sees only this test's lines; the global
    // settings are saved for TearDown.
    void SetUp() override
    {
        S::NodeTypeDB::RegisterType<VOR4CorrectionNode>();
        mSavedEnabled = Orn::VexaLogger::gsOrn_EnableDebugLogFile;
        mSavedFile = Orn::VexaLogger::gsOrn_DebugLogFile;
        mLog =
            Orn::Test::TemporaryUserFolders::GetHome().getChildFile("filtercalc-" + juce::Uuid().toString() + ".log");
        Orn::VexaLogger::gsOrn_DebugLogFile = mLog;
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = true;
    }

    void TearDown() override
    {
        // Restores the logger globals so later tests log as before, then deletes this test's file.
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = mSavedEnabled;
        Orn::VexaLogger::gsOrn_DebugLogFile = mSavedFile;
        mLog.deleteFile();
    }

    // The log without time stamps.
    juce::StringArray LogLines() const
    {
        juce::StringArray lines;
        lines.addLines(mLog.loadFileAsString());
        lines.removeEmptyStrings();

        // Empty lines are removed before stripping; a line without "] " becomes empty afterwards
        // and stays in the list, which only matters to checks that count or match whole lines.
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf("] ", false, false);

        return lines;
    }

    // Builds a correction node from a Request; tests pass it to RequestCalculation together with
    // the measurement-changed flag.
    static S::Node MakeNode(const Request& s, Common::RefCountedAudioBuffer::Ptr room)
    {
        S::Node node(VOR4CorrectionNode::GetTypeName());
        node.Set(P::MeasurementFFT, room.get());
        node.Set(P::VirtualMonitoringResponse, s.response.get());
        node.Set(P::PhaseType, s.linear ? "Linear" : "Natural");
        // Written past the constraint, so that any text reaches the worker.
        node.GetNodeRef().setProperty(P::SmoothingType, s.smoothing, nullptr);
        node.Set(P::CombinedLR, s.combined);
        node.Set(P::LowRange, s.lowRange);
        node.Set(P::HighRange, s.highRange);
        node.Set(P::IRSizeLinear, s.irSizeLinear);
        node.Set(P::IRSizeNatural, s.irSizeNatural);
        node.Set(P::MeasurementIsNeutral, s.neutral);

        // A fresh node already carries its point children; child i takes s.points[i], so the loop
        // relies on the node having no more children than s.points has entries.
        for (int i = 0; i < node.GetNumChildren(); ++i)
        {
            auto point = node.GetChild(i);
            point.Set(P::PointFreq, s.points[static_cast<size_t>(i)].first);
            point.Set(P::PointGain, s.points[static_cast<size_t>(i)].second);
        }

        return node;
    }

    // Pulls until `count` kind-2 messages arrived (or 60 s passed), then for `quietMs` more.
    static std::vector<Message> Collect(FilterCalc& calc, int count, int quietMs = 100)
    {
        std::vector<Message> messages;
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        int ended = 0;

        // Sleeps 1 ms when the queue is empty; the 60 s deadline ends the loop even if the worker
        // never finishes, and the test then fails on the kinds.
        while (ended < count && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            Message m;

            if (calc.PullMessage(m))
            {
                ended += m.type == 2 ? 1 : 0;
                messages.push_back(std::move(m));
            }
            else
            {
                juce::Thread::sleep(1);
            }
        }

        // The quiet period catches messages that should not exist, such as a second set, so Kinds
        // shows them and the expectation fails.
        juce::Thread::sleep(quietMs);

        for (Message m; calc.PullMessage(m);)
            messages.push_back(std::move(m));

        return messages;
    }

    // One calculation of `s` on a fresh worker; its three messages.
    std::vector<Message> RunOnce(const Request& s, Common::RefCountedAudioBuffer::Ptr room)
    {
        // A fresh worker per call keeps earlier results out; with the flag false, the filter
        // message reports no measurement change.
        FilterCalc calc;
        calc.RequestCalculation(MakeNode(s, room), false);
        auto messages = Collect(calc, 1);
        EXPECT_EQ(Kinds(messages), "012");
        return messages;
    }

    juce::File mLog;

private:
    bool mSavedEnabled = false;
    juce::File mSavedFile;
};

//==============================================================================
TEST_F(FilterCalcTest, TriggerProperties)
{
    // With true only the measurement triggers; with false the ten settings do, compared in this
    // order because vector equality is ordered.
    EXPECT_EQ(FilterCalc::GetTriggerProperties(true), std::vector<juce::Identifier>{P::MeasurementFFT});
    const std::vector<juce::Identifier> settings{P::VirtualMonitoringResponse,
                                                 P::SmoothingType,
                                                 P::PhaseType,
                                                 P::CombinedLR,
                                                 P::LowRange,
                                                 P::HighRange,
                                                 P::PointFreq,
                                                 P::PointGain,
                                                 P::IRSizeLinear,
                                                 P::IRSizeNatural};
    EXPECT_EQ(FilterCalc::GetTriggerProperties(false), settings);
}

TEST_F(FilterCalcTest, NewestRequestWins)
{
    Handshake gate;
    std::atomic<int> gateCalls{0};
    FilterCalc::TestHooks hooks;
    // Only the first queue run blocks; every later run passes through, so the worker is held back
    // exactly once.
    hooks.beforeRunQueue = [&] {
        if (gateCalls++ == 0)
            gate.Arrive();
    };

    FilterCalc calc(hooks);
    const auto room = Room(48000.0, kNotches);
    Request s;

    // Low ranges 50, 70 and 90 Hz with gains 0, 1 and 2 on point 2; only the third request carries
    // the flag, and s keeps its values for the check below.
    for (int i = 0; i < 3; ++i)
    {
        s.lowRange = 50.0f + 20.0f * static_cast<float>(i);
        s.points[2].second = static_cast<float>(i);
        calc.RequestCalculation(MakeNode(s, room), i == 2);
    }

    // All three requests are queued before the worker is let go, so it runs only the newest: one
    // start, one filter, one end.
    ASSERT_TRUE(gate.reached.wait(10000));
    gate.proceed.signal();

    const auto messages = Collect(calc, 1);
    ASSERT_EQ(Kinds(messages), "012");
    EXPECT_TRUE(messages[1].measurementChanged);

    // The default Med smoothing gives widths 0.3 and 0.7.
    const auto expected = DesignByHand(*room, s, 0.3f, 0.7f);
    EXPECT_TRUE(SameSamples(messages[1].filter->buffer, expected.filter)) << "the third request's values";
}

TEST_F(FilterCalcTest, ARequestQueuedAtSetUpReplacesTheCalculation)
{
    Handshake setUp;
    std::atomic<int> setUps{0};
    FilterCalc::TestHooks hooks;
    // Parks the worker just after the first request's set-up, so the second request lands while
    // the first calculation is under way.
    hooks.afterSetUp = [&] {
        if (setUps++ == 0)
            setUp.Arrive();
    };

    FilterCalc calc(hooks);
    const auto room = Room(48000.0, kNotches);
    Request s;
    calc.RequestCalculation(MakeNode(s, room), false);
    ASSERT_TRUE(setUp.reached.wait(10000));

    // A different high range makes the two filters differ, so the comparison proves the second
    // request's values were used.
    s.highRange = 12000.0f;
    calc.RequestCalculation(MakeNode(s, room), true);
    setUp.proceed.signal();

    const auto messages = Collect(calc, 1);
    // Two starts, then one filter and one end: the first calculation stopped after its start
    // message and was logged as interrupted.
    ASSERT_EQ(Kinds(messages), "0012");
    EXPECT_TRUE(messages[2].measurementChanged);
    EXPECT_TRUE(SameSamples(messages[2].filter->buffer, DesignByHand(*room, s, 0.3f, 0.7f).filter));
    EXPECT_TRUE(LogLines().contains("ENGINE: Async calculation of correction interupted by another request."));
}

TEST_F(FilterCalcTest, ARequestQueuedDuringTheDesignWaitsForIt)
{
    FilterCalc calc;
    const auto room = Room(48000.0, kNotches);
    Request s;
    calc.RequestCalculation(MakeNode(s, room), false);

    // The filter of the first request is out: the design has run, its curves are still due.
    std::vector<Message> messages;

    // Pulls exactly the start and the filter before queueing again, so the new request arrives
    // while the first is still producing its curves.
    while (messages.size() < 2)
    {
        Message m;

        if (calc.PullMessage(m))
            messages.push_back(std::move(m));
        else
            juce::Thread::sleep(1);
    }

    // This request carries the flag; Collect waits for two ends, the first calculation's own and
    // then the second's.
    calc.RequestCalculation(MakeNode(s, room), true);
    auto rest = Collect(calc, 2);
    std::move(rest.begin(), rest.end(), std::back_inserter(messages));

    // The first calculation finishes in full before the second starts and nothing is logged as
    // interrupted; the flags tell which request each filter belongs to.
    ASSERT_EQ(Kinds(messages), "012012");
    EXPECT_FALSE(messages[1].measurementChanged);
    EXPECT_TRUE(messages[4].measurementChanged);
    EXPECT_FALSE(LogLines().contains("ENGINE: Async calculation of correction interupted by another request."));
}

TEST_F(FilterCalcTest, OtherThanSixPointsFail)
{
    // Five, seven and zero points each fail; after MakeNode fills the first six, children are
    // removed from the end or plain point nodes appended.
    for (const int count : {5, 7, 0})
    {
        FilterCalc calc;
        auto node = MakeNode(Request(), Room(48000.0));

        while (node.GetNumChildren() > count)
            node.GetNodeRef().removeChild(node.GetNumChildren() - 1, nullptr);

        while (node.GetNumChildren() < count)
            node.AppendChild(S::Node(CustomPointNode::GetTypeName()));

        calc.RequestCalculation(node, true);
        const auto messages = Collect(calc, 1);
        // A failed calculation gives a start without a filter and an end with failed set to 1 and
        // no curves, with no filter message between.
        ASSERT_EQ(Kinds(messages), "02") << count << " points";
        EXPECT_EQ(messages[1].failed, 1);
        EXPECT_EQ(messages[1].afterCurves, nullptr);
        EXPECT_EQ(messages[0].filter, nullptr);
    }
}

TEST_F(FilterCalcTest, RefusedMeasurementsGiveNoMessageAtAll)
{
    struct Case
    {
        const char* what;
        juce::var measurement;
    };
    // Eight measurements the worker refuses: none, empty, a zero or unsupported rate, a channel
    // count other than two, or a length other than kSize; 48000 and 44100 Hz are the rates these
    // tests see accepted.
    const Case cases[] = {
        {"no buffer", juce::var()},
        {"an empty buffer", new Common::RefCountedAudioBuffer()},
        {"rate 0", Room(0.0).get()},
        {"one channel", Room(48000.0, {}, 1).get()},
        {"three channels", Room(48000.0, {}, 3).get()},
        {"16384 values", Room(48000.0, {}, 2, 16384).get()},
        {"96000 Hz", Room(96000.0).get()},
        {"44100.5 Hz", Room(44100.5).get()},
    };

    std::atomic<int> wakeUps{0};
    FilterCalc::TestHooks hooks;
    // Counts each time the worker starts running its queue; a refused request must not wake it.
    hooks.beforeRunQueue = [&] { ++wakeUps; };
    FilterCalc calc(hooks);

    for (const auto& c : cases)
    {
        // A node valid in every other way, so the measurement alone decides the refusal.
        auto node = MakeNode(Request(), Room(48000.0));
        node.Set(P::MeasurementFFT, c.measurement);
        calc.RequestCalculation(node, true);
    }

    // After 200 ms, no message and no wake-up show that a refused request never reaches the
    // worker; each must leave one error line in the log.
    juce::Thread::sleep(200);
    Message m;
    EXPECT_FALSE(calc.PullMessage(m));
    EXPECT_EQ(wakeUps.load(), 0) << "nobody was woken";

    int refusals = 0;

    for (const auto& line : LogLines())
        refusals += line.startsWith("ERROR: ENGINE: FilterCalc refused a measurement of ") ? 1 : 0;

    EXPECT_EQ(refusals, static_cast<int>(std::size(cases)));

    // 44100 Hz is accepted.
    calc.RequestCalculation(MakeNode(Request(), Room(44100.0)), true);
    // After all the refusals the same worker still gives a full set for 44100 Hz.
    EXPECT_EQ(Kinds(Collect(calc, 1)), "012");
}

//==============================================================================
TEST_F(FilterCalcTest, PhaseChoosesLengthLatencyAndPhase)
{
    const auto room = Room(48000.0);
    Request s;
    s.irSizeLinear = 2;  // 2048
    s.irSizeNatural = 4; // 8192

    s.linear = true;
    auto linear = RunOnce(s, room);
    ASSERT_NE(linear[1].filter, nullptr);
    EXPECT_EQ(linear[1].filter->buffer.getNumChannels(), 2);
    EXPECT_EQ(linear[1].filter->buffer.getNumSamples(), 2048);
    // Linear phase reports half the filter length as latency, 2048 / 2 = 1024; natural phase
    // reports none.
    EXPECT_EQ(linear[1].latency, 1024);
    EXPECT_EQ(linear[1].phase, 1);
    EXPECT_EQ(linear[1].filter->sampleRate, 48000.0);
    EXPECT_EQ(linear[2].failed, 0);
    ASSERT_NE(linear[2].afterCurves, nullptr);
    EXPECT_EQ(linear[2].afterCurves->buffer.getNumChannels(), 2);
    // The curves hold 16384 bins and keep the room's rate, whatever the IR length.
    EXPECT_EQ(linear[2].afterCurves->buffer.getNumSamples(), 16384);
    EXPECT_EQ(linear[2].afterCurves->sampleRate, 48000.0);

    s.linear = false;
    auto natural = RunOnce(s, room);
    EXPECT_EQ(natural[1].filter->buffer.getNumSamples(), 8192);
    EXPECT_EQ(natural[1].latency, 0);
    EXPECT_EQ(natural[1].phase, 0);

    // The corrected curves are the designer's, bin k from its real slot.
    const auto expected = DesignByHand(*room, s, 0.3f, 0.7f);
    // The allowed trim is the design's peak gain negated, so a design peaking at +6 dB allows -6
    // dB.
    EXPECT_EQ(natural[1].maxAllowableTrim, -expected.maxGainDb);

    // Every 97th bin of each channel: the worker's curve bin k must equal the designer's slot 2k,
    // the real part of its packed output.
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < 16384; k += 97)
            ASSERT_EQ(natural[2].afterCurves->buffer.getSample(c, k), expected.curves.getSample(c, 2 * k)) << k;
}

TEST_F(FilterCalcTest, LinkedChannelsAreIdentical)
{
    const auto room = Room(48000.0, kNotches); // the two channels differ
    Request s;
    s.combined = true;
    const auto linked = RunOnce(s, room);
    const auto& f = linked[1].filter->buffer;
    // Linked, the channels come out bitwise identical even though the room's left and right
    // notches differ.
    EXPECT_TRUE(std::equal(f.getReadPointer(0), f.getReadPointer(0) + f.getNumSamples(), f.getReadPointer(1)));

    s.combined = false;
    const auto unlinked = RunOnce(s, room);
    const auto& g = unlinked[1].filter->buffer;
    // Unlinked, each channel follows its own notches and the result still matches the designer
    // configured the same way.
    EXPECT_FALSE(std::equal(g.getReadPointer(0), g.getReadPointer(0) + g.getNumSamples(), g.getReadPointer(1)));
    EXPECT_TRUE(SameSamples(g, DesignByHand(*room, s, 0.3f, 0.7f).filter));
}

TEST_F(FilterCalcTest, NeutralMeasurementGetsNoLevelTrim)
{
    const auto room = Room(48000.0);
    Request s;
    const auto trimmed = RunOnce(s, room);
    s.neutral = true;
    const auto neutral = RunOnce(s, room);

    // The trim shows as the ratio of filter peaks: 1.5 dB is a factor of about 1.19.
    const float ratioDb = 20.0f * std::log10(PeakOf(trimmed[1].filter->buffer) / PeakOf(neutral[1].filter->buffer));
    EXPECT_NEAR(ratioDb, 1.5f, 0.001f);
    EXPECT_EQ(trimmed[1].maxAllowableTrim, neutral[1].maxAllowableTrim) << "the peak gain leaves the trim out";
}

TEST_F(FilterCalcTest, VirtualMonitoringShapesTheTarget)
{
    const auto room = Room(48000.0);
    Request s;
    const auto off = RunOnce(s, room);
    // Without a response the filter reports an IR width of 1.
    EXPECT_EQ(off[1].irWidth, 1.0f);
    EXPECT_TRUE(SameSamples(off[1].filter->buffer, DesignByHand(*room, s, 0.3f, 0.7f).filter))
        << "the plain six-point target";

    // A property holding no response counts as "off".
    {
        FilterCalc calc;
        auto node = MakeNode(s, room);
        // An empty var in place of a response must behave exactly like the empty default response.
        node.Set(P::VirtualMonitoringResponse, juce::var());
        calc.RequestCalculation(node, false);
        const auto none = Collect(calc, 1);
        ASSERT_EQ(Kinds(none), "012");
        EXPECT_TRUE(SameSamples(none[1].filter->buffer, off[1].filter->buffer));
        EXPECT_EQ(none[1].irWidth, 1.0f);
    }

    // A named preset response; DesignByHand combines it into the target the same way, so the
    // filters must still match.
    s.response = Orn::Products::VOR4::Correction::VirtualMonitoring::CreateResponse("hfpresence");
    const auto presence = RunOnce(s, room);
    EXPECT_TRUE(SameSamples(presence[1].filter->buffer, DesignByHand(*room, s, 0.3f, 0.7f).filter));
    const auto& before = off[2].afterCurves->buffer;
    const auto& after = presence[2].afterCurves->buffer;
    // Maps Hz to a curve bin as hz * kSize / 48000, e.g. 6 kHz to bin kSize / 8.
    const auto bin = [](double hz) { return static_cast<int>(hz * kSize / 48000.0); };

    // From 6 to 14 kHz the preset must lift each checked bin by more than 10 %, while 60 to 300 Hz
    // stays within 1 % of the plain curve.
    for (int c = 0; c < 2; ++c)
    {
        for (int k = bin(6000); k < bin(14000); k += 50)
            EXPECT_GT(after.getSample(c, k), before.getSample(c, k) * 1.1f) << k;

        for (int k = bin(60); k < bin(300); k += 10)
            EXPECT_NEAR(after.getSample(c, k) / before.getSample(c, k), 1.0f, 0.01f) << k;
    }

    // The response's IR width travels with the filter.
    Common::ResponseData data;
    // A response with two flat points and an IR width of 0.5; the width must reach the filter
    // message unchanged.
    data.irWidth = 0.5f;
    data.points = {{100.0f, 0.0f}, {10000.0f, 0.0f}};
    s.response = new Common::VMResponse(data);
    EXPECT_EQ(RunOnce(s, room)[1].irWidth, 0.5f);
}

TEST_F(FilterCalcTest, SmoothingWidthsReachTheDesigner)
{
    struct Case
    {
        const char* type;
        bool linear;
        float low, high;
    };
    // Expected widths per type and phase: only Min differs between phases (0.05 natural, 0.1
    // linear at the low end), and an unknown type gets 0.5 for both.
    const Case cases[] = {
        {"Min", false, 0.05f, 0.5f},  {"Min", true, 0.1f, 0.5f},   {"Med", false, 0.3f, 0.7f},
        {"Med", true, 0.3f, 0.7f},    {"Max", false, 0.75f, 1.0f}, {"Max", true, 0.75f, 1.0f},
        {"Other", false, 0.5f, 0.5f}, {"Other", true, 0.5f, 0.5f},
    };

    const auto room = Room(48000.0, kNotches);
    std::vector<juce::AudioBuffer<float>> filters;

    for (const auto& c : cases)
    {
        Request s;
        s.smoothing = c.type;
        s.linear = c.linear;
        const auto messages = RunOnce(s, room);
        ASSERT_EQ(messages.size(), 3u) << c.type;
        EXPECT_TRUE(SameSamples(messages[1].filter->buffer, DesignByHand(*room, s, c.low, c.high).filter))
            << c.type << (c.linear ? " linear" : " natural");
        // Kept for the pairwise check below, which compares only cases of the same phase with
        // different widths, so Med against Med or linear against natural never counts.
        filters.push_back(messages[1].filter->buffer);
    }

    // The widths make a difference on this room.
    for (size_t a = 0; a < filters.size(); ++a)
        for (size_t b = a + 1; b < filters.size(); ++b)
            if (cases[a].linear == cases[b].linear && (cases[a].low != cases[b].low || cases[a].high != cases[b].high))
                EXPECT_FALSE(SameSamples(filters[a], filters[b])) << cases[a].type << " and " << cases[b].type;
}

//==============================================================================
TEST_F(FilterCalcTest, DestructionWhileIdleIsQuick)
{
    auto calc = std::make_unique<FilterCalc>();
    // The short sleep lets the worker reach its idle wait before destruction starts.
    juce::Thread::sleep(20);
    // The idle worker sleeps without a timeout and is woken by the exit signal; one that is
    // not woken is stopped only by the destructor's 10 s timeout. The bound leaves room for a
    // loaded machine.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    calc.reset();
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 5000.0);

    // The log confirms the worker left on the exit signal and not on the timeout.
    const auto lines = LogLines();
    EXPECT_TRUE(lines.contains("ENGINE: Waiting for FilterCalcThread to stop."));
    EXPECT_TRUE(lines.contains("ENGINE: FilterCalcThread received exit signal."));
    EXPECT_FALSE(lines.contains("WARNING: ENGINE: FilterCalcThread failed to shutdown on destruction!"));
}

TEST_F(FilterCalcTest, DestructionDuringACalculationWaitsForIt)
{
    // A set-up that takes 300 ms: the destructor comes while it runs.
    juce::WaitableEvent inSetUp;
    std::atomic<bool> leftSetUp{false};
    FilterCalc::TestHooks hooks;
    // Signals the test, then stays in set-up for 300 ms so the destructor overlaps it; the flag is
    // set only as the hook returns.
    hooks.afterSetUp = [&] {
        inSetUp.signal();
        juce::Thread::sleep(300);
        leftSetUp = true;
    };

    auto calc = std::make_unique<FilterCalc>(hooks);
    calc->RequestCalculation(MakeNode(Request(), Room(48000.0)), false);
    ASSERT_TRUE(inSetUp.wait(10000));
    calc.reset();
    // Had the destructor not waited, reset would return inside the 300 ms with the flag still
    // false.
    EXPECT_TRUE(leftSetUp) << "the destructor waited for the worker";

    // The same while the design itself runs (after the filter of the first request is out).
    auto second = std::make_unique<FilterCalc>();
    second->RequestCalculation(MakeNode(Request(), Room(48000.0)), false);
    // A second request at 44100 Hz waits behind the first, so the worker still has work when the
    // destructor runs.
    second->RequestCalculation(MakeNode(Request(), Room(44100.0)), false);
    Message m;

    // Waits for the first message, so the worker is inside a calculation when reset runs.
    while (!second->PullMessage(m))
        juce::Thread::sleep(1);

    second.reset();

    const auto lines = LogLines();
    int exits = 0;

    for (const auto& line : lines)
        exits += line == "ENGINE: FilterCalcThread received exit signal." ? 1 : 0;

    // One exit line per worker: both stopped on the signal, neither by the timeout.
    EXPECT_EQ(exits, 2) << "both workers left on the exit signal";
    EXPECT_FALSE(lines.joinIntoString("\n").contains("failed to shutdown")) << "never timed out, never killed";
}

// Bursts of requests from this thread while it pulls results and the worker computes: every
// burst ends with a complete set for its last request (run under ThreadSanitizer too).
TEST_F(FilterCalcTest, BurstsOfRequestsEndWithTheLastOne)
{
    // Logging is off so that hundreds of calculations do not fill the log file; TearDown restores
    // the setting.
    Orn::VexaLogger::gsOrn_EnableDebugLogFile = false;
    FilterCalc calc;
    const auto room = Room(48000.0, kNotches);
    Request s;
    // Natural phase with IR size index 0; the curves checked below keep 16384 bins regardless of
    // the IR length.
    s.irSizeNatural = 0;
    std::vector<Message> all;
    Message m;

    for (int burst = 0; burst < 20; ++burst)
    {
        // Ten requests per burst with changing low ranges; only the tenth carries the flag, and
        // messages are drained between requests, so pulling overlaps the worker's output.
        for (int i = 0; i < 10; ++i)
        {
            s.lowRange = 30.0f + static_cast<float>(i);
            s.points[1].second = static_cast<float>(burst % 7 - 3);
            calc.RequestCalculation(MakeNode(s, room), i == 9);

            while (calc.PullMessage(m))
                all.push_back(std::move(m));

            // Yielding after every third request varies the interleaving with the worker.
            if (i % 3 == 0)
                std::this_thread::yield();
        }

        // Until the last request's set is complete.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        bool complete = false;

        while (!complete && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            if (!calc.PullMessage(m))
            {
                juce::Thread::sleep(1);
                continue;
            }

            all.push_back(std::move(m));
            const auto n = all.size();
            // A set is complete when the last three messages are a start, a flagged filter and an
            // end; only the burst's last request is flagged, so this marks its set.
            complete = n >= 3 && all[n - 1].type == 2 && all[n - 2].type == 1 && all[n - 2].measurementChanged
                       && all[n - 3].type == 0;
        }

        ASSERT_TRUE(complete) << "burst " << burst;
        EXPECT_EQ(all.back().failed, 0);
        EXPECT_EQ(all.back().afterCurves->buffer.getNumSamples(), 16384);
    }

    // Every filter came with its start and its end; abandoned calculations only started.
    const auto kinds = Kinds(all);

    // Each filter must sit between a start and an end, and each end must follow a filter, so no
    // failed or torn set slipped in; lone starts are abandoned calculations.
    for (size_t i = 0; i < kinds.size(); ++i)
        if (kinds[i] == '1')
            ASSERT_TRUE(i > 0 && kinds[i - 1] == '0' && i + 1 < kinds.size() && kinds[i + 1] == '2') << kinds;
        else if (kinds[i] == '2')
            ASSERT_TRUE(i > 0 && kinds[i - 1] == '1') << kinds;

    // Newest wins: far fewer calculations than requests.
    EXPECT_LT(std::count(kinds.begin(), kinds.end(), '2'), 200);
}
} // namespace
