// The context's settings file: where it lands, its form, what is loaded and written back, two
// contexts on one file, and damaged files. HOME and XDG_CONFIG_HOME point into a fresh folder of
// the test process; every test uses a program name of its own.
#include "ContextTestSupport.h"

#include "CommonUI/AppContext.h"

#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::AppInfo;
using Orn::Test::ScopedEnvironment;
using Orn::Test::TemporaryUserFolders;
using namespace Orn::Test::Context;

// Each test gets the program name "Settings <test name>", so no two tests share a settings file.
class ContextSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterTestRoot();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        mInfo.name = juce::String("Settings ") + test->name();
        mInfo.rootNodeType = TestRoot::GetTypeName();
        // The resource folder is not created here, so these contexts run without resources and
        // only settings matter.
        mInfo.resources = TemporaryUserFolders::GetHome().getChildFile("NoResources");
    }

    // Builds the expected path independently of AppContext: user config, then "Ornwell", then the
    // program name, then "<name>.properties".
    juce::File File() const
    {
        return TemporaryUserFolders::GetUserConfig()
            .getChildFile("Ornwell")
            .getChildFile(mInfo.name)
            .getChildFile(mInfo.name + ".properties");
    }

    // Wraps the values in the PROPERTIES root, which is the form ReadSettings parses.
    void Write(const juce::String& values) const { WriteFile(File(), "<PROPERTIES>" + values + "</PROPERTIES>"); }

    AppInfo mInfo;
};

// The context writes its file when destroyed, hence the inner block. The stored text comes from
// each property's to-string hook: Mode "C" becomes "Gamma" and Gain -3.5 becomes "-3.50". Reading
// back maps "Gamma" to "C" again.
TEST_F(ContextSettings, LandsAtTheXdgPathInThePropertiesFormWithTheStoredTexts)
{
    EXPECT_EQ(AppContext::GetSettingsFileFor(mInfo.name), File());
    ASSERT_FALSE(File().exists());
    {
        AppContext context(mInfo);
        EXPECT_EQ(context.GetUserSettings()->GetFile(), File());
        context.rootNode.Set(kLevel, 77);
        context.rootNode.Set(kMode, "C");
        context.rootNode.Set(kGain, -3.5);
        context.rootNode.Set(kName, "dab");
    }
    ASSERT_TRUE(File().existsAsFile());

    const auto values = ReadSettings(File());
    // Exactly the properties saved to settings, as their to-string texts (else the value's).
    EXPECT_EQ(values.size(), 6);
    EXPECT_EQ(values["Level"], "77");
    EXPECT_EQ(values["Mode"], "Gamma");
    EXPECT_EQ(values["Gain"], "-3.50");
    EXPECT_EQ(values["Name"], "dab");
    EXPECT_EQ(values["Enabled"], juce::var(false).toString());
    EXPECT_EQ(values["Ignored"], "3");
    EXPECT_FALSE(values.containsKey("NotSaved"));
    EXPECT_FALSE(values.containsKey("Freq"));

    // Read back by the next context.
    AppContext again(mInfo);
    EXPECT_EQ(static_cast<int>(again.rootNode.Get(kLevel)), 77);
    EXPECT_EQ(again.rootNode.Get(kMode).toString(), "C");
    EXPECT_DOUBLE_EQ(static_cast<double>(again.rootNode.Get(kGain)), -3.5);
}

// An unset or relative XDG_CONFIG_HOME falls back to HOME/.config. An absolute one is used as
// given, and the context's file is actually written there.
TEST_F(ContextSettings, ConfigFolderFallsBackToHomeWhenXdgConfigHomeIsUnsetOrRelative)
{
    const auto expected = TemporaryUserFolders::GetHome()
                              .getChildFile(".config/Ornwell")
                              .getChildFile(mInfo.name)
                              .getChildFile(mInfo.name + ".properties");
    const auto elsewhere = TemporaryUserFolders::GetHome().getChildFile("elsewhere");
    {
        ScopedEnvironment unset("XDG_CONFIG_HOME", std::nullopt);
        EXPECT_EQ(AppContext::GetSettingsFileFor(mInfo.name), expected);
    }
    {
        ScopedEnvironment relative("XDG_CONFIG_HOME", std::string("relative/config"));
        EXPECT_EQ(AppContext::GetSettingsFileFor(mInfo.name), expected);
    }
    {
        ScopedEnvironment absolute("XDG_CONFIG_HOME", elsewhere.getFullPathName().toStdString());
        EXPECT_EQ(AppContext::GetSettingsFileFor(mInfo.name),
                  elsewhere.getChildFile("Ornwell").getChildFile(mInfo.name).getChildFile(mInfo.name + ".properties"));
        AppContext context(mInfo);
        context.rootNode.Set(kLevel, 1);
    }
    EXPECT_EQ(ReadSettings(elsewhere.getChildFile("Ornwell")
                               .getChildFile(mInfo.name)
                               .getChildFile(mInfo.name + ".properties"))["Level"],
              "1");

    // A name that is not one folder name gets no file at all.
    for (const auto* name : {"", ".", "..", "a/b", "../x"})
        EXPECT_EQ(AppContext::GetSettingsFileFor(name), juce::File()) << name;
}

