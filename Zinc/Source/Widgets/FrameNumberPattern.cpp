/*
 * Checks frame-number patterns before they reach juce::String::formatted, builds a film-strip
 * frame's file path with them and loads the frame. The checker walks the pattern byte by byte.
 * CheckedFrameNumberPattern swaps a failing pattern for "%d", and FormatFrameNumber and
 * MakeFilmStripFramePath both go through it, so a layout pattern is always checked before it is
 * formatted.
 */
#include "Widgets/FrameNumberPattern.h"

#include "Resources/ImageLoader.h"
#include "Resources/SharedImageStore.h"

namespace Orn::Zinc
{
bool IsValidFrameNumberPattern(const juce::String& pattern)
{
    const auto utf8 = pattern.toStdString();
    const auto length = utf8.size();
    int conversions = 0;

    for (std::size_t i = 0; i < length; ++i)
    {
        if (utf8[i] != '%')
            continue;

        // Step past the '%'. A second '%' is a literal percent sign and is not counted: "a%%_%03d"
        // skips "%%" and counts "%03d" once, so it is valid.
        ++i;
        if (i < length && utf8[i] == '%')
            continue;

        while (i < length && juce::String("0-+ #").containsChar(static_cast<juce::juce_wchar>(utf8[i])))
            ++i;

        int widthDigits = 0;
        while (i < length && utf8[i] >= '0' && utf8[i] <= '9')
        {
            ++i;
            ++widthDigits;
        }

        // A '%' at the very end, a three-digit width such as "%100d", a precision '.' or a length
        // letter such as 'l' rejects the whole pattern.
        if (widthDigits > 2 || i >= length
            || juce::String("diuxX").indexOfChar(static_cast<juce::juce_wchar>(utf8[i])) < 0)
            return false;

        ++conversions;
    }

    // A pattern with no conversion ("frame") is as invalid as one with two ("%d%d").
    return conversions == 1;
}

juce::String CheckedFrameNumberPattern(const juce::String& pattern)
{
    return IsValidFrameNumberPattern(pattern) ? pattern : juce::String("%d");
}

juce::String FormatFrameNumber(const juce::String& pattern, int index)
{
    return juce::String::formatted(CheckedFrameNumberPattern(pattern), index);
}

juce::String MakeFilmStripFramePath(const juce::String& path, const juce::String& name, const juce::String& extension,
                                    const juce::String& pattern, int index)
{
    return path + name + "_" + FormatFrameNumber(pattern, index) + extension;
}

juce::Image LoadFilmStripFrame(const juce::String& filePath, ImageLoader* loader)
{
    if (loader != nullptr)
        return loader->GetImage(filePath);
    return SharedImageStore::GetFromFile(juce::File::getCurrentWorkingDirectory().getChildFile(filePath));
}
} // namespace Orn::Zinc
