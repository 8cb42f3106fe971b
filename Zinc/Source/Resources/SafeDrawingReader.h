#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>

// The one reader of drawings (icons, ticks, SVG components) from the resources. Bytes that start
// like a PNG, JPEG or GIF go to the image reader (ImageReader.h; a refused image is a refused
// drawing) and become a drawable image; anything else must be an SVG document, read by
// the safe XML reader (so JUCE's XML parser never sees the bytes) and checked before JUCE's SVG
// parser sees it: links of "image" elements to files are dropped (drawings only embed their
// images), and a drawing whose "#id" links or "url(#id)" references loop, chain deeper than
// maxReferenceChain (JUCE follows them by recursion, without a guard), or that would expand to
// more than maxExpandedElements elements or maxExpandedPathBytes of path data (each reference
// counted as a copy of its target; such a drawing takes seconds to paint), or that places
// anything beyond maxCoordinate (a number of its geometry, or its bounds), is refused. So is a
// drawing with a number whose exponent has more than 4 digits in any attribute or style rule, or
// an embedded picture the image reader refuses or that is drawn larger than its limits; embedded
// pictures reach JUCE's SVG parser written again by JUCE's PNG writer.
// Any thread; allocates.
namespace Orn::Zinc
{
struct DrawingReadLimits
{
    std::size_t maxBytes = 4 * 1024 * 1024;
    int maxDepth = 64;
    // The longest chain of references ("#id" links, "url(#id)") a drawing may hold.
    int maxReferenceChain = 16;
    // Elements JUCE's parser would visit, and the text of their path data ("d", "points"),
    // counting each reference as a copy of its target.
    long long maxExpandedElements = 100000;
    long long maxExpandedPathBytes = 256 * 1024;
    // The largest number in a geometry attribute and coordinate of the bounds, either sign.
    float maxCoordinate = 1.0e6f;
};

struct DrawingReadResult
{
    std::unique_ptr<juce::Drawable> drawable; // null when refused
    juce::String error;                       // why, when refused
};

DrawingReadResult ReadDrawing(const void* data, std::size_t size, const DrawingReadLimits& limits = {});

// At most limits.maxBytes + 1 bytes of the stream, then ReadDrawing (more than maxBytes: refused).
DrawingReadResult ReadDrawing(juce::InputStream& stream, const DrawingReadLimits& limits = {});

// ReadDrawing's drawing when it is a composite drawing (an SVG document); null otherwise.
std::unique_ptr<juce::DrawableComposite> ReadSvgDrawing(juce::InputStream& stream,
                                                        const DrawingReadLimits& limits = {});
} // namespace Orn::Zinc
