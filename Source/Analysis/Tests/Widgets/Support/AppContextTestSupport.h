#pragma once

// Shared by the wizard widgets' and pages' tests: application contexts whose engine runs on the
// fake audio interface, and user settings written before a context reads them. Message thread.

#include "Analysis/Engine/Engine.h"
#include "Analysis/Widgets/AppContext.h"
#include "Common/State/SettingsFile.h"
#include "RoomCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <utility>

namespace RoomTest
{
// The application's settings file.
inline juce::File SettingsPath()
{
    return Analysis::AppContext::GetSettingsFileFor("VOR4 Analysis");
}

// Replaces the application's settings file with exactly these keys and values.
inline void WriteSettings(std::initializer_list<std::pair<const char*, juce::String>> values)
{
    SettingsPath().deleteFile();
    Orn::Products::VOR4::Common::State::SettingsFile settings(SettingsPath());
    for (const auto& [key, value] : values)
        settings.setValue(key, value);
    ASSERT_TRUE(settings.Save()) << SettingsPath().getFullPathName();
}

// A context on the build's resources whose engine opens the fake interface `hardware`.
inline std::unique_ptr<Analysis::AppContext>
MakeContext(const std::shared_ptr<Orn::Test::FakeAudio::FakeHardware>& hardware)
{
    UseBuildResources();
    return std::make_unique<Analysis::AppContext>(FakeDevices(hardware));
}
} // namespace RoomTest
