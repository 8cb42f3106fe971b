/*
 * Defines the debug log's switch, file and lock, and formats each line with a timestamp and a
 * severity prefix before appending it under the lock.
 */
#include "VexaLogger.h"

namespace Orn::VexaLogger
{
bool gsOrn_EnableDebugLogFile = false;
juce::File gsOrn_DebugLogFile;
juce::CriticalSection gsOrn_DebugLogCriticalSection;

namespace
{
const char* GetPrefix(Severity severity) noexcept
{
    switch (severity)
    {
        case Severity::Warning: return "WARNING: ";
        case Severity::Error: return "ERROR: ";
        case Severity::Info: break;
    }

    return "";
}
} // namespace

void WriteDebugLogLine(Severity severity, const juce::String& message)
{
    if (!gsOrn_EnableDebugLogFile)
        return;

    // Built before the lock is taken.
    const auto line = "[" + juce::Time::getCurrentTime().toString(true, true, true, true) + "] " + GetPrefix(severity)
                      + message + "\n";

    const juce::ScopedLock lock(gsOrn_DebugLogCriticalSection);
    // Appending under the lock keeps lines from several threads whole; the two false flags write
    // plain text with no Unicode header.
    gsOrn_DebugLogFile.appendText(line, false, false, "\r\n");
}
} // namespace Orn::VexaLogger
