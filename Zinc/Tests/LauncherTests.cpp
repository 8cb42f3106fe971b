// Launcher: which links reach the opener and in what form (a recording launcher stands in for
// xdg-open), documents, and the real start of a program as an argument vector without a shell,
// with the intermediate child reaped.
#include "Utils/Launcher.h"

#include "MessageLoop.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>

#include <sys/wait.h>

namespace
{
using Orn::Zinc::Launcher;

class RecordingLauncher : public Launcher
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

struct UrlCase
{
    const char* name;
    const char* url;
    bool opened;
};

void PrintTo(const UrlCase& c, std::ostream* os)
{
    *os << c.name;
}

class LauncherUrls : public ::testing::TestWithParam<UrlCase>
{
};

TEST_P(LauncherUrls, OnlyWebAndMailLinksReachTheOpenerAsOneUnchangedArgument)
{
    const auto& c = GetParam();
    RecordingLauncher launcher;

    EXPECT_EQ(launcher.OpenUrl(juce::String::fromUTF8(c.url)), c.opened);

    if (c.opened)
    {
        ASSERT_EQ(launcher.runs.size(), 1);
        EXPECT_EQ(launcher.runs[0], juce::StringArray("xdg-open", juce::String::fromUTF8(c.url)));
    }
    else
    {
        EXPECT_TRUE(launcher.runs.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LauncherUrls,
    ::testing::Values(UrlCase{"http", "http://example.com/manual", true},
                      UrlCase{"https", "https://example.com/a?b=c&d=e#f", true},
                      UrlCase{"mailto", "mailto:support@example.com?subject=VOR", true},
                      UrlCase{"upper_case_scheme", "HTTPS://EXAMPLE.COM", true},
                      UrlCase{"shell_text_kept", "http://example.com/$(touch /tmp/x);`id`|'q' \"w\"", true},
                      UrlCase{"javascript", "javascript:alert(1)", false}, UrlCase{"file", "file:///etc/passwd", false},
                      UrlCase{"bare_path", "/usr/bin/xterm", false}, UrlCase{"option_like", "--help", false},
                      UrlCase{"empty", "", false}, UrlCase{"scheme_only", "https://", false},
                      UrlCase{"leading_space", " http://example.com", false},
                      UrlCase{"newline", "http://example.com/\nsecond", false}));

TEST(Launcher, DocumentsAreOpenedByAbsolutePathWhenTheyExist)
{
    const auto folder = Orn::Test::MakeTemporaryFolder("zinc-launcher");
    const auto document = folder.getChildFile("Manual $(x).pdf");
    ASSERT_TRUE(document.replaceWithText("pdf"));
    RecordingLauncher launcher;

    EXPECT_TRUE(launcher.OpenDocument(document));
    EXPECT_FALSE(launcher.OpenDocument(folder.getChildFile("missing.pdf")));
    EXPECT_FALSE(launcher.OpenDocument(folder)); // a folder is no document

    ASSERT_EQ(launcher.runs.size(), 1);
    EXPECT_EQ(launcher.runs[0], juce::StringArray("xdg-open", document.getFullPathName()));
    folder.deleteRecursively();
}

// No child of this process is left unreaped (each test case runs in a process of its own).
bool NoChildLeft()
{
    return ::waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD;
}

TEST(Launcher, StartsTheProgramWithTheArgumentsAsTheyAreAndReapsItsChild)
{
    const auto folder = Orn::Test::MakeTemporaryFolder("zinc-launcher");
    // A shell would run the substitution and split at the blanks; touch gets it as one name.
    const auto target = folder.getChildFile("a $(touch pwned) `id` b;c");

    ASSERT_TRUE(Launcher::StartDetached({"touch", target.getFullPathName()}));

    EXPECT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return target.existsAsFile(); }, 10000));
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE(NoChildLeft());
    folder.deleteRecursively();
}

TEST(Launcher, AProgramThatCannotBeStartedIsReported)
{
    EXPECT_FALSE(Launcher::StartDetached({"orn-no-such-program-" + juce::Uuid().toString()}));
    EXPECT_FALSE(Launcher::StartDetached({}));
    EXPECT_FALSE(Launcher::StartDetached({""}));
    EXPECT_TRUE(NoChildLeft());
}
} // namespace
