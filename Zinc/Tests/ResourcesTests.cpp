// Resource lookup over folders and archives, and the image cache (same object per path, failures
// not cached, callers on several threads).
#include "ResourceTestSupport.h"

#include "Resources/ImageCache.h"
#include "Resources/Pak.h"
#include "Resources/Resources.h"
#include "Resources/SharedImageStore.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::ReadStream;
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::ImageCache;
using Orn::Zinc::Pak;
using Orn::Zinc::Resources;

// Hands the stream from GetFile to a unique_ptr so it is always released. A path that is not found
// and a file that is empty both give an empty string, so cases that must tell them apart use Finds
// instead.
std::string Read(const Resources& resources, const juce::String& path)
{
    return ReadStream(std::unique_ptr<juce::InputStream>(resources.GetFile(path)));
}

// True only when GetFile returns a stream; the stream is destroyed at once and nothing is read.
bool Finds(const Resources& resources, const juce::String& path)
{
    return std::unique_ptr<juce::InputStream>(resources.GetFile(path)) != nullptr;
}

// Resource locations shared by the lookup cases, all below a temporary HOME.
struct Locations
{
    // Each location holds content that names its source, so the text read back shows which source
    // answered. The folder and Res.pak both hold Panels/Main.xml with different text; only the
    // archive holds the font; CAPS.PAK has an upper-case extension; Bad.pak is a plain file with
    // an archive extension; Missing is never created. EXPECT_TRUE records a failed Build but lets
    // construction go on.
    explicit Locations(const TemporaryHome& home)
        : folder(home.MakeFolder("ResFolder")), archive(home.GetHome().getChildFile("Res.pak")),
          capitalArchive(home.GetHome().getChildFile("CAPS.PAK")), badArchive(home.GetHome().getChildFile("Bad.pak")),
          later(home.MakeFolder("Later")), missing(home.GetHome().getChildFile("Missing"))
    {
        WriteFile(folder.getChildFile("Panels/Main.xml"), "from folder");

        // MakeFolder picks a name that does not exist yet, so the packed, caps and folder trees
        // never overlap.
        const auto packed = home.MakeFolder("packed");
        WriteFile(packed.getChildFile("Panels/Main.xml"), "from archive");
        WriteFile(packed.getChildFile("Fonts/Roboto/Roboto-Regular.ttf"), "font");
        EXPECT_TRUE(Pak::Build(packed, archive));

        const auto caps = home.MakeFolder("caps");
        WriteFile(caps.getChildFile("Only/InCaps.txt"), "caps");
        EXPECT_TRUE(Pak::Build(caps, capitalArchive));

        // The lookup table expects this file to count as an archive source even though its content
        // is not an archive.
        WriteFile(badArchive, "NOTPAK and not an archive at all");
        WriteFile(later.getChildFile("Later.txt"), "later");
    }

    juce::File folder, archive, capitalArchive, badArchive, later, missing;
};

// One row of the lookup table. add registers sources in order, and the row gives the expected
// source list and the text served for path.
struct LookupCase
{
    const char* name;
    std::function<void(Resources&, const Locations&)> add;
    const char* path;
    // std::nullopt means GetFile must return null for path.
    std::optional<std::string> expected;
    int sources;
    // One entry per expected source, telling whether that source has an archive opened; it needs
    // at least sources entries, because the check indexes it that many times.
    std::vector<bool> sourceIsArchive;
};

// Lets gtest print a case by its name, because the std::function member cannot be printed.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResourcesLookup : public ::testing::TestWithParam<LookupCase>
{
protected:
    // Each parameterised instance gets its own HOME; it is built before the Locations in the body,
    // which writes below it.
    TemporaryHome mHome;
};

TEST_P(ResourcesLookup, ServesThePathFromTheFirstSourceThatHasIt)
{
    const auto& c = GetParam();
    const Locations locations(mHome);
    Resources resources;
    c.add(resources, locations);

    // Checks the count before indexing, so a short list cannot be read past its end.
    ASSERT_EQ(resources.GetSources().size(), c.sources);
    for (int i = 0; i < c.sources; ++i)
        EXPECT_EQ(resources.GetSources()[i].archive != nullptr, c.sourceIsArchive[static_cast<size_t>(i)]) << i;

    std::unique_ptr<juce::InputStream> stream(resources.GetFile(c.path));
    if (c.expected.has_value())
    {
        // ASSERT stops the case here, so a null stream is never dereferenced on the next line.
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(ReadStream(*stream), *c.expected);
    }
    else
    {
        EXPECT_EQ(stream, nullptr);
    }
}

