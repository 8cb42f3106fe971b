// OpenGL helpers on a real context (virtual display, software OpenGL): the framebuffer watchdog
// with its status injected through the query seam, IsOpenGLImage, and GetBoundsInGLContext at a
// rendering scale of 2 (read on the rendering thread, which writes the scale, as the product's
// only caller does).
#include "Graphics/GetBoundsInGLContext.h"
#include "Graphics/GraphicsUtils.h"
#include "Graphics/OpenGLFramebufferWatchdog.h"

#include "MessageLoop.h"
#include "OpaqueWindow.h"

#include <gtest/gtest.h>
#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace
{
using namespace juce::gl;
using Orn::Zinc::OpenGLFramebufferWatchdog;

constexpr unsigned int kComplete = 0x8CD5;          // GL_FRAMEBUFFER_COMPLETE
constexpr unsigned int kMissingAttachment = 0x8CD7; // GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT

// The framebuffer status comes from `injected` when it is set, else from OpenGL.
struct TestWatchdog : OpenGLFramebufferWatchdog
{
    unsigned int QueryFramebufferStatus() override
    {
        const unsigned int status = OpenGLFramebufferWatchdog::QueryFramebufferStatus();
        realStatus = status;
        const unsigned int forced = injected.exchange(0);
        return forced != 0 ? forced : status;
    }

    void handleAsyncUpdate() override
    {
        ++handled;
        if (beforeHandling)
            beforeHandling();
        OpenGLFramebufferWatchdog::handleAsyncUpdate();
    }

    std::atomic<unsigned int> injected{0};
    std::atomic<unsigned int> realStatus{0};
    std::atomic<int> handled{0};
    std::function<void()> beforeHandling;
};

// Checks the framebuffer in every frame, as the editor does in every paint.
struct CheckingRenderer : juce::OpenGLRenderer
{
    explicit CheckingRenderer(TestWatchdog& w) : watchdog(w) {}

    void newOpenGLContextCreated() override { ++created; }
    void openGLContextClosing() override { ++closed; }

    void renderOpenGL() override
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        if (extraWork)
            extraWork();
        watchdog.checkAndResetIncompleteOpenGLFramebuffer();
        ++frames;
    }

    TestWatchdog& watchdog;
    std::function<void()> extraWork; // set before attaching
    std::atomic<int> created{0}, closed{0}, frames{0};
};

class GLWindow : public ::testing::Test
{
protected:
    void Attach()
    {
        window.setOpaque(true);
        window.setBounds(50, 50, 120, 80);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        ASSERT_NE(window.getPeer(), nullptr);

        context.setRenderer(&renderer);
        context.setComponentPaintingEnabled(false);
        context.setContinuousRepainting(true);
        context.attachTo(window);
        ASSERT_TRUE(WaitForFrames(3)) << "no OpenGL frame was rendered";
    }

    void TearDown() override
    {
        context.detach();
        window.removeFromDesktop();
    }

    bool WaitForFrames(int count)
    {
        const int target = renderer.frames.load() + count;
        return Orn::Test::RunMessageLoopUntil([&] { return renderer.frames.load() >= target; }, 20000);
    }

    TestWatchdog watchdog;
    CheckingRenderer renderer{watchdog};
    Orn::Test::OpaqueWindow window;
    juce::OpenGLContext context;
};

TEST_F(GLWindow, CompleteFramebufferTriggersNoReattachment)
{
    Attach();
    ASSERT_TRUE(WaitForFrames(5));
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_EQ(watchdog.realStatus.load(), kComplete);
    EXPECT_EQ(watchdog.handled.load(), 0);
    EXPECT_FALSE(watchdog.IsReattachPending());
    EXPECT_EQ(renderer.created.load(), 1);
    EXPECT_EQ(renderer.closed.load(), 0);
}

