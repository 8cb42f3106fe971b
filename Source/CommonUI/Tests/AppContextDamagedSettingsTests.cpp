// A program context over a damaged or hostile settings file: it is built without a crash, the
// file is kept aside as ".damaged", the root node has its defaults, and the next save writes a
// valid file that the next context reads.
#include "ContextTestSupport.h"

#include "CommonUI/AppContext.h"

#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::AppInfo;
using Orn::Test::TemporaryUserFolders;
using namespace Orn::Test::Context;

struct SettingsCase
{
    const char* name;
    std::string bytes;
};

void PrintTo(const SettingsCase& c, std::ostream* os)
{
    *os << c.name;
}

class ContextOverDamagedSettings : public ::testing::TestWithParam<SettingsCase>
{
protected:
    void SetUp() override
    {
        RegisterTestRoot();
        mInfo.name = juce::String("Damaged ") + GetParam().name;
        mInfo.rootNodeType = TestRoot::GetTypeName();
        mInfo.resources = TemporaryUserFolders::GetHome().getChildFile("NoResources");
    }

    juce::File File() const { return AppContext::GetSettingsFileFor(mInfo.name); }

    AppInfo mInfo;
};

TEST_P(ContextOverDamagedSettings, StartsFromDefaultsAndWritesAFreshFile)
{
    const auto& bytes = GetParam().bytes;
    ASSERT_NE(File(), juce::File());
    WriteFile(File(), bytes.data(), bytes.size());
    const juce::File aside(File().getFullPathName() + ".damaged");
    {
        AppContext context(mInfo);
        EXPECT_EQ(context.GetUserSettings()->GetDamagedCopy(), aside);
        EXPECT_FALSE(File().exists());
        EXPECT_EQ(static_cast<int>(context.rootNode.Get(kLevel)), 50);
        EXPECT_EQ(context.rootNode.Get(kMode).toString(), "B");
        EXPECT_EQ(context.rootNode.Get(kName).toString(), "ab");
        context.rootNode.Set(kLevel, 62);
    }

    juce::MemoryBlock kept;
    ASSERT_TRUE(aside.loadFileAsData(kept));
    ASSERT_EQ(kept.getSize(), bytes.size());
    EXPECT_EQ(std::string(static_cast<const char*>(kept.getData()), kept.getSize()), bytes);

    // The fresh file is one the reader accepts, and the next context reads it.
    EXPECT_EQ(ReadSettings(File())["Level"], "62");
    AppContext again(mInfo);
    EXPECT_EQ(again.GetUserSettings()->GetDamagedCopy(), juce::File());
    EXPECT_EQ(static_cast<int>(again.rootNode.Get(kLevel)), 62);
}

std::string Properties(const std::string& values)
{
    return "<PROPERTIES><VALUE name=\"Level\" val=\"70\"/>" + values + "</PROPERTIES>";
}

INSTANTIATE_TEST_SUITE_P(
    Hostile, ContextOverDamagedSettings,
    ::testing::Values(
        // Found by fuzzing: 68 bytes that crashed every program building a context.
        SettingsCase{"Found", "<PROPERTIES><VALUE name=\"x\"><a>t<b><c/></b></a></VALUE></PROPERTIES>"},
        SettingsCase{"MixedThreeLevelsDeep",
                     Properties("<VALUE name=\"Mode\"><a><b>t<c>u<d><e/></d></c></b></a></VALUE>")},
        SettingsCase{"FourMebibyteValue",
                     Properties("<VALUE name=\"Name\" val=\"" + std::string(4 << 20, 'a') + "\"/>")},
        SettingsCase{"InvalidUtf8", Properties("<VALUE name=\"Name\" val=\"ab\xc3\x28\"/>")}),
    [](const auto& info) { return std::string(info.param.name); });
} // namespace
