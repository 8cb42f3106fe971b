#pragma once

// Turns short font descriptions ("Fonts/Roboto/Roboto-Bold.ttf", "Arial 12 bold", "'My Font';14")
// into fonts. Font files are read from the resources and made into typefaces once; every
// description is resolved once and then served from the cache. Message thread only; allocates.

#include "Resources/Resources.h"

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class FontCache : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FontCache>;

    // A parsed description: the key of the font map.
    struct FontDesc
    {
        juce::String name; // resource path of a font file or a system typeface; empty: default
        float height = 10.0f;
        int styleFlags = 0; // juce::Font::bold, italic, underlined

        bool operator==(const FontDesc& other) const noexcept
        {
            return name == other.name && height == other.height && styleFlags == other.styleFlags;
        }
        bool operator!=(const FontDesc& other) const noexcept { return !(*this == other); }
    };

    struct FontDescHashFunction
    {
        int generateHash(const FontDesc& desc, int upperLimit) const noexcept;
    };

    explicit FontCache(Resources::Ptr resources);
    ~FontCache() override;

    // The font for description; never fails (an unknown name gives the system's fallback).
    juce::Font GetFont(const juce::String& description);

    // The description as GetFont reads it. A token whose leading number is not 0 is the
    // height; one outside 1...1000 points (or beyond any range: "1e39", "-3") leaves the
    // default height and is no name.
    static FontDesc Parse(const juce::String& description);

private:
    Resources::Ptr mResources;
    juce::HashMap<FontDesc, juce::Font, FontDescHashFunction> mFonts{101};
    juce::HashMap<juce::String, juce::Typeface::Ptr> mTypefaces{101};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontCache)
};
} // namespace Orn::Zinc
