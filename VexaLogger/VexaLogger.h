#pragma once

#include <juce_core/juce_core.h>

namespace Orn::VexaLogger
{
// The switchable debug log: one line per event, appended to a text file under one lock.
// Off unless something sets the switch and the file; set both before any thread logs.
// Any thread except the audio thread may log: a line allocates and appends to a file.

// Lines are written only while this is true.
extern bool gsOrn_EnableDebugLogFile;
// The file lines are appended to.
extern juce::File gsOrn_DebugLogFile;
// Serialises the appends.
extern juce::CriticalSection gsOrn_DebugLogCriticalSection;

enum class Severity
{
    Info,    // no prefix
    Warning, // "WARNING: "
    Error    // "ERROR: "
};

// Appends "[" + local date and time + "] " + severity prefix + message and a line end to the
// log file; every "\n" reaches the file as "\r\n". Messages start with their area tag
// ("ENGINE: ", "SESSION: ", "STATE: ", "GUI: "). Does nothing while the log is off; a
// failing append is ignored. Log through ORN_DEBUG_LOG so that the message is not even
// built while the log is off.
void WriteDebugLogLine(Severity severity, const juce::String& message);
} // namespace Orn::VexaLogger

// Logs `message` (any expression convertible to juce::String) with `severity` (an
// Orn::VexaLogger::Severity). While the log is off this costs one flag test: the message
// expression is not evaluated.
#define ORN_DEBUG_LOG(severity, message)                                                                               \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::Orn::VexaLogger::gsOrn_EnableDebugLogFile)                                                               \
            ::Orn::VexaLogger::WriteDebugLogLine((severity), ::juce::String(message));                                 \
    } while (false)
