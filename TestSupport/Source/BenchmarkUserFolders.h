#pragma once

// A temporary home for a benchmark process: HOME, XDG_CONFIG_HOME and XDG_CONFIG_DIRS point into
// a fresh folder (with "Documents"; deleted at exit) whose machine-wide preferences name the
// build's resource archive as "ResPath". Call before the first program context reads them; later
// calls do nothing. Main thread.

#include <juce_core/juce_core.h>

#include <cstdlib>

namespace Orn::Test
{
inline void PrepareBenchmarkUserFolders(const char* name, const juce::File& resourcePak)
{
    struct TemporaryHome
    {
        ~TemporaryHome() { folder.deleteRecursively(); }
        juce::File folder;
    };
    static TemporaryHome temporary;
    static const bool prepared = [&] {
        const auto home =
            juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "", false);
        temporary.folder = home;
        const auto system = home.getChildFile("xdg");
        system.createDirectory();
        home.getChildFile("Documents").createDirectory();
        system.getChildFile("com.ornwell.VOR4.conf").replaceWithText("ResPath=" + resourcePak.getFullPathName() + "\n");
        ::setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_DIRS", system.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    (void)prepared;
}
} // namespace Orn::Test
