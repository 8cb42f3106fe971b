#pragma once

// Shared by the settings-window and top-bar tests: a root node type that declares "LightMode"
// as the plug-in's root node does (Bool, default false, saved to the settings), contexts over
// the build's resource archive or over a folder of the test's own, the settings file and the
// machine-wide preferences file they read, a launcher that records instead of starting
// anything, and a component tree with a modal holder. Message thread only.

#include "Common/State/NodeTypeDB.h"
#include "Common/State/PropertyDescriptor.h"
#include "Common/State/StateVocabulary.h"
#include "CommonUI/AppContext.h"
#include "Utils/Launcher.h"
#include "Windows/ModalHolder.h"

#include "Config.h"
#include "TemporaryUserFolders.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Test::Settings
{
namespace VOR4 = Orn::Products::VOR4::Common;

inline const juce::Identifier kLightMode{"LightMode"};

struct LightModeRoot
{
    static juce::Identifier GetTypeName() { return "LightModeTestRoot"; }
    static void FillDescriptor(VOR4::State::NodeDescriptor& d)
    {
        using namespace VOR4::State;
        d.mProperties = {
            {kLightMode, CreateBoolProperty(false).WithAttribute(Attributes::SavedToSettings, true)},
        };
    }
};

// The program name of the test contexts (it names their settings file).
inline const juce::String kProgramName{"SettingsTests"};

inline juce::File SettingsFile()
{
    return VOR4::AppContext::GetSettingsFileFor(kProgramName);
}

// Stores `text` as the settings file's "LightMode" before a context is made.
inline void WriteLightModeSetting(const juce::String& text)
{
    const auto file = SettingsFile();
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText("<PROPERTIES><VALUE name=\"LightMode\" val=\"" + text + "\"/></PROPERTIES>"));
}

// A context over the given resources (the build's archive by default), with a fresh settings
// file unless the test wrote one.
inline std::unique_ptr<VOR4::AppContext> MakeContext(const juce::File& resources = juce::File(ORN_RESOURCE_PAK))
{
    VOR4::State::NodeTypeDB::RegisterType<LightModeRoot>();
    VOR4::AppInfo info;
    info.name = kProgramName;
    info.resources = resources;
    info.rootNodeType = LightModeRoot::GetTypeName();
    return std::make_unique<VOR4::AppContext>(info);
}

// The machine-wide preferences file of the product (in the test's XDG_CONFIG_DIRS).
inline juce::File PreferencesFile()
{
    return juce::File(Orn::Tessel::Utils::Config(0, "VOR4", "Ornwell").GetFilePath());
}

// Writes the preferences file with the given lines (the file is removed for none).
inline void WritePreferences(const juce::String& lines)
{
    const auto file = PreferencesFile();
    if (lines.isEmpty())
    {
        file.deleteFile();
        return;
    }
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithText(lines));
}

// Records what would have been started.
class RecordingLauncher : public Orn::Zinc::Launcher
{
public:
    juce::Array<juce::StringArray> runs;

protected:
    bool Run(const juce::StringArray& arguments) override
    {
        runs.add(arguments);
        return true;
    }
};

// A plain component holding a modal holder over its whole area.
struct HostTree
{
    explicit HostTree(int width = 1140, int height = 700)
    {
        root.setSize(width, height);
        root.addAndMakeVisible(holder);
        holder.setBounds(root.getLocalBounds());
    }

    juce::Component root;
    Orn::Zinc::ModalHolder holder;
};
} // namespace Orn::Test::Settings
