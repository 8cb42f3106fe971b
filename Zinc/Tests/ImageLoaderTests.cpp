// Image loader: high-resolution paths, listeners, the worker's clear-and-notify after a resize,
// display-scaled copies and stopping the thread.
#include "ResourceTestSupport.h"
#include "ScaleManagerTestSupport.h"

#include "Layout/ScaleManager.h"
#include "Resources/ImageCache.h"
#include "Resources/ImageLoader.h"
#include "Resources/Resources.h"
#include "Resources/SharedImageStore.h"

#include "JuceAssertionLog.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::MakePng;
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::ImageCache;
using Orn::Zinc::ImageLoader;
using Orn::Zinc::Resources;
using Orn::Zinc::ScaleManager;

// Upper bound in milliseconds for each RunMessageLoopUntil wait on the worker; such a wait ends as
// soon as its condition holds, so only a failing wait uses the whole time.
constexpr int kGenerousMs = 10000;

// Every test uses paths of its own below a unique prefix: image ids and the image store are
// shared by the whole process.
juce::String UniquePrefix()
{
    // Function-local counter: the first call gives "loader1/", the next "loader2/", so no two
    // fixtures write or request the same relative paths.
    static int counter = 0;
    return "loader" + juce::String(++counter) + "/";
}

// Counts notifications, and how many of them arrived on a thread other than the message thread;
// the tests expect that second count to stay 0. Both are atomic so a call from another thread
// would still be counted without a data race.
class CountingListener : public ImageLoader::Listener
{
public:
    void ImageLoaderReady() override
    {
        // Every call is counted, so a duplicate registration or a repeated notification shows up
        // as a count above 1.
        ++calls;
        if (!juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++offMessageThread;
    }

    std::atomic<int> calls{0};
    std::atomic<int> offMessageThread{0};
};

class ImageLoaderTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so home exists before folder is made in it, and each
    // test gets a fresh prefix; the body then wires the loader to this fixture's resources and
    // cache.
    ImageLoaderTest() : folder(home.MakeFolder("Res")), prefix(UniquePrefix())
    {
        // The cache resolves relative paths such as P("Images/Knob.png") through this search path.
        resources->AddPath(folder);
        // scaleManager is declared before loader, so it is destroyed after it.
        loader = std::make_unique<ImageLoader>(scaleManager);
        // As the program contexts set it up.
        loader->SetLowResImagesSuffix("");
        // With ratio 3, a high-res file holds three source pixels for each display pixel; the path
        // table below shows where "@3x" is placed.
        loader->SetHighResImagesSuffix("@3x");
        loader->SetHighResImagesRatio(3.0f);
        loader->SetImageCache(*cache);
    }

    ~ImageLoaderTest() override
    {
        // The loader goes first, then the process-wide store drops images no longer in use, so one
        // test's images do not stay in the store for the next.
        loader.reset();
        Orn::Zinc::SharedImageStore::ReleaseUnusedImages();
    }

    // A PNG of the given size below the resource folder.
    void AddImage(const juce::String& path, int width, int height, juce::Colour colour = juce::Colours::red)
    {
        // Written below folder/prefix, matching the paths that P builds for requests.
        WriteFile(folder.getChildFile(prefix + path), MakePng(width, height, colour));
    }

    // Stays relative: the loader finds these paths through the cache's resources, not as files.
    juce::String P(const juce::String& path) const { return prefix + path; }

    TemporaryHome home;
    juce::File folder;
    juce::String prefix;
    Resources::Ptr resources{new Resources()};
    ImageCache::Ptr cache{new ImageCache(resources)};
    ScaleManager scaleManager;
    std::unique_ptr<ImageLoader> loader;
};

// ---------------------------------------------------------------------------------------------
// Paths

struct PathCase
{
    const char* name;
    // Path passed to GetImage, relative to the test's prefix.
    const char* request;
    const char* loaded; // the file that must be read
};

// gtest uses PrintTo to show a parameter in failure messages; only the case name is printed.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageLoaderPaths : public ImageLoaderTest, public ::testing::WithParamInterface<PathCase>
{
};

TEST_P(ImageLoaderPaths, LoadsTheHighResolutionFile)
{
    const auto& c = GetParam();
    // Decoys: the requested path itself and a suffix after the whole name.
    AddImage(c.request, 5, 5);
    // A second decoy: the suffix appended after the whole name, e.g. "a.png.png@3x".
    AddImage(juce::String(c.request) + "@3x", 6, 6);
    // 21 x 13 is a size neither decoy has (5 x 5 and 6 x 6), so the size checks prove which file
    // was read.
    AddImage(c.loaded, 21, 13);

    const auto image = loader->GetImage(P(c.request));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 21);
    EXPECT_EQ(image.getHeight(), 13);
}

