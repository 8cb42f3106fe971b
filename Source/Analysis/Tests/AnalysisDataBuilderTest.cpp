// The analysis result built from the measurement state: which points enter it and in which
// order, shared recordings, spectra of the recorded rooms, microphone calibration handling,
// repeated builds, and the failures that leave the state as it was.
#include "EngineTestSupport.h"
#include "RoomRecordings.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/SingleSweepData.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/MicResponse.h"

#include <FX/VOR4/MeasurementTools/IRCalc.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::Rooms;
using namespace Orn::Products::VOR4::Analysis::State;
using Orn::Brume::FX::VOR4::IRCalc;
using Orn::Products::VOR4::Common::MicResponse;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Products::VOR4::Common::Engine::GetBufferFromNode;

// The missing-data line as the engine logs it; GetBufferFromNode emits it once for each unusable
// buffer.
const juce::String kMissingData = "ERROR: ENGINE: Missing sweep data while saving anaylsis result!";

// A room per point and monitor, all different.
std::vector<Tap> RoomOf(int layer, int point, int channel)
{
    // k is distinct for every channel, layer and point within 3 layers of 7. For channel 1, layer
    // 2, point 3, k = 21 + 14 + 3 = 38, giving taps {134, 1.0} and {820, -1.3}.
    const int k = 21 * channel + 7 * layer + point;
    return {{20 + 3 * k, 1.0}, {20 + 3 * k + 40 + 17 * k, 0.6 - 0.05 * k}};
}

class AnalysisDataBuilder : public ::testing::Test
{
public:
    // Each test starts from a fresh context with a known name, the MEMS microphone and 48 kHz, so
    // the result's name, mic type and rate can be checked.
    void SetUp() override
    {
        mContext = MakeContext();
        Root().Set(Properties::CorrectionName, "Room A");
        Root().Set(Properties::SelectedMicType, SelectedMicType::MEMS);
        Root().Set(Properties::SampleRate, 48000.0);
    }

    Node& Root() { return mContext->GetRootNode(); }
    // Past the property's constraint, as a state from elsewhere might hold it.
    void SetRaw(const juce::Identifier& property, const juce::var& value)
    {
        // Goes straight to the juce tree with no undo manager, so no constraint is applied and no
        // undo step is recorded.
        Root().GetNodeRef().setProperty(property, value, nullptr);
    }
    Node Point(int layer, int point) { return Root().GetChild(layer).GetChild(point); }

    // Every point of the first `layers` layers captured in its own room.
    void CaptureAll(int layers, double rate = 48000.0)
    {
        // Points take 1 to 4 sweeps in turn (1 + p % 4), so point 5 gets 2 sweeps. Each monitor
        // records its own room, from RoomOf channel 0 or 1.
        for (int l = 0; l < layers; ++l)
            for (int p = 0; p < Root().GetChild(l).GetNumChildren(); ++p)
                Capture(Point(l, p), rate, RoomOf(l, p, 0), RoomOf(l, p, 1), 1 + p % 4);
    }

    // The spectrum of one monitor computed straight from the recordings of these points.
    std::vector<float> Direct(const std::vector<Node>& points, int channel, int micMode)
    {
        // Mirrors the expected computation by hand. Sweeps are reset for each point, each sweep's
        // first channel is accumulated, and each point is computed. The average over all points is
        // returned, at the root's current rate and the given mic mode.
        IRCalc calc;
        EXPECT_TRUE(calc.Initialize());
        // SampleRate is held as a double var, while IRCalc takes a float.
        EXPECT_TRUE(calc.SetSampleRate(static_cast<float>(static_cast<double>(Root().Get(Properties::SampleRate)))));
        calc.SetMicType(micMode);
        for (const auto& point : points)
        {
            calc.ResetSweeps();
            for (int s = 0; s < point.GetNumChildren(); ++s)
            {
                auto buffer =
                    GetBufferFromNode(point.GetChild(s), channel == 0 ? Properties::DataL : Properties::DataR);
                calc.AccumulateSweep(buffer->buffer.getReadPointer(0), buffer->buffer.getNumSamples());
            }
            EXPECT_TRUE(calc.ComputePoint());
        }
        return calc.GetAverageResponse();
    }

    // Take is used both to read the gathered lines and to drop them between steps.
    LogCapture mLog;
    std::unique_ptr<Orn::Products::VOR4::Common::AppContext> mContext;
};

