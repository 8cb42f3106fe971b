// A built analysis result saved and read back as the plug-in reads it: the spectra come back
// bit for bit, and the plug-in's filter worker designs a filter from them.
#include "EngineTestSupport.h"
#include "RoomRecordings.h"

#include "Analysis/State/AnalysisVocabulary.h"

#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "Common/State/NodeTypeDB.h"

#include "Correction/Engine/FilterCalc.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using namespace Orn::Test::EngineTest;
using namespace Orn::Test::Rooms;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
namespace P = Orn::Products::VOR4::Correction::State::Properties;
using Orn::Products::VOR4::Common::Engine::AnalysisData;
using Orn::Products::VOR4::Correction::Engine::FilterCalc;
using Orn::Products::VOR4::Correction::State::VOR4CorrectionNode;

// Runs the whole pass once at each rate. Each pass makes a fresh context and a file named after
// its rate, so the two passes never share state or a result file.
TEST(AnalysisResultRoundTrip, SavedSpectraReadBackBitForBitAndTheFilterWorkerAcceptsThem)
{
    LogCapture log;
    for (const double rate : {48000.0, 44100.0})
    {
        SCOPED_TRACE(rate);
        auto context = MakeContext();
        auto& root = context->GetRootNode();
        root.Set(Properties::SampleRate, rate);
        root.Set(Properties::EasyMode, true);
        root.Set(Properties::SelectedMicType, "Condenser");
        const auto name = "Round trip " + juce::String(static_cast<int>(rate));
        root.Set(Properties::CorrectionName, name);
        // Seven points under the first child, each given two sweeps per monitor. The second tap
        // moves with p, so the points differ. For p = 3, the left tap lands at 30 + 50 + 27 = 107
        // samples with gain 0.5, and the right at 30 + 200 + 39 = 269 with gain −0.4.
        for (int p = 0; p < 7; ++p)
            Capture(root.GetChild(0).GetChild(p), rate, {{30, 1.0}, {30 + 50 + 9 * p, 0.5}},
                    {{30, 1.0}, {30 + 200 + 13 * p, -0.4}}, 2);

        const auto built = AnalysisData::CreateFromAnalysisState(root);
        // Take also empties the log file, so each failure message carries only the lines written
        // since the previous Take.
        ASSERT_NE(built, nullptr) << log.Take().joinIntoString("\n");
        const auto file = built->SaveToFile();
        // A default juce::File is treated as a failed save.
        ASSERT_NE(file, juce::File()) << log.Take().joinIntoString("\n");
        // The file is the correction name plus ".vor4a" in the results folder, e.g. "Round trip
        // 44100.vor4a".
        EXPECT_EQ(file,
                  Orn::Products::VOR4::Common::Locations::GetAnalysisResultsFolder().getChildFile(name + ".vor4a"));

        const auto read = AnalysisData::CreateFromFile(file, true, {});
        ASSERT_NE(read, nullptr) << log.Take().joinIntoString("\n");
        EXPECT_EQ(read->name, name);
        EXPECT_EQ(read->sampleRate, rate);
        EXPECT_EQ(read->micType, "Condenser");
        EXPECT_EQ(read->speakerUuid, built->speakerUuid);
        // The sizes are asserted first so the memcmp below never reads past the shorter vector.
        ASSERT_EQ(read->fftL.size(), built->fftL.size());
        ASSERT_EQ(read->fftR.size(), built->fftR.size());
        // memcmp compares raw bytes, so the spectra must match bit for bit, not just within a
        // tolerance.
        EXPECT_EQ(std::memcmp(read->fftL.data(), built->fftL.data(), built->fftL.size() * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(read->fftR.data(), built->fftR.data(), built->fftR.size() * sizeof(float)), 0);
        ASSERT_EQ(read->steps.size(), 7u);
        // Each Capture call above gave every point two sweeps, so any point, here the fourth, must
        // read back with two.
        EXPECT_EQ(read->steps[3].sweeps.size(), 2u);

        // The plug-in's worker designs a filter from the spectra it would load.
        Orn::Products::VOR4::Common::State::NodeTypeDB::RegisterType<VOR4CorrectionNode>();
        Node node(VOR4CorrectionNode::GetTypeName());
        read->SaveIRToProperty(node, P::MeasurementFFT, -1);
        FilterCalc calc;
        calc.RequestCalculation(node, true);
        FilterCalc::OutputMessage message;
        bool ended = false;
        bool filtered = false;
        // The deadline is wall-clock time and bounds the wait for a worker that never ends. When
        // no message is queued the loop sleeps 2 ms and polls again.
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + 60000.0;
        while (!ended && juce::Time::getMillisecondCounterHiRes() < deadline)
        {
            if (!calc.PullMessage(message))
            {
                juce::Thread::sleep(2);
                continue;
            }
            // Type 1 messages carry a filter. It must be stereo, every sample must be finite, and
            // it must not be all silence.
            if (message.type == 1)
            {
                filtered = true;
                ASSERT_NE(message.filter, nullptr);
                EXPECT_EQ(message.filter->buffer.getNumChannels(), 2);
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < message.filter->buffer.getNumSamples(); ++i)
                        ASSERT_TRUE(std::isfinite(message.filter->buffer.getSample(c, i)));
                EXPECT_GT(message.filter->buffer.getMagnitude(0, message.filter->buffer.getNumSamples()), 0.0f);
            }
            // A type 2 message ends the loop and stays in `message`, so the check on `failed`
            // after the loop reads that final message.
            ended = message.type == 2;
        }
        ASSERT_TRUE(ended);
        EXPECT_TRUE(filtered);
        EXPECT_EQ(message.failed, 0);
        // No line logged since the last Take in this pass may contain "ERROR".
        EXPECT_FALSE(log.Take().joinIntoString("\n").contains("ERROR"));
        file.deleteFile();
    }
}

} // namespace
