// Archive writing (byte layout, hidden files, failures that must leave the destination alone)
// and reading (version 2 and 3 tables, exact lookup, hostile tables, independent streams).
#include "ResourceTestSupport.h"

#include "Resources/Pak.h"

#include <AllocationCounter.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Orn::Test::Bytes;
using Orn::Test::ListFolder;
using Orn::Test::ReadFile;
using Orn::Test::ReadStream;
using Orn::Test::TemporaryHome;
using Orn::Test::WriteFile;
using Orn::Zinc::Pak;
using EntryRange = std::pair<std::int64_t, std::int64_t>;

// The test wraps the stream returned by GetFile so it is freed; a miss stays null.
std::unique_ptr<juce::InputStream> Open(const Pak& pak, const std::string& path)
{
    return std::unique_ptr<juce::InputStream>(pak.GetFile(juce::String::fromUTF8(path.c_str())));
}

// A version-3 header: six magic characters, a 32-bit version, then a 64-bit entry count and table
// size, 26 bytes in all.
std::string Header(std::int64_t count, std::int64_t tableSize)
{
    return Bytes().Text("ORNPAK").I32(3).I64(count).I64(tableSize).Data();
}

class PakTest : public ::testing::Test
{
protected:
    // Gives each test its own home folder for sources and archives.
    TemporaryHome mHome;
};

//==============================================================================
// Building

TEST_F(PakTest, EmptyFolderGivesTheBareHeader)
{
    const auto folder = mHome.MakeFolder("empty");
    const auto destination = mHome.GetHome().getChildFile("empty.pak");

    double progress = -1.0;
    // The progress out-value ends at 1.0 on success.
    ASSERT_TRUE(Pak::Build(folder, destination, progress));

    // An empty folder gives count 0 and table size 0, so the file is the 26-byte header alone.
    EXPECT_EQ(ReadFile(destination), Header(0, 0));
    EXPECT_EQ(ReadFile(destination).size(), 26u);
    EXPECT_EQ(progress, 1.0);
}

TEST_F(PakTest, TwoFilesGiveTheExactBytesInWalkOrder)
{
    const auto folder = mHome.MakeFolder("two");
    WriteFile(folder.getChildFile("a.txt"), "abc");
    WriteFile(folder.getChildFile("sub/b.bin"), "12345");
    const auto destination = mHome.GetHome().getChildFile("two.pak");

    double progress = -1.0;
    ASSERT_TRUE(Pak::Build(folder, destination, progress));

    // Each entry takes its path bytes plus 17 (a terminator and two 64-bit values): 22 + 26 = 48.
    // Data starts at 26 + 48 = 74, so with a.txt first it is at 74 and b.bin at 77. The walk order
    // is not fixed, hence two accepted layouts.
    const auto aFirst = Bytes()
                            .Text(Header(2, 48))
                            .Path("a.txt")
                            .I64(74)
                            .I64(3)
                            .Path("sub/b.bin")
                            .I64(77)
                            .I64(5)
                            .Text("abc12345")
                            .Data();
    const auto bFirst = Bytes()
                            .Text(Header(2, 48))
                            .Path("sub/b.bin")
                            .I64(74)
                            .I64(5)
                            .Path("a.txt")
                            .I64(79)
                            .I64(3)
                            .Text("12345abc")
                            .Data();

    const auto written = ReadFile(destination);
    // 74 + 3 + 5 = 82 bytes either way.
    EXPECT_EQ(written.size(), 82u);
    EXPECT_THAT(written, ::testing::AnyOf(::testing::Eq(aFirst), ::testing::Eq(bFirst)));
    EXPECT_EQ(progress, 1.0);
}