TEST_F(AnalysisDataBuilder, QuickModeUsesTheFirstLayerOnlyAndStepsFollowLayerThenPointOrder)
{
    // All three layers are captured, so Quick Mode must skip layers 1 and 2 rather than find them
    // empty.
    CaptureAll(3);
    for (const bool easy : {true, false})
    {
        SCOPED_TRACE(easy ? "Quick Mode" : "Advanced Mode");
        Root().Set(Properties::EasyMode, easy);
        const auto result = AnalysisData::CreateFromAnalysisState(Root());
        ASSERT_NE(result, nullptr) << mLog.Take().joinIntoString("\n");
        EXPECT_TRUE(mLog.Take().contains("CreateFromAnalysisState"));

        const int layers = easy ? 1 : 3;
        // 7 steps in Quick Mode and 21 in Advanced Mode, at index 7·layer + point, so layer 2,
        // point 3 is step 17.
        ASSERT_EQ(result->steps.size(), static_cast<std::size_t>(7 * layers));
        std::vector<Node> points;
        for (int l = 0; l < layers; ++l)
            for (int p = 0; p < 7; ++p)
            {
                const auto point = Point(l, p);
                points.push_back(point);
                const auto& step = result->steps[static_cast<std::size_t>(7 * l + p)];
                // The state's own buffers, shared in child order.
                ASSERT_EQ(step.sweeps.size(), static_cast<std::size_t>(point.GetNumChildren()));
                for (int s = 0; s < point.GetNumChildren(); ++s)
                {
                    ASSERT_EQ(step.sweeps[static_cast<std::size_t>(s)].size(), 2u);
                    // Identity, not value: the step must hold the very buffer objects stored in
                    // the state.
                    EXPECT_EQ(step.sweeps[static_cast<std::size_t>(s)][0].get(),
                              point.GetChild(s).Get(Properties::DataL).getObject());
                    EXPECT_EQ(step.sweeps[static_cast<std::size_t>(s)][1].get(),
                              point.GetChild(s).Get(Properties::DataR).getObject());
                }
                ASSERT_EQ(step.tails.size(), 2u);
                EXPECT_EQ(step.tails[0].get(), point.Get(Properties::RecordedTailL).getObject());
                EXPECT_EQ(step.tails[1].get(), point.Get(Properties::RecordedTailR).getObject());
            }

        EXPECT_EQ(result->name, "Room A");
        EXPECT_EQ(result->sampleRate, 48000.0);
        EXPECT_EQ(result->micType, SelectedMicType::MEMS);
        // The speaker comes from the descriptor's default CorrectionSpeaker, which this test never
        // sets.
        EXPECT_EQ(result->speakerUuid.ToString(), Root().Get(Properties::CorrectionSpeaker).toString());
        // Left from the left recordings, right from the right ones, with the MEMS table.
        EXPECT_EQ(result->fftL, Direct(points, 0, 2));
        EXPECT_EQ(result->fftR, Direct(points, 1, 2));
        // Distinct rooms per monitor catch one spectrum being copied to both sides.
        EXPECT_NE(result->fftL, result->fftR);
    }
}

TEST_F(AnalysisDataBuilder, TwoBuildsGiveEqualDataButNewIdentities)
{
    Root().Set(Properties::EasyMode, true);
    CaptureAll(1);
    const auto first = AnalysisData::CreateFromAnalysisState(Root());
    const auto second = AnalysisData::CreateFromAnalysisState(Root());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->fftL, second->fftL);
    EXPECT_EQ(first->fftR, second->fftR);
    ASSERT_EQ(first->steps.size(), second->steps.size());
    for (std::size_t i = 0; i < first->steps.size(); ++i)
    {
        // Sweeps and tails compare equal as pointer lists, so both results share the state's
        // buffers.
        EXPECT_EQ(first->steps[i].sweeps, second->steps[i].sweeps);
        EXPECT_EQ(first->steps[i].tails, second->steps[i].tails);
    }
    EXPECT_FALSE(first->sha.isEmpty());
    // Each build gets its own sha even from identical data.
    EXPECT_NE(first->sha, second->sha);
}

