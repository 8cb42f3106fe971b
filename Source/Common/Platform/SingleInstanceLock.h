#pragma once

// A per-user lock that lets one process of a program run at a time: an fcntl write lock on a
// file in the user's runtime folder, held from construction until destruction or the end of the
// process (the system lets go of it however the process ends). Locks of one process do not
// exclude each other; another process's lock on the same file does. Linux only.
//
// Message thread (or any one thread); construction allocates and may create the fallback folder.

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Common::Platform
{
class SingleInstanceLock
{
public:
    // Opens (creating when needed) `folder`/`fileName` and tries to take its lock without
    // waiting. Not held when another process holds it, or when the file cannot be opened (then
    // with a line in the debug log).
    SingleInstanceLock(const juce::File& folder, const juce::String& fileName);
    // Closes the file, which lets go of the lock.
    ~SingleInstanceLock();

    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    bool IsHeld() const noexcept { return mDescriptor >= 0; }
    // Whether another process holds the lock (false when the file could not be opened).
    bool IsHeldElsewhere() const noexcept { return mHeldElsewhere; }
    const juce::File& GetFile() const noexcept { return mFile; }

    // The folder of the user's locks: $XDG_RUNTIME_DIR when it names an absolute folder that
    // exists, else ~/.cache/Ornwell (created when missing).
    static juce::File GetDefaultFolder();

private:
    juce::File mFile;
    int mDescriptor = -1;
    bool mHeldElsewhere = false;
};
} // namespace Orn::Products::VOR4::Common::Platform