const LookupCase kLookupCases[] = {
    {"FolderBeforeArchiveWins",
     [](Resources& r, const Locations& l) {
         // Both sources hold Panels/Main.xml, so the order of adding decides the winner.
         r.AddPath(l.folder);
         r.AddPath(l.archive);
     },
     "Panels/Main.xml",
     "from folder",
     2,
     {false, true}},
    {"ArchiveBeforeFolderWins",
     [](Resources& r, const Locations& l) {
         r.AddPath(l.archive);
         r.AddPath(l.folder);
     },
     "Panels/Main.xml",
     "from archive",
     2,
     {true, false}},
    {"LaterSourceServesWhatEarlierLacks",
     [](Resources& r, const Locations& l) {
         // Only the archive holds the font, so the lookup has to pass the folder and reach the
         // second source.
         r.AddPath(l.folder);
         r.AddPath(l.archive);
     },
     "Fonts/Roboto/Roboto-Regular.ttf",
     "font",
     2,
     {false, true}},
    {"MissingAndRepeatedLocationsLeaveOneSource",
     [](Resources& r, const Locations& l) {
         // The missing folder adds no source. The same folder given three times, once with a
         // trailing slash, still leaves one source.
         r.AddPath(l.missing);
         r.AddPath(l.folder);
         r.AddPath(l.folder);
         r.AddPath(juce::File(l.folder.getFullPathName() + "/"));
     },
     "Panels/Main.xml",
     "from folder",
     1,
     {false}},
    {"RepeatedArchiveLeavesOneSource",
     [](Resources& r, const Locations& l) {
         r.AddPath(l.archive);
         r.AddPath(l.archive);
     },
     "Panels/Main.xml",
     "from archive",
     1,
     {true}},
    {"CapitalExtensionOpensAsArchive",
     [](Resources& r, const Locations& l) { r.AddPath(l.capitalArchive); },
     "Only/InCaps.txt",
     "caps",
     1,
     {true}},
    {"BadMagicArchiveStaysAndLaterSourcesAreSearched",
     [](Resources& r, const Locations& l) {
         // The bad archive still takes a slot as an archive source, yet a failed lookup in it
         // moves on to Later.
         r.AddPath(l.badArchive);
         r.AddPath(l.later);
     },
     "Later.txt",
     "later",
     2,
     {true, false}},
    {"NoSourceFindsNothing", [](Resources&, const Locations&) {}, "Panels/Main.xml", std::nullopt, 0, {}},
    {"PathInNoSource",
     [](Resources& r, const Locations& l) {
         r.AddPath(l.folder);
         r.AddPath(l.archive);
     },
     "Panels/Other.xml",
     std::nullopt,
     2,
     {false, true}},
};

// Test names come from the case names, so each name has to be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Sources, ResourcesLookup, ::testing::ValuesIn(kLookupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResourcesFolderSource, ServesOnlyFilesBelowItsFolder)
{
    TemporaryHome home;
    const auto folder = home.MakeFolder("Resources");
    WriteFile(folder.getChildFile("Panels/Main.xml"), "panel");
    const auto secret = home.GetHome().getChildFile("secret.txt");
    WriteFile(secret, "outside");

    Resources resources;
    resources.AddPath(folder);
    EXPECT_EQ(Read(resources, "Panels/Main.xml"), "panel");
    // A ".." that stays inside the folder still resolves to the file.
    EXPECT_EQ(Read(resources, "Panels/../Panels/Main.xml"), "panel");

    // None of these may be served: paths that climb out with "..", an absolute path to a file that
    // exists, a "~" path, a folder, an empty path and ".".
    for (const auto& path :
         {juce::String("../secret.txt"), juce::String("Panels/../../secret.txt"), secret.getFullPathName(),
          juce::String("~/secret.txt"), juce::String("Panels"), juce::String(), juce::String(".")})
        EXPECT_FALSE(Finds(resources, path)) << path;
}