TEST_F(AnalysisDataBuilder, TheSpectraAreTheRecordedRoomsNormalised)
{
    // Every point of one monitor in the same room, at different levels and sweep counts.
    const std::vector<Tap> left = {{100, 1.0}, {160, -0.5}};
    const std::vector<Tap> right = {{100, 1.0}, {100 + 331, 0.4}};
    for (const double rate : {44100.0, 48000.0})
    {
        SCOPED_TRACE(rate);
        Root().Set(Properties::SampleRate, rate);
        Root().Set(Properties::EasyMode, true);
        // A mic type outside the enum reaches the builder unchanged and must be copied to the
        // result as-is.
        SetRaw(Properties::SelectedMicType, "Unknown microphone");
        for (int p = 0; p < 7; ++p)
            Capture(Point(0, p), rate, left, right, 1 + p % 4, std::pow(10.0, -p / 20.0));
        const auto result = AnalysisData::CreateFromAnalysisState(Root());
        ASSERT_NE(result, nullptr) << mLog.Take().joinIntoString("\n");
        EXPECT_EQ(result->micType, "Unknown microphone");
        // 32768 floats per monitor. The loops below read bin k at index 2k and require index 2k+1
        // to be zero.
        ASSERT_EQ(result->fftL.size(), 32768u);
        ASSERT_EQ(result->fftR.size(), 32768u);

        // The bins from 40 Hz to 10 kHz: lo = 27 and hi = 6826 at 48 kHz, or 29 and 7430 at 44.1
        // kHz.
        const int lo = static_cast<int>(40.0 * 32768.0 / rate);
        const int hi = static_cast<int>(10000.0 * 32768.0 / rate);
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& room = channel == 0 ? left : right;
            const auto& fft = channel == 0 ? result->fftL : result->fftR;
            // band is the room's mean power over that range, so the expected curve is each bin's
            // power relative to that mean, in dB.
            double band = 0.0;
            for (int k = lo; k <= hi; ++k)
                band += TapPower(room, k, 32768);
            band /= hi - lo + 1;
            double worst = 0.0;
            for (int k = lo; k <= hi; ++k)
            {
                // The expected dB is 10·log10 of a power ratio and the measured dB is 20·log10 of
                // the stored value, so stored values are magnitudes. The worst gap must stay under
                // 0.1 dB.
                worst = std::max(worst, std::fabs(10.0 * std::log10(TapPower(room, k, 32768) / band)
                                                  - 20.0 * std::log10(fft[static_cast<std::size_t>(2 * k)])));
                ASSERT_EQ(fft[static_cast<std::size_t>(2 * k + 1)], 0.0f);
            }
            EXPECT_LT(worst, 0.1) << "channel " << channel;
        }
    }
}

// A calibration file's lists, as read.
juce::var Calibration(const std::vector<float>& hz, const std::vector<float>& db)
{
    // var takes the new object as reference-counted, so it is released along with the var.
    auto response = new MicResponse();
    response->mFrequencies = hz;
    response->mGains = db;
    return juce::var(response);
}

