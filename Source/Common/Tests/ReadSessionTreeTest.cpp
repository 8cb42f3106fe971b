#include "Common/State/ReadSessionTree.h"
#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/PresetXmlCheck.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using namespace Orn::Products::VOR4::Common::State;

constexpr std::uint64_t kOneMegabyte = 1u << 20;

// Builds binary session data byte by byte, in the encoding of juce::OutputStream.
struct Blob
{
    Blob& Bytes(std::initializer_list<int> bytes)
    {
        for (auto b : bytes)
            data.push_back(static_cast<std::uint8_t>(b));
        return *this;
    }

    Blob& Text(const std::string& text)
    {
        data.insert(data.end(), text.begin(), text.end());
        data.push_back(0);
        return *this;
    }

    // writeCompressedInt with all four value bytes.
    Blob& Int4(std::uint32_t value, bool negative = false)
    {
        data.push_back(static_cast<std::uint8_t>(negative ? 0x84 : 0x04));

        for (int i = 0; i < 4; ++i)
            data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));

        return *this;
    }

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
    EXPECT_TRUE(read.isEquivalentTo(juce::ValueTree::readFromData(data.data(), data.size())));
    EXPECT_TRUE(read["int64"].isInt64());
    EXPECT_TRUE(read["binary"].isBinaryData());
    EXPECT_EQ(read.getChild(0).getParent(), read);

    // Trailing bytes are ignored, as JUCE ignores them.
    data.push_back(42);
    EXPECT_TRUE(Read(data).isEquivalentTo(tree));
}

TEST(ReadSessionTree, NestingStopsAtTheLimit)
{
    EXPECT_TRUE(Read(Nested(kMaxStoredTreeDepth)).isValid());
    EXPECT_FALSE(Read(Nested(kMaxStoredTreeDepth + 1)).isValid());
}

TEST(ReadSessionTree, EveryTruncationOfAValidSessionIsInvalid)
{
    const auto data = Write(MakeRichTree());

    for (size_t size = 0; size < data.size(); ++size)
        EXPECT_FALSE(ReadSessionTree(data.data(), size).isValid()) << size << " of " << data.size() << " bytes";

    EXPECT_FALSE(ReadSessionTree(nullptr, 10).isValid());
}

//==============================================================================
struct HostileBlob
{
    const char* name;
    std::function<std::vector<std::uint8_t>()> make;
};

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
    Orn::Test::AllocationCounter counter;
    const auto tree = Read(data);

    EXPECT_FALSE(tree.isValid());
    EXPECT_LE(counter.GetLargestAllocation(), kOneMegabyte);
}

