#pragma once

// Every test of a binary that links orn_test_user_folders runs with HOME, XDG_CONFIG_HOME and
// XDG_CONFIG_DIRS pointing into one fresh temporary folder of the process (see
// TemporaryUserFolders.cpp), so that no test reads or writes the real user's documents,
// settings or preferences. Test processes run in parallel, so the folder's name (program
// name, process id and a random number) cannot be guessed by another one.

#include <juce_core/juce_core.h>

#include <optional>
#include <string>

namespace Orn::Test
{
struct TemporaryUserFolders
{
    // The temporary HOME (holds "Documents" and ".config").
    static juce::File GetHome();
    // XDG_CONFIG_HOME, HOME/.config: the user's preferences.
    static juce::File GetUserConfig();
    // The one entry of XDG_CONFIG_DIRS: the machine-wide preferences.
    static juce::File GetSystemConfig();
};

// Sets (or, with no value, removes) one environment variable for the lifetime of the object.
class ScopedEnvironment
{
public:
    ScopedEnvironment(std::string name, const std::optional<std::string>& value);
    ~ScopedEnvironment();

    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::optional<std::string> mOld;
};

// Writes `content` byte for byte, creating the parent folders.
void WriteBytes(const juce::File& file, const std::string& content);
} // namespace Orn::Test
