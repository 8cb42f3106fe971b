#pragma once

// Detects, while rendering, a framebuffer that lost its attachment and re-attaches the OpenGL
// context to its component on the message thread. The check runs on the rendering thread (no
// allocation, no lock); the re-attachment runs in handleAsyncUpdate. At most one re-attachment
// is pending at a time. The watchdog must be destroyed before the context it may have remembered.

#include <juce_events/juce_events.h>

#include <atomic>

namespace juce
{
class OpenGLContext;
}

namespace Orn::Zinc
{
class OpenGLFramebufferWatchdog : public juce::AsyncUpdater
{
public:
    OpenGLFramebufferWatchdog() = default;
    ~OpenGLFramebufferWatchdog() override;

    // Rendering thread, with the context current.
    void checkAndResetIncompleteOpenGLFramebuffer();

    // Message thread: detaches the remembered context and attaches it again to its component.
    void handleAsyncUpdate() override;

    bool IsReattachPending() const noexcept { return pendingContext.load() != nullptr; }

protected:
    // The status of the bound framebuffer (glCheckFramebufferStatus of GL_FRAMEBUFFER).
    virtual unsigned int QueryFramebufferStatus();

private:
    std::atomic<juce::OpenGLContext*> pendingContext{nullptr};

    JUCE_DECLARE_NON_COPYABLE(OpenGLFramebufferWatchdog)
};
} // namespace Orn::Zinc
