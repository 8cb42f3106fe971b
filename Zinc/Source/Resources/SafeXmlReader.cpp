#include "Resources/SafeXmlReader.h"

#include "Utils/StrictParsing.h"

#include <expat.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

namespace Orn::Zinc
{
namespace
{
// JUCE's writer escapes C0 control characters as numeric references ("&#1;"), which XML 1.0
// does not allow. Before parsing, each such reference in text or an attribute becomes one to a
// private-use stand-in, which the tree builder turns back into the control character. The
// stand-ins are taken from a block of 32 plane-15 characters that the document holds nowhere,
// neither as a character nor as a reference, so that only the references rewritten here are
// turned back.
constexpr std::uint32_t kStandInPlane = 0xf0000;
constexpr std::uint32_t kStandInBlockSize = 32;
constexpr std::uint32_t kNumStandInBlocks = 0x10000 / kStandInBlockSize;
// Beyond the last code point: a reference to nothing.
constexpr std::uint32_t kNoCharacter = 0x110000;

bool IsForbiddenControl(std::uint32_t code) noexcept
{
    return code >= 1 && code < 0x20 && code != '\t' && code != '\n' && code != '\r';
}

// The value of the character reference at text[i] ("&#" digits ";" or "&#x" hex digits ";",
// any number of digits; kNoCharacter beyond U+10FFFF), its length in `length`; length 0 when
// there is none there.
std::uint32_t CharacterReference(const char* text, std::size_t size, std::size_t i, std::size_t& length) noexcept
{
    length = 0;
    if (i + 3 >= size || text[i] != '&' || text[i + 1] != '#')
        return 0;
    const bool hex = text[i + 2] == 'x';
    std::size_t j = i + (hex ? 3 : 2);
    std::uint32_t value = 0;
    const std::size_t firstDigit = j;
    for (; j < size; ++j)
    {
        const char c = text[j];
        std::uint32_t digit = 16;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        if (digit == 16)
            break;
        value = std::min(value * (hex ? 16u : 10u) + digit, kNoCharacter);
    }
    if (j == firstDigit || j >= size || text[j] != ';')
        return 0;
    length = j + 1 - i;
    return value;
}

// Where the span of markup that holds no references ends when one starts at text[i]: a
// comment, a CDATA section or a processing instruction (the XML declaration among them); i
// when none starts there. An unterminated span runs to the end (the parser refuses it).
std::size_t EndOfLiteralSpan(const char* text, std::size_t size, std::size_t i) noexcept
{
    const std::string_view rest(text + i, size - i);
    const auto skipTo = [&](std::size_t opening, std::string_view closing) {
        const auto end = rest.find(closing, opening);
        return end == std::string_view::npos ? size : i + end + closing.size();
    };
    if (rest.rfind("<!--", 0) == 0)
        return skipTo(4, "-->");
    if (rest.rfind("<![CDATA[", 0) == 0)
        return skipTo(9, "]]>");
    if (rest.rfind("<?", 0) == 0)
        return skipTo(2, "?>");
    return i;
}

// The first stand-in block that the document uses nowhere; kNumStandInBlocks when it uses
// them all.
std::uint32_t FreeStandInBlock(const char* text, std::size_t size)
{
    std::vector<bool> used(kNumStandInBlocks, false);
    const auto mark = [&used](std::uint32_t code) {
        if (code >= kStandInPlane && code < kStandInPlane + 0x10000)
            used[(code - kStandInPlane) / kStandInBlockSize] = true;
    };
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size; ++i)
    {
        // Plane 15 in (strict) UTF-8: F3 B0..BF, two continuation bytes.
        if (bytes[i] == 0xf3u && i + 3 < size && bytes[i + 1] >= 0xb0u)
            mark(((bytes[i] & 0x07u) << 18) | ((bytes[i + 1] & 0x3fu) << 12) | ((bytes[i + 2] & 0x3fu) << 6)
                 | (bytes[i + 3] & 0x3fu));
        else if (bytes[i] == '&')
        {
            std::size_t length = 0;
            const auto code = CharacterReference(text, size, i, length);
            if (length > 0)
                mark(code);
        }
    }
    const auto free = std::find(used.begin(), used.end(), false);
    return static_cast<std::uint32_t>(free - used.begin());
}

// The document with every reference to a forbidden control in text and attributes replaced by
// one to its stand-in (comments, CDATA sections and processing instructions pass unchanged);
// empty when there is none (the document is parsed as it is). `base` is the stand-in block's
// first character; `error` tells why the document cannot be read when no block is free.
std::string WithStandIns(const char* text, std::size_t size, std::uint32_t& base, juce::String& error)
{
    std::string result;
    std::size_t copied = 0;
    base = 0;
    for (std::size_t i = 0; i < size; ++i)
    {
        if (text[i] == '<')
        {
            if (const auto end = EndOfLiteralSpan(text, size, i); end != i)
                i = end - 1;
            continue;
        }
        if (text[i] != '&')
            continue;

        std::size_t length = 0;
        const auto code = CharacterReference(text, size, i, length);
        if (length == 0 || !IsForbiddenControl(code))
            continue;
        if (base == 0)
        {
            const auto block = FreeStandInBlock(text, size);
            if (block == kNumStandInBlocks)
            {
                error = "control character references in a document that uses every private-use character block";
                return {};
            }
            base = kStandInPlane + block * kStandInBlockSize;
        }
        result.append(text + copied, i - copied);
        result += "&#x" + juce::String::toHexString(static_cast<int>(base + code)).toStdString() + ";";
        copied = i + length;
        i += length - 1;
    }
    if (copied == 0)
        return {};
    result.append(text + copied, size - copied);
    return result;
}

// The text with the stand-ins of the block at `base` turned back into control characters.
juce::String FromStandIns(const juce::String& text, std::uint32_t base)
{
    const auto isStandIn = [base](juce::juce_wchar c) {
        const auto code = static_cast<std::uint32_t>(c);
        return code > base && code < base + kStandInBlockSize;
    };
    auto p = text.getCharPointer();
    bool any = false;
    for (auto q = p; !q.isEmpty() && !any;)
        any = isStandIn(q.getAndAdvance());
    if (!any)
        return text;

    juce::String result;
    result.preallocateBytes(text.getNumBytesAsUTF8());
    while (!p.isEmpty())
    {
        const auto c = p.getAndAdvance();
        result += isStandIn(c) ? static_cast<juce::juce_wchar>(static_cast<std::uint32_t>(c) - base) : c;
    }
    return result;
}

// JUCE reads an attribute named "base64:…" as binary data "N.chars" and allocates the N bytes
// the text declares before decoding (a negative N wraps to a huge size). Such an attribute is
// accepted only when N is plain digits and the characters JUCE decodes hold at least N bytes,
// as its writer produces; one without a dot is read as text and needs no check.
bool IsSoundBinaryAttribute(const char* name, const char* value) noexcept
{
    if (std::strncmp(name, "base64:", 7) != 0)
        return true;
    const char* dot = std::strchr(value, '.');
    if (dot == nullptr)
        return true;
    if (dot == value || dot - value > 10)
        return false;
    std::uint64_t declared = 0;
    for (const char* p = value; p != dot; ++p)
    {
        if (*p < '0' || *p > '9')
            return false;
        declared = declared * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    // Each character from '+' to 'z' carries six bits (JUCE's decoding table).
    std::uint64_t decoded = 0;
    for (const char* p = dot + 1; *p != 0; ++p)
        if (*p >= '+' && *p <= 'z')
            ++decoded;
    return declared <= INT_MAX && declared <= decoded * 6 / 8;
}

class TreeBuilder
{
public:
    // standInBase: the first character of the stand-in block; 0 when there are none.
    TreeBuilder(XML_Parser parser, const XmlReadLimits& limits, std::uint32_t standInBase)
        : mParser(parser), mLimits(limits), mStandInBase(standInBase)
    {
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
        XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
        XML_SetStartDoctypeDeclHandler(parser, &TreeBuilder::OnDoctype);
    }

    std::unique_ptr<juce::XmlElement> TakeRoot() { return std::move(mRoot); }
    const juce::String& GetError() const noexcept { return mError; }

private:
    static void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        static_cast<TreeBuilder*>(user)->Start(name, attributes);
    }

    static void XMLCALL OnEnd(void* user, const XML_Char*) { static_cast<TreeBuilder*>(user)->End(); }

    static void XMLCALL OnText(void* user, const XML_Char* text, int length)
    {
        auto& self = *static_cast<TreeBuilder*>(user);
        if (!self.mOpen.empty())
            self.mText.append(text, static_cast<std::size_t>(length));
    }

    static void XMLCALL OnDoctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*>(user)->Fail("document type declarations are not accepted");
    }

