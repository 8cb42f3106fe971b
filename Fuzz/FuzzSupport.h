#pragma once

// Shared by the fuzz targets: a check that stops the run when a round trip breaks, and a
// scratch folder that the readers' files and the user folders (HOME, XDG) point into, so that
// nothing a target does reaches the real user's files.
#include <juce_core/juce_core.h>

#include <cstdio>
#include <cstdlib>

#define ORN_FUZZ_CHECK(condition)                                                                                      \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

namespace Orn::Fuzz
{
// A fresh folder of this process; HOME and the XDG folders point into it from the first call.
inline const juce::File& ScratchFolder()
{
    static const juce::File folder = [] {
        char pattern[] = "/tmp/orn-fuzz-XXXXXX";
        const char* made = ::mkdtemp(pattern);
        const juce::File root(made != nullptr ? juce::String(made) : juce::String("/tmp/orn-fuzz"));
        for (const char* sub : {"home", "config", "system-config", "data"})
            root.getChildFile(sub).createDirectory();
        ::setenv("HOME", root.getChildFile("home").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_HOME", root.getChildFile("config").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_CONFIG_DIRS", root.getChildFile("system-config").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DATA_HOME", root.getChildFile("data").getFullPathName().toRawUTF8(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", root.getChildFile("home/Documents").getFullPathName().toRawUTF8(), 1);
        ::setenv("TMPDIR", root.getFullPathName().toRawUTF8(), 1);
        return root;
    }();
    return folder;
}

// Replaces `file` with the bytes (an empty file for none).
inline void WriteBytes(const juce::File& file, const uint8_t* data, size_t size)
{
    juce::FileOutputStream out(file);
    ORN_FUZZ_CHECK(out.openedOk() && out.setPosition(0) && out.truncate().wasOk());
    if (size > 0)
        ORN_FUZZ_CHECK(out.write(data, size));
    out.flush();
    ORN_FUZZ_CHECK(out.getStatus().wasOk());
}
} // namespace Orn::Fuzz