TEST_F(PakTest, NonAsciiPathsAreStoredAndCountedAsUtf8Bytes)
{
    const std::string path = u8"Grüße/日本語.txt"; // 21 bytes, 13 characters
    ASSERT_EQ(path.size(), 21u);
    ASSERT_EQ(juce::String::fromUTF8(path.c_str()).length(), 13);

    const auto folder = mHome.MakeFolder("utf8");
    WriteFile(folder.getChildFile(juce::String::fromUTF8(path.c_str())), "xyz");
    const auto destination = mHome.GetHome().getChildFile("utf8.pak");
    ASSERT_TRUE(Pak::Build(folder, destination));

    // Table size and offset use the 21 bytes, not the 13 characters: 21 + 17 = 38, so data starts
    // at 26 + 38 = 64.
    const auto expected = Bytes().Text(Header(1, 21 + 17)).Path(path).I64(26 + 38).I64(3).Text("xyz").Data();
    EXPECT_EQ(ReadFile(destination), expected);

    const Pak pak(destination);
    // Lookup by the same UTF-8 path finds the entry.
    EXPECT_EQ(ReadStream(Open(pak, path)), "xyz");
}

TEST_F(PakTest, HiddenFilesAndFoldersAreNotArchived)
{
    const auto folder = mHome.MakeFolder("hidden");
    // Names beginning with a dot are left out, files and folders alike and at any depth: dir is
    // kept, its .DS_Store is not.
    WriteFile(folder.getChildFile("visible.txt"), "seen");
    WriteFile(folder.getChildFile(".hidden.txt"), "no");
    WriteFile(folder.getChildFile(".git/config"), "no");
    WriteFile(folder.getChildFile("dir/.DS_Store"), "no");
    WriteFile(folder.getChildFile("dir/shown.txt"), "yes");
    const auto destination = mHome.GetHome().getChildFile("hidden.pak");
    ASSERT_TRUE(Pak::Build(folder, destination));

    const Pak pak(destination);
    std::vector<std::string> paths;
    for (const auto& [path, info] : pak.GetFileTable())
        paths.push_back(path);
    EXPECT_THAT(paths, ::testing::UnorderedElementsAre("visible.txt", "dir/shown.txt"));
}

TEST_F(PakTest, BuildThenReadReturnsEveryEntry)
{
    // A fixed seed makes the 100000 bytes the same every run, zero bytes included.
    juce::Random random(1234);
    std::string large(100000, '\0');
    for (auto& c : large)
        c = static_cast<char>(random.nextInt(256));

    // Covers an empty file, a file of control bytes, and paths with nested folders and spaces.
    const std::map<std::string, std::string> files{
        {"info.xml", "<info version=\"2\"/>"},
        {"Spectra/Left.wav", large},
        {"empty.bin", ""},
        {"Steps/0/Sweep L.wav", std::string("\0\1\2\3", 4)},
        {"deep/a/b/c.txt", "deep"},
    };

    const auto folder = mHome.MakeFolder("roundtrip");
    for (const auto& [path, content] : files)
        WriteFile(folder.getChildFile(path), content);
    // The destination's extension plays no part in the format.
    const auto destination = mHome.GetHome().getChildFile("result.vor4a");
    ASSERT_TRUE(Pak::Build(folder, destination));

    const Pak pak(destination);
    ASSERT_TRUE(pak.Exists());
    EXPECT_EQ(pak.GetFileTable().size(), files.size());

    std::int64_t tableSize = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& [path, content] : files)
    {
        EXPECT_EQ(ReadStream(Open(pak, path)), content) << path;
        const auto info = pak.GetFileInfo(juce::String(path));
        EXPECT_EQ(info.second, static_cast<std::int64_t>(content.size())) << path;
        ranges.push_back(info);
        // The same per-entry cost as the header uses: path bytes plus 17.
        tableSize += static_cast<std::int64_t>(path.size()) + 17;
    }

    // Data follows the table back to back, with nothing after the last entry.
    std::sort(ranges.begin(), ranges.end());
    // Data starts right after the 26-byte header and the table.
    auto expectedOffset = 26 + tableSize;
    for (const auto& [offset, size] : ranges)
    {
        EXPECT_EQ(offset, expectedOffset);
        expectedOffset += size;
    }
    // The file ends exactly where the last entry ends.
    EXPECT_EQ(destination.getSize(), expectedOffset);
}