TEST_F(GLWindow, MissingAttachmentReattachesOnceAndASecondErrorWhilePendingTriggersNone)
{
    Attach();

    // While the re-attachment is being handled (the updater no longer reports it pending), the
    // rendering thread meets the error again: the remembered context still marks it pending.
    watchdog.beforeHandling = [this] {
        if (watchdog.handled.load() != 1)
            return;
        EXPECT_TRUE(watchdog.IsReattachPending());
        watchdog.injected = kMissingAttachment;
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (watchdog.injected.load() != 0 && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(watchdog.injected.load(), 0u) << "the rendering thread made no check";
        const int checked = renderer.frames.load();
        while (renderer.frames.load() == checked && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // let that check finish
    };

    watchdog.injected = kMissingAttachment;
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return renderer.created.load() == 2; }, 20000));
    ASSERT_TRUE(WaitForFrames(5));
    Orn::Test::RunMessageLoopFor(200);

    EXPECT_EQ(watchdog.handled.load(), 1);
    EXPECT_EQ(renderer.closed.load(), 1);
    EXPECT_EQ(renderer.created.load(), 2);
    EXPECT_FALSE(watchdog.IsReattachPending());
    EXPECT_TRUE(context.isAttached());
    EXPECT_EQ(context.getTargetComponent(), &window);
}

TEST_F(GLWindow, IsOpenGLImageTellsOpenGLImagesApart)
{
    std::atomic<int> openGL{-1}, software{-1}, null{-1};
    renderer.extraWork = [&] {
        if (openGL.load() != -1)
            return;
        juce::Image glImage(juce::OpenGLImageType().create(juce::Image::ARGB, 16, 16, true));
        juce::Image softwareImage(juce::Image::ARGB, 16, 16, true, juce::SoftwareImageType());
        software = Orn::Zinc::GraphicsUtils::IsOpenGLImage(softwareImage) ? 1 : 0;
        null = Orn::Zinc::GraphicsUtils::IsOpenGLImage(juce::Image()) ? 1 : 0;
        openGL = glImage.isValid() && Orn::Zinc::GraphicsUtils::IsOpenGLImage(glImage) ? 1 : 0;
    };
    Attach();
    const bool checked = Orn::Test::RunMessageLoopUntil([&] { return openGL.load() != -1; }, 20000);
    context.detach(); // the rendering thread uses this test's locals
    ASSERT_TRUE(checked);
    EXPECT_EQ(openGL.load(), 1);
    EXPECT_EQ(software.load(), 0);
    EXPECT_EQ(null.load(), 0);
}

TEST_F(GLWindow, BoundsAreScaledByTheRenderingScale)
{
    struct GlobalScale
    {
        GlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor(2.0f); }
        ~GlobalScale() { juce::Desktop::getInstance().setGlobalScaleFactor(1.0f); }
    } globalScale;

    // window > translucent panel at (10, 20), 100 x 50 > item at (5, 0).
    juce::Component panel, item;
    panel.setBounds(10, 20, 100, 50);
    panel.setAlpha(0.5f);
    item.setBounds(5, 0, 40, 30);
    panel.addAndMakeVisible(item);
    window.addAndMakeVisible(panel);

    // Read in a frame after the first three, on the rendering thread; checked here afterwards.
    struct Reading
    {
        bool done = false;
        float scale = 0.0f;
        juce::Rectangle<float> flipped, unflipped;
    };
    std::mutex lock;
    Reading reading;
    renderer.extraWork = [&] {
        if (renderer.frames.load() < 3)
            return;
        const std::lock_guard<std::mutex> guard(lock);
        if (reading.done)
            return;
        reading.scale = static_cast<float>(context.getRenderingScale());
        reading.flipped = Orn::Zinc::GetBoundsInGLContext(context, item, {0.0f, 0.0f, 40.0f, 12.0f}, true);
        reading.unflipped = Orn::Zinc::GetBoundsInGLContext(context, item, {1.0f, 2.0f, 10.0f, 4.0f}, false);
        reading.done = true;
    };
    Attach();
    const bool read = Orn::Test::RunMessageLoopUntil(
        [&] {
            const std::lock_guard<std::mutex> guard(lock);
            return reading.done;
        },
        20000);
    context.detach(); // the rendering thread uses this test's locals
    window.removeAllChildren();
    ASSERT_TRUE(read) << "no frame read the bounds";

    const std::lock_guard<std::mutex> guard(lock);
    ASSERT_EQ(reading.scale, 2.0f);
    // Flipped, a rectangle of height 12 at the top of the panel: y = (50 - 12) x scale.
    EXPECT_EQ(reading.flipped, juce::Rectangle<float>(5.0f, 38.0f, 40.0f, 12.0f) * 2.0f);
    EXPECT_EQ(reading.unflipped, juce::Rectangle<float>(6.0f, 2.0f, 10.0f, 4.0f) * 2.0f);
}
} // namespace
