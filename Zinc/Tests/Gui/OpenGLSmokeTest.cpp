// Opens a window on the (virtual) display, renders one OpenGL frame and reads it back.
#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>

namespace
{
using namespace juce::gl;

// Runs on the rendering thread, clearing to opaque green and reading one pixel back. The results
// are atomics because the test thread reads them.
class ClearAndReadBack : public juce::OpenGLRenderer
{
public:
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}

    void renderOpenGL() override
    {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        // glFinish makes sure the clear has completed before the read.
        glFinish();

        GLubyte pixel[4] = {};
        // Reads pixel (1, 1), which lies inside the 64 × 64 window.
        glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        mRed = pixel[0];
        mGreen = pixel[1];
        mBlue = pixel[2];
        // The frame count is raised only after the colour is stored, so a count of 2 means a read
        // is available.
        mFrames.fetch_add(1);
    }

    std::atomic<int> mFrames{0};
    std::atomic<int> mRed{-1}, mGreen{-1}, mBlue{-1};
};

TEST(OpenGLSmoke, RendersAFrameAndReadsBackThePixel)
{
    ClearAndReadBack renderer;
    Orn::Test::OpaqueWindow window;
    window.setOpaque(true);
    window.setSize(64, 64);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_NE(window.getPeer(), nullptr);

    juce::OpenGLContext context;
    context.setRenderer(&renderer);
    context.setComponentPaintingEnabled(false);
    context.setContinuousRepainting(true);
    context.attachTo(window);

    // Waits up to 20 s for two frames.
    const bool rendered = Orn::Test::RunMessageLoopUntil([&] { return renderer.mFrames.load() >= 2; }, 20000);
    // Detaching comes before the assertion, so the rendering thread stops on every path before the
    // renderer goes out of scope.
    context.detach();

    ASSERT_TRUE(rendered) << "no OpenGL frame was rendered";
    EXPECT_EQ(renderer.mRed.load(), 0);
    EXPECT_EQ(renderer.mGreen.load(), 255);
    EXPECT_EQ(renderer.mBlue.load(), 0);
}
} // namespace
