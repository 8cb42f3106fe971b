// The check before attaching JUCE's OpenGL context: true on the test display (Xvfb with GLX and
// Mesa's software OpenGL), false for a display that cannot be opened; the cached answer is the
// one of the process's display. (A display without GLX: the test host's editor suite.)
#include "Graphics/OpenGLAvailability.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
// Sets DISPLAY for the object's life.
class ScopedDisplay
{
public:
    explicit ScopedDisplay(const char* display)
    {
        if (const char* old = std::getenv("DISPLAY"))
            mOld = old;
        ::setenv("DISPLAY", display, 1);
    }
    ~ScopedDisplay()
    {
        if (mOld)
            ::setenv("DISPLAY", mOld->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

private:
    std::optional<std::string> mOld;
};

TEST(OpenGLAvailability, UsableOnTheTestDisplayAndNotWithoutADisplay)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr);
    EXPECT_TRUE(Orn::Zinc::Detail::ProbeOpenGL());
    EXPECT_TRUE(Orn::Zinc::IsOpenGLUsable());

    {
        const ScopedDisplay none(":4711");
        EXPECT_FALSE(Orn::Zinc::Detail::ProbeOpenGL());
        // Cached: still the answer for the display the process started with.
        EXPECT_TRUE(Orn::Zinc::IsOpenGLUsable());
    }
    EXPECT_TRUE(Orn::Zinc::Detail::ProbeOpenGL());
}
} // namespace