TEST_F(AnalysisDataBuilder, AGenericMicrophoneUsesItsCalibrationSortedAndOnlyWhereItIsComplete)
{
    Root().Set(Properties::EasyMode, true);
    CaptureAll(1);
    Root().Set(Properties::SelectedMicType, SelectedMicType::Generic);
    // Sets the calibration, builds, and returns the left spectrum, or an empty vector after a
    // failed build that EXPECT_NE has already reported.
    const auto build = [this](const juce::var& calibration) {
        Root().Set(Properties::CustomMicResponse, calibration);
        auto result = AnalysisData::CreateFromAnalysisState(Root());
        EXPECT_NE(result, nullptr);
        return result == nullptr ? std::vector<float>{} : result->fftL;
    };

    // No calibration loaded: stored as "Generic", not compensated.
    const auto uncompensated = build(juce::var(new MicResponse()));
    // With the lower-case name the type is not Generic, and its spectrum must still match Generic
    // without a calibration.
    SetRaw(Properties::SelectedMicType, "generic"); // compared case and all
    const auto none = AnalysisData::CreateFromAnalysisState(Root());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(uncompensated, none->fftL);
    Root().Set(Properties::SelectedMicType, SelectedMicType::Generic);
    const auto generic = AnalysisData::CreateFromAnalysisState(Root());
    ASSERT_NE(generic, nullptr);
    EXPECT_EQ(generic->micType, SelectedMicType::Generic);

    const std::vector<float> hz = {20.0f, 100.0f, 1000.0f, 4000.0f, 12000.0f, 20000.0f};
    const std::vector<float> db = {-6.0f, -1.0f, 0.0f, 2.0f, 5.0f, -3.0f};
    // Six ascending points; compensation must change the spectrum.
    const auto sorted = build(Calibration(hz, db));
    ASSERT_FALSE(sorted.empty());
    EXPECT_NE(sorted, uncompensated);

    const std::vector<float> descendingHz(hz.rbegin(), hz.rend());
    const std::vector<float> descendingDb(db.rbegin(), db.rend());
    // Descending input must be sorted into the same curve.
    EXPECT_EQ(build(Calibration(descendingHz, descendingDb)), sorted);

    // Shuffled, with pairs that are not numbers and a gain list longer than the frequencies.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Pairs stop at the shorter list's length (8), which drops the two 40 dB gains. The
    // NaN-frequency and infinite-gain pairs are then discarded. That leaves the six pairs of
    // hz/db, shuffled.
    EXPECT_EQ(build(Calibration({4000.0f, nan, 20.0f, 20000.0f, 1000.0f, 300.0f, 100.0f, 12000.0f},
                                {2.0f, 1.0f, -6.0f, -3.0f, 0.0f, inf, -1.0f, 5.0f, 40.0f, 40.0f})),
              sorted);
    // A longer frequency list stops at the gains' end.
    EXPECT_EQ(build(Calibration({20.0f, 100.0f, 1000.0f, 4000.0f, 12000.0f, 20000.0f, 21000.0f, 22000.0f}, db)),
              sorted);
    // Nothing usable: no compensation.
    EXPECT_EQ(build(Calibration({nan, 1000.0f}, {3.0f, inf})), uncompensated);
    // An empty gain list leaves no pair at all.
    EXPECT_EQ(build(Calibration({1000.0f, 2000.0f}, {})), uncompensated);
    // The calibration stays as it was read.
    const auto* response = dynamic_cast<MicResponse*>(Root().Get(Properties::CustomMicResponse).getObject());
    ASSERT_NE(response, nullptr);
    // The last calibration set, {1000, 2000} with no gains, is unchanged, so the builder sorts and
    // filters a copy.
    EXPECT_EQ(response->mFrequencies, (std::vector<float>{1000.0f, 2000.0f}));
}

