/*
 * Tests the Config reader of per-domain preferences files. Each test writes a file into the
 * machine-wide or user config folder that TemporaryUserFolders provides, then builds a Config from
 * a scope, product id and vendor name and checks GetFilePath and GetString. The fixture deletes
 * both domain files after every test, so no file carries over into the next test. ReadSystem wraps
 * GetString with a sentinel, so every lookup also checks that a failed read leaves the output
 * untouched and a successful one replaces it.
 */
#include "Config.h"

#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <sys/stat.h>

namespace
{
using Orn::Tessel::Utils::Config;
using Orn::Test::ScopedEnvironment;
using Orn::Test::TemporaryUserFolders;
using Orn::Test::WriteBytes;

// Domain file name built from the vendor name and product id used throughout. The first test
// checks that Config derives exactly this name.
const std::string kDomainFile = "com.ornwell.VOR4.conf";

// Writes the preferences files of the test domain and removes them afterwards.
class Preferences : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // A recursive delete also removes a folder that a test may leave at the file path.
        SystemFile().deleteRecursively();
        UserFile().deleteRecursively();
    }

    // Scope 0 reads from the machine-wide folder and scope 1 from the user folder. Tests compare
    // GetFilePath with these full paths.
    static juce::File SystemFile() { return TemporaryUserFolders::GetSystemConfig().getChildFile(kDomainFile); }
    static juce::File UserFile() { return TemporaryUserFolders::GetUserConfig().getChildFile(kDomainFile); }

    static void WriteSystem(const std::string& content) { WriteBytes(SystemFile(), content); }

    // The value read machine-wide, or "<unchanged>" when GetString fails (it must leave the
    // value alone then).
    static std::string ReadSystem(const std::string& key)
    {
        std::string value = "<unchanged>";
        // A fresh Config for scope 0 on each call, so nothing read earlier can be reused.
        const bool ok = Config(0, "VOR4", "Ornwell").GetString(key, value);
        EXPECT_EQ(ok, value != "<unchanged>") << key;
        return value;
    }
};

TEST_F(Preferences, DomainIsTheLowerCaseBlanklessVendorAndTheProductAsGiven)
{
    // Blanks, tabs and newlines are all dropped and the case is folded, so every spelling yields
    // the same prefix. An empty vendor still yields both dots.
    EXPECT_EQ(Config::GetTesselIDStr("Ornwell"), "com.ornwell.");
    EXPECT_EQ(Config::GetTesselIDStr("Orn Well"), "com.ornwell.");
    EXPECT_EQ(Config::GetTesselIDStr(" O r\tN\nwELL "), "com.ornwell.");
    EXPECT_EQ(Config::GetTesselIDStr(""), "com..");

    // Vendor spellings that differ only in blanks or case map to the same file in both scopes.
    EXPECT_EQ(Config(0, "VOR4", "Orn Well").GetFilePath(), SystemFile().getFullPathName().toStdString());
    EXPECT_EQ(Config(1, "VOR4", "ORN WELL").GetFilePath(), UserFile().getFullPathName().toStdString());

    // The product id keeps its case: a lower-case product is another domain.
    WriteSystem("ResPath=/opt/res\n");
    std::string value;
    EXPECT_TRUE(Config(0, "VOR4", "Orn Well").GetString("ResPath", value));
    EXPECT_EQ(value, "/opt/res");
    EXPECT_FALSE(Config(0, "vor4", "Orn Well").GetString("ResPath", value));
}

