// OpenGL-backed images on a real context (virtual display, software OpenGL): the converter
// queues no image that is already OpenGL-backed, and the image component draws such an image
// flipped vertically while a plain juce::ImageComponent and a software image are drawn as they
// are. The drawing is recorded, not rendered: reading an OpenGL image back or drawing into one
// makes Mesa compile code whose allocations the leak checker cannot attribute.
#include "ZincLayout/OpenGLImageConverter.h"
#include "ZincLayout/Wrappers/Juce/OpenGLAwareImageComponent.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>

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

// A software context that records the full transform of every image it is asked to draw
// instead of drawing it.
class RecordingContext : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingContext(const juce::Image& target) : juce::LowLevelGraphicsSoftwareRenderer(target) {}

    void drawImage(const juce::Image&, const juce::AffineTransform& transform) override
    {
        ++images;
        last = stack->transform.getTransformWith(transform);
    }

    int images = 0;
    juce::AffineTransform last;
};

// Where the component puts the image's top-left and bottom-left corners when it paints.
struct Corners
{
    int images = 0;
    juce::Point<float> topLeft, bottomLeft;
};

Corners Record(juce::ImageComponent& component, const juce::Image& image)
{
    component.setBounds(0, 0, 16, 16);
    component.setImage(image, juce::RectanglePlacement::stretchToFit);
    juce::Image target(juce::Image::ARGB, 16, 16, true, juce::SoftwareImageType());
    RecordingContext context(target);
    {
        juce::Graphics g(context);
        component.paintEntireComponent(g, false);
    }
    Corners corners;
    corners.images = context.images;
    corners.topLeft = juce::Point<float>(0.0f, 0.0f).transformedBy(context.last);
    corners.bottomLeft = juce::Point<float>(0.0f, static_cast<float>(image.getHeight())).transformedBy(context.last);
    return corners;
}

class GLWindow : public ::testing::Test
{
protected:
    // Runs work on the rendering thread and waits for it.
    bool RunOnRenderThread(std::function<void()> work)
    {
        renderer.work = std::move(work);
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
    Orn::Test::OpaqueWindow window;
    juce::OpenGLContext context;
};

TEST_F(GLWindow, OpenGLImagesAreNotQueuedAndAreDrawnFlipped)
{
    OpenGLImageConverter converter;
    long long glRequest = -1;
    bool isOpenGL = false;
    Corners aware, plain, software;

    const bool ran = RunOnRenderThread([&] {
        const juce::Image glImage(juce::OpenGLImageType().create(juce::Image::ARGB, 16, 8, true));
        isOpenGL =
            glImage.isValid() && dynamic_cast<juce::OpenGLImageType*>(glImage.getPixelData()->createType().get());
        glRequest = converter.Convert(glImage);

        // Components belong to the message thread: it is held while they are used here.
        const juce::MessageManagerLock messageLock;
        OpenGLAwareImageComponent awareComponent;
        juce::ImageComponent plainComponent;
        aware = Record(awareComponent, glImage);
        plain = Record(plainComponent, glImage);
        software = Record(awareComponent, juce::Image(juce::Image::ARGB, 16, 8, true, juce::SoftwareImageType()));
    });
    ASSERT_TRUE(ran) << "no OpenGL frame was rendered";
    ASSERT_TRUE(isOpenGL);

    EXPECT_EQ(glRequest, 0);
    OpenGLImageConverter::Request request;
    EXPECT_FALSE(converter.TakeRequest(request));

    // Stretched over 16 x 16: the image's top edge at the top, or at the bottom when flipped.
    ASSERT_EQ(plain.images, 1);
    EXPECT_EQ(plain.topLeft, juce::Point<float>(0.0f, 0.0f));
    EXPECT_EQ(plain.bottomLeft, juce::Point<float>(0.0f, 16.0f));
    ASSERT_EQ(aware.images, 1);
    EXPECT_EQ(aware.topLeft, juce::Point<float>(0.0f, 16.0f));
    EXPECT_EQ(aware.bottomLeft, juce::Point<float>(0.0f, 0.0f));
    ASSERT_EQ(software.images, 1);
    EXPECT_EQ(software.topLeft, juce::Point<float>(0.0f, 0.0f));
    EXPECT_EQ(software.bottomLeft, juce::Point<float>(0.0f, 16.0f));
}
} // namespace