    void Fail(const juce::String& reason)
    {
        if (mError.isEmpty())
            mError = reason;
        XML_StopParser(mParser, XML_FALSE);
    }

    void Start(const XML_Char* name, const XML_Char** attributes)
    {
        if (mError.isNotEmpty())
            return;

        if (static_cast<int>(mOpen.size()) >= mLimits.maxDepth)
        {
            Fail("nested deeper than " + juce::String(mLimits.maxDepth) + " elements");
            return;
        }

        int count = 0;
        while (attributes[2 * count] != nullptr)
            ++count;
        if (count > mLimits.maxAttributes)
        {
            Fail("more than " + juce::String(mLimits.maxAttributes) + " attributes on one element");
            return;
        }

        for (int i = 0; i < count; ++i)
            if (!IsSoundBinaryAttribute(attributes[2 * i], attributes[2 * i + 1]))
            {
                Fail("a binary attribute declares more bytes than it holds");
                return;
            }

        FlushText();
        auto element = std::make_unique<juce::XmlElement>(Name(name).toString());
        for (int i = 0; i < count; ++i)
            element->setAttribute(Name(attributes[2 * i]), Text(juce::String::fromUTF8(attributes[2 * i + 1])));
        mOpen.push_back(std::move(element));
        mLevelStart.push_back(mPending.size());
    }

