#pragma once

// Shared by the wizard widgets' tests: the build's resource archive unpacked into a folder of
// the test process and named by the machine-wide "ResPath" preference before the first context
// reads it (the path is cached per process), files of it moved aside for a while, the timer
// test clock, manual ticks of the context's update timer, and golden-image comparison.
// Message thread only.

#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "BuildResources.h"
#include "FakeAudioDevice.h"
#include "GoldenImage.h"
#include "TemporaryUserFolders.h"
#include "Utils/Timer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <utility>

namespace RoomTest
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

// The resource folder of this process.
inline juce::File ResourceFolder()
{
    return Orn::Test::BuildResourceFolder();
}

// Unpacks the build's archive and writes the machine-wide preference naming the folder; once
// per process, before any context exists.
inline void UseBuildResources()
{
    Orn::Test::UnpackBuildResources();
}

// The engine's device types: the fake interface `hardware` only.
inline Orn::Products::VOR4::Analysis::Engine::Engine::DeviceTypes
FakeDevices(const std::shared_ptr<Orn::Test::FakeAudio::FakeHardware>& hardware =
                std::make_shared<Orn::Test::FakeAudio::FakeHardware>())
{
    Orn::Products::VOR4::Analysis::Engine::Engine::DeviceTypes types;
    types.push_back(std::make_unique<Orn::Test::FakeAudio::FakeDeviceType>(hardware));
    return types;
}

// Moves a resource file aside for the object's life.
class HiddenResource
{
public:
    explicit HiddenResource(const juce::String& path)
        : mFile(ResourceFolder().getChildFile(path)), mAside(mFile.withFileExtension(".aside"))
    {
        EXPECT_TRUE(mFile.moveFileTo(mAside)) << path;
    }
    ~HiddenResource() { mAside.moveFileTo(mFile); }

    HiddenResource(const HiddenResource&) = delete;
    HiddenResource& operator=(const HiddenResource&) = delete;

private:
    juce::File mFile;
    juce::File mAside;
};

// The timer test clock for the object's life; Tick advances it and ticks the context's update
// timer by hand (its own system timer is stopped, so only these ticks count).
class ManualClock
{
public:
    explicit ManualClock(Analysis::AppContext& context) : mContext(context)
    {
        Orn::Zinc::Timer::SetClockForTesting([this] { return mNow; });
        mContext.GetMasterTimer().stopTimer();
    }
    ~ManualClock() { Orn::Zinc::Timer::SetClockForTesting({}); }

    // One tick of the update timer, `seconds` after the previous one.
    void Tick(double seconds = 1.0 / 30.0)
    {
        mNow += seconds;
        mContext.GetMasterTimer().timerCallback();
    }

    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

private:
    Analysis::AppContext& mContext;
    double mNow = 1000.0;
};

// A fresh application context (no settings file left by an earlier test of the process) under
// the test clock, its engine on a fake interface, and a room canvas on it made by MakeRoom.
class RoomFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseBuildResources();
        Analysis::AppContext::GetSettingsFileFor("VOR4 Analysis").deleteFile();
        context = std::make_unique<Analysis::AppContext>(FakeDevices());
        clock = std::make_unique<ManualClock>(*context);
    }

    void TearDown() override
    {
        room.reset();
        clock.reset();
        context.reset();
    }

    void MakeRoom(int width = 489, int height = 449)
    {
        room = std::make_unique<Analysis::Widgets::RoomCanvas>(*context);
        room->setSize(width, height);
    }

    Orn::Products::VOR4::Common::State::Node& Root() { return context->GetRootNode(); }

    // Sets root properties and lets one tick of the update timer run the updates they mark.
    void SetAndTick(std::initializer_list<std::pair<juce::Identifier, juce::var>> values)
    {
        for (const auto& [property, value] : values)
            Root().Set(property, value);
        clock->Tick();
    }

    std::unique_ptr<Analysis::AppContext> context;
    std::unique_ptr<ManualClock> clock;
    std::unique_ptr<Analysis::Widgets::RoomCanvas> room;
};

// Compares `image` with the named PNG in `folder`: a pixel differs when any channel differs by
// more than `channelTolerance`; at most `maxDifferingShare` of the pixels may differ. With
// ORN_UPDATE_GOLDEN=1 in the environment the reference is written instead.
inline ::testing::AssertionResult MatchesGolden(const juce::Image& image, const juce::File& folder,
                                                const juce::String& name, int channelTolerance = 40,
                                                double maxDifferingShare = 0.01)
{
    return Orn::Test::MatchesGoldenIn(image, folder, name, channelTolerance, maxDifferingShare);
}
} // namespace RoomTest
