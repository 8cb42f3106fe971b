/*
 * Checks ReadSessionTree, which turns binary session bytes into a juce::ValueTree, and the preset
 * loading of Node::Deserialize against hostile input. The first half builds byte streams by hand
 * with Blob, or with JUCE's own writer. It expects either a tree equivalent to what JUCE reads, or
 * an invalid tree with no allocation above one megabyte as measured by AllocationCounter. The
 * second half writes XML preset files into a temporary folder for each test and loads them into a
 * node whose Value starts at 3. A Value still at 3 afterwards shows that nothing from the file was
 * applied.
 */
#include "Common/State/ReadSessionTree.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <future>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;

// Ceiling for the largest single allocation a hostile input may cause; 1 << 20 is 1 048 576 bytes.
constexpr std::uint64_t kOneMegabyte = 1u << 20;

// Builds binary session data byte by byte, in the encoding of juce::OutputStream.
struct Blob
{
    // Appends each int as one raw byte, keeping its low eight bits, for markers and malformed
    // sequences that no other helper produces.
    Blob& Bytes(std::initializer_list<int> bytes)
    {
        for (auto b : bytes)
            data.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }

    // Writes the text's bytes and a zero terminator, the form that type and property names take;
    // an empty string gives just the terminator.
    Blob& Text(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        return *this;
    }

    // writeCompressedInt with all four value bytes.
    Blob& Int4(std::uint32_t value, bool negative = false)
    {
        // The leading byte carries the byte count 4, with 0x80 set for a negative value, and the
        // four value bytes follow least significant first, so counts near 2^31 can be declared
        // without data to back them.
        data.push_back(static_cast<std::uint8_t>(negative ? 0x84 : 0x04));

        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));

        return *this;
    }

    // Encodes through JUCE's writeCompressedInt, so the count has the form a real session holds,
    // unlike Int4, which always uses four value bytes.
    Blob& Count(int value)
    {
        juce::MemoryOutputStream out;
        out.writeCompressedInt(value);
        data.insert(data.end(), static_cast<const std::uint8_t*>(out.getData()),
                    static_cast<const std::uint8_t*>(out.getData()) + out.getDataSize());
        return *this;
    }

    std::vector<std::uint8_t> data;
};

// A tree with every kind of value and a few levels of children, as sessions hold them.
juce::ValueTree MakeRichTree()
{
    // The root holds one property per value kind, including an int64 beyond 32 bits, multi-byte
    // UTF-8 text, an empty string, a void var, binary data with embedded zeros and a nested array.
    juce::ValueTree root("Root");
    root.setProperty("int", -123456, nullptr);
    root.setProperty("int64", -(juce::int64{1} << 40), nullptr);
    root.setProperty("double", -0.1, nullptr);
    root.setProperty("true", true, nullptr);
    root.setProperty("false", false, nullptr);
    root.setProperty("text", juce::String::fromUTF8("Raum \xe2\x82\xac \xf0\x9f\x98\x80"), nullptr);
    root.setProperty("empty", juce::String(), nullptr);
    root.setProperty("void", juce::var(), nullptr);
    const std::uint8_t raw[] = {0, 1, 2, 255, 0};
    root.setProperty("binary", juce::var(juce::MemoryBlock(raw, sizeof(raw))), nullptr);
    root.setProperty("array", juce::Array<juce::var>{1, "two", juce::Array<juce::var>{3.0, false}}, nullptr);

    // Each pass appends a numbered child and a Leaf to the current level, then descends into the
    // child, giving five levels below the root with a Leaf sibling at each.
    juce::ValueTree level = root;

    for (int i = 0; i < 5; ++i)
    {
        juce::ValueTree child("Child" + juce::String(i));
        child.setProperty("index", i, nullptr);
        level.appendChild(child, nullptr);
        level.appendChild(juce::ValueTree("Leaf"), nullptr);
        level = child;
    }

    return root;
}

// Serialises with JUCE's own writer, so the reader sees exactly the bytes JUCE would save.
std::vector<std::uint8_t> Write(const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream(out);
    const auto* bytes = static_cast<const std::uint8_t*>(out.getData());
    return {bytes, bytes + out.getDataSize()};
}

// Nested children, `depth` trees in all.
std::vector<std::uint8_t> Nested(int depth)
{
    Blob blob;

    // Every outer tree is type N with zero properties and one child, and the last closes with zero
    // children; Nested(3) gives N 0 1 N 0 1 N 0 0, three trees.
    for (int i = 1; i < depth; ++i)
        blob.Text("N").Count(0).Count(1);

    blob.Text("N").Count(0).Count(0);
    return blob.data;
}