// Readers on several threads while another thread keeps adding sources: every reader finds the
// first source's files all along, and the list ends with every source in the order added.
TEST(ResourcesConcurrency, ReadersAndAddPathOnSeveralThreads)
{
    TemporaryHome home;
    const auto first = home.MakeFolder("First");
    WriteFile(first.getChildFile("Panels/Main.xml"), "first");

    constexpr int kAdded = 40;
    juce::Array<juce::File> added;
    for (int i = 0; i < kAdded; ++i)
    {
        // MakeFolder returns a new folder on each pass, so archive i holds only Only/<i>.txt.
        const auto packed = home.MakeFolder("packed");
        WriteFile(packed.getChildFile("Only/" + juce::String(i) + ".txt"), std::to_string(i));
        const auto archive = home.GetHome().getChildFile("Res" + juce::String(i) + ".pak");
        ASSERT_TRUE(Pak::Build(packed, archive));
        added.add(archive);
    }

    Resources resources;
    resources.AddPath(first);

    std::atomic<bool> adding{true};
    std::atomic<int> misses{0};
    std::atomic<int> reads{0};
    const auto reader = [&] {
        // Readers go on while sources are being added and, after that, until both together have
        // done at least 200 reads.
        while (adding.load() || reads.load() < 200)
        {
            if (Read(resources, "Panels/Main.xml") != "first")
                misses.fetch_add(1);
            // auto makes a copy, so the checks below all use one snapshot of the list even while
            // AddPath runs.
            const auto sources = resources.GetSources();
            if (sources.isEmpty() || sources.getFirst().location != first)
                misses.fetch_add(1);
            // Whatever has been added so far is served whole or not at all.
            const auto last = sources.size() - 2;
            // Source 0 is the first folder and source k holds Only/<k-1>.txt, so size - 2 names
            // the newest archive's file. For example, 3 sources give Only/1.txt. With only the
            // first folder, last is -1 and the check is skipped.
            if (last >= 0 && Read(resources, "Only/" + juce::String(last) + ".txt") != std::to_string(last))
                misses.fetch_add(1);
            reads.fetch_add(1);
        }
    };

    // Both readers start before any archive is added, so their reads overlap the AddPath calls.
    std::thread a(reader);
    std::thread b(reader);
    for (const auto& archive : added)
        resources.AddPath(archive);
    adding.store(false);
    a.join();
    b.join();

    EXPECT_EQ(misses.load(), 0);
    const auto sources = resources.GetSources();
    ASSERT_EQ(sources.size(), kAdded + 1);
    for (int i = 0; i < kAdded; ++i)
    {
        // Sources keep the order of adding, after the first folder.
        EXPECT_EQ(sources[i + 1].location, added[i]);
        EXPECT_EQ(Read(resources, "Only/" + juce::String(i) + ".txt"), std::to_string(i));
    }
}

//==============================================================================
// Image cache

class ImageCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mHome is a member, so it is built before SetUp runs and the folder lies below it.
        mFolder = mHome.MakeFolder("Images");
        mResources = new Resources();
        mResources->AddPath(mFolder);
    }

    // Runs after the test body, when the caches made there are already destroyed.
    void TearDown() override { Orn::Zinc::SharedImageStore::ReleaseUnusedImages(); }

    // A path no other test uses, since the ids and the image store are program-wide.
    juce::String UniquePath(const juce::String& name) const
    {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The path includes "/", so the image sits in nested folders below mFolder; WriteFile
        // creates them.
        return juce::String(test->test_suite_name()) + "/" + test->name() + "/" + name;
    }

    // Declared first, so HOME outlives the folder and resources that live below it.
    TemporaryHome mHome;
    juce::File mFolder;
    Resources::Ptr mResources;
};

TEST_F(ImageCacheTest, SecondRequestReturnsTheSameImageObject)
{
    const auto path = UniquePath("knob.png");
    WriteFile(mFolder.getChildFile(path), Orn::Test::MakePng(4, 3, juce::Colours::red));
    ImageCache cache(mResources);

    const auto first = cache.getImage(path);
    ASSERT_TRUE(first.isValid());
    EXPECT_EQ(first.getWidth(), 4);
    EXPECT_EQ(first.getHeight(), 3);
    EXPECT_EQ(first.getPixelAt(1, 1), juce::Colours::red);

    // Served from the cache even after the file is gone.
    ASSERT_TRUE(mFolder.getChildFile(path).deleteFile());
    // Equal pixel data pointers show the same image object came back, not a fresh decode of the
    // file.
    const auto second = cache.getImage(path);
    EXPECT_EQ(second.getPixelData(), first.getPixelData());

    // Another cache of the program finds the same image under the same id.
    ImageCache other(Resources::Ptr(new Resources()));
    // This cache has an empty Resources, so the image can only come from the program-wide store
    // under the path's id.
    EXPECT_EQ(other.getImage(path).getPixelData(), first.getPixelData());
}

