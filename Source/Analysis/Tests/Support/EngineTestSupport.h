#pragma once

// Shared by the audio-engine tests: the application's context over no resources (settings in
// the test process's temporary HOME), the debug log captured into a file of the test's own, and
// the stored sweep a capture plays. Message thread.

#include "Analysis/Engine/SweepData.h"
#include "Analysis/State/VOR4AnalysisNode.h"

#include "Common/State/Node.h"
#include "CommonUI/AppContext.h"
#include "CommonUI/AppInfo.h"

#include "TemporaryUserFolders.h"
#include "VexaLogger.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>

#include <memory>
#include <string>
#include <vector>

namespace Orn::Test::EngineTest
{
namespace VOR4 = Orn::Products::VOR4;

// A name of the running test, usable as a program and file name.
inline juce::String TestName()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return (juce::String(test->test_suite_name()) + "-" + test->name()).replaceCharacter('/', '-');
}

// The application's context with the analysis root node and no resources.
inline std::unique_ptr<VOR4::Common::AppContext> MakeContext()
{
    VOR4::Analysis::State::RegisterAnalysisNodeTypes();
    VOR4::Common::AppInfo info;
    info.name = TestName();
    info.resources = TemporaryUserFolders::GetHome().getChildFile("NoResources");
    info.rootNodeType = VOR4::Analysis::State::VOR4AnalysisNode::GetTypeName();
    return std::make_unique<VOR4::Common::AppContext>(info);
}

// Points the debug log at a file of the test's own while it lives.
class LogCapture
{
public:
    LogCapture()
        : mFile(TemporaryUserFolders::GetHome().getChildFile(TestName() + ".log")),
          mEnabled(Orn::VexaLogger::gsOrn_EnableDebugLogFile), mPrevious(Orn::VexaLogger::gsOrn_DebugLogFile)
    {
        mFile.deleteFile();
        Orn::VexaLogger::gsOrn_DebugLogFile = mFile;
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = true;
    }

    ~LogCapture()
    {
        Orn::VexaLogger::gsOrn_EnableDebugLogFile = mEnabled;
        Orn::VexaLogger::gsOrn_DebugLogFile = mPrevious;
        mFile.deleteFile();
    }

    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // The lines written since the last Take, without their time stamps.
    juce::StringArray Take()
    {
        juce::StringArray lines;
        lines.addLines(mFile.loadFileAsString());
        lines.removeEmptyStrings();
        mFile.deleteFile();
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf("] ", false, false);
        return lines;
    }

    // The lines of Take that start with `prefix`.
    juce::StringArray Take(const juce::String& prefix)
    {
        juce::StringArray matching;
        for (const auto& line : Take())
            if (line.startsWith(prefix))
                matching.add(line);
        return matching;
    }

private:
    juce::File mFile;
    bool mEnabled;
    juce::File mPrevious;
};

// Every property change of a node, in order, as "Name=value".
struct ChangeLog : VOR4::Common::State::Node::Listener
{
    explicit ChangeLog(const VOR4::Common::State::Node& node) : handle(node.GetNode()) { handle.AddListener(this); }

    void PropertyChanged(VOR4::Common::State::Node& node, juce::Identifier property) override
    {
        changes.push_back((property.toString() + "=" + node.Get(property).toString()).toStdString());
    }

    std::vector<std::string> Of(const juce::Identifier& a, const juce::Identifier& b) const
    {
        std::vector<std::string> picked;
        for (const auto& change : changes)
            if (change.rfind(a.toString().toStdString() + "=", 0) == 0
                || change.rfind(b.toString().toStdString() + "=", 0) == 0)
                picked.push_back(change);
        return picked;
    }

    VOR4::Common::State::Node handle;
    std::vector<std::string> changes;
};

// The signal a monitor plays during sweep k of a capture: the stored sweep with the capture's gain.
inline std::vector<float> PlayedSweep(double rate)
{
    VOR4::Analysis::Engine::SweepData data(false, rate);
    std::vector<float> sweep(static_cast<std::size_t>(data.mSweepLength));
    for (int i = 0; i < data.mSweepLength; ++i)
        sweep[static_cast<std::size_t>(i)] = data.mSweepTable[i] * data.mGain;
    return sweep;
}

// The lag (0 … maxLag) at which `reference` matches `recording` best, and the normalised
// correlation there.
struct Match
{
    int lag = -1;
    double correlation = 0.0;
};

inline Match FindLag(const std::vector<float>& recording, const std::vector<float>& reference, int maxLag)
{
    double referenceEnergy = 0.0;
    for (const float x : reference)
        referenceEnergy += static_cast<double>(x) * x;

    Match best;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double dot = 0.0;
        double energy = 0.0;
        for (std::size_t i = 0; i < reference.size(); ++i)
        {
            const auto at = static_cast<std::size_t>(lag) + i;
            if (at >= recording.size())
                break;
            dot += static_cast<double>(recording[at]) * reference[i];
            energy += static_cast<double>(recording[at]) * recording[at];
        }
        const double correlation = energy > 0.0 ? dot / std::sqrt(energy * referenceEnergy) : 0.0;
        if (correlation > best.correlation)
            best = {lag, correlation};
    }
    return best;
}

} // namespace Orn::Test::EngineTest