juce::ValueTree Read(const std::vector<std::uint8_t>& data)
{
    return ReadSessionTree(data.data(), data.size());
}

//==============================================================================
TEST(ReadSessionTree, ReadsWhatValueTreeWritesLikeJuceDoes)
{
    const auto tree = MakeRichTree();
    auto data = Write(tree);

    const auto read = Read(data);
    ASSERT_TRUE(read.isValid());
    EXPECT_TRUE(read.isEquivalentTo(tree));
    // Comparing against JUCE's reader as well as the source tree shows up any difference between
    // what the two readers accept.
    EXPECT_TRUE(read.isEquivalentTo(juce::ValueTree::readFromData(data.data(), data.size())));
    // Equivalence compares values, so the variant types of the int64 and binary properties are
    // checked separately.
    EXPECT_TRUE(read["int64"].isInt64());
    EXPECT_TRUE(read["binary"].isBinaryData());
    // Children must be linked into the returned tree, so the first child's parent equals the root.
    EXPECT_EQ(read.getChild(0).getParent(), read);

    // Trailing bytes are ignored, as JUCE ignores them.
    data.push_back(42);
    EXPECT_TRUE(Read(data).isEquivalentTo(tree));
}

TEST(ReadSessionTree, NestingStopsAtTheLimit)
{
    // Nested(n) holds n trees, so the limit itself is accepted and one more level is refused.
    EXPECT_TRUE(Read(Nested(kMaxStoredTreeDepth)).isValid());
    EXPECT_FALSE(Read(Nested(kMaxStoredTreeDepth + 1)).isValid());
}

TEST(ReadSessionTree, EveryTruncationOfAValidSessionIsInvalid)
{
    const auto data = Write(MakeRichTree());

    // Every prefix, from empty to one byte short, must be refused; the message names the size that
    // was wrongly accepted.
    for (size_t size = 0; size < data.size(); ++size)
        EXPECT_FALSE(ReadSessionTree(data.data(), size).isValid()) << size << " of " << data.size() << " bytes";

    // A null pointer with a nonzero size must also give an invalid tree.
    EXPECT_FALSE(ReadSessionTree(nullptr, 10).isValid());
}

//==============================================================================
struct HostileBlob
{
    const char* name;
    // Called inside the test body, so large inputs such as 100 000 nested trees are built only
    // when their case runs.
    std::function<std::vector<std::uint8_t>()> make;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const HostileBlob& c, std::ostream* os)
{
    *os << c.name;
}

class HostileSession : public ::testing::TestWithParam<HostileBlob>
{
};

TEST_P(HostileSession, GivesAnInvalidTreeWithoutLargeAllocations)
{
    const auto data = GetParam().make();
    // The counter starts after the input is built, so only allocations made while reading are
    // measured.
    Orn::Test::AllocationCounter counter;
    const auto tree = Read(data);

    EXPECT_FALSE(tree.isValid());
    // Most inputs are a few dozen bytes but declare sizes up to about 2 GB, so this fails if a
    // declared size is allocated up front.
    EXPECT_LE(counter.GetLargestAllocation(), kOneMegabyte);
}

