// Takes the single-instance lock in a process of its own for the lock tests:
//   common_lock_probe <folder> <file name> hold|exit
// prints "held" or "busy" (or "failed"); with "hold" a taken lock is kept until the process is
// killed, with "exit" the process ends at once.
#include "Common/Platform/SingleInstanceLock.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    using Orn::Products::VOR4::Common::Platform::SingleInstanceLock;
    const juce::File folder{juce::String(juce::CharPointer_UTF8(argv[1]))};
    SingleInstanceLock lock(folder, juce::String(juce::CharPointer_UTF8(argv[2])));
    std::puts(lock.IsHeld() ? "held" : (lock.IsHeldElsewhere() ? "busy" : "failed"));
    std::fflush(stdout);
    if (lock.IsHeld() && std::strcmp(argv[3], "hold") == 0)
        for (;;)
            ::pause();
    return 0;
}