// The file's 7 is loaded into Ignored. The property is set to 8 and then marked ignored, so 7
// stays on disk. NotSaved keeps its default 5 while the file keeps 9, and the unknown key survives
// the rewrite.
TEST_F(ContextSettings, IgnoredPropertiesKeepTheirTextAndUnknownKeysStay)
{
    Write(R"(<VALUE name="Ignored" val="7"/><VALUE name="NotSaved" val="9"/><VALUE name="Unknown" val="x y"/>)"
          R"(<VALUE name="Level" val="12"/>)");
    {
        AppContext context(mInfo);
        EXPECT_EQ(static_cast<int>(context.rootNode.Get(kIgnored)), 7);
        // Not saved to settings: neither applied nor removed.
        EXPECT_EQ(static_cast<int>(context.rootNode.Get(kNotSaved)), 5);
        context.rootNode.Set(kIgnored, 8);
        context.rootNode.SetIgnorePropertyForSettings(kIgnored, true);
        context.rootNode.Set(kLevel, 13);
    }
    const auto values = ReadSettings(File());
    EXPECT_EQ(values["Ignored"], "7");
    EXPECT_EQ(values["NotSaved"], "9");
    EXPECT_EQ(values["Unknown"], "x y");
    EXPECT_EQ(values["Level"], "13");
}

// Enabled has no from-string hook, so "1" stays a string. Name is filtered from "abzzcdd" to
// "abcd", Level 250 is clamped to 100, and "Gamma" maps back to "C".
TEST_F(ContextSettings, TextWithoutAFromStringHookLoadsAsTextThroughTheConstraint)
{
    Write(R"(<VALUE name="Enabled" val="1"/><VALUE name="Name" val="abzzcdd"/><VALUE name="Level" val="250"/>)"
          R"(<VALUE name="Mode" val="Gamma"/><VALUE name="Gain" val="2.250"/>)");
    AppContext context(mInfo);
    const auto enabled = context.rootNode.Get(kEnabled);
    EXPECT_TRUE(enabled.isString());
    EXPECT_EQ(enabled.toString(), "1");
    EXPECT_EQ(context.rootNode.Get(kName).toString(), "abcd");
    EXPECT_EQ(static_cast<int>(context.rootNode.Get(kLevel)), 100);
    EXPECT_EQ(context.rootNode.Get(kMode).toString(), "C");
    EXPECT_DOUBLE_EQ(static_cast<double>(context.rootNode.Get(kGain)), 2.25);
}

// Each context writes every one of its values, not only the ones it changed. So whichever is
// destroyed last wins. In the false round the first context's default Mode "B" overwrites the
// second's "A" as "Beta".
TEST_F(ContextSettings, OfTwoContextsOnOneFileTheLastDestroyedWins)
{
    for (const bool firstGoesFirst : {true, false})
    {
        File().deleteFile();
        auto first = std::make_unique<AppContext>(mInfo);
        auto second = std::make_unique<AppContext>(mInfo);
        first->rootNode.Set(kLevel, 10);
        second->rootNode.Set(kLevel, 20);
        second->rootNode.Set(kMode, "A");
        if (firstGoesFirst)
        {
            first.reset();
            second.reset();
        }
        else
        {
            second.reset();
            first.reset();
        }
        const auto values = ReadSettings(File());
        EXPECT_EQ(values["Level"], firstGoesFirst ? "20" : "10");
        EXPECT_EQ(values["Mode"], firstGoesFirst ? "Alpha" : "Beta");
    }

    // A context that changed nothing in a file that holds all its keys writes nothing: the other
    // one's change stays.
    {
        // After this block the file holds every key, so a context that changes nothing has nothing
        // it needs to write.
        AppContext writesEveryKey(mInfo);
        writesEveryKey.rootNode.Set(kLevel, 30);
    }
    auto changing = std::make_unique<AppContext>(mInfo);
    auto idle = std::make_unique<AppContext>(mInfo);
    changing->rootNode.Set(kLevel, 31);
    changing.reset();
    EXPECT_EQ(ReadSettings(File())["Level"], "31");
    idle.reset();
    EXPECT_EQ(ReadSettings(File())["Level"], "31");
}

// Half of the text leaves the XML unclosed. The context loads the defaults 50 and "B", moves the
// file aside as ".damaged", and writes a fresh file at destruction.
TEST_F(ContextSettings, ADamagedFileIsKeptAsideAndDefaultsLoad)
{
    const juce::String whole =
        R"(<PROPERTIES><VALUE name="Level" val="61"/><VALUE name="Mode" val="Alpha"/></PROPERTIES>)";
    WriteFile(File(), whole.substring(0, whole.length() / 2));
    {
        AppContext context(mInfo);
        EXPECT_EQ(static_cast<int>(context.rootNode.Get(kLevel)), 50);
        EXPECT_EQ(context.rootNode.Get(kMode).toString(), "B");
        EXPECT_TRUE(context.GetUserSettings()->GetDamagedCopy().existsAsFile());
        EXPECT_FALSE(File().exists());
        context.rootNode.Set(kLevel, 62);
    }
    // The damaged copy stays as it was; a fresh file holds the new values.
    const juce::File aside(File().getFullPathName() + ".damaged");
    EXPECT_EQ(aside.loadFileAsString(), whole.substring(0, whole.length() / 2));
    EXPECT_EQ(ReadSettings(File())["Level"], "62");
}

// With an empty name there is no file path, yet GetUserSettings still returns an object, and
// setting a value writes nothing to disk.
TEST_F(ContextSettings, AProgramWithoutANameKeepsItsSettingsInMemoryOnly)
{
    mInfo.name = {};
    AppContext context(mInfo);
    ASSERT_NE(context.GetUserSettings(), nullptr);
    EXPECT_EQ(context.GetUserSettings()->GetFile(), juce::File());
    context.rootNode.Set(kLevel, 5);
    EXPECT_FALSE(TemporaryUserFolders::GetUserConfig().getChildFile("Ornwell/.properties").exists());
}
} // namespace
