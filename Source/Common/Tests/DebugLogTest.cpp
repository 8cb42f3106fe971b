/*
 * Checks the debug log, which ORN_DEBUG_LOG and WriteDebugLogLine write to the file named by the
 * global gsOrn_DebugLogFile, gated by gsOrn_EnableDebugLogFile. The fixture saves both globals,
 * points the log at a temporary file and afterwards restores them and deletes the file, so each
 * case starts with no file. The cases check that a disabled log builds and writes nothing, and
 * that concurrent writers produce whole lines ending in CR LF, each exactly once, with the
 * severity prefix. They also check that embedded line feeds become CR LF, that text is written as
 * UTF-8, that an existing file is appended to, and that an unset or uncreatable file is ignored.
 */
#include "VexaLogger.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace Log = Orn::VexaLogger;

// Points the log at a fresh file (unique across test processes) and restores the globals afterwards.
class DebugLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both globals are process-wide and every case changes them, so they are put back in
        // TearDown.
        mSavedEnabled = Log::gsOrn_EnableDebugLogFile;
        mSavedFile = Log::gsOrn_DebugLogFile;
        mFile = juce::File::getSpecialLocation(juce::File::tempDirectory)
                    .getChildFile("DebugLogTest-" + juce::Uuid().toString() + ".log");
        Log::gsOrn_DebugLogFile = mFile;
    }

    void TearDown() override
    {
        Log::gsOrn_EnableDebugLogFile = mSavedEnabled;
        Log::gsOrn_DebugLogFile = mSavedFile;
        mFile.deleteFile();
    }

    // Reads raw bytes so that line ends and UTF-8 sequences are checked as written, without any
    // conversion.
    std::string ReadBytes() const
    {
        juce::MemoryBlock bytes;
        mFile.loadFileAsData(bytes);
        return bytes.toString().toStdString();
    }

    juce::File mFile;

private:
    bool mSavedEnabled = false;
    juce::File mSavedFile;
};

TEST_F(DebugLog, IsOffByDefaultAndThenBuildsNothing)
{
    Log::gsOrn_EnableDebugLogFile = false;
    // Counts how often the message expression runs; it must stay 0, so a disabled macro must not
    // evaluate its argument.
    int built = 0;
    const auto message = [&built] {
        ++built;
        return juce::String("ENGINE: should not appear");
    };

    ORN_DEBUG_LOG(Log::Severity::Error, message());
    Log::WriteDebugLogLine(Log::Severity::Info, "STATE: nor this");

    EXPECT_EQ(built, 0);
    EXPECT_FALSE(mFile.exists());
}

TEST_F(DebugLog, EightThreadsWriteWholeLinesWithWindowsLineEnds)
{
    constexpr int kThreads = 8;
    constexpr int kLines = 1000;
    Log::gsOrn_EnableDebugLogFile = true;

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // Threads 0, 3 and 6 log errors, 1, 4 and 7 warnings, 2 and 5 info, which carries no
            // prefix.
            const auto severity =
                t % 3 == 0 ? Log::Severity::Error : (t % 3 == 1 ? Log::Severity::Warning : Log::Severity::Info);
            for (int i = 0; i < kLines; ++i)
                ORN_DEBUG_LOG(severity, "ENGINE: thread " + juce::String(t) + " line " + juce::String(i));
        });
    for (auto& thread : threads)
        thread.join();

    const auto text = ReadBytes();
    ASSERT_GE(text.size(), 2u);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");

    // "[" date and time "] " prefix message, with the prefix the severity asks for.
    const std::regex linePattern(
        R"(\[\d{1,2} [A-Z][a-z]{2} \d{4} \d{1,2}:\d{2}:\d{2}\] (ERROR: |WARNING: )?ENGINE: thread (\d) line (\d+))");
    // Pairs of (thread, line number); a duplicate fails emplace, and 8000 distinct pairs from 8000
    // lines prove each line was written exactly once.
    std::set<std::pair<int, int>> seen;
    size_t lines = 0;

    for (size_t start = 0; start < text.size();)
    {
        // A line interleaved from two writers would fail the regex below, so splitting on CR LF
        // also checks that lines stay whole.
        const auto end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos) << "unterminated line at " << start;
        const auto line = text.substr(start, end - start);
        start = end + 2;
        ++lines;

        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, linePattern)) << line;
        const int thread = std::stoi(match[2]);
        const std::string expectedPrefix = thread % 3 == 0 ? "ERROR: " : (thread % 3 == 1 ? "WARNING: " : "");
        EXPECT_EQ(match[1].str(), expectedPrefix) << line;
        EXPECT_TRUE(seen.emplace(thread, std::stoi(match[3])).second) << "repeated: " << line;
    }

    EXPECT_EQ(lines, (size_t)kThreads * kLines);
    EXPECT_EQ(seen.size(), (size_t)kThreads * kLines);
    // Covers only the first line feed; the next case counts bare line feeds over the whole text.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "every line feed follows a carriage return";
}

TEST_F(DebugLog, LineFeedsInsideAMessageBecomeCarriageReturnLineFeed)
{
    Log::gsOrn_EnableDebugLogFile = true;
    ORN_DEBUG_LOG(Log::Severity::Info, "STATE: first\nsecond");
    // U+2212 must appear as the three UTF-8 bytes checked below.
    ORN_DEBUG_LOG(Log::Severity::Warning, juce::String("GUI: ") + juce::String::charToString(0x2212) + "3 dB");

    const auto text = ReadBytes();
    // The embedded line feed becomes CR LF, and the line still ends in CR LF followed by the next
    // line's "[".
    EXPECT_NE(text.find("] STATE: first\r\nsecond\r\n["), std::string::npos) << text;
    EXPECT_NE(text.find("] WARNING: GUI: \xE2\x88\x92"
                        "3 dB\r\n"),
              std::string::npos)
        << text;

    size_t bareLineFeeds = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            ++bareLineFeeds;
    EXPECT_EQ(bareLineFeeds, 0u);
}

TEST_F(DebugLog, AppendsToAnExistingFileAndIgnoresAMissingOne)
{
    // rfind at position 0 checks that the file still begins with the earlier text and that the new
    // line was appended after it.
    ASSERT_TRUE(mFile.replaceWithText("earlier\r\n"));
    Log::gsOrn_EnableDebugLogFile = true;
    ORN_DEBUG_LOG(Log::Severity::Error, "SESSION: later");
    const auto text = ReadBytes();
    EXPECT_EQ(text.rfind("earlier\r\n[", 0), 0u) << text;
    EXPECT_NE(text.find("] ERROR: SESSION: later\r\n"), std::string::npos) << text;

    // No file set, or a file that cannot be created: nothing happens.
    Log::gsOrn_DebugLogFile = juce::File();
    ORN_DEBUG_LOG(Log::Severity::Info, "ENGINE: nowhere");
    // A child of a regular file cannot be created, so this write must fail silently.
    Log::gsOrn_DebugLogFile = mFile.getChildFile("inside-a-file.log");
    ORN_DEBUG_LOG(Log::Severity::Info, "ENGINE: nowhere");
    // Neither write may have changed the file.
    EXPECT_EQ(ReadBytes(), text);
}
} // namespace
