/*
 * Keeps one process of a program running at a time by holding an fcntl write lock on a file. The
 * constructor creates the folder when needed, opens the file and tries the lock without waiting.
 * It keeps the descriptor only when the lock is taken, and the lock then lasts until the
 * destructor closes it. Every failure leaves the descriptor at -1 and logs, except when another
 * process holds the lock.
 */
#include "Common/Platform/SingleInstanceLock.h"

#include "VexaLogger.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Orn::Products::VOR4::Common::Platform
{
SingleInstanceLock::SingleInstanceLock(const juce::File& folder, const juce::String& fileName)
    : mFile(folder.getChildFile(fileName))
{
    if (!folder.isDirectory() && !folder.createDirectory())
    {
        ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Error, "Instance lock: cannot create " + folder.getFullPathName());
        return;
    }

    // O_CLOEXEC closes the descriptor if this process starts another program with exec, so that
    // program does not keep the lock; mode 0600 gives only the owner access.
    const int descriptor = ::open(mFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
    {
        ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Error, "Instance lock: cannot open " + mFile.getFullPathName() + ": "
                                                            + juce::String(std::strerror(errno)));
        return;
    }

    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0; // the whole file
    // F_SETLK returns at once rather than waiting; a length of 0 covers the file however large it
    // grows.
    if (::fcntl(descriptor, F_SETLK, &lock) != 0)
    {
        // errno is saved before close, which may overwrite it; EAGAIN and EACCES both mean a
        // conflicting lock held by another process.
        const int error = errno;
        ::close(descriptor);
        mHeldElsewhere = error == EAGAIN || error == EACCES;
        if (!mHeldElsewhere)
            ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Error, "Instance lock: cannot lock " + mFile.getFullPathName()
                                                                + ": " + juce::String(std::strerror(error)));
        return;
    }
    // Stored only after the lock succeeded, so IsHeld is true only while this process holds it.
    mDescriptor = descriptor;
}

SingleInstanceLock::~SingleInstanceLock()
{
    if (mDescriptor >= 0)
        ::close(mDescriptor);
}

juce::File SingleInstanceLock::GetDefaultFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"))
    {
        const juce::String path = juce::CharPointer_UTF8(runtime);
        // A relative or missing runtime path falls through to the fallback, which is not created
        // here; the constructor creates it.
        if (juce::File::isAbsolutePath(path) && juce::File(path).isDirectory())
            return juce::File(path);
    }
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache").getChildFile("Ornwell");
}
} // namespace Orn::Products::VOR4::Common::Platform