INSTANTIATE_TEST_SUITE_P(Table, ImageLoaderPaths,
                         ::testing::Values(PathCase{"extension", "Images/Knob.png", "Images/Knob@3x.png"},
                                           PathCase{"no_extension", "Images/Knob", "Images/Knob@3x.png"},
                                           PathCase{"extension_twice", "a.png.png", "a@3x.png"},
                                           PathCase{"dot_in_folder", "skin.dark/knob", "skin@3x.dark/knob"}),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderTest, WithoutCacheReadsTheFileItself)
{
    ScaleManager manager;
    // A loader of its own, with no SetImageCache call, on a scale manager of its own.
    ImageLoader plain(manager);
    plain.SetHighResImagesSuffix("@3x");
    // Only the "@3x" file is written, so a valid image can come from nowhere else.
    AddImage("Images/Plain@3x.png", 9, 4);

    // Without a cache, a full file path is requested; the expected result is the file with the
    // suffix inserted.
    const auto path = folder.getChildFile(P("Images/Plain.png")).getFullPathName();
    const auto image = plain.GetImage(path);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 9);
    // Plain.png itself was never written, so the unscaled request has nothing to read.
    EXPECT_FALSE(plain.GetUnscaledImage(path).isValid());
    // Stops this local loader's worker thread before the loader leaves scope.
    plain.ForceStopThread();
}

TEST_F(ImageLoaderTest, EmptySuffixGivesTheUnscaledImage)
{
    AddImage("Images/Flat.png", 7, 3);
    // With an empty suffix the high-res path equals the requested path.
    loader->SetHighResImagesSuffix("");
    const auto image = loader->GetImage(P("Images/Flat.png"));
    ASSERT_TRUE(image.isValid());
    // juce::Image equality compares the shared pixel data, so both calls must hand back the same
    // image, not just equal pixels.
    EXPECT_EQ(image, loader->GetUnscaledImage(P("Images/Flat.png")));
    EXPECT_EQ(image.getWidth(), 7);
}

TEST_F(ImageLoaderTest, MissingImagesAreNull)
{
    // A missing file gives a null image from both calls, not an error.
    EXPECT_FALSE(loader->GetImage(P("Images/Nowhere.png")).isValid());
    EXPECT_FALSE(loader->GetUnscaledImage(P("Images/Nowhere.png")).isValid());
}

// ---------------------------------------------------------------------------------------------
// Worker thread

TEST_F(ImageLoaderTest, EveryListenerHearsOnceOnTheMessageThreadAfterAResize)
{
    CountingListener first, second, removed;
    loader->AddListener(&first);
    loader->AddListener(&second);
    // first is added twice, yet it is expected to hear only once.
    loader->AddListener(&first);
    loader->AddListener(&removed);
    // A null listener is added too; the resize must still reach the two real listeners.
    loader->AddListener(nullptr);
    // removed is gone before any notification, so it must stay at 0 calls.
    loader->RemoveListener(&removed);

    // The scale manager forwards the end of an interactive resize.
    scaleManager.resizeEnd();

    // The message loop is pumped because the notifications are expected to arrive on the message
    // thread.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return first.calls > 0 && second.calls > 0; }, kGenerousMs));
    // Several more worker cycles: nothing else arrives.
    Orn::Test::RunMessageLoopFor(350);
    // Exactly 1 after the extra wait: the duplicate add did not register twice and the
    // notification was not repeated.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(removed.calls, 0);
    EXPECT_EQ(first.offMessageThread, 0);
    EXPECT_EQ(second.offMessageThread, 0);

    // The listeners are locals; they are removed before they go out of scope while the loader
    // lives on.
    loader->RemoveListener(&first);
    loader->RemoveListener(&second);
}

struct ScaledCase
{
    const char* name;
    // Passed as the third argument of SetDefaultSize; the expected size is multiplied by it.
    float widthRatio;
    // The expected size is divided by it.
    float highResRatio;
    int width, height; // expected for a 300 x 150 source at display scale 1
};

void PrintTo(const ScaledCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImageLoaderScaledCopies : public ImageLoaderTest, public ::testing::WithParamInterface<ScaledCase>
{
};

TEST_P(ImageLoaderScaledCopies, AreResampledToTheDisplay)
{
    const auto& c = GetParam();
    // The 1140 x 700 default size is the same in every case; only the third argument varies.
    scaleManager.SetDefaultSize(1140, 700, c.widthRatio);
    // Replaces the fixture's ratio of 3 for this case.
    loader->SetHighResImagesRatio(c.highResRatio);
    const auto colour = juce::Colour(0xff3080c0);
    AddImage("Images/Big.png", 300, 150, colour);

    CountingListener listener;
    loader->AddListener(&listener);
    // Before a request nothing has been made; GetScaledImage only hands out copies the worker has
    // already built.
    EXPECT_FALSE(loader->GetScaledImage(P("Images/Big.png")).isValid());
    // The work is done on the worker; the listener call is how the test learns the copy is ready.
    loader->RequestScaledImage(P("Images/Big.png"));
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return listener.calls > 0; }, kGenerousMs));

    const auto scaled = loader->GetScaledImage(P("Images/Big.png"));
    ASSERT_TRUE(scaled.isValid());
    // The display scale depends on the machine, so the formula check holds at any scale and the
    // table's numbers are checked only at scale 1.
    const float scale = loader->GetDisplayScale();
    // E.g. one_third at scale 1: 300 x 1 x 1.0 / 3.0 = 100 and 150 / 3 = 50; static_cast truncates
    // any fraction.
    EXPECT_EQ(scaled.getWidth(), static_cast<int>(300.0f * scale * c.widthRatio / c.highResRatio));
    EXPECT_EQ(scaled.getHeight(), static_cast<int>(150.0f * scale * c.widthRatio / c.highResRatio));
    if (scale == 1.0f)
    {
        EXPECT_EQ(scaled.getWidth(), c.width);
        EXPECT_EQ(scaled.getHeight(), c.height);
    }
    // The centre pixel, away from resampled edges, must keep the source colour.
    EXPECT_EQ(scaled.getPixelAt(scaled.getWidth() / 2, scaled.getHeight() / 2), colour);
    EXPECT_EQ(listener.offMessageThread, 0);

    // The end of a resize drops the copies (and the requests) and tells the listeners.
    const int before = listener.calls;
    // Called on the loader directly, where the listener test went through the scale manager.
    loader->ResizeEnded();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return listener.calls > before; }, kGenerousMs));
    EXPECT_FALSE(loader->GetScaledImage(P("Images/Big.png")).isValid());
    // More worker cycles must not rebuild the copy, since its request was dropped as well.
    Orn::Test::RunMessageLoopFor(250);
    EXPECT_FALSE(loader->GetScaledImage(P("Images/Big.png")).isValid());
    loader->RemoveListener(&listener);
}