const HostileBlob kHostileBlobs[] = {
    {"ChildCountOfTwoToThe31MinusOne", [] { return Blob().Text("Root").Count(0).Int4(0x7fffffff).data; }},
    {"PropertyCountOfTwoToThe31MinusOne", [] { return Blob().Text("Root").Int4(0x7fffffff).Text("p").data; }},
    {"NegativeChildCount", [] { return Blob().Text("Root").Count(0).Count(-1).data; }},
    {"CountWithFiveValueBytes",
     [] {
         // The leading 5 claims five value bytes, where Int4 writes at most four.
         return Blob().Text("Root").Bytes({5, 1, 0, 0, 0, 0}).Count(0).data;
     }},
    {"BinaryValueDeclaringTwoGigabytes",
     [] {
         // The value's size is declared as 0x80000000, but only a marker byte and three payload
         // bytes follow.
         return Blob().Text("Root").Count(1).Text("data").Int4(0x80000000u).Bytes({8, 1, 2, 3}).Count(0).data;
     }},
    {"BinaryValueDeclaringTwoGigabytesLessOne",
     [] {
         // One less than the case above, the largest size that still fits a signed 32-bit int.
         return Blob().Text("Root").Count(1).Text("data").Int4(0x7fffffff).Bytes({8, 1, 2, 3}).Count(0).data;
     }},
    {"StringValueLongerThanTheData",
     [] {
         // Declares a 1000-byte value, of which only the marker and two characters are present,
         // with no terminator.
         return Blob().Text("Root").Count(1).Text("s").Count(1000).Bytes({5, 'a', 'b'}).data;
     }},
    {"ArrayOfTwoToThe31MinusOneElements",
     [] { return Blob().Text("Root").Count(1).Text("a").Count(6).Bytes({7}).Int4(0x7fffffff).Count(0).data; }},
    {"ArraysNestedAThousandDeep",
     [] {
         // Each level: size, array marker, one element (the next level).
         std::vector<std::uint8_t> inner{0};

         for (int i = 0; i < 1000; ++i)
         {
             Blob level;
             level.Count(static_cast<int>(inner.size()) + 2).Bytes({7, 1});
             level.data.insert(level.data.end(), inner.begin(), inner.end());
             // Each pass wraps the bytes built so far as the single element of a new array, so
             // after 1000 passes the innermost value lies 1000 arrays down.
             inner = level.data;
         }

         Blob blob;
         blob.Text("Root").Count(1).Text("a");
         blob.data.insert(blob.data.end(), inner.begin(), inner.end());
         return blob.Count(0).data;
     }},
    {"HundredThousandNestedChildren", [] { return Nested(100000); }},
    {"IntValueOfTheWrongSize",
     [] {
         // The value holds a marker and two bytes, fewer than an int value takes.
         return Blob().Text("Root").Count(1).Text("i").Count(3).Bytes({1, 1, 2}).Count(0).data;
     }},
    {"TypeThatIsNotUtf8",
     [] {
         return Blob().Bytes({0xc3, 0x28, 0}).Count(0).Count(0).data;
     }},
    {"EmptyPropertyName", [] { return Blob().Text("Root").Count(1).Text("").Count(0).Count(0).data; }},
    {"EmptyType", [] { return Blob().Text("").Count(0).Count(0).data; }},
    {"TypeWithoutTerminator",
     [] {
         return Blob().Bytes({'R', 'o', 'o', 't'}).data;
     }},
    // Found by fuzzing. JUCE keeps an overlong string's raw bytes but later writes as many bytes
    // as the decoded text has, so the next saved session loses a terminator.
    {"StringWithOverlongUtf8",
     [] {
         // Count(4) covers the marker, the two bytes and the terminator.
         return Blob().Text("Root").Count(1).Text("s").Count(4).Bytes({5, 0xc1, 0x81, 0}).Count(0).data;
     }},
    {"PropertyNameWithASurrogate",
     [] {
         return Blob().Text("Root").Count(1).Bytes({0xed, 0xa0, 0x80, 0}).Count(1).Bytes({2}).Count(0).data;
     }},
    // JUCE's writer never names a property twice; JUCE's reader compares two empty binaries
    // with memcmp on null.
    {"PropertyNamedTwice",
     [] {
         // Both properties are named b and each holds a one-byte value that is only a marker, so
         // both are empty binaries.
         return Blob().Text("Root").Count(2).Text("b").Count(1).Bytes({8}).Text("b").Count(1).Bytes({8}).Count(0).data;
     }},
    // JUCE's serialiser later converts doubles in ways a NaN or infinity does not survive.
    {"NaNDouble",
     [] {
         // Count(9) covers one marker byte and the eight bytes of the double.
         return Blob().Text("Root").Count(1).Text("d").Count(9).Bytes({4, 0, 0, 0, 0, 0, 0, 0xf8, 0x7f}).Count(0).data;
     }},
    {"InfinityInsideAnArray",
     [] {
         // 14 covers the array marker, the two-byte element count, the two-byte element size and
         // the nine-byte double.
         return Blob()
             .Text("Root")
             .Count(1)
             .Text("a")
             .Count(14)
             .Bytes({7})
             .Count(1)
             .Count(9)
             .Bytes({4, 0, 0, 0, 0, 0, 0, 0xf0, 0x7f})
             .Count(0)
             .data;
     }},
    {"TruncatedInsideAChild",
     [] {
         auto data = Write(MakeRichTree());
         // The root's final child is written last, so dropping three bytes cuts into it.
         data.resize(data.size() - 3);
         return data;
     }},
};