const HostileBlob kHostileBlobs[] = {
    {"ChildCountOfTwoToThe31MinusOne", [] { return Blob().Text("Root").Count(0).Int4(0x7fffffff).data; }},
    {"PropertyCountOfTwoToThe31MinusOne", [] { return Blob().Text("Root").Int4(0x7fffffff).Text("p").data; }},
    {"NegativeChildCount", [] { return Blob().Text("Root").Count(0).Count(-1).data; }},
    {"CountWithFiveValueBytes",
     [] {
         return Blob().Text("Root").Bytes({5, 1, 0, 0, 0, 0}).Count(0).data;
     }},
    {"BinaryValueDeclaringTwoGigabytes",
     [] {
         return Blob().Text("Root").Count(1).Text("data").Int4(0x80000000u).Bytes({8, 1, 2, 3}).Count(0).data;
     }},
    {"BinaryValueDeclaringTwoGigabytesLessOne",
     [] {
         return Blob().Text("Root").Count(1).Text("data").Int4(0x7fffffff).Bytes({8, 1, 2, 3}).Count(0).data;
     }},
    {"StringValueLongerThanTheData",
     [] {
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
    {"TruncatedInsideAChild",
     [] {
         auto data = Write(MakeRichTree());
         data.resize(data.size() - 3);
         return data;
     }},
};

INSTANTIATE_TEST_SUITE_P(State, HostileSession, ::testing::ValuesIn(kHostileBlobs),
                         [](const auto& info) { return std::string(info.param.name); });

//==============================================================================
struct XmlCase
{
    const char* name;
    std::string text;
    bool accepted;
};

void PrintTo(const XmlCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetXmlCheck : public ::testing::TestWithParam<XmlCase>
{
};

TEST_P(PresetXmlCheck, AcceptsOnlyPlainXmlWithinTheDepthLimit)
{
    const auto& c = GetParam();
    EXPECT_EQ(IsPlainXmlWithinDepth(c.text.data(), c.text.size(), 3), c.accepted) << c.text;
}

const XmlCase kXmlCases[] = {
    {"EmptyRoot", "<a/>", true},
    {"DeclarationCommentsAndInstructions",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><?pi x?>\n<a/>\n<!-- end -->\n", true},
    {"ByteOrderMark", "\xef\xbb\xbf<a/>", true},
    {"ThreeLevels", "<a x=\"1\" y='2'>text<b><c/><c z=\"&lt;&amp;&#10;&#x1F600;\">t</c></b><!-- <d><d><d> --></a>",
     true},
    {"CDataHidesMarkup", "<a><b><![CDATA[<c><d><e>]]></b></a>", true},
    {"AttributeWithAngleBracketAndNewLine", "<a x=\"<b>\n\"/>", true},
    {"ThreeLevelsWithEmptyLeaves", "<a><b><c/></b><b><c/><c></c></b></a>", true},
    {"FourLevels", "<a><b><c><d/></c></b></a>", false},
    {"FourOpenLevels", "<a><b><c><d></d></c></b></a>", false},
    {"DocumentType", "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false},
    {"DocumentTypeInsideTheRoot", "<a><!DOCTYPE a></a>", false},
    {"UnknownEntity", "<a>&e;</a>", false},
    {"EntityWithoutSemicolon", "<a x=\"&amp\"/>", false},
    {"NumericReferenceToZero", "<a>&#0;</a>", false},
    {"NumericReferenceToASurrogate", "<a>&#xD800;</a>", false},
    {"NumericReferenceTooLarge", "<a>&#x110000;</a>", false},
    {"UnquotedAttribute", "<a x=1><b><c><d>", false},
    {"AttributeWithoutValue", "<a x><b/></a>", false},
    {"UnterminatedQuote", "<a x=\"1>", false},
    {"MismatchedEndTag", "<a><b></a></b>", false},
    {"UnclosedRoot", "<a><b/>", false},
    {"TwoRoots", "<a/><b/>", false},
    {"TextBeforeTheRoot", "x<a/>", false},
    {"UnterminatedComment", "<a><!-- </a>", false},
    {"ZeroByte", std::string("<a>\0</a>", 8), false},
    {"NotUtf8", "<a>\xc3\x28</a>", false},
    {"NonAsciiName", "<a\xc3\xa9/>", false},
    {"Empty", "", false},
};

INSTANTIATE_TEST_SUITE_P(State, PresetXmlCheck, ::testing::ValuesIn(kXmlCases),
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
        NodeTypeDB::RegisterType<PresetRootType>();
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
        node.Set(kValue, 3);
        Orn::Test::AllocationCounter counter;
        const bool loaded = node.Deserialize(file, Attributes::SavedToPreset);
        largestAllocation = counter.GetLargestAllocation();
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
        out.writeRepeatedByte('a', 2 * kOneMegabyte);
        out << "\"/>";
    }

    int value = 0;
    std::uint64_t largest = 0;
    EXPECT_FALSE(Load(file, value, largest));
    EXPECT_EQ(value, 3);
    EXPECT_LE(largest, 4096u);
}

TEST_F(HostilePreset, DeepNestingIsRefusedBeforeParsing)
{
    int value = 0;
    std::uint64_t largest = 0;

    EXPECT_FALSE(Load(WriteNested("deep.vor4t", 100000), value, largest));
    EXPECT_EQ(value, 3);
    EXPECT_LE(largest, kOneMegabyte);

    EXPECT_FALSE(Load(WriteNested("33.vor4t", kMaxStoredTreeDepth + 1), value, largest));
    EXPECT_EQ(value, 3);

    // At the limit the preset loads (its unregistered children are skipped).
    EXPECT_TRUE(Load(WriteNested("32.vor4t", kMaxStoredTreeDepth), value, largest));
    EXPECT_EQ(value, 7);
}

TEST_F(HostilePreset, EntitiesAreNeverExpanded)
{
    const auto secret = mFolder.getChildFile("secret.txt");
    ASSERT_TRUE(secret.replaceWithText("42"));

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
        EXPECT_FALSE(Load(file, value, largest)) << text;
        EXPECT_EQ(value, 3);
    }
}
} // namespace