TEST_F(AnalysisDataBuilder, EveryFailureReturnsNullWithItsLineAndLeavesTheStateAsItWas)
{
    // spoil damages a freshly captured state, and lines are the expected log lines besides the
    // builder's own. passOtherNode hands the builder layer 0 instead of the root.
    struct Case
    {
        const char* name;
        std::function<void(AnalysisDataBuilder&)> spoil;
        std::vector<juce::String> lines;
        bool passOtherNode = false;
    };
    // Sweep 0 of point 3, which has 4 sweeps (1 + 3 % 4).
    const auto sweep0 = [](AnalysisDataBuilder& t) { return t.Point(0, 3).GetChild(0); };
    // Each case breaks one thing; the last writes 44100.5 raw because it lies outside the
    // SampleRate enum.
    const Case cases[] = {
        {"wrong root type",
         [](AnalysisDataBuilder&) {},
         {"ERROR: ENGINE: Wrong node type passed while saving anaylsis result!"},
         true},
        {"missing DataL",
         [&](AnalysisDataBuilder& t) { sweep0(t).GetNodeRef().removeProperty(Properties::DataL, nullptr); },
         {kMissingData, "ERROR: ENGINE: Missing sweeps in State!"}},
        {"empty DataR",
         [&](AnalysisDataBuilder& t) { sweep0(t).Set(Properties::DataR, Buffer({}, 48000.0)); },
         {kMissingData, "ERROR: ENGINE: Missing sweeps in State!"}},
        {"DataL without a rate",
         [&](AnalysisDataBuilder& t) {
             // Two samples at rate 0: the buffer holds data, yet it still counts as missing.
             sweep0(t).Set(Properties::DataL, Buffer({1.0f, 2.0f}, 0.0));
         },
         {kMissingData, "ERROR: ENGINE: Missing sweeps in State!"}},
        {"missing tail",
         [](AnalysisDataBuilder& t) { t.Point(0, 5).Set(Properties::RecordedTailR, Buffer({}, 48000.0)); },
         {kMissingData, "ERROR: ENGINE: Missing tails in State!"}},
        {"44100 Hz sweep",
         [&](AnalysisDataBuilder& t) {
             // A well-formed buffer at 44.1 kHz while the app runs at 48 kHz, rejected for its
             // rate rather than as missing.
             sweep0(t).Set(Properties::DataR, Buffer(Record(44100.0, {{0, 1.0}}), 44100.0));
         },
         {"ERROR: ENGINE: Sweep SR not matching current app SR!"}},
        {"tail rate",
         [](AnalysisDataBuilder& t) { t.Point(0, 6).Set(Properties::RecordedTailL, Buffer({0.1f}, 44100.0)); },
         {"ERROR: ENGINE: Tail SR not matching current app SR!"}},
        {"point without sweeps",
         [](AnalysisDataBuilder& t) { t.Point(0, 2).RemoveAllChildren(); },
         {"ERROR: ENGINE: Missing sweeps in State!"}},
        {"silent point",
         [](AnalysisDataBuilder& t) {
             // Point 4 has one sweep (1 + 4 % 4); its left recordings become one second of zeros.
             auto point = t.Point(0, 4);
             for (int s = 0; s < point.GetNumChildren(); ++s)
                 point.GetChild(s).Set(Properties::DataL, Buffer(std::vector<float>(48000, 0.0f), 48000.0));
         },
         {"ERROR: ENGINE: Silent or broken sweeps in State!"}},
        {"recording not a number",
         [&](AnalysisDataBuilder& t) {
             auto samples = Record(48000.0, {{0, 1.0}});
             // One NaN sample in an otherwise valid recording is enough to reject it.
             samples[500] = std::numeric_limits<float>::quiet_NaN();
             sweep0(t).Set(Properties::DataR, Buffer(samples, 48000.0));
         },
         {"ERROR: ENGINE: Silent or broken sweeps in State!"}},
        {"no points",
         [](AnalysisDataBuilder& t) {
             // The layers stay, but none of the three has any points left.
             for (int l = 0; l < 3; ++l)
                 t.Root().GetChild(l).RemoveAllChildren();
         },
         {"ERROR: ENGINE: No measure steps in State!"}},
        {"rate without a stored sweep",
         [](AnalysisDataBuilder& t) { t.SetRaw(Properties::SampleRate, 44100.5); },
         {"ERROR: ENGINE: No measurement sweep for the current app SR!"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh context for each case keeps one spoil from leaking into the next.
        mContext = MakeContext();
        Root().Set(Properties::EasyMode, true);
        CaptureAll(1);
        c.spoil(*this);
        // The copy is taken after the spoil, so the check below covers only what the failed build
        // itself changes.
        const auto before = Root().GetNode().createCopy();
        // Drops the lines logged during capture and spoiling.
        mLog.Take();

        const auto result = AnalysisData::CreateFromAnalysisState(c.passOtherNode ? Root().GetChild(0) : Root());
        EXPECT_EQ(result, nullptr);
        auto lines = mLog.Take();
        // Without the builder's own line, only the failure lines remain, in logged order.
        lines.removeString("CreateFromAnalysisState");
        EXPECT_EQ(lines, juce::StringArray(c.lines.data(), static_cast<int>(c.lines.size())));
        EXPECT_TRUE(Root().GetNode().isEquivalentTo(before));
    }
}

TEST_F(AnalysisDataBuilder, GetBufferFromNodeReturnsOnlyUsableBuffers)
{
    // One sweep per monitor, each a single tap at 0.
    Capture(Point(0, 0), 48000.0, {{0, 1.0}}, {{0, 1.0}}, 1);
    auto sweep = Point(0, 0).GetChild(0);
    const auto held = GetBufferFromNode(sweep, Properties::DataL);
    ASSERT_NE(held, nullptr);
    // The returned buffer is the stored object itself.
    EXPECT_EQ(held.get(), sweep.Get(Properties::DataL).getObject());
    // A usable buffer logs nothing.
    EXPECT_TRUE(mLog.Take().isEmpty());

    // Each value fails differently: not an object, an object of the wrong type, a buffer with no
    // channel, no samples, or a negative rate.
    const std::vector<std::pair<const char*, juce::var>> unusable = {
        {"nothing", juce::var()},
        {"a number", juce::var(3.0)},
        {"another object", juce::var(new MicResponse())},
        {"no channel", juce::var(new RefCountedAudioBuffer())},
        {"no sample", Buffer({}, 48000.0)},
        {"negative rate", Buffer({1.0f}, -48000.0)},
    };
    for (const auto& [name, value] : unusable)
    {
        SCOPED_TRACE(name);
        sweep.GetNodeRef().setProperty(Properties::DataL, value, nullptr);
        EXPECT_EQ(GetBufferFromNode(sweep, Properties::DataL), nullptr);
        // Each rejection logs exactly one missing-data line.
        EXPECT_EQ(mLog.Take(), juce::StringArray(kMissingData));
    }
}

} // namespace