TEST_F(PakTest, BuildOntoAnExistingFileReplacesItEntirely)
{
    const auto folder = mHome.MakeFolder("small");
    WriteFile(folder.getChildFile("a.txt"), "abc");
    const auto destination = mHome.GetHome().getChildFile("existing.pak");
    WriteFile(destination, std::string(10000, 'X'));

    ASSERT_TRUE(Pak::Build(folder, destination));

    // One entry gives a table of 5 + 17 = 22 and data at 26 + 22 = 48, and the 10000 old bytes are
    // gone.
    EXPECT_EQ(ReadFile(destination), Bytes().Text(Header(1, 22)).Path("a.txt").I64(48).I64(3).Text("abc").Data());
    EXPECT_THAT(ListFolder(mHome.GetHome()), ::testing::Contains("existing.pak"));
    // The source folder and the archive are the only items, so no temporary file is left beside
    // the archive.
    EXPECT_EQ(ListFolder(mHome.GetHome()).size(), 2u); // the folder and the archive, no leftovers
}

//==============================================================================
// Build failures: the destination stays as it was and no temporary file is left behind.

struct BuildFailureCase
{
    // Also the generated test name.
    const char* name;
    // Spoils the folder or the destination of an otherwise good build.
    std::function<void(juce::File& folder, juce::File& destination, const juce::File& home)> spoil;
};

