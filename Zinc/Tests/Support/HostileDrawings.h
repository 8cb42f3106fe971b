#pragma once

// Drawings that JUCE's own parsers mishandle, for the tests of every reader of drawings: each
// must come back as no drawing, or as a drawing of what is valid whose size stays within the
// reader's element and path-data caps (DrawingWork). Any thread.

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Orn::Test
{
struct HostileDrawing
{
    const char* name;
    juce::MemoryBlock bytes;
    bool drawn;                    // a drawing of what is valid (else none)
    const char* refusal = nullptr; // part of the safe reader's reason, when refused
};

// What a drawing holds: its drawables, nested ones included, and the elements of their paths.
// A drawing the safe reader gives holds at most its maxExpandedElements drawables and
// maxExpandedPathBytes path elements (each element takes at least a byte of path data), which
// bounds the work of painting it.
struct DrawingWork
{
    long long drawables = 0;
    long long pathElements = 0;
};

inline void AddWork(const juce::Component& component, DrawingWork& work)
{
    if (const auto* shape = dynamic_cast<const juce::DrawablePath*>(&component))
        for (juce::Path::Iterator it(shape->getPath()); it.next();)
            ++work.pathElements;
    if (dynamic_cast<const juce::Drawable*>(&component) != nullptr)
        ++work.drawables;
    for (const auto* child : component.getChildren())
        AddWork(*child, work);
}

inline DrawingWork MeasureWork(const juce::Drawable& drawing)
{
    DrawingWork work;
    AddWork(drawing, work);
    return work;
}

inline juce::MemoryBlock BytesOf(const std::string& text)
{
    return juce::MemoryBlock(text.data(), text.size());
}

inline std::string SvgOpen()
{
    return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)";
}

// A chain of n "use" elements, each naming the one before, ending in a rectangle.
inline std::string UseChainBody(int n)
{
    std::string body = R"(<rect id="u0" width="2" height="2"/>)";
    for (int i = 1; i <= n; ++i)
        body += "<use id=\"u" + std::to_string(i) + "\" xlink:href=\"#u" + std::to_string(i - 1) + "\"/>";
    return body;
}

// A path of about `bytes` bytes of line commands.
inline std::string LongPath(std::size_t bytes)
{
    std::string d = "M0 0";
    for (int i = 0; d.size() < bytes; ++i)
        d += " L" + std::to_string(i % 20) + " " + std::to_string((i * 7) % 20);
    return SvgOpen() + "<path fill=\"#000\" d=\"" + d + "\"/></svg>";
}

inline std::vector<HostileDrawing> HostileDrawings()
{
    return {
        // JUCE's XML parser never returns from a processing instruction followed by text.
        {"ProcessingInstructionBeforeText", BytesOf("<a><?b?>c</a>"), false},
        {"ProcessingInstructionInADrawing", BytesOf(SvgOpen() + R"(<?b?>c<rect width="4" height="4"/></svg>)"), true},
        // JUCE's SVG parser follows the clip path into itself without end.
        {"SelfReferencingUrl",
         BytesOf(SvgOpen() + R"~(<clipPath id="c"><rect clip-path="url(#c)" width="5" height="5"/></clipPath>)~"
                 + R"~(<rect clip-path="url(#c)" width="9" height="9"/></svg>)~"),
         false, "loop"},
        {"TenLevelUseChain", BytesOf(SvgOpen() + UseChainBody(10) + "</svg>"), true},
        // Each level names the one before twice: a chain within the limit, but 2^16 copies.
        {"UsesDoublingEachLevel", BytesOf([] {
             std::string body = SvgOpen() + "<defs>" + R"(<rect id="d0" width="1" height="1"/>)";
             for (int i = 1; i <= 16; ++i)
                 body += "<g id=\"d" + std::to_string(i) + "\"><use xlink:href=\"#d" + std::to_string(i - 1)
                         + "\"/><use xlink:href=\"#d" + std::to_string(i - 1) + "\"/></g>";
             return body + "</defs><use xlink:href=\"#d16\"/></svg>";
         }()),
         false, "too many elements"},
        // Read, it would take most of a second to paint.
        {"TwoMiBPath", BytesOf(LongPath(2 * 1024 * 1024)), false, "too much path data"},
        {"InvalidUtf8", BytesOf(SvgOpen() + "<text>\xff\xfe\xc3</text></svg>"), false},
        // Found by fuzzing: JUCE's path parser read past the end of a last "V" without a number.
        {"PathEndingInAnEmptyLine",
         BytesOf(SvgOpen() + R"(<rect width="4" height="4"/><path d="M0 0 L8 8 V,, "/><path d="M1 1 h"/></svg>)"),
         true},
        // Found by fuzzing: painting such a path into a small box overflowed JUCE's integer clip.
        {"HugeCoordinate", BytesOf(SvgOpen() + R"(<path d="M2 8 L6 2222222222222222222222 L13 5"/></svg>)"), false,
         "coordinates beyond"},
        // Found by fuzzing: numbers outside the geometry whose exponent overflowed JUCE's number
        // reader, in an attribute, a style attribute, a style rule and a gradient stop.
        {"OpacityExponent", BytesOf(SvgOpen() + R"(<rect width="4" height="4" opacity="1e2222222222"/></svg>)"), false,
         "exponent"},
        {"StyleExponent", BytesOf(SvgOpen() + R"(<rect width="4" height="4" style="fill-opacity:1E+22222"/></svg>)"),
         false, "exponent"},
        {"StyleRuleExponent",
         BytesOf(SvgOpen()
                 + R"(<style>.a{opacity:.5e-2222222222}</style><rect class="a" width="4" height="4"/></svg>)"),
         false, "exponent"},
        {"GradientStopExponent",
         BytesOf(SvgOpen() + R"~(<linearGradient id="g"><stop offset="0" stop-color="#000" stop-opacity="1e99999"/>)~"
                 + R"~(</linearGradient><rect width="4" height="4" fill="url(#g)"/></svg>)~"),
         false, "exponent"},
        // Exponents of up to four digits, leading zeros aside, are read.
        {"ShortExponents",
         BytesOf(SvgOpen()
                 + R"(<rect width="4e0" height="0.04e+0002" opacity="0.9e0000000" fill-opacity="1e-0000"/></svg>)"),
         true},
    };
}
} // namespace Orn::Test