// width_ratio gives 300 x 1.5 / 3 = 150 and 150 x 1.5 / 3 = 75; high_res_2x gives 300 / 2 = 150
// and 150 / 2 = 75.
INSTANTIATE_TEST_SUITE_P(Table, ImageLoaderScaledCopies,
                         ::testing::Values(ScaledCase{"one_third", 1.0f, 3.0f, 100, 50},
                                           ScaledCase{"width_ratio", 1.5f, 3.0f, 150, 75},
                                           ScaledCase{"high_res_2x", 1.0f, 2.0f, 150, 75}),
                         [](const ::testing::TestParamInfo<ScaledCase>& info) { return std::string(info.param.name); });

TEST_F(ImageLoaderTest, UnusableRequestsLeaveNoCopy)
{
    AddImage("Images/Dot.png", 2, 2);
    CountingListener listener;
    loader->AddListener(&listener);
    // A missing file leaves nothing to scale.
    loader->RequestScaledImage(P("Images/Missing.png"));
    loader->RequestScaledImage(P("Images/Dot.png")); // a third of 2 pixels is nothing
    // A ratio of 0 is set after both requests; whether the worker handles them before or after
    // this change, no copy may result.
    loader->SetHighResImagesRatio(0.0f);
    Orn::Test::RunMessageLoopFor(350);
    EXPECT_FALSE(loader->GetScaledImage(P("Images/Missing.png")).isValid());
    EXPECT_FALSE(loader->GetScaledImage(P("Images/Dot.png")).isValid());
    // No copy was made, so no listener call: notifications are expected only after a copy is made
    // or a resize ends.
    EXPECT_EQ(listener.calls, 0);
    loader->RemoveListener(&listener);
}

// Catches the line JUCE logs when it has to kill a thread; every line still reaches the test
// main's log, which records JUCE's assertions.
class CapturingLogger : public juce::Logger
{
public:
    void logMessage(const juce::String& message) override
    {
        // Every line is kept for the checks and then passed on to the assertion log when one is
        // installed.
        messages.add(message);
        if (assertions != nullptr)
            assertions->logMessage(message);
    }
    juce::StringArray messages;
    // The logger that was current when this one was built; the test restores it after the stop.
    juce::Logger* previous = juce::Logger::getCurrentLogger();
    // May be null when no assertion log is installed; logMessage checks for that.
    Orn::Test::JuceAssertionLog* assertions = Orn::Test::JuceAssertionLog::GetInstalled();
};

TEST_F(ImageLoaderTest, ForceStopThreadStopsWithoutAKill)
{
    // Keep the worker busy with a large image while it is asked to stop.
    AddImage("Images/Huge.png", 2400, 1800);
    // Scaling a 2400 x 1800 image keeps the worker busy while the stop is asked for.
    loader->RequestScaledImage(P("Images/Huge.png"));
    ASSERT_TRUE(loader->isThreadRunning());
    // Gives the worker time to start on the image before the stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));

    CapturingLogger logger;
    // Installed only around ForceStopThread, so only the lines from stopping are captured.
    juce::Logger::setCurrentLogger(&logger);
    loader->ForceStopThread();
    // Restored at once: logger is a local and must not stay installed after the test ends.
    juce::Logger::setCurrentLogger(logger.previous);

    EXPECT_FALSE(loader->isThreadRunning());
    // No captured line may mention a kill; the worker has to end on its own within the stop.
    for (const auto& message : logger.messages)
        EXPECT_FALSE(message.containsIgnoreCase("kill")) << message;

    // Stopping again, and destroying the stopped loader, is harmless.
    loader->ForceStopThread();
    // The destructor runs on a loader whose thread has already stopped; the fixture's destructor
    // then resets an empty pointer.
    loader.reset();
}
} // namespace
