/*
 * Gives each test process fresh home and XDG config folders. A global gtest environment,
 * registered during static initialisation, creates a uniquely named root under the temp directory
 * before the first test. It points HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS into that root
 * through ScopedEnvironment objects, which restore the old values at tear-down. The accessors
 * build their paths from the shared root, so they name real folders only between SetUp and
 * TearDown.
 */
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

namespace Orn::Test
{
namespace
{
juce::File gRoot;

class UserFoldersEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const auto program = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFileName();
        // Executable name, process id and a random hex value keep parallel runs of one binary
        // apart; getNonexistentChildFile picks another name if this one exists.
        const auto name = program + "-" + juce::String(static_cast<int>(::getpid())) + "-"
                          + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
        gRoot = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "", false);
        ASSERT_TRUE(gRoot.createDirectory().wasOk());

        const auto home = gRoot.getChildFile("home");
        const auto userConfig = home.getChildFile(".config");
        const auto systemConfig = gRoot.getChildFile("etc-xdg");
        ASSERT_TRUE(userConfig.createDirectory().wasOk());
        ASSERT_TRUE(systemConfig.createDirectory().wasOk());

        mHome.emplace("HOME", home.getFullPathName().toStdString());
        mUserConfig.emplace("XDG_CONFIG_HOME", userConfig.getFullPathName().toStdString());
        mSystemConfig.emplace("XDG_CONFIG_DIRS", systemConfig.getFullPathName().toStdString());
    }

    void TearDown() override
    {
        // Restored before the folder is deleted, so no variable is left naming a removed path.
        mSystemConfig.reset();
        mUserConfig.reset();
        mHome.reset();
        gRoot.deleteRecursively();
    }

private:
    std::optional<ScopedEnvironment> mHome, mUserConfig, mSystemConfig;
};

[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new UserFoldersEnvironment());
} // namespace

juce::File TemporaryUserFolders::GetHome()
{
    return gRoot.getChildFile("home");
}

juce::File TemporaryUserFolders::GetUserConfig()
{
    return GetHome().getChildFile(".config");
}

juce::File TemporaryUserFolders::GetSystemConfig()
{
    return gRoot.getChildFile("etc-xdg");
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value) : mName(std::move(name))
{
    // The prior value is saved so the destructor restores it, or unsets a variable that did not
    // exist before.
    if (const char* old = std::getenv(mName.c_str()))
        mOld = old;

    if (value)
        ::setenv(mName.c_str(), value->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (mOld)
        ::setenv(mName.c_str(), mOld->c_str(), 1);
    else
        ::unsetenv(mName.c_str());
}

void WriteBytes(const juce::File& file, const std::string& content)
{
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.openedOk()) << file.getFullPathName();
    // FileOutputStream appends to an existing file; rewinding and truncating make the file hold
    // exactly content.
    out.setPosition(0);
    out.truncate();
    out.write(content.data(), content.size());
    out.flush();
    ASSERT_TRUE(out.getStatus().wasOk());
}
} // namespace Orn::Test