// Names each instantiated test after its case, so a failing input is identified in the output.
INSTANTIATE_TEST_SUITE_P(State, HostileSession, ::testing::ValuesIn(kHostileBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
const juce::Identifier kValue("Value");

struct PresetRootType
{
    static juce::Identifier GetTypeName() { return "HostilePresetRoot"; }
    static void FillDescriptor(NodeDescriptor& d) { d.mProperties = {{kValue, CreateInt32Property(1, 0, 100)}}; }
};

class HostilePreset : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Registers the test root type before Load constructs a node of it.
        NodeTypeDB::RegisterType<PresetRootType>();
        // A fresh UUID for each test keeps the folders of parallel test processes apart.
        mFolder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("HostilePreset-" + juce::Uuid().toString());
        ASSERT_TRUE(mFolder.createDirectory());
    }

    void TearDown() override { mFolder.deleteRecursively(); }

    // `depth` nested elements below a root that holds Value="7".
    juce::File WriteNested(const juce::String& name, int depth)
    {
        juce::MemoryOutputStream text;
        text << "<HostilePresetRoot Value=\"7\">";

        // depth - 1 opening tags under the root, then as many closing tags; depth 3 gives the root
        // holding <x><x></x></x>, three elements deep.
        for (int i = 1; i < depth; ++i)
            text << "<x>";

        for (int i = 1; i < depth; ++i)
            text << "</x>";

        text << "</HostilePresetRoot>";
        const auto file = mFolder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(text.getData(), text.getDataSize()));
        return file;
    }

    // Loads the file into a node holding Value 3 under an allocation counter.
    bool Load(const juce::File& file, int& value, std::uint64_t& largestAllocation)
    {
        Node node(PresetRootType::GetTypeName());
        // 3 differs from the file values and from the property's default, so any change shows.
        node.Set(kValue, 3);
        // Only allocations made during Deserialize are counted, not the node's construction.
        Orn::Test::AllocationCounter counter;
        const bool loaded = node.Deserialize(file, Attributes::SavedToPreset);
        largestAllocation = counter.GetLargestAllocation();
        // Read even after a failed load, so tests can check that the node kept 3.
        value = node.Get(kValue);
        return loaded;
    }

    juce::File mFolder;
};

TEST_F(HostilePreset, TwoMegabytesAreRefusedUnread)
{
    const auto file = mFolder.getChildFile("big.vor4t");
    {
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        out << "<HostilePresetRoot Value=\"7\" Pad=\"";
        // Two megabytes of attribute padding; everything else is a valid root with Value 7.
        out.writeRepeatedByte('a', 2 * kOneMegabyte);
        out << "\"/>";
    }

    int value = 0;
    std::uint64_t largest = 0;
    EXPECT_FALSE(Load(file, value, largest));
    EXPECT_EQ(value, 3);
    // A 4096-byte ceiling means the file's content was never buffered.
    EXPECT_LE(largest, 4096u);
}

TEST_F(HostilePreset, DeepNestingIsRefusedBeforeParsing)
{
    int value = 0;
    std::uint64_t largest = 0;

    // 100 000 nested elements must be refused without the allocations that parsing that depth
    // would need.
    EXPECT_FALSE(Load(WriteNested("deep.vor4t", 100000), value, largest));
    EXPECT_EQ(value, 3);
    EXPECT_LE(largest, kOneMegabyte);

    EXPECT_FALSE(Load(WriteNested("33.vor4t", kMaxStoredTreeDepth + 1), value, largest));
    EXPECT_EQ(value, 3);

    // At the limit the preset loads (its unregistered children are skipped).
    EXPECT_TRUE(Load(WriteNested("32.vor4t", kMaxStoredTreeDepth), value, largest));
    EXPECT_EQ(value, 7);
}

