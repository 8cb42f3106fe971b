#pragma once

// Points the debug log at a file of the test's own for the object's life and restores the
// previous setting after.
#include "VexaLogger.h"

#include <juce_core/juce_core.h>

namespace Orn::Test
{
class DebugLogCapture
{
public:
    explicit DebugLogCapture(juce::File file)
        : mFile(std::move(file)), mSavedEnabled(VexaLogger::gsOrn_EnableDebugLogFile),
          mSavedFile(VexaLogger::gsOrn_DebugLogFile)
    {
        mFile.deleteFile();
        VexaLogger::gsOrn_DebugLogFile = mFile;
        VexaLogger::gsOrn_EnableDebugLogFile = true;
    }

    ~DebugLogCapture()
    {
        VexaLogger::gsOrn_EnableDebugLogFile = mSavedEnabled;
        VexaLogger::gsOrn_DebugLogFile = mSavedFile;
        mFile.deleteFile();
    }

    DebugLogCapture(const DebugLogCapture&) = delete;
    DebugLogCapture& operator=(const DebugLogCapture&) = delete;

    const juce::File& GetFile() const noexcept { return mFile; }

    // Everything written so far, time stamps and all.
    juce::String Text() const { return mFile.loadFileAsString(); }

    // The lines written so far with their time stamps cut off ("[…] "); the log starts afresh.
    juce::StringArray Take()
    {
        juce::StringArray lines;
        lines.addLines(Text());
        lines.removeEmptyStrings();
        mFile.deleteFile();
        for (auto& line : lines)
            line = line.fromFirstOccurrenceOf("] ", false, false);
        return lines;
    }

private:
    juce::File mFile;
    bool mSavedEnabled;
    juce::File mSavedFile;
};
} // namespace Orn::Test
