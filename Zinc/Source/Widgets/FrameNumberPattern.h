#pragma once

// Frame-number patterns of film strips. A pattern comes from layout data and is handed to
// juce::String::formatted with one int, so only patterns that take exactly one int are let
// through: literal text, "%%" and one conversion made of '%', flags from "0-+ #", a width of at
// most two digits and one of d, i, u, x, X. Anything else is replaced by "%d". Also the file
// path of a frame and its loading, shared by the film-strip knobs.
// Patterns and paths: any thread; loading a frame: message thread. Allocates.

#include <juce_graphics/juce_graphics.h>

namespace Orn::Zinc
{
class ImageLoader;

bool IsValidFrameNumberPattern(const juce::String& pattern);

// `pattern` when it is valid, else "%d".
juce::String CheckedFrameNumberPattern(const juce::String& pattern);

// The frame number `index` written with the checked pattern.
juce::String FormatFrameNumber(const juce::String& pattern, int index);

// The most frames a film strip loads: a layout number beyond it loads this many.
inline constexpr int gcMaxFilmStripFrames = 1024;

// The file path of one frame: path + name + "_" + index written with the checked pattern +
// extension.
juce::String MakeFilmStripFramePath(const juce::String& path, const juce::String& name, const juce::String& extension,
                                    const juce::String& pattern, int index);

// The frame at `filePath`: from the loader when there is one, else read once into the
// SharedImageStore with a relative path taken from the working folder. A missing file gives a null image.
juce::Image LoadFilmStripFrame(const juce::String& filePath, ImageLoader* loader);
} // namespace Orn::Zinc
