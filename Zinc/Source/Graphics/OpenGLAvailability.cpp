#include "Graphics/OpenGLAvailability.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace Orn::Zinc
{
namespace Detail
{
namespace
{
constexpr int kOpenAttempts = 5;
constexpr int kRetryMs = 20;
} // namespace

bool ProbeOpenGL()
{
    // The display JUCE's window system opens.
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        name = ":0.0";

    // A server busy with other clients now and then refuses a connection: a few more tries.
    Display* display = nullptr;
    for (int attempt = 0; attempt < kOpenAttempts && display == nullptr; ++attempt)
    {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryMs));
        display = XOpenDisplay(name);
    }
    if (display == nullptr)
        return false;

    bool usable = false;
    int errorBase = 0;
    int eventBase = 0;
    if (glXQueryExtension(display, &errorBase, &eventBase))
    {
        // JUCE's default juce::OpenGLPixelFormat, as its X11 context asks for it.
        const int attributes[] = {GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_DOUBLEBUFFER,
                                  True,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_ALPHA_SIZE,
                                  8,
                                  GLX_DEPTH_SIZE,
                                  16,
                                  None};
        int count = 0;
        if (GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count))
        {
            // JUCE reads the first configuration's visual without checking it.
            if (count > 0)
                if (XVisualInfo* visual = glXGetVisualFromFBConfig(display, configs[0]))
                {
                    usable = true;
                    XFree(visual);
                }
            XFree(configs);
        }
    }

    XCloseDisplay(display);
    return usable;
}
} // namespace Detail

bool IsOpenGLUsable()
{
    static const bool usable = Detail::ProbeOpenGL();
    return usable;
}
} // namespace Orn::Zinc
