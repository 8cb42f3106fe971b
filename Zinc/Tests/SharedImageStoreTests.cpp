// The program's image store: one image per path for every cache and per file, release of the
// images nobody holds (also when a cache goes), callers on several threads, and calls made by
// static destructors after the store itself is gone at exit.
#include "ChildRunTestSupport.h"
#include "ResourceTestSupport.h"

#include "Resources/ImageCache.h"
#include "Resources/Resources.h"
#include "Resources/SharedImageStore.h"
#include "Widgets/FrameNumberPattern.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::MakePng;
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::ImageCache;
using Orn::Zinc::Resources;
using Orn::Zinc::SharedImageStore;

class SharedImageStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = mHome.MakeFolder("Images");
        mResources = new Resources();
        mResources->AddPath(mFolder);
    }

    void TearDown() override { SharedImageStore::ReleaseUnusedImages(); }

    // A width x 2 PNG below the resource folder at a path no other test uses (ids are
    // program-wide); returns the path.
    juce::String AddPng(const juce::String& name, int width, juce::Colour colour = juce::Colours::red)
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const auto path = juce::String(test->test_suite_name()) + "/" + test->name() + "/" + name;
        WriteFile(mFolder.getChildFile(path), MakePng(width, 2, colour));
        return path;
    }

    TemporaryHome mHome;
    juce::File mFolder;
    Resources::Ptr mResources;
};

TEST_F(SharedImageStoreTest, TwoCachesShareOneImagePerPath)
{
    const auto path = AddPng("shared.png", 4);
    ImageCache::Ptr first(new ImageCache(mResources));
    ImageCache::Ptr second(new ImageCache(mResources));

    const auto image = first->getImage(path);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 4);
    EXPECT_EQ(second->getImage(path).getPixelData(), image.getPixelData());
    EXPECT_EQ(SharedImageStore::Find(ImageCache::GetPathID(path)).getPixelData(), image.getPixelData());
}

// Whatever outside the store still references an image's pixels keeps it through a release;
// an image nobody holds is dropped and read again on the next request.
TEST_F(SharedImageStoreTest, ReleaseDropsOnlyImagesNobodyHolds)
{
    struct Case
    {
        const char* name;
        std::function<juce::Image(const juce::Image&)> hold;
        bool kept;
    };
    const std::vector<Case> cases = {
        {"nothing", [](const juce::Image&) { return juce::Image(); }, false},
        {"the image", [](const juce::Image& image) { return image; }, true},
        {"a clipped part",
         [](const juce::Image& image) {
             return image.getClippedImage({1, 0, 2, 1});
         },
         true},
    };

    ImageCache cache(mResources);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto path = AddPng(juce::String(c.name).replaceCharacter(' ', '-') + ".png", 3, juce::Colours::blue);
        const auto held = c.hold(cache.getImage(path));
        const auto id = ImageCache::GetPathID(path);
        ASSERT_TRUE(SharedImageStore::Find(id).isValid());

        // The file changes: only a dropped image is read again.
        WriteFile(mFolder.getChildFile(path), MakePng(7, 2, juce::Colours::green));
        SharedImageStore::ReleaseUnusedImages();

        EXPECT_EQ(SharedImageStore::Find(id).isValid(), c.kept);
        const auto again = cache.getImage(path);
        EXPECT_EQ(again.getWidth(), c.kept ? 3 : 7);
        EXPECT_EQ(again.getPixelAt(0, 0), c.kept ? juce::Colours::blue : juce::Colours::green);
        if (held.isValid())
            EXPECT_EQ(held.getPixelAt(0, 0), juce::Colours::blue);
    }
}

TEST_F(SharedImageStoreTest, ACacheThatGoesReleasesTheImagesNobodyHolds)
{
    const auto shown = AddPng("shown.png", 2);
    const auto closed = AddPng("closed.png", 5);
    juce::Image stillShown;
    {
        ImageCache cache(mResources);
        stillShown = cache.getImage(shown);
        ASSERT_TRUE(cache.getImage(closed).isValid());
    }

    EXPECT_FALSE(SharedImageStore::Find(ImageCache::GetPathID(closed)).isValid());
    EXPECT_EQ(SharedImageStore::Find(ImageCache::GetPathID(shown)).getPixelData(), stillShown.getPixelData());
}

TEST_F(SharedImageStoreTest, FilesAreReadOnceAndReleasedLikeImages)
{
    const auto file = mFolder.getChildFile(AddPng("frame_1.png", 6));
    const auto missing = mFolder.getChildFile("frame_2.png");

    // The film strip's frames without an image loader come from the store.
    const auto frame = Orn::Zinc::LoadFilmStripFrame(file.getFullPathName(), nullptr);
    ASSERT_TRUE(frame.isValid());
    EXPECT_EQ(SharedImageStore::FindFile(file).getPixelData(), frame.getPixelData());
    EXPECT_EQ(SharedImageStore::GetFromFile(file).getPixelData(), frame.getPixelData());

    // A missing file is not kept: it is read once it exists.
    EXPECT_FALSE(SharedImageStore::GetFromFile(missing).isValid());
    EXPECT_FALSE(SharedImageStore::FindFile(missing).isValid());
    WriteFile(missing, MakePng(9, 2, juce::Colours::green));
    EXPECT_EQ(SharedImageStore::GetFromFile(missing).getWidth(), 9);

    // Paths and files are kept apart, and a released file is read again.
    EXPECT_FALSE(SharedImageStore::Find(ImageCache::GetPathID(file.getFullPathName())).isValid());
    SharedImageStore::ReleaseUnusedImages();
    EXPECT_FALSE(SharedImageStore::FindFile(missing).isValid());
    EXPECT_EQ(SharedImageStore::FindFile(file).getPixelData(), frame.getPixelData());
}

