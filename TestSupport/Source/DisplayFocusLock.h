#pragma once

// Keyboard focus belongs to one window of the display at a time, and CTest may run several test
// processes on the shared display at once: the gui tests that need the focus take turns by
// holding this lock (a file lock in the display's state folder) while they type. Message thread.

#include <juce_core/juce_core.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace Orn::Test
{
class DisplayFocusLock
{
public:
    DisplayFocusLock()
    {
        const char* state = std::getenv("ORN_XVFB_STATE");
        const char* display = std::getenv("DISPLAY");
        const auto path = state != nullptr
                              ? juce::String(state) + "/focus.lock"
                              : "/tmp/orn-zinc-focus"
                                    + juce::String(display != nullptr ? display : "").retainCharacters("0123456789")
                                    + ".lock";
        fd = ::open(path.toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0)
            ::flock(fd, LOCK_EX);
    }

    ~DisplayFocusLock()
    {
        if (fd >= 0)
            ::close(fd); // releases the lock
    }

    DisplayFocusLock(const DisplayFocusLock&) = delete;
    DisplayFocusLock& operator=(const DisplayFocusLock&) = delete;

private:
    int fd = -1;
};
} // namespace Orn::Test
