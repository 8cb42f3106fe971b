#include "Resources/SafeXmlReader.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ostream>
#include <string>

namespace
{
using Orn::Zinc::ReadXml;
using Orn::Zinc::ReadXmlFile;
using Orn::Zinc::XmlReadLimits;

XmlReadLimits Limits(int depth, std::size_t bytes = 1 << 20)
{
    XmlReadLimits limits;
    limits.maxDepth = depth;
    limits.maxBytes = bytes;
    return limits;
}

Orn::Zinc::XmlReadResult Read(const std::string& text, int depth = 32)
{
    return ReadXml(text.data(), text.size(), Limits(depth));
}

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

class SafeXmlReaderTable : public ::testing::TestWithParam<XmlCase>
{
};

// Well-formed strict UTF-8 XML without a document type within three levels is read; everything
// else is refused with a reason.
TEST_P(SafeXmlReaderTable, AcceptsOnlyWellFormedXmlWithinTheLimits)
{
    const auto& c = GetParam();
    const auto result = Read(c.text, 3);
    EXPECT_EQ(result.element != nullptr, c.accepted) << c.text << " / " << result.error;
    EXPECT_EQ(result.error.isEmpty(), c.accepted);
}

const XmlCase kXmlCases[] = {
    {"EmptyRoot", "<a/>", true},
    {"DeclarationCommentsAndInstructions",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!-- c --><?pi x?>\n<a/>\n<!-- end -->\n", true},
    {"ByteOrderMark", "\xef\xbb\xbf<a/>", true},
    {"ThreeLevels", "<a x=\"1\" y='2'>text<b><c/><c z=\"&lt;&amp;&#10;&#x1F600;\">t</c></b><!-- <d><d><d> --></a>",
     true},
    {"CDataHidesMarkup", "<a><b><![CDATA[<c><d><e>]]></b></a>", true},
    {"AttributeWithNewLine", "<a x=\"b>\n\"/>", true},
    {"AttributeWithAngleBracket", "<a x=\"<b>\"/>", false},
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
    {"NonAsciiName", "<a\xc3\xa9/>", true},
    {"Empty", "", false},
};

// Found by fuzzing: each passed the earlier hand-written check and then hung or overflowed the
// stack inside JUCE's parser.
const XmlCase kFuzzFindings[] = {
    {"ProcessingInstructionInsideAnElement", "<a><?b?>c</a>", true},
    {"OverlongLessThan",
     "<a>\xc0\xbc"
     "b\xc0\xbe</a>",
     false},
    {"OverlongTwoByteForm", "<a x=\"\xc1\x81\"/>", false},
    {"EncodedSurrogate", "<a>\xed\xa0\x80</a>", false},
    {"AboveTheLastCodePoint", "<a>\xf4\x90\x80\x80</a>", false},
    {"OverlongFourByteForm", "<a>\xf0\x8f\xbf\xbf</a>", false},
    {"TruncatedSequenceAtTheEnd", "<a/>\xe2\x82", false},
    // A 24-byte file made JUCE allocate (and the round trip encode) the 926233 bytes it declared;
    // a negative count wraps to a size no allocation can give.
    {"BinaryAttributeDeclaringMoreThanItHolds", "<R base64:q=\"926233.0\"/>", false},
    {"BinaryAttributeWithNegativeSize", "<a base64:b=\"-1.0\"/>", false},
    {"BinaryAttributeOneByteShort", "<a base64:b=\"5.AAAAAA\"/>", false},
    {"BinaryAttributeWithSpaceBeforeTheSize", "<a base64:b=\" 1.AA\"/>", false},
    {"BinaryAttributeAsJucesWriterMakesIt", "<a base64:b=\"4.AAAAAA\" base64:c=\"0.\" base64:d=\"text\"/>", true},
    {"LatinOneDeclarationIsStillUtf8", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a x=\"\xc3\xa9\"/>", true},
};

INSTANTIATE_TEST_SUITE_P(Xml, SafeXmlReaderTable, ::testing::ValuesIn(kXmlCases),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Fuzz, SafeXmlReaderTable, ::testing::ValuesIn(kFuzzFindings),
                         [](const auto& info) { return std::string(info.param.name); });

// Binary properties as JUCE's writer stores them pass the size check at every length.
TEST(SafeXmlReader, ReadsBinaryPropertiesJucesWriterWrote)
{
    for (int size = 0; size <= 70; ++size)
    {
        juce::MemoryBlock bytes(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>(0xff - 7 * i);
        juce::XmlElement written("Root");
        written.setAttribute("base64:Data", bytes.toBase64Encoding());
        const auto text = written.toString().toStdString();

        const auto read = Read(text);
        ASSERT_NE(read.element, nullptr) << size << ": " << read.error;
        juce::MemoryBlock back;
        ASSERT_TRUE(back.fromBase64Encoding(read.element->getStringAttribute("base64:Data")));
        // (MemoryBlock's == hands null to memcmp for empty blocks, which UBSan reports.)
        ASSERT_EQ(back.getSize(), bytes.getSize()) << size;
        if (size > 0)
            EXPECT_EQ(back, bytes) << size;
    }
}

// The tree is what JUCE's own parser makes of the documents our writers produce: attributes
// in order with escapes undone, child order, text elements, white space between elements dropped.
TEST(SafeXmlReader, BuildsTheTreeJuceWouldBuild)
{
    juce::XmlElement written("Root");
    written.setAttribute("Text", juce::String::fromUTF8("a <b> & \"c\"\n\ttab \xe2\x88\x92 end"));
    written.setAttribute("Number", 1.25);
    for (int i = 0; i < 5; ++i)
        written.createNewChildElement("Child")->setAttribute("Index", i);
    written.getChildElement(2)->addTextElement("some text");
    const auto text = written.toString().toStdString();

    const auto ours = Read(text);
    const auto juces = juce::parseXML(juce::String(text));
    ASSERT_NE(ours.element, nullptr) << ours.error;
    ASSERT_NE(juces, nullptr);
    EXPECT_TRUE(ours.element->isEquivalentTo(juces.get(), false));
    EXPECT_EQ(ours.element->getStringAttribute("Text"), written.getStringAttribute("Text"));
    EXPECT_EQ(ours.element->getChildElement(2)->getAllSubText(), "some text");
}

// Many siblings are linked in order without walking the list for each one.
TEST(SafeXmlReader, KeepsTheOrderOfAHundredThousandSiblings)
{
    std::string text = "<a>";
    for (int i = 0; i < 100000; ++i)
        text += "<b i=\"" + std::to_string(i) + "\"/>";
    text += "</a>";

    const auto result = ReadXml(text.data(), text.size(), Limits(32, 4 << 20));
    ASSERT_NE(result.element, nullptr) << result.error;
    ASSERT_EQ(result.element->getNumChildElements(), 100000);
    int expected = 0;
    for (const auto* child : result.element->getChildIterator())
        ASSERT_EQ(child->getIntAttribute("i"), expected++);
}

// JUCE writes control characters as references XML 1.0 forbids; they read back as written.
TEST(SafeXmlReader, ReadsJucesControlCharacterReferences)
{
    const juce::String awkward =
        juce::String("a") + juce::String::charToString(1) + "b" + juce::String::charToString(0x1f) + "\t\r\n";
    juce::XmlElement written("a");
    written.setAttribute("x", awkward);
    // In text (not attributes) JUCE writes line ends raw, which XML reads as one "\n".
    const auto awkwardText = awkward.removeCharacters("\r");
    written.addTextElement(awkwardText);
    const auto text = written.toString().toStdString();
    ASSERT_NE(text.find("&#1;"), std::string::npos);

    const auto read = Read(text);
    ASSERT_NE(read.element, nullptr) << read.error;
    EXPECT_EQ(read.element->getStringAttribute("x"), awkward);
    EXPECT_EQ(read.element->getAllSubText(), awkwardText);

    EXPECT_EQ(Read("<a>\x01</a>").element, nullptr);
    EXPECT_EQ(Read("<a>&#0;</a>").element, nullptr);
    EXPECT_EQ(Read("<a x=\"&#x1F;&#9;&#1\"/>").element, nullptr);
    EXPECT_EQ(Read("<a x=\"&#x1f;\"/>").element->getStringAttribute("x"), juce::String::charToString(0x1f));
}

// Only the control references in text and attributes are read as control characters: CDATA,
// comments and processing instructions pass unchanged, and private-use characters the document
// holds (as characters or references) stay what they are.
TEST(SafeXmlReader, ControlReferencesChangeNothingButThemselves)
{
    const auto text = [](const std::string& document) {
        const auto read = Read(document);
        EXPECT_NE(read.element, nullptr) << document << " / " << read.error;
        return read.element != nullptr ? read.element->getAllSubText().toStdString() : std::string();
    };
    const std::string standIn1 = "\xf3\xb0\x80\x81"; // U+F0001
    const std::string standIn2 = "\xf3\xb0\x80\x82"; // U+F0002

    // Found by fuzzing: the CDATA text came back as "&#xf0001;".
    EXPECT_EQ(text("<r><![CDATA[&#1;]]></r>"), "&#1;");
    EXPECT_EQ(text("<r a=\"&#1;\"><![CDATA[&#1;&#x1f;]]></r>"), "&#1;&#x1f;");
    EXPECT_EQ(text("<r><!-- &#1; -->" + standIn1 + "</r>"), standIn1);
    EXPECT_EQ(text("<?p &#1;?><r><?q &#2;?>" + standIn1 + "</r>"), standIn1);
    EXPECT_EQ(text("<r>&#1;<![CDATA[" + standIn1 + "]]><!-- &#2; --></r>"), "\x01" + standIn1);

    const auto mixed = Read("<r a=\"&#1;\">&#xf0002;" + standIn1 + "&#983043;</r>");
    ASSERT_NE(mixed.element, nullptr) << mixed.error;
    EXPECT_EQ(mixed.element->getStringAttribute("a"), juce::String::charToString(1));
    EXPECT_EQ(mixed.element->getAllSubText().toStdString(), standIn2 + standIn1 + "\xf3\xb0\x80\x83");

    // Leading zeros make no other reference.
    const auto zeros = Read("<r a=\"&#x000000000001;&#00000000031;\">&#x00000000f0002;</r>");
    ASSERT_NE(zeros.element, nullptr) << zeros.error;
    EXPECT_EQ(zeros.element->getStringAttribute("a"), juce::String::charToString(1) + juce::String::charToString(31));
    EXPECT_EQ(zeros.element->getAllSubText().toStdString(), standIn2);

    // Whatever JUCE's writer makes of a text with controls and private-use characters reads back.
    juce::String awkward;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        awkward << juce::String::charToString(c) << juce::String::charToString(0xf0000 + c)
                << juce::String::charToString(0xf0020 + c);
    juce::XmlElement written("r");
    written.setAttribute("a", awkward);
    const auto read = Read(written.toString().toStdString());
    ASSERT_NE(read.element, nullptr) << read.error;
    EXPECT_EQ(read.element->getStringAttribute("a"), awkward);

    // A document holding a character of every block the stand-ins could come from is refused.
    std::string everyBlock = "<r a=\"&#1;\">";
    for (juce::juce_wchar c = 0xf0000; c < 0x100000; c += 32)
        everyBlock += juce::String::charToString(c).toStdString();
    const auto refused = Read(everyBlock + "</r>");
    EXPECT_EQ(refused.element, nullptr);
    EXPECT_TRUE(refused.error.contains("private-use")) << refused.error;
    EXPECT_NE(Read(everyBlock.substr(0, everyBlock.size() - 4) + "</r>").element, nullptr);
}

TEST(SafeXmlReader, RefusesWhatIsBeyondTheLimits)
{
    const std::string attributes = [] {
        std::string t = "<a";
        for (int i = 0; i < 1025; ++i)
            t += " x" + std::to_string(i) + "=\"1\"";
        return t + "/>";
    }();
    EXPECT_TRUE(Read(attributes).error.contains("attributes"));

    const std::string big = "<a x=\"" + std::string(100, 'y') + "\"/>";
    const auto tooBig = ReadXml(big.data(), big.size(), Limits(32, 50));
    EXPECT_EQ(tooBig.element, nullptr);
    EXPECT_TRUE(tooBig.error.contains("larger than 50 bytes"));

    EXPECT_TRUE(Read("<!DOCTYPE a><a/>").error.contains("document type"));
    EXPECT_TRUE(Read("<a><b><c/></b></a>", 2).error.contains("nested deeper than 2"));
    EXPECT_TRUE(Read("<a>\xc0\xbc</a>").error.contains("invalid UTF-8 at byte 3"));
    EXPECT_TRUE(Read("<a><b></a>").error.contains("line 1"));
    EXPECT_EQ(ReadXml(nullptr, 0, Limits(3)).element, nullptr);
}

// A deep document made of overlong '<' forms is refused before anything is built: no stack
// overflow, nothing near a megabyte allocated.
TEST(SafeXmlReader, RefusesTheDeepOverlongDocumentCheaply)
{
    std::string text = "<a>";
    for (int i = 0; i < 200000; ++i)
        text += "\xc0\xbc"
                "b\xc0\xbe";
    text += "</a>";

    Orn::Test::AllocationCounter counter;
    const auto result = Read(text);
    EXPECT_EQ(result.element, nullptr);
    EXPECT_LT(counter.GetLargestAllocation(), 1u << 20);
}

TEST(SafeXmlReader, ReadsOnlyRegularFilesWithinTheLimit)
{
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                            .getNonexistentChildFile("SafeXmlReader-" + juce::Uuid().toString(), "", false);
    ASSERT_TRUE(folder.createDirectory());

    const auto good = folder.getChildFile("good.xml");
    ASSERT_TRUE(good.replaceWithText("<a x=\"1\"/>"));
    const auto read = ReadXmlFile(good, Limits(3));
    ASSERT_NE(read.element, nullptr) << read.error;
    EXPECT_EQ(read.element->getIntAttribute("x"), 1);

    EXPECT_EQ(ReadXmlFile(good, Limits(3, 5)).error, "larger than 5 bytes");
    EXPECT_EQ(ReadXmlFile(folder, Limits(3)).error, "not a file");
    EXPECT_EQ(ReadXmlFile(folder.getChildFile("missing.xml"), Limits(3)).error, "not a file");
    const auto fifo = folder.getChildFile("fifo.xml");
    ASSERT_EQ(::mkfifo(fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ(ReadXmlFile(fifo, Limits(3)).error, "not a file");

    folder.deleteRecursively();
}
} // namespace