// Two caches on four threads ask for the same paths and files while a fifth thread releases
// unused images: every answer is the right image, and the image held throughout stays the one
// every caller gets.
TEST_F(SharedImageStoreTest, ConcurrentRequestsAndReleasesAreSafe)
{
    constexpr int kPaths = 5;
    constexpr int kRounds = 40;
    std::vector<juce::String> paths;
    std::vector<juce::File> files;
    for (int i = 0; i < kPaths; ++i)
    {
        paths.push_back(AddPng("image" + juce::String(i) + ".png", 4 + i));
        files.push_back(mFolder.getChildFile(AddPng("file" + juce::String(i) + ".png", 20 + i)));
    }

    ImageCache::Ptr caches[] = {new ImageCache(mResources), new ImageCache(mResources)};
    const auto held = caches[0]->getImage(paths[0]);
    ASSERT_TRUE(held.isValid());

    std::atomic<int> failures{0};
    std::atomic<int> running{0};
    std::atomic<bool> go{false};
    auto reader = [&](ImageCache& cache, int start) {
        ++running;
        while (!go.load())
            std::this_thread::yield();
        for (int round = 0; round < kRounds; ++round)
        {
            for (int n = 0; n < kPaths; ++n)
            {
                const int i = (start + n) % kPaths;
                const auto image = cache.getImage(paths[static_cast<size_t>(i)]);
                const auto file = SharedImageStore::GetFromFile(files[static_cast<size_t>(i)]);
                if (image.getWidth() != 4 + i || file.getWidth() != 20 + i)
                    ++failures;
                if (i == 0 && image.getPixelData() != held.getPixelData())
                    ++failures;
            }
        }
        --running;
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(reader, std::ref(*caches[t % 2]), t);
    std::thread releaser([&] {
        while (!go.load())
            std::this_thread::yield();
        int releases = 0;
        while (running.load() > 0 || releases == 0)
        {
            SharedImageStore::ReleaseUnusedImages();
            ++releases;
        }
    });

    while (running.load() < 4)
        std::this_thread::yield();
    go = true;
    for (auto& thread : threads)
        thread.join();
    releaser.join();

    EXPECT_EQ(failures.load(), 0);
    for (const auto& path : paths)
        EXPECT_EQ(caches[0]->getImage(path).getPixelData(), caches[1]->getImage(path).getPixelData()) << path;
}

//==============================================================================
// At exit

constexpr const char* kExitReport = "ORN_ZINC_IMAGE_STORE_EXIT_REPORT";

// Made before the store, so destroyed after it: uses the store from a static destructor and
// writes what it found to the file named by kExitReport ("ok" or the faults).
struct LateUser
{
    ~LateUser()
    {
        juce::StringArray faults;
        const auto check = [&faults](bool ok, const char* what) {
            if (!ok)
                faults.add(what);
        };
        check(SharedImageStore::GetNumImages() == 0, "images kept after the store went");
        check(!SharedImageStore::Find(id).isValid(), "an image found after the store went");
        check(held.getWidth() == 3 && held.getPixelAt(1, 1) == juce::Colours::orange, "the held image changed");
        check(SharedImageStore::Add(id, held).getPixelData() == held.getPixelData(), "Add did not hand back");
        // JUCE's image formats are gone by now: late reads decode nothing.
        check(!SharedImageStore::GetFromFile(file).isValid(), "a late file read decoded");
        check(!cache->getImage(path).isValid(), "a late cache read decoded");
        check(SharedImageStore::GetNumImages() == 0 && SharedImageStore::ReleaseUnusedImages() == 0,
              "late calls kept images");
        cache = nullptr; // releases again through the cache's destructor
        folder.deleteRecursively();
        juce::File(std::getenv(kExitReport)).replaceWithText(faults.isEmpty() ? "ok" : faults.joinIntoString("; "));
    }

    juce::File folder;
    juce::String path;
    juce::File file;
    std::int64_t id = -1;
    ImageCache::Ptr cache;
    juce::Image held;
};

TEST(SharedImageStoreAtExit, StaticDestructorsAfterTheStoreFindItEmptyAndSafe)
{
    if (!Orn::Test::IsChildRun())
    {
        TemporaryHome home;
        const auto report = home.GetHome().getChildFile("exit-report.txt");
        ASSERT_EQ(Orn::Test::RunCurrentTestInChild({{kExitReport, report.getFullPathName().toStdString()}}), 0)
            << "the child failed (see its output above)";
        EXPECT_EQ(report.loadFileAsString(), "ok");
        return;
    }

    // First use of the store in this process comes after the late user is made.
    static LateUser late;
    late.folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getNonexistentChildFile("image-store-exit-" + juce::String(::getpid()), "", false);
    late.path = "late.png";
    late.file = late.folder.getChildFile(late.path);
    WriteFile(late.file, MakePng(3, 2, juce::Colours::orange));
    Resources::Ptr resources(new Resources());
    resources->AddPath(late.folder);
    late.cache = new ImageCache(resources);
    late.held = late.cache->getImage(late.path);
    late.id = ImageCache::GetPathID(late.path);
    ASSERT_TRUE(late.held.isValid());
    ASSERT_TRUE(SharedImageStore::GetFromFile(late.file).isValid());
    EXPECT_EQ(SharedImageStore::GetNumImages(), 2);
}
} // namespace
