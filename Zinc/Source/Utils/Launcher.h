#pragma once

// Opens web links and documents with the desktop's opener, "xdg-open". The opener is started as
// a plain argument vector (no shell, nothing in the text is interpreted), detached from the
// program and reaped at once, so no zombie is left behind. Only http, https and mailto links and
// existing regular files are handed over; anything else is refused without starting anything.
//
// Message thread (any thread works; a call blocks until the opener has been started). Allocates.

#include <juce_core/juce_core.h>

namespace Orn::Zinc
{
class Launcher
{
public:
    Launcher() = default;
    virtual ~Launcher() = default;

    // Opens an http, https or mailto link (IsOpenableUrl) as the single argument of the opener.
    // False when the link is refused or the opener could not be started.
    bool OpenUrl(const juce::String& url);

    // Opens an existing regular file by its absolute path. False when the file is missing or
    // the opener could not be started.
    bool OpenDocument(const juce::File& document);

    // True for a text that starts with "http://", "https://" or "mailto:" (any letter case),
    // has something after that and holds no control characters.
    static bool IsOpenableUrl(const juce::String& url);

    // Starts arguments[0] (looked up in PATH) with the arguments, without a shell, in a
    // grandchild process that is not waited for; the intermediate child is reaped before
    // returning. True when the program was started (its exit status is not awaited).
    static bool StartDetached(const juce::StringArray& arguments);

    // The launcher used where none is given.
    static Launcher& GetDefault();

    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

protected:
    // Runs the opener with the argument vector {"xdg-open", target}. Tests replace it.
    virtual bool Run(const juce::StringArray& arguments);
};
} // namespace Orn::Zinc