    // Children wait in order until their parent ends, then are linked in from the last with one
    // prepend each (JUCE's append walks the whole list every time).
    void End()
    {
        // After a stop expat may still report the end of an empty element it had started.
        if (mError.isNotEmpty() || mOpen.empty())
            return;

        FlushText();
        auto element = std::move(mOpen.back());
        mOpen.pop_back();
        const auto start = mLevelStart.back();
        mLevelStart.pop_back();

        for (auto i = mPending.size(); i > start; --i)
            element->prependChildElement(mPending[i - 1].release());
        mPending.resize(start);

        if (mOpen.empty())
            mRoot = std::move(element);
        else
            mPending.push_back(std::move(element));
    }

    // Names repeat within and across documents: each is looked up in JUCE's shared identifier
    // pool (a lock and a search) once, then kept per thread; the cache is emptied when it grows
    // large, so that documents full of new names cannot keep it growing.
    static const juce::Identifier& Name(const XML_Char* name)
    {
        constexpr std::size_t kMaxCachedNames = 4096;
        thread_local std::unordered_map<std::string_view, juce::Identifier> names;

        const std::string_view key(name);
        if (const auto found = names.find(key); found != names.end())
            return found->second;
        if (names.size() >= kMaxCachedNames)
            names.clear();
        juce::Identifier id(juce::CharPointer_UTF8(name), juce::CharPointer_UTF8(name + key.size()));
        const std::string_view stored(id.getCharPointer().getAddress(), key.size());
        return names.emplace(stored, std::move(id)).first->second;
    }

    juce::String Text(const juce::String& text) const
    {
        return mStandInBase != 0 ? FromStandIns(text, mStandInBase) : text;
    }

