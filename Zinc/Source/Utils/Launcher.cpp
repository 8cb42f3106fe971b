/*
 * Hands a link or an existing file to xdg-open by forking twice. The child forks a grandchild that
 * execs the opener, then exits at once, so the caller reaps only the child. A close-on-exec pipe
 * carries back errno when the grandchild's fork or exec fails; end of file on it means the opener
 * started. OpenUrl and OpenDocument check their target before going through the virtual Run, which
 * calls StartDetached.
 */
#include "Utils/Launcher.h"

#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orn::Zinc
{
namespace
{
constexpr const char* kOpener = "xdg-open";

bool StartsWithIgnoringCase(const juce::String& text, const char* prefix)
{
    // The length check makes a bare prefix fail, so "mailto:" alone is refused and something must
    // follow it.
    return text.startsWithIgnoreCase(prefix)
           && text.length() > static_cast<int>(std::char_traits<char>::length(prefix));
}

// Only async-signal-safe calls between fork and exec: the process has other threads.
[[noreturn]] void ExecGrandchild(char* const* argv, int errorPipe)
{
    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull >= 0)
        ::dup2(devNull, STDIN_FILENO); // dup2 clears close-on-exec on the copy
    ::execvp(argv[0], argv);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(errorPipe, &error, sizeof(error));
    ::_exit(127);
}
} // namespace

bool Launcher::OpenUrl(const juce::String& url)
{
    if (!IsOpenableUrl(url))
        return false;
    return Run({kOpener, url});
}

bool Launcher::OpenDocument(const juce::File& document)
{
    if (!document.existsAsFile())
        return false;
    // An absolute path never reads as an option of the opener.
    return Run({kOpener, document.getFullPathName()});
}

bool Launcher::IsOpenableUrl(const juce::String& url)
{
    if (!StartsWithIgnoringCase(url, "http://") && !StartsWithIgnoringCase(url, "https://")
        && !StartsWithIgnoringCase(url, "mailto:"))
        return false;

    // Any C0 control character or DEL anywhere is refused, for example a newline inside the link.
    for (auto p = url.getCharPointer(); !p.isEmpty(); ++p)
        if (*p < 0x20 || *p == 0x7f)
            return false;
    return true;
}

bool Launcher::StartDetached(const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return false;

    // Everything the children need is made before forking.
    std::vector<std::string> storage;
    for (const auto& argument : arguments)
        storage.push_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The grandchild reports a failed exec through the pipe; a successful one closes it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(errorPipe[0]);
        // The intermediate child exits right after this fork, so the grandchild is never waited
        // for by the caller.
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
            ExecGrandchild(argv.data(), errorPipe[1]);
        if (grandchild < 0)
        {
            const int error = errno;
            [[maybe_unused]] const auto written = ::write(errorPipe[1], &error, sizeof(error));
        }
        ::_exit(0);
    }

    ::close(errorPipe[1]);
    bool started = child > 0;
    if (started)
    {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
        {
        }

        int error = 0;
        ssize_t got = 0;
        // The read blocks until the grandchild's copy of the write end closes, on a successful
        // exec or on exit. Zero bytes means nothing was written; any errno sent means failure.
        while ((got = ::read(errorPipe[0], &error, sizeof(error))) < 0 && errno == EINTR)
        {
        }
        started = got == 0;
    }
    ::close(errorPipe[0]);
    return started;
}

Launcher& Launcher::GetDefault()
{
    static Launcher launcher;
    return launcher;
}

bool Launcher::Run(const juce::StringArray& arguments)
{
    return StartDetached(arguments);
}
} // namespace Orn::Zinc