TEST_F(Preferences, LinesAreSplitAtTheFirstEqualsSignWithTheKeyTrimmed)
{
    // Covers comment lines, blank lines, a line without '=', blanks and a tab around a key, a CRLF
    // ending, an '=' inside a value, an empty value, a repeated key and a last line with no
    // newline.
    WriteSystem("# HelpFile=/commented/out\n"
                "  # Comment=indented\n"
                "\n"
                "no separator here\n"
                "  ResPath\t =/usr/local/share/Ornwell/VOR System 4/VOR4.pak\n"
                "HelpFile=/a=b/manual.pdf\r\n"
                "Spaced= value with blanks \n"
                "Empty=\n"
                "Twice=first\n"
                "Twice=second\n"
                "Last=no line end");

    // The tab and blanks before '=' are trimmed from the key, while the spaces inside the value
    // survive.
    EXPECT_EQ(ReadSystem("ResPath"), "/usr/local/share/Ornwell/VOR System 4/VOR4.pak");
    // The split happens at the first '=', so the rest stays in the value, and the carriage return
    // before the newline is dropped.
    EXPECT_EQ(ReadSystem("HelpFile"), "/a=b/manual.pdf");
    // Values are not trimmed: leading and trailing blanks are kept.
    EXPECT_EQ(ReadSystem("Spaced"), " value with blanks ");
    EXPECT_EQ(ReadSystem("Empty"), "");
    // With a repeated key, the later line wins.
    EXPECT_EQ(ReadSystem("Twice"), "second");
    EXPECT_EQ(ReadSystem("Last"), "no line end");

    // Absent, commented out, without "=", or asked with blanks the stored key does not have.
    for (const char* key : {"Missing", "# HelpFile", "HelpFile ", "Comment", "no separator here", ""})
        EXPECT_EQ(ReadSystem(key), "<unchanged>") << key;
}

TEST_F(Preferences, ValuesOf512BytesOrNonAsciiFail)
{
    // The limit is pinned at 511, so a value of 511 bytes is read and one of 512 fails.
    const std::string longest(Config::scMaxValueBytes, 'p');
    ASSERT_EQ(longest.size(), 511u);
    // The literal is split after \x7f so that the 'b' is not read as another hex digit. The zero
    // byte is appended as a std::string because a char literal would end there.
    WriteSystem("Longest=" + longest + "\nTooLong=" + longest
                + "q\nAccent=/Users/Ren\xc3\xa9\nControl=a\x7f"
                  "b\nNul=a"
                + std::string(1, '\0') + "b\n");

    EXPECT_EQ(ReadSystem("Longest"), longest);
    EXPECT_EQ(ReadSystem("TooLong"), "<unchanged>");
    EXPECT_EQ(ReadSystem("Accent"), "<unchanged>");
    // 0x7f is still ASCII and is accepted, unlike bytes above 0x7f or a zero byte.
    EXPECT_EQ(ReadSystem("Control"), "a\x7f"
                                     "b");
    EXPECT_EQ(ReadSystem("Nul"), "<unchanged>");

    // A key that is no plain ASCII finds nothing either.
    WriteSystem("Cl\xc3\xa9=value\n");
    EXPECT_EQ(ReadSystem("Cl\xc3\xa9"), "<unchanged>");
}

TEST_F(Preferences, EachScopeReadsItsOwnFileAndOtherScopesReadNothing)
{
    WriteSystem("ResPath=/machine\n");
    WriteBytes(UserFile(), "ResPath=/user\n");

    std::string value;
    EXPECT_TRUE(Config(0, "VOR4", "Ornwell").GetString("ResPath", value));
    EXPECT_EQ(value, "/machine");
    EXPECT_TRUE(Config(1, "VOR4", "Ornwell").GetString("ResPath", value));
    EXPECT_EQ(value, "/user");

    // Only 0 and 1 are scopes. Any other number gives no path, and GetString fails without
    // touching the value.
    for (int scope : {2, -1, 100})
    {
        value = "kept";
        EXPECT_FALSE(Config(scope, "VOR4", "Ornwell").GetString("ResPath", value)) << scope;
        EXPECT_EQ(value, "kept");
        EXPECT_TRUE(Config(scope, "VOR4", "Ornwell").GetFilePath().empty());
    }

    // Only the user's file: the machine-wide scope finds nothing.
    SystemFile().deleteFile();
    value = "kept";
    EXPECT_FALSE(Config(0, "VOR4", "Ornwell").GetString("ResPath", value));
    EXPECT_EQ(value, "kept");
}

TEST_F(Preferences, EveryCallReadsTheFileAgain)
{
    WriteSystem("ResPath=/one\n");
    // One reader is used across three file states. Each result follows the file's current
    // contents, not a copy taken at construction or on the first call.
    const Config reader(0, "VOR4", "Ornwell");
    std::string value;
    ASSERT_TRUE(reader.GetString("ResPath", value));
    EXPECT_EQ(value, "/one");

    WriteSystem("ResPath=/two\n");
    ASSERT_TRUE(reader.GetString("ResPath", value));
    EXPECT_EQ(value, "/two");

    SystemFile().deleteFile();
    // Once the file is gone, the call fails and the last value read stays in place.
    EXPECT_FALSE(reader.GetString("ResPath", value));
    EXPECT_EQ(value, "/two");
}

