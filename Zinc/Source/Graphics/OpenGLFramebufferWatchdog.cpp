/*
 * On the rendering thread, checks whether the bound framebuffer reports a missing attachment. If
 * so, it drains pending GL errors, stores the current context in an atomic slot and requests an
 * async update. On the message thread, handleAsyncUpdate detaches and reattaches that context,
 * then clears the slot. The atomic slot is the only state the two threads share.
 */
#include "Graphics/OpenGLFramebufferWatchdog.h"

#include <juce_opengl/juce_opengl.h>

namespace Orn::Zinc
{
namespace
{
constexpr unsigned int kFramebufferTarget = 0x8D40;           // GL_FRAMEBUFFER
constexpr unsigned int kIncompleteMissingAttachment = 0x8CD7; // GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT
constexpr int kMaxErrorsDrained = 64;                         // a lost context may report errors forever
} // namespace

OpenGLFramebufferWatchdog::~OpenGLFramebufferWatchdog()
{
    // Without this, an update still pending could run after the watchdog is gone.
    cancelPendingUpdate();
}

unsigned int OpenGLFramebufferWatchdog::QueryFramebufferStatus()
{
    return juce::gl::glCheckFramebufferStatus(kFramebufferTarget);
}

void OpenGLFramebufferWatchdog::checkAndResetIncompleteOpenGLFramebuffer()
{
    auto* context = juce::OpenGLContext::getCurrentContext();
    // Without an attached, active current context there is no framebuffer worth querying.
    if (context == nullptr || !context->isAttached() || !context->isActive())
        return;

    if (QueryFramebufferStatus() != kIncompleteMissingAttachment)
        return;

    // Pending GL errors are cleared, up to kMaxErrorsDrained of them, so later error checks start
    // from a clean state.
    for (int i = 0; i < kMaxErrorsDrained && juce::gl::glGetError() != juce::gl::GL_NO_ERROR; ++i)
    {
    }

    // Test and set in one step: a second error while a re-attachment is pending triggers none.
    juce::OpenGLContext* expected = nullptr;
    if (pendingContext.compare_exchange_strong(expected, context))
        triggerAsyncUpdate();
}

void OpenGLFramebufferWatchdog::handleAsyncUpdate()
{
    auto* context = pendingContext.load();
    if (context != nullptr && context->isAttached())
        if (auto* component = context->getTargetComponent())
        {
            context->detach();
            context->attachTo(*component);
            context->triggerRepaint();
        }

    // The slot is cleared even when nothing was reattached, so a later incomplete framebuffer can
    // trigger again.
    pendingContext.store(nullptr);
}
} // namespace Orn::Zinc