    // Text that is only white space is dropped, as juce::XmlDocument drops it.
    void FlushText()
    {
        const bool onlySpace = std::all_of(mText.begin(), mText.end(),
                                           [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
        if (!onlySpace)
            mPending.emplace_back(juce::XmlElement::createTextElement(
                Text(juce::String::fromUTF8(mText.data(), static_cast<int>(mText.size())))));
        mText.clear();
    }

    XML_Parser mParser;
    const XmlReadLimits& mLimits;
    const std::uint32_t mStandInBase;
    std::vector<std::unique_ptr<juce::XmlElement>> mOpen;    // elements being read, outermost first
    std::vector<std::size_t> mLevelStart;                    // where each open element's children start
    std::vector<std::unique_ptr<juce::XmlElement>> mPending; // children of the open elements, in order
    std::string mText;                                       // text of the innermost open element
    std::unique_ptr<juce::XmlElement> mRoot;
    juce::String mError;
};
// One parser per thread, reset for every document: making one costs more than reading a
// small document. Its hash salt (against crafted name collisions) is drawn once per thread
// instead of from the system for every document. The encoding is fixed: a declaration naming
// another one is not followed.
XML_Parser ThreadParser()
{
    struct Holder
    {
        XML_Parser parser = XML_ParserCreate("UTF-8");
        unsigned long salt = std::random_device()() | 1u;
        ~Holder()
        {
            if (parser != nullptr)
                XML_ParserFree(parser);
        }
    };
    thread_local Holder holder;

    if (holder.parser == nullptr || XML_ParserReset(holder.parser, "UTF-8") == XML_FALSE)
    {
        if (holder.parser != nullptr)
            XML_ParserFree(holder.parser);
        holder.parser = XML_ParserCreate("UTF-8");
    }
    if (holder.parser != nullptr)
        XML_SetHashSalt(holder.parser, holder.salt);
    return holder.parser;
}

// The first invalid byte, for the message.
std::size_t FirstInvalidUtf8Byte(const char* data, std::size_t size) noexcept
{
    std::size_t good = 0;
    std::size_t bad = size;
    while (good < size)
    {
        std::size_t length = 1;
        const auto c = static_cast<unsigned char>(data[good]);
        if (c >= 0xf0u)
            length = 4;
        else if (c >= 0xe0u)
            length = 3;
        else if (c >= 0xc0u)
            length = 2;
        if (good + length > size || !IsStrictUtf8(data + good, length))
        {
            bad = good;
            break;
        }
        good += length;
    }
    return bad;
}
} // namespace

XmlReadResult ReadXml(const void* data, std::size_t size, const XmlReadLimits& limits)
{
    XmlReadResult result;
    const auto* bytes = static_cast<const char*>(data);

    if (bytes == nullptr || size == 0)
    {
        result.error = "empty";
        return result;
    }

    if (size > limits.maxBytes || size > static_cast<std::size_t>(INT_MAX))
    {
        result.error = "larger than " + juce::String(static_cast<juce::int64>(limits.maxBytes)) + " bytes";
        return result;
    }

    if (!IsStrictUtf8(bytes, size))
    {
        result.error =
            "invalid UTF-8 at byte " + juce::String(static_cast<juce::int64>(FirstInvalidUtf8Byte(bytes, size)));
        return result;
    }

    const auto parser = ThreadParser();

    if (parser == nullptr)
    {
        result.error = "out of memory";
        return result;
    }

    std::uint32_t standInBase = 0;
    const auto standIns = WithStandIns(bytes, size, standInBase, result.error);
    if (result.error.isNotEmpty())
        return result;
    const bool hasStandIns = !standIns.empty();
    if (hasStandIns && standIns.size() > static_cast<std::size_t>(INT_MAX))
    {
        result.error = "larger than " + juce::String(static_cast<juce::int64>(limits.maxBytes)) + " bytes";
        return result;
    }

    TreeBuilder builder(parser, limits, standInBase);
    const char* parsed = hasStandIns ? standIns.data() : bytes;
    const auto parsedSize = hasStandIns ? standIns.size() : size;

    if (XML_Parse(parser, parsed, static_cast<int>(parsedSize), XML_TRUE) != XML_STATUS_OK)
    {
        result.error = builder.GetError();
        if (result.error.isEmpty())
            result.error = "not well-formed XML (line " + juce::String(XML_GetCurrentLineNumber(parser)) + ", column "
                           + juce::String(XML_GetCurrentColumnNumber(parser))
                           + "): " + XML_ErrorString(XML_GetErrorCode(parser));
        return result;
    }

    result.element = builder.TakeRoot();
    if (result.element == nullptr)
        result.error = "no element";
    return result;
}

XmlReadResult ReadXmlFile(const juce::File& file, const XmlReadLimits& limits)
{
    XmlReadResult result;
    std::error_code error;

    if (file == juce::File() || !std::filesystem::is_regular_file(file.getFullPathName().toStdString(), error))
    {
        result.error = "not a file";
        return result;
    }

    const auto size = file.getSize();

    if (size < 0 || static_cast<std::uint64_t>(size) > limits.maxBytes)
    {
        result.error = "larger than " + juce::String(static_cast<juce::int64>(limits.maxBytes)) + " bytes";
        return result;
    }

    juce::FileInputStream in(file);

    if (!in.openedOk())
    {
        result.error = "cannot be opened";
        return result;
    }

    // At most the size seen above: a file that grows meanwhile is refused.
    juce::MemoryBlock bytes(static_cast<std::size_t>(size));
    const int numRead = size > 0 ? in.read(bytes.getData(), static_cast<int>(size)) : 0;
    char extra = 0;

    if (numRead != static_cast<int>(size) || in.read(&extra, 1) != 0)
    {
        result.error = "changed while being read";
        return result;
    }

    return ReadXml(bytes.getData(), bytes.getSize(), limits);
}
} // namespace Orn::Zinc