TEST_F(Preferences, FilesOver64KBAndNonRegularFilesAreNotRead)
{
    // Builds a file of exactly size bytes: the 13-byte key line, '#' padding that forms one
    // comment line, and a final newline. For example, size 65536 gives 13 + 65522 + 1.
    const auto padded = [](std::size_t size) {
        std::string content = "ResPath=/res\n";
        content.append(size - content.size() - 1, '#');
        return content + "\n";
    };

    // Exactly 64 KiB is still read. One byte more leaves the whole file unread, even though the
    // key sits at its start.
    WriteSystem(padded(64 * 1024));
    EXPECT_EQ(ReadSystem("ResPath"), "/res");

    WriteSystem(padded(64 * 1024 + 1));
    EXPECT_EQ(ReadSystem("ResPath"), "<unchanged>");

    // A folder in place of the file.
    SystemFile().deleteFile();
    ASSERT_TRUE(SystemFile().createDirectory().wasOk());
    EXPECT_EQ(ReadSystem("ResPath"), "<unchanged>");
    SystemFile().deleteRecursively();

    // A named pipe nobody writes to must not block the reader.
    ASSERT_EQ(::mkfifo(SystemFile().getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(ReadSystem("ResPath"), "<unchanged>");
}

TEST_F(Preferences, FoldersComeFromTheEnvironment)
{
    const auto system = TemporaryUserFolders::GetSystemConfig().getFullPathName().toStdString();
    const auto home = TemporaryUserFolders::GetHome().getFullPathName().toStdString();

    struct Case
    {
        const char* name;
        // std::nullopt unsets a variable for the case, while an empty string sets it to empty. The
        // expected folders show the defaults /etc/xdg and the home folder's .config.
        std::optional<std::string> configDirs, configHome;
        std::string systemFolder, userFolder;
    };

    // Only the first XDG_CONFIG_DIRS entry counts. A relative first entry falls back to the
    // default rather than to the next entry, as the relative case shows with the test folder
    // listed second.
    const Case cases[] = {
        {"first of several entries", system + ":/elsewhere", std::nullopt, system, home + "/.config"},
        {"unset: defaults", std::nullopt, std::nullopt, "/etc/xdg", home + "/.config"},
        {"empty: defaults", std::string(), std::string(), "/etc/xdg", home + "/.config"},
        {"relative: ignored", std::string("etc/xdg:") + system, std::string("config"), "/etc/xdg", home + "/.config"},
        {"user folder set", system, std::string("/somewhere/cfg"), system, "/somewhere/cfg"},
    };

    for (const auto& c : cases)
    {
        // Declared inside the loop, so each case's environment objects end with its iteration.
        const ScopedEnvironment dirs("XDG_CONFIG_DIRS", c.configDirs);
        const ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(Config(0, "VOR4", "Ornwell").GetFilePath(), c.systemFolder + "/" + kDomainFile) << c.name;
        EXPECT_EQ(Config(1, "VOR4", "Ornwell").GetFilePath(), c.userFolder + "/" + kDomainFile) << c.name;
    }
}

TEST_F(Preferences, AProductIdWithAPathSeparatorReadsNothing)
{
    // Only the domain's own file may be read, whatever the names hold.
    WriteBytes(TemporaryUserFolders::GetSystemConfig().getChildFile("com.ornwell.x/VOR4.conf"), "ResPath=/res\n");
    // The product id holds '/', which would put the domain file in a subfolder. The file written
    // there exists, yet Config yields no path and reads nothing.
    const Config reader(0, "x/VOR4", "Ornwell");
    EXPECT_TRUE(reader.GetFilePath().empty());

    std::string value = "kept";
    EXPECT_FALSE(reader.GetString("ResPath", value));
    EXPECT_EQ(value, "kept");
    // The fixture removes only the domain file itself, so the subfolder is removed here.
    TemporaryUserFolders::GetSystemConfig().getChildFile("com.ornwell.x").deleteRecursively();
}
} // namespace