void PrintTo(const BuildFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class PakBuildFailure : public ::testing::TestWithParam<BuildFailureCase>
{
protected:
    TemporaryHome mHome;
};

TEST_P(PakBuildFailure, ReturnsFalseAndLeavesTheDestinationUntouched)
{
    auto folder = mHome.MakeFolder("source");
    WriteFile(folder.getChildFile("info.xml"), "<info/>");
    WriteFile(folder.getChildFile("Steps/sweep.wav"), std::string(40000, 'S'));

    const auto results = mHome.MakeFolder("results");
    auto destination = results.getChildFile("Room.vor4a");
    const std::string oldContent = "ORNPAK the previous analysis result";
    // An older result and a sibling file exist before the build, so a failed build must leave both
    // as they are.
    WriteFile(destination, oldContent);
    WriteFile(results.getChildFile("Other.vor4a"), "another result");

    // The spoil may replace folder or destination through the references, so everything below
    // reads them afterwards.
    GetParam().spoil(folder, destination, mHome.GetHome());

    // The state is captured after spoiling, so the comparison is with the spoiled state, whatever
    // it is.
    const auto parent = destination.getParentDirectory();
    const bool parentExisted = parent.isDirectory();
    const auto parentBefore = parentExisted ? ListFolder(parent) : std::vector<std::string>();
    const bool hadFile = destination.existsAsFile();
    const auto before = hadFile ? ReadFile(destination) : std::string();
    const bool wasFolder = destination.isDirectory();

    double progress = 0.0;
    // Progress must stay below 1.0, so a failing build never reports completion.
    EXPECT_FALSE(Pak::Build(folder, destination, progress));
    EXPECT_LT(progress, 1.0);

    EXPECT_EQ(parent.isDirectory(), parentExisted);
    if (parentExisted)
        EXPECT_EQ(ListFolder(parent), parentBefore);
    EXPECT_EQ(destination.existsAsFile(), hadFile);
    EXPECT_EQ(destination.isDirectory(), wasFolder);
    if (hadFile)
        EXPECT_EQ(ReadFile(destination), before);
}

// Each case spoils one part of an otherwise good build; the link cases rely on Linux paths.
const BuildFailureCase kBuildFailures[] = {
    {"DanglingSymbolicLink",
     [](juce::File& folder, juce::File&, const juce::File&) {
         // The link is created at Steps/gone.wav and points at missing.wav, which does not exist.
         ASSERT_TRUE(
             folder.getChildFile("missing.wav").createSymbolicLink(folder.getChildFile("Steps/gone.wav"), true));
     }},
    {"FileLargerThanListed", // a file whose listed size (0) differs from what it holds
     [](juce::File& folder, juce::File&, const juce::File&) {
         // Reading this file gives bytes even though its listed size is 0.
         ASSERT_TRUE(juce::File("/proc/self/status").createSymbolicLink(folder.getChildFile("status.txt"), true));
     }},
    {"EndlessFile",
     [](juce::File& folder, juce::File&, const juce::File&) {
         // /dev/zero never ends, so the build has to fail rather than read on.
         ASSERT_TRUE(juce::File("/dev/zero").createSymbolicLink(folder.getChildFile("zero.bin"), true));
     }},
    {"MissingFolder",
     [](juce::File& folder, juce::File&, const juce::File&) { ASSERT_TRUE(folder.deleteRecursively()); }},
    {"FolderIsAFile",
     [](juce::File& folder, juce::File&, const juce::File&) { folder = folder.getChildFile("info.xml"); }},
    {"DestinationFolderMissing", [](juce::File&, juce::File& destination,
                                    const juce::File& home) { destination = home.getChildFile("nowhere/Room.vor4a"); }},
    {"DestinationIsAFolder",
     [](juce::File&, juce::File& destination, const juce::File&) {
         // A folder with the archive's name, made to exist by the file written inside it.
         destination = destination.getSiblingFile("Folder.vor4a");
         WriteFile(destination.getChildFile("keep.txt"), "keep");
     }},
};

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Injected, PakBuildFailure, ::testing::ValuesIn(kBuildFailures),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
// Reading

TEST_F(PakTest, ReadsVersion2TablesWithArbitraryOffsets)
{
    // Table ends at 14 + (10 + 16) + (11 + 16) = 67; the data lies in reverse order with gaps.
    const auto archive = Bytes()
                             .Text("ORNPAK")
                             .I32(2)
                             .I32(2)
                             .Path("first.txt")
                             .I64(76)
                             .I64(5)
                             .Path("second.bin")
                             .I64(69)
                             .I64(4)
                             .Text("..")
                             .Text("WXYZ")
                             .Text("...")
                             .Text("hello")
                             .Text("..")
                             .Data();
    // Checks the hand-built layout itself: version 2 offsets count from the file's start, so 69
    // lands on WXYZ after the two filler bytes at 67.
    ASSERT_EQ(archive.substr(69, 4), "WXYZ");
    const auto file = mHome.GetHome().getChildFile("old.pak");
    WriteFile(file, archive);

    const Pak pak(file);
    ASSERT_TRUE(pak.Exists());
    EXPECT_EQ(pak.GetFileTable().size(), 2u);
    EXPECT_EQ(ReadStream(Open(pak, "first.txt")), "hello");
    EXPECT_EQ(ReadStream(Open(pak, "second.bin")), "WXYZ");
    // GetFileInfo gives the stored offset and size as a pair.
    EXPECT_EQ(pak.GetFileInfo("first.txt"), EntryRange(76, 5));
}

TEST_F(PakTest, LookupIsExact)
{
    const auto folder = mHome.MakeFolder("exact");
    WriteFile(folder.getChildFile("Panels/Main.xml"), "<panel/>");
    const auto file = mHome.GetHome().getChildFile("exact.pak");
    ASSERT_TRUE(Pak::Build(folder, file));
    const Pak pak(file);

    EXPECT_EQ(ReadStream(Open(pak, "Panels/Main.xml")), "<panel/>");
    // Other case, backslashes, a leading slash, a trailing space, a folder name and the empty
    // string all miss.
    for (const auto* miss : {"panels/main.xml", "PANELS/MAIN.XML", "Panels\\Main.xml", "/Panels/Main.xml",
                             "Panels/Main.xml ", "Panels", ""})
    {
        EXPECT_EQ(Open(pak, miss), nullptr) << miss;
        // A miss reports offset 0 and size 0.
        EXPECT_EQ(pak.GetFileInfo(miss), EntryRange(0, 0)) << miss;
    }
}

TEST_F(PakTest, UnknownVersionOpensWithAnEmptyTable)
{
    const auto file = mHome.GetHome().getChildFile("v4.pak");
    // The layout of a valid version-3 archive except for the version.
    WriteFile(file, Bytes().Text("ORNPAK").I32(4).I64(1).I64(22).Path("a.txt").I64(48).I64(3).Text("abc").Data());

    const Pak pak(file);
    // The file exists, so Exists holds even though no entry is read.
    EXPECT_TRUE(pak.Exists());
    EXPECT_TRUE(pak.GetFileTable().empty());
    EXPECT_EQ(Open(pak, "a.txt"), nullptr);
}

TEST_F(PakTest, MissingFileOrFolderDoesNotOpen)
{
    const auto missing = Pak(mHome.GetHome().getChildFile("absent.pak"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_EQ(Open(missing, "a.txt"), nullptr);

    // A folder does not count as an archive, even with the .pak name.
    const auto folder = Pak(mHome.MakeFolder("Folder.pak"));
    EXPECT_FALSE(folder.Exists());
    EXPECT_TRUE(folder.GetFileTable().empty());
}

TEST_F(PakTest, OpenEntriesReadInterleavedGetTheirOwnBytes)
{
    // Two 30000-byte patterns that differ at every position, so a stream reading the other entry's
    // bytes fails at once.
    std::string first(30000, '\0');
    std::string second(30000, '\0');
    for (size_t i = 0; i < first.size(); ++i)
    {
        first[i] = static_cast<char>('a' + i % 26);
        second[i] = static_cast<char>('0' + i % 10);
    }

    const auto folder = mHome.MakeFolder("two-streams");
    WriteFile(folder.getChildFile("Spectra/L.wav"), first);
    WriteFile(folder.getChildFile("Spectra/R.wav"), second);
    const auto file = mHome.GetHome().getChildFile("streams.pak");
    ASSERT_TRUE(Pak::Build(folder, file));

    const Pak pak(file);
    auto left = Open(pak, "Spectra/L.wav");
    auto right = Open(pak, "Spectra/R.wav");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);

    std::string readLeft;
    std::string readRight;
    // 777 does not divide 30000, so each stream ends with a short read.
    char buffer[777];
    for (;;)
    {
        const auto l = left->read(buffer, sizeof(buffer));
        // A negative count appends nothing.
        readLeft.append(buffer, static_cast<size_t>(std::max<std::int64_t>(l, 0)));
        const auto r = right->read(buffer, sizeof(buffer));
        readRight.append(buffer, static_cast<size_t>(std::max<std::int64_t>(r, 0)));
        // Stops once both streams are exhausted.
        if (l <= 0 && r <= 0)
            break;
    }
    EXPECT_EQ(readLeft, first);
    EXPECT_EQ(readRight, second);

    // Repositioning one leaves the other where it was.
    auto again = Open(pak, "Spectra/R.wav");
    // Each stream keeps its own position: moving left to 100 and a fresh stream to 5 disturbs
    // neither.
    ASSERT_TRUE(left->setPosition(100));
    ASSERT_TRUE(again->setPosition(5));
    EXPECT_EQ(left->readByte(), first[100]);
    EXPECT_EQ(again->readByte(), second[5]);
    // left continues from where its last read ended.
    EXPECT_EQ(left->readByte(), first[101]);
}

//==============================================================================
// Hostile archives: no crash, no hang, no allocation sized by the file's claims, and no
// stream reaching outside its entry.

struct RawEntry
{
    std::string path;
    std::int64_t offset; // from the start of the data, or from the start of the file when absolute
    std::int64_t size;
    // When set, offset is written as given, allowing negative values and values outside the file.
    bool absolute = false;
};

// Twenty bytes placed after the table, so an entry's content shows where it was read from.
const std::string kData = "0123456789ABCDEFGHIJ";

// A version-3 archive of entries followed by kData; count and table size can be overridden.
std::string V3(const std::vector<RawEntry>& entries, std::optional<std::int64_t> count = {},
               std::optional<std::int64_t> tableSize = {})
{
    // Each entry takes its path bytes plus 17, as Build writes it.
    std::int64_t table = 0;
    for (const auto& e : entries)
        table += static_cast<std::int64_t>(e.path.size()) + 17;

    Bytes bytes;
    // Overrides change only what the header claims; the real entries and kData follow regardless.
    bytes.Text(Header(count.value_or(static_cast<std::int64_t>(entries.size())), tableSize.value_or(table)));
    for (const auto& e : entries)
        bytes.Path(e.path).I64(e.absolute ? e.offset : 26 + table + e.offset).I64(e.size);
    return bytes.Text(kData).Data();
}

struct ExpectedEntry
{
    std::string path;
    std::optional<std::string> content; // none: listed but cannot be opened
};

struct MalformedCase
{
    // Also the test name.
    const char* name;
    std::string archive;
    // Every path the table must list, with what each reads as.
    std::vector<ExpectedEntry> entries;
};

void PrintTo(const MalformedCase& c, std::ostream* os)
{
    *os << c.name;
}

class PakMalformed : public ::testing::TestWithParam<MalformedCase>
{
protected:
    TemporaryHome mHome;
};

// Fixed bookkeeping of opening (stream object, table buckets and nodes), independent of the file.
constexpr std::uint64_t kFixedAllocationAllowance = 1024;

TEST_P(PakMalformed, ReadsOnlyWhatTheFileHolds)
{
    const auto& c = GetParam();
    const auto file = mHome.GetHome().getChildFile("hostile.pak");
    WriteFile(file, c.archive);
    const auto fileLength = static_cast<std::int64_t>(c.archive.size());

    std::unique_ptr<Pak> pak;
    {
        // Only construction is counted. Its largest single allocation may not exceed the file's
        // length plus the fixed allowance, so a huge claimed count or table size cannot force a
        // large buffer.
        Orn::Test::AllocationCounter counter;
        pak = std::make_unique<Pak>(file);
        EXPECT_LE(counter.GetLargestAllocation(), static_cast<std::uint64_t>(fileLength) + kFixedAllocationAllowance);
    }
    EXPECT_TRUE(pak->Exists());

    std::vector<std::string> listed;
    for (const auto& [path, info] : pak->GetFileTable())
    {
        listed.push_back(path);
        auto stream = Open(*pak, path);
        // An offset of -1 marks a listed entry that cannot be opened.
        if (info.offset == -1)
        {
            EXPECT_EQ(stream, nullptr) << path;
            continue;
        }
        ASSERT_NE(stream, nullptr) << path;
        // Readers size their work by the stream's length: it is what the file holds.
        const auto declared = stream->getTotalLength();
        // Reads at most one byte more than the file holds, so an over-long stream shows and an
        // endless one still stops.
        const auto bytes = ReadStream(*stream, fileLength + 1);
        const auto got = static_cast<std::int64_t>(bytes.size());
        EXPECT_EQ(declared, got) << path;
        // The stream stays within its entry and within the file, and its bytes equal that slice of
        // the archive.
        EXPECT_LE(got, info.size) << path;
        EXPECT_LE(info.offset + got, fileLength) << path;
        EXPECT_EQ(bytes, c.archive.substr(static_cast<size_t>(info.offset), bytes.size())) << path;
    }

    std::vector<std::string> expectedPaths;
    for (const auto& e : c.entries)
    {
        expectedPaths.push_back(e.path);
        auto stream = Open(*pak, e.path);
        if (!e.content.has_value())
        {
            EXPECT_EQ(stream, nullptr) << e.path;
            continue;
        }
        ASSERT_NE(stream, nullptr) << e.path;
        EXPECT_EQ(ReadStream(*stream, fileLength + 1), *e.content) << e.path;
    }
    // Listed paths must match the expected ones exactly, in any order, with no extras.
    EXPECT_THAT(listed, ::testing::UnorderedElementsAreArray(expectedPaths));
}

// 2 to the 62nd, far more than any file here holds.
constexpr std::int64_t kHuge = std::int64_t(1) << 62;
constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();

// One entry, a.txt, reading 0123.
const std::string kValidV3 = V3({{"a.txt", 0, 4}});

// Examples: TruncatedV2Table keeps a.txt, whose absolute offset 0 and size 6 read the magic
// ORNPAK, and drops b.txt, cut off before its size. HugeCountV2's offset 36 is the 14-byte header
// plus 5 + 1 + 16, the start of kData. EntryPastTheEnd reads only GHIJ, the last 4 of the 20
// bytes, and EntrySizeOverflows clips at the file's end to ABCDEFGHIJ.
std::vector<MalformedCase> MalformedCases()
{
    // Claimed counts and table sizes beyond the file still yield the entries actually present,
    // while negative ones yield none. Negative or out-of-file offsets and negative sizes leave the
    // entry listed but unopenable, and later entries still read. With a duplicate path the later
    // entry's bytes win, and an empty path is an ordinary entry.
    return {
        {"BadMagic", "ORNPAQ" + kValidV3.substr(6), {}},
        {"ShortMagic", "ORN", {}},
        {"EmptyFile", "", {}},
        {"ShortVersion", "ORNPAK\3\0", {}},
        {"ShortV3Header", Bytes().Text("ORNPAK").I32(3).I64(1).Data(), {}},
        {"ShortV2Header", Bytes().Text("ORNPAK").I32(2).Byte(1).Data(), {}},
        {"TruncatedV2Table",
         Bytes().Text("ORNPAK").I32(2).I32(3).Path("a.txt").I64(0).I64(6).Path("b.txt").I64(0).Data(),
         {{"a.txt", "ORNPAK"}}},
        {"TruncatedV2Path", Bytes().Text("ORNPAK").I32(2).I32(1).Text("no-terminator").Data(), {}},
        {"TruncatedV3Table",
         Bytes().Text(Header(2, 44)).Path("a.txt").I64(0).I64(6).Path("b.txt").I64(0).Data(),
         {{"a.txt", "ORNPAK"}}},
        {"UnterminatedV3Path", Bytes().Text(Header(1, 5)).Text("abcde").Data(), {}},
        {"HugeCountV3", V3({{"a.txt", 0, 4}}, kHuge), {{"a.txt", "0123"}}},
        {"HugeCountV2",
         Bytes()
             .Text("ORNPAK")
             .I32(2)
             .I32(std::numeric_limits<std::int32_t>::max())
             .Path("a.txt")
             .I64(36)
             .I64(4)
             .Text(kData)
             .Data(),
         {{"a.txt", "0123"}}},
        {"HugeTableSize", V3({{"a.txt", 2, 4}}, {}, kHuge), {{"a.txt", "2345"}}},
        {"TableSizeBeyondFile", V3({{"a.txt", 4, 4}}, {}, 5000), {{"a.txt", "4567"}}},
        {"NegativeTableSize", V3({{"a.txt", 0, 4}}, {}, -22), {}},
        {"NegativeCount", V3({{"a.txt", 0, 4}}, -1), {}},
        {"NegativeOffset", V3({{"a.txt", -8, 4, true}, {"b.txt", 0, 2}}), {{"a.txt", std::nullopt}, {"b.txt", "01"}}},
        {"NegativeSize", V3({{"a.txt", 0, -1}, {"b.txt", 3, 2}}), {{"a.txt", std::nullopt}, {"b.txt", "34"}}},
        {"OffsetBeyondFile",
         V3({{"a.txt", std::int64_t(1) << 40, 4, true}, {"b.txt", 18, 2}}),
         {{"a.txt", std::nullopt}, {"b.txt", "IJ"}}},
        {"EntryPastTheEnd", V3({{"a.txt", 16, 100}}), {{"a.txt", "GHIJ"}}},
        {"EntrySizeOverflows", V3({{"a.txt", 10, kMaxInt64}}), {{"a.txt", "ABCDEFGHIJ"}}},
        {"LaterDuplicateWins", V3({{"a.txt", 0, 4}, {"a.txt", 4, 4}}), {{"a.txt", "4567"}}},
        {"EmptyPath", V3({{"", 0, 3}}), {{"", "012"}}},
    };
}

// Names each instance after its case.
INSTANTIATE_TEST_SUITE_P(Hostile, PakMalformed, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
