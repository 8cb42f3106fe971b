#pragma once

// Whether JUCE's OpenGL context can be attached on this machine: the X display JUCE opens
// ($DISPLAY, else ":0.0") exists, offers GLX and has a frame-buffer configuration with the
// attributes JUCE 7.0.5 asks for by default (double-buffered RGBA of 8 bits per channel, 16 depth
// bits). JUCE crashes inside glXChooseFBConfig on a display without GLX, so callers check this
// before attachTo and paint through the software renderer when it is false.
//
// Message thread. The answer is computed once per process, on a connection of its own that is
// closed again (a refused connection is tried again up to five times, 20 ms apart), and cached;
// allocates on that first call only.

namespace Orn::Zinc
{
bool IsOpenGLUsable();

namespace Detail
{
// The uncached check (tests).
bool ProbeOpenGL();
} // namespace Detail
} // namespace Orn::Zinc
