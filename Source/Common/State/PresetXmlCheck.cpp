/*
 * Scans preset text once, front to back, with a Scanner cursor over a string_view, and checks it
 * against the plain XML subset the header describes without building any tree.
 * IsPlainXmlWithinDepth first refuses a null text, zero bytes and invalid UTF-8. It then uses the
 * Scanner to skip the prolog and walks the root element with a fixed stack of open element names.
 * After the root closes it allows only comments, processing instructions and white space. Every
 * Scanner method moves the shared cursor mPos, so each call starts where the previous one stopped.
 */
#include "Common/State/PresetXmlCheck.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

namespace Orn::Products::VOR4::Common::State
{
namespace
{
// The characters juce::XmlDocument takes as part of a name.
bool IsNameChar(char c) noexcept
{
    // ASCII only, so a name containing another UTF-8 character ends early, and the tag is then
    // refused when the rest cannot be read as attributes.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'
           || c == ':' || c == '.';
}

bool IsSpace(char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsCharacterCode(std::uint32_t code) noexcept
{
    // Zero, the surrogate range U+D800 to U+DFFF and anything past U+10FFFF are not characters, so
    // a reference to one is refused.
    return code != 0 && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

class Scanner
{
public:
    Scanner(const char* text, size_t numBytes) noexcept : mText(text, numBytes) {}

    bool AtEnd() const noexcept { return mPos >= mText.size(); }
    // Reads '\0' at or past the end, so callers can compare characters without first testing
    // AtEnd.
    char Peek(size_t offset = 0) const noexcept { return mPos + offset < mText.size() ? mText[mPos + offset] : '\0'; }
    bool StartsWith(std::string_view prefix) const noexcept
    {
        // Compares only as many bytes as remain, so a prefix longer than the rest of the text
        // never matches.
        return mText.substr(mPos).substr(0, prefix.size()) == prefix;
    }
    void Advance(size_t numChars) noexcept { mPos += numChars; }

    void SkipSpaces() noexcept
    {
        while (!AtEnd() && IsSpace(Peek()))
            ++mPos;
    }

    // Moves past `opener` and then past the next `terminator`; false without one.
    bool SkipSection(std::string_view opener, std::string_view terminator) noexcept
    {
        // Callers use this only after StartsWith(opener) matched, so the jump stays inside the
        // text.
        mPos += opener.size();
        const auto found = mText.find(terminator, mPos);

        if (found == std::string_view::npos)
            return false;

        mPos = found + terminator.size();
        return true;
    }

    // Comments, processing instructions (the XML declaration too) and white space.
    bool SkipMisc() noexcept
    {
        for (;;)
        {
            SkipSpaces();

            if (StartsWith("<!--"))
            {
                if (!SkipSection("<!--", "-->"))
                    return false;
            }
            else if (StartsWith("<?"))
            {
                if (!SkipSection("<?", "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    std::string_view Name() noexcept
    {
        const auto start = mPos;

        while (!AtEnd() && IsNameChar(Peek()))
            ++mPos;

        // Empty when the cursor is not on a name character; every caller treats that as an error.
        return mText.substr(start, mPos - start);
    }

    // After "&": one of the predefined entities or a numeric character reference.
    bool Reference() noexcept
    {
        // Skips the '&' the caller found at the cursor.
        ++mPos;

        for (const std::string_view entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        {
            if (StartsWith(entity))
            {
                mPos += entity.size();
                return true;
            }
        }

        if (Peek() != '#')
            return false;

        ++mPos;
        // Only a lowercase 'x' marks a hexadecimal reference.
        const bool hex = Peek() == 'x';
        mPos += hex ? 1 : 0;

        std::uint32_t code = 0;
        int numDigits = 0;

        for (;; ++mPos, ++numDigits)
        {
            const char c = Peek();

            if (c == ';')
                break;

            const int digit = hex ? juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(c))
                                  : (c >= '0' && c <= '9' ? c - '0' : -1);

            // The digit count caps the value before it can overflow: six hex digits reach at most
            // 0xFFFFFF and seven decimal ones 9999999. Leading zeros count, so &#x0000041; is
            // refused. The end of the text reads as '\0', which is no digit, so an unterminated
            // reference fails here.
            if (digit < 0 || numDigits >= (hex ? 6 : 7))
                return false;

            code = code * (hex ? 16u : 10u) + static_cast<std::uint32_t>(digit);
        }

        ++mPos;
        // Skips the ';'. &#; has no digits and is refused; &#x41; gives 0x41 and passes.
        return numDigits > 0 && IsCharacterCode(code);
    }

    // After the tag name: attributes up to ">" (opens an element) or "/>" (empty).
    enum class TagEnd
    {
        Invalid,
        Open,
        Empty
    };

    TagEnd Attributes() noexcept
    {
        for (;;)
        {
            SkipSpaces();

            if (StartsWith("/>"))
            {
                mPos += 2;
                return TagEnd::Empty;
            }

            if (Peek() == '>')
            {
                ++mPos;
                return TagEnd::Open;
            }

            // An attribute must start with a name; anything else at this point makes the tag
            // invalid.
            if (Name().empty())
                return TagEnd::Invalid;

            SkipSpaces();

            if (Peek() != '=')
                return TagEnd::Invalid;

            ++mPos;
            SkipSpaces();

            // Either quote style is accepted, and the value runs to the next occurrence of the
            // same quote character.
            const char quote = Peek();

            if (quote != '"' && quote != '\'')
                return TagEnd::Invalid;

            ++mPos;

            for (;;)
            {
                const char c = Peek();

                if (AtEnd() || c == '\0')
                    return TagEnd::Invalid;

                if (c == quote)
                {
                    ++mPos;
                    break;
                }

                // Inside a value each '&' must form a valid reference; every other character is
                // passed over.
                if (c == '&')
                {
                    if (!Reference())
                        return TagEnd::Invalid;
                }
                else
                {
                    ++mPos;
                }
            }
        }
    }

private:
    std::string_view mText;
    size_t mPos = 0;
};
} // namespace

bool IsPlainXmlWithinDepth(const char* text, size_t numBytes, int maxDepth) noexcept
{
    // The byte count must fit an int because isValidString takes one; a maxDepth below 1 would
    // leave no level for the root.
    if (text == nullptr || maxDepth < 1 || numBytes > static_cast<size_t>(std::numeric_limits<int>::max()))
        return false;

    // A UTF-8 byte-order mark is dropped before any other check.
    if (numBytes >= 3 && std::memcmp(text, "\xef\xbb\xbf", 3) == 0)
    {
        text += 3;
        numBytes -= 3;
    }

    // Checked first: the UTF-8 check and juce::String stop at a zero byte.
    if (std::memchr(text, 0, numBytes) != nullptr)
        return false;

    if (!juce::CharPointer_UTF8::isValidString(text, static_cast<int>(numBytes)))
        return false;

    Scanner in(text, numBytes);

    if (!in.SkipMisc() || in.Peek() != '<')
        return false;

    // The names of the open elements; the depth limit bounds the stack.
    constexpr int kMaxNames = 256;
    // The entries are views into `text` itself, so tracking open names allocates nothing;
    // depthLimit keeps every index below kMaxNames.
    std::array<std::string_view, kMaxNames> open{};
    const int depthLimit = std::min(maxDepth, kMaxNames);
    int depth = 0;

    // One start tag at the cursor ("<" and a name); false when it is invalid or too deep.
    const auto startTag = [&] {
        // Precondition: the cursor is on '<'. With maxDepth 2 the root moves depth from 0 to 1 and
        // its child from 1 to 2; a grandchild finds depth 2 and is refused, even as an empty
        // element.
        in.Advance(1);
        const auto name = in.Name();

        if (name.empty())
            return false;

        // An empty element counts as a level too.
        if (depth >= depthLimit)
            return false;

        switch (in.Attributes())
        {
            case Scanner::TagEnd::Invalid: return false;
            case Scanner::TagEnd::Empty: return true;
            case Scanner::TagEnd::Open: break;
        }

        // Only an opening tag pushes its name; an empty element leaves depth unchanged.
        open[static_cast<size_t>(depth++)] = name;
        return true;
    };

    // A document type declaration, or any other '<!' markup before the root, is refused here.
    if (in.StartsWith("<!") || !startTag())
        return false;

    // Runs until the root's end tag pops the last name; text that ends earlier fails at AtEnd.
    while (depth > 0)
    {
        if (in.AtEnd())
            return false;

        const char c = in.Peek();

        if (c == '<')
        {
            if (in.StartsWith("<!--"))
            {
                if (!in.SkipSection("<!--", "-->"))
                    return false;
            }
            else if (in.StartsWith("<![CDATA["))
            {
                if (!in.SkipSection("<![CDATA[", "]]>"))
                    return false;
            }
            else if (in.StartsWith("<?"))
            {
                if (!in.SkipSection("<?", "?>"))
                    return false;
            }
            else if (in.StartsWith("</"))
            {
                in.Advance(2);

                // An end tag must name the innermost open element exactly: </b> while <a> is
                // innermost fails.
                if (in.Name() != open[static_cast<size_t>(depth - 1)])
                    return false;

                // White space may stand between the end tag's name and '>'.
                in.SkipSpaces();

                if (in.Peek() != '>')
                    return false;

                in.Advance(1);
                --depth;
            }
            else if (in.StartsWith("<!") || !startTag())
            {
                // Reached for any other '<!' markup inside the content, or for a start tag that is
                // malformed or too deep.
                return false;
            }
        }
        else if (c == '&')
        {
            // Character data is passed over byte by byte, but each '&' must begin a valid
            // reference.
            if (!in.Reference())
                return false;
        }
        else if (c == '\0')
        {
            return false;
        }
        else
        {
            in.Advance(1);
        }
    }

    // After the root closes only comments, processing instructions and white space may follow, so
    // a second root element or trailing text is refused.
    return in.SkipMisc() && in.AtEnd();
}
} // namespace Orn::Products::VOR4::Common::State
