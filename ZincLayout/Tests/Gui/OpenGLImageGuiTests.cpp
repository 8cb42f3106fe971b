// OpenGL-backed images on a real context (virtual display, software OpenGL): the converter
// queues no image that is already OpenGL-backed, and the image component draws such an image
// flipped vertically while a plain juce::ImageComponent does not.
#include "ZincLayout/OpenGLImageConverter.h"
#include "ZincLayout/Wrappers/Juce/OpenGLAwareImageComponent.h"

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <mutex>

namespace
{
using Orn::ZincLayout::OpenGLImageConverter;
using Orn::ZincLayout::Wrappers::Juce::OpenGLAwareImageComponent;

// Runs a piece of work once on the rendering thread, with the context active.
struct OnceRenderer : juce::OpenGLRenderer
{
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}
    void renderOpenGL() override
    {
        juce::gl::glClear(juce::gl::GL_COLOR_BUFFER_BIT);
        if (!done.load() && work)
        {
            work();
            done = true;
        }
    }

    std::function<void()> work;
    std::atomic<bool> done{false};
};

class GLWindow : public ::testing::Test
{
protected:
    // Runs work on the rendering thread and waits for it.
    bool RunOnRenderThread(std::function<void()> work)
    {
        renderer.work = std::move(work);
        window.setOpaque(true);
        window.setBounds(50, 50, 64, 64);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        context.setRenderer(&renderer);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(true);
        context.attachTo(window);
        const bool ran = Orn::Test::RunMessageLoopUntil([&] { return renderer.done.load(); }, 20000);
        context.detach(); // the rendering thread uses the test's locals
        window.removeFromDesktop();
        return ran;
    }

    OnceRenderer renderer;
    juce::Component window;
    juce::OpenGLContext context;
};

// Top half red, bottom half blue.
void PaintHalves(juce::Graphics& g, int size)
{
    g.fillAll(juce::Colours::blue);
    g.setColour(juce::Colours::red);
    g.fillRect(0, 0, size, size / 2);
}

TEST_F(GLWindow, OpenGLImagesAreNotQueuedAndAreDrawnFlipped)
{
    constexpr int kSize = 16;
    OpenGLImageConverter converter;
    long long glRequest = -1;
    juce::Colour flippedTop, flippedBottom, plainTop, plainBottom, softwareTop;

    const bool ran = RunOnRenderThread([&] {
        juce::Image glImage(juce::OpenGLImageType().create(juce::Image::ARGB, kSize, kSize, true));
        {
            juce::Graphics g(glImage);
            PaintHalves(g, kSize);
        }
        glRequest = converter.Convert(glImage);

        // Both components drawn into software images; reading the OpenGL image needs the context.
        const auto draw = [&](juce::ImageComponent& component) {
            component.setBounds(0, 0, kSize, kSize);
            component.setImage(glImage, juce::RectanglePlacement::stretchToFit);
            juce::Image out(juce::Image::ARGB, kSize, kSize, true, juce::SoftwareImageType());
            juce::Graphics g(out);
            component.paintEntireComponent(g, false);
            return out;
        };
        OpenGLAwareImageComponent aware;
        juce::ImageComponent plain;
        const auto awareOut = draw(aware);
        const auto plainOut = draw(plain);
        flippedTop = awareOut.getPixelAt(kSize / 2, 2);
        flippedBottom = awareOut.getPixelAt(kSize / 2, kSize - 3);
        plainTop = plainOut.getPixelAt(kSize / 2, 2);
        plainBottom = plainOut.getPixelAt(kSize / 2, kSize - 3);

        // A software image is drawn as it is.
        juce::Image software(juce::Image::ARGB, kSize, kSize, true, juce::SoftwareImageType());
        {
            juce::Graphics g(software);
            PaintHalves(g, kSize);
        }
        aware.setImage(software, juce::RectanglePlacement::stretchToFit);
        juce::Image out(juce::Image::ARGB, kSize, kSize, true, juce::SoftwareImageType());
        juce::Graphics g(out);
        aware.paintEntireComponent(g, false);
        softwareTop = out.getPixelAt(kSize / 2, 2);
    });
    ASSERT_TRUE(ran) << "no OpenGL frame was rendered";

    EXPECT_EQ(glRequest, 0);
    OpenGLImageConverter::Request request;
    EXPECT_FALSE(converter.TakeRequest(request));

    // Whatever way up JUCE reads the OpenGL image back, the aware component shows it the other
    // way up than the plain one.
    EXPECT_NE(plainTop, plainBottom);
    EXPECT_EQ(flippedTop, plainBottom);
    EXPECT_EQ(flippedBottom, plainTop);
    EXPECT_EQ(softwareTop, juce::Colours::red);
}
} // namespace