TEST_F(ImageCacheTest, WithoutResourcesEveryRequestIsNull)
{
    const auto path = UniquePath("knob.png");
    WriteFile(mFolder.getChildFile(path), Orn::Test::MakePng(2, 2, juce::Colours::red));
    // Without Resources the file on disk is never read, so nothing lands in the store either.
    ImageCache cache(nullptr);

    EXPECT_FALSE(cache.getImage(path).isValid());
    EXPECT_FALSE(Orn::Zinc::SharedImageStore::Find(ImageCache::GetPathID(path)).isValid());
}

TEST_F(ImageCacheTest, MissingOrUndecodableFileIsNullAndNotCached)
{
    const auto broken = UniquePath("broken.png");
    const auto missing = UniquePath("missing.png");
    WriteFile(mFolder.getChildFile(broken), "this is not an image");
    ImageCache cache(mResources);

    EXPECT_FALSE(cache.getImage(broken).isValid());
    EXPECT_FALSE(cache.getImage(missing).isValid());
    // A failed decode stores nothing under the path's id.
    EXPECT_FALSE(Orn::Zinc::SharedImageStore::Find(ImageCache::GetPathID(broken)).isValid());

    // The next request tries again.
    WriteFile(mFolder.getChildFile(broken), Orn::Test::MakePng(3, 3, juce::Colours::blue));
    WriteFile(mFolder.getChildFile(missing), Orn::Test::MakePng(5, 1, juce::Colours::green));
    // Both paths are read again after the failures, so neither failure was remembered.
    EXPECT_EQ(cache.getImage(broken).getWidth(), 3);
    EXPECT_EQ(cache.getImage(missing).getWidth(), 5);
}

TEST_F(ImageCacheTest, PathIdsAreStableAndHandedOutInOrder)
{
    // The ids are consecutive only because UniquePath gives names the program has not seen before.
    const auto first = ImageCache::GetPathID(UniquePath("first"));
    const auto second = ImageCache::GetPathID(UniquePath("second"));
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(ImageCache::GetPathID(UniquePath("first")), first);
    // Ids depend on case: "First" gets a new id.
    EXPECT_NE(ImageCache::GetPathID(UniquePath("First")), first);
}

TEST_F(ImageCacheTest, ConcurrentCallersGetOneImagePerPath)
{
    constexpr int kPaths = 6;
    std::vector<juce::String> paths;
    for (int i = 0; i < kPaths; ++i)
    {
        paths.push_back(UniquePath("image" + juce::String(i) + ".png"));
        // Width 8 + i tells which file a returned image came from.
        WriteFile(mFolder.getChildFile(paths.back()), Orn::Test::MakePng(8 + i, 8, juce::Colours::white));
    }

    ImageCache::Ptr cache(new ImageCache(mResources));
    ImageCache::Ptr otherCache(new ImageCache(mResources));
    std::atomic<int> failures{0};
    // A start gate, so the three workers run their rounds at the same time.
    std::atomic<bool> go{false};

    auto worker = [&](ImageCache& c, int start) {
        while (!go.load())
            std::this_thread::yield();

        for (int round = 0; round < 50; ++round)
        {
            // A path seen for the first time adds an id to the shared registry on every round.
            const auto fresh = UniquePath("missing-" + juce::String(start) + "-" + juce::String(round) + ".png");
            if (c.getImage(fresh).isValid())
                ++failures;

            for (int i = 0; i < kPaths; ++i)
            {
                // Each worker starts at a different path (0, 3 and 1), so first requests for a
                // path can come from several threads at once.
                const auto& path = paths[static_cast<size_t>((start + i) % kPaths)];
                const auto image = c.getImage(path);
                if (!image.isValid() || image.getWidth() != 8 + (start + i) % kPaths)
                    ++failures;
            }
        }
    };

    // a and b share one cache and c uses another; all three share the program-wide store.
    std::thread a(worker, std::ref(*cache), 0);
    std::thread b(worker, std::ref(*cache), 3);
    std::thread c(worker, std::ref(*otherCache), 1);
    go = true;
    a.join();
    b.join();
    c.join();

    EXPECT_EQ(failures.load(), 0);
    // Both caches must hold the same pixel data for each path.
    for (const auto& path : paths)
        EXPECT_EQ(cache->getImage(path).getPixelData(), otherCache->getImage(path).getPixelData()) << path;
}
} // namespace