// Found by fuzzing: a processing instruction inside an element made JUCE's parser loop forever,
// freezing the message thread (and the host).
TEST_F(HostilePreset, ProcessingInstructionsDoNotHang)
{
    const auto hang = mFolder.getChildFile("hang.vor4t");
    ASSERT_TRUE(hang.replaceWithText("<a><?b?>c</a>"));
    const auto root = mFolder.getChildFile("root.vor4t");
    ASSERT_TRUE(root.replaceWithText("<HostilePresetRoot Value=\"9\"><?b?>c</HostilePresetRoot>"));

    // On a thread of its own, so that a hang fails the test instead of stalling the run.
    auto loads = std::async(std::launch::async, [&] {
        int value = 0;
        std::uint64_t largest = 0;
        const bool first = Load(hang, value, largest);
        const bool second = Load(root, value, largest);
        return std::make_tuple(first, second, value);
    });
    // Thirty seconds is far beyond a normal load; past it the loads are taken to hang.
    if (loads.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
    {
        ADD_FAILURE() << "reading the presets did not finish";
        // quick_exit skips destructors, because the future from std::async would block in its
        // destructor until the hung thread finished.
        std::quick_exit(1);
    }

    const auto [first, second, value] = loads.get();
    EXPECT_FALSE(first); // another root type
    EXPECT_TRUE(second);
    EXPECT_EQ(value, 9);
}

// Found by fuzzing: overlong forms of '<' and '>' (C0 BC, C0 BE) are text to a byte scanner but
// markup to JUCE's decoder; 200 000 of them under the size cap nested that deep and overflowed
// the stack.
TEST_F(HostilePreset, OverlongMarkupIsRefusedAsInvalidUtf8)
{
    juce::MemoryOutputStream text;
    text << "<a>";
    // Each pass writes five bytes, so the whole file is 1 000 007 bytes.
    for (int i = 0; i < 200000; ++i)
        text.write("\xc0\xbc"
                   "b\xc0\xbe",
                   5);
    text << "</a>";
    // Kept under the preset size cap, so the refusal has to come from UTF-8 validation, not from
    // size.
    ASSERT_LT(text.getDataSize(), static_cast<size_t>(Node::kMaxPresetFileBytes));
    const auto file = mFolder.getChildFile("overlong.vor4t");
    ASSERT_TRUE(file.replaceWithData(text.getData(), text.getDataSize()));

    int value = 0;
    std::uint64_t largest = 0;
    EXPECT_FALSE(Load(file, value, largest));
    EXPECT_EQ(value, 3);
    // Leaves room for buffering the roughly one-megabyte file once, plus 4096 bytes.
    EXPECT_LE(largest, kOneMegabyte + 4096);
}

// Numbers must be whole finite decimals; "2e2222222222" overflowed the exponent inside JUCE's
// own number reader (undefined behaviour).
TEST_F(HostilePreset, NumbersThatAreNoDecimalKeepTheDefault)
{
    // 1 is the property's default, not the 3 that Load sets: an unreadable number resets Value
    // while the load still succeeds. Surrounding spaces are accepted, and 4.2e1 counts as the
    // whole number 42.
    const std::pair<const char*, int> cases[] = {
        {"2e2222222222", 1}, {"-2e2222222222", 1}, {"7abc", 1}, {"nan", 1}, {"", 1}, {" 42 ", 42}, {"4.2e1", 42}};

    for (const auto& [stored, expected] : cases)
    {
        // The same file is rewritten for each case.
        const auto file = mFolder.getChildFile("number.vor4t");
        ASSERT_TRUE(file.replaceWithText("<HostilePresetRoot Value=\"" + juce::String(stored) + "\"/>"));
        int value = 0;
        std::uint64_t largest = 0;
        EXPECT_TRUE(Load(file, value, largest)) << stored;
        EXPECT_EQ(value, expected) << stored;
    }
}

TEST_F(HostilePreset, EntitiesAreNeverExpanded)
{
    const auto secret = mFolder.getChildFile("secret.txt");
    // Its content, 42, would appear as Value if an external entity were ever read.
    ASSERT_TRUE(secret.replaceWithText("42"));

    // A recursive internal entity, a parameter entity pulling in a file, and an external DTD with
    // an entity the document does not define.
    const juce::String texts[] = {
        "<!DOCTYPE HostilePresetRoot [<!ENTITY a \"&a;&a;\">]><HostilePresetRoot Value=\"&a;\"/>",
        "<!DOCTYPE HostilePresetRoot [<!ENTITY % p SYSTEM \"secret.txt\"> <!ENTITY v \"%p;\">]><HostilePresetRoot "
        "Value=\"&v;\"/>",
        "<!DOCTYPE HostilePresetRoot SYSTEM \"secret.txt\"><HostilePresetRoot Value=\"&v;\"/>",
    };

    for (const auto& text : texts)
    {
        const auto file = mFolder.getChildFile("entity.vor4t");
        ASSERT_TRUE(file.replaceWithText(text));
        int value = 0;
        std::uint64_t largest = 0;
        // Each document must fail as a whole and leave Value at 3.
        EXPECT_FALSE(Load(file, value, largest)) << text;
        EXPECT_EQ(value, 3);
    }
}
} // namespace
