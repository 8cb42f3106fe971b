#include "Resources/FontCache.h"

#include "Utils/StrictParsing.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>

#if JUCE_LINUX || JUCE_BSD
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace Orn::Zinc
{
namespace
{
constexpr std::uint32_t kGoldenRatio = 0x9E3779B9u;

// Heights a description may give, in points.
constexpr double kMinHeight = 1.0;
constexpr double kMaxHeight = 1000.0;

// h XOR (value + golden ratio + (h << 6) + (h >> 2)), the right shift keeping the sign.
std::uint32_t Combine(std::uint32_t h, std::uint32_t value) noexcept
{
    const auto signedShift = static_cast<std::uint32_t>(static_cast<std::int32_t>(h) >> 2);
    return h ^ (value + kGoldenRatio + (h << 6) + signedShift);
}

struct StyleWord
{
    const char* word;
    int flag;
};

constexpr StyleWord kStyleWords[] = {
    {"bold", juce::Font::bold},
    {"italic", juce::Font::italic},
    {"underlined", juce::Font::underlined},
};

// Whether the font engine can make a typeface from these bytes. JUCE's FreeType typeface
// dereferences a face it failed to open (or one without any character map), so such bytes must
// never reach it.
bool IsReadableFont(const juce::MemoryBlock& data)
{
    if (data.getSize() == 0)
        return false;
#if JUCE_LINUX || JUCE_BSD
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return false;
    FT_Face face = nullptr;
    bool readable = false;
    if (FT_New_Memory_Face(library, static_cast<const FT_Byte*>(data.getData()), static_cast<FT_Long>(data.getSize()),
                           0, &face)
        == 0)
    {
        readable = face->num_charmaps > 0 && face->charmaps != nullptr;
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return readable;
#else
    return true;
#endif
}
} // namespace

int FontCache::FontDescHashFunction::generateHash(const FontDesc& desc, int upperLimit) const noexcept
{
    if (upperLimit <= 0)
        return 0;
    const auto slots = static_cast<std::uint32_t>(upperLimit);
    const auto a = static_cast<std::uint32_t>(desc.name.hashCode()) % slots;
    const auto b =
        static_cast<std::uint32_t>(juce::var(static_cast<double>(desc.height)).toString().hashCode()) % slots;
    const auto c = static_cast<std::uint32_t>(desc.styleFlags) % slots;

    std::uint32_t h = a + kGoldenRatio;
    h = Combine(h, b);
    h = Combine(h, c);

    const int slot = static_cast<std::int32_t>(h) % upperLimit;
    return slot < 0 ? slot + upperLimit : slot;
}

FontCache::FontCache(Resources::Ptr resources) : mResources(std::move(resources)) {}

FontCache::~FontCache()
{
    mFonts.clear();
    mTypefaces.clear();
}

FontCache::FontDesc FontCache::Parse(const juce::String& description)
{
    FontDesc desc;

    juce::StringArray tokens;
    tokens.addTokens(description, ",; \t\r\n", "'");
    for (auto token : tokens)
    {
        token = token.trim();
        // Separators in a row leave empty tokens; they are nothing, not an empty name.
        if (token.isEmpty())
            continue;

        // A leading number other than 0 is a height; one outside the range leaves the default.
        const double number = ParseLeadingDecimal(token.toStdString());
        if (number != 0.0)
        {
            if (number >= kMinHeight && number <= kMaxHeight)
                desc.height = static_cast<float>(number);
            continue;
        }

        // A style word is no name; its flag is set below.
        const bool isStyle = std::any_of(std::begin(kStyleWords), std::end(kStyleWords),
                                         [&token](const StyleWord& style) { return token == style.word; });
        if (!isStyle)
            desc.name = token.trimCharactersAtStart("'").trimCharactersAtEnd("'");
    }

    // Any letter case, anywhere in the description (also inside a name).
    for (const auto& style : kStyleWords)
        if (description.containsIgnoreCase(style.word))
            desc.styleFlags |= style.flag;

    return desc;
}

juce::Font FontCache::GetFont(const juce::String& description)
{
    const auto desc = Parse(description);
    if (mFonts.contains(desc))
        return mFonts[desc];

    if (desc.name.isEmpty())
    {
        juce::Font font(desc.height, desc.styleFlags);
        mFonts.set(desc, font);
        return font;
    }

    juce::Typeface::Ptr typeface = mTypefaces.contains(desc.name) ? mTypefaces[desc.name] : nullptr;
    if (typeface == nullptr && mResources != nullptr)
    {
        if (std::unique_ptr<juce::InputStream> stream{mResources->GetFile(desc.name)})
        {
            juce::MemoryBlock data;
            stream->readIntoMemoryBlock(data);
            if (IsReadableFont(data))
                typeface = juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
            // The font engine hands out a typeface even for bytes it cannot read; it has no name.
            if (typeface != nullptr && typeface->getName().isEmpty())
                typeface = nullptr;
            mTypefaces.set(desc.name, typeface);
        }
    }

    // A typeface from the resources is used as it is; its style flags do not apply.
    juce::Font font = typeface != nullptr ? juce::Font(typeface).withHeight(desc.height)
                                          : juce::Font(desc.name, desc.height, desc.styleFlags);
    mFonts.set(desc, font);
    return font;
}
} // namespace Orn::Zinc
