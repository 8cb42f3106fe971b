#include "Resources/SafeDrawingReader.h"

#include "Resources/ImageReader.h"
#include "Resources/SafeXmlReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Orn::Zinc
{
namespace
{
// JUCE's SVG parser reads an "image" element's link as a file path, and follows "#id" links and
// "url(#id)" clip paths by recursion without any guard, so a drawing must not link to files, and
// its references must neither loop, chain deeply nor multiply into too many elements.

using IdSet = std::unordered_set<std::string>;

// The ids that "url(#id)" anywhere in text may name, read both up to the first and up to the
// last ")" of its declaration (JUCE takes the last).
void AddUrlReferences(const juce::String& text, IdSet& ids)
{
    for (int start = text.indexOfIgnoreCase("url("); start >= 0; start = text.indexOfIgnoreCase(start + 4, "url("))
    {
        auto rest = text.substring(start + 4);
        const auto hash = rest.indexOfChar('#');
        if (hash < 0)
            continue;
        rest = rest.substring(hash + 1);
        ids.insert(rest.upToFirstOccurrenceOf(")", false, false).trim().toStdString());
        ids.insert(
            rest.upToFirstOccurrenceOf(";", false, false).upToLastOccurrenceOf(")", false, false).trim().toStdString());
        ids.insert(rest.upToLastOccurrenceOf(")", false, false).trim().toStdString());
    }
}

bool IsImageElement(const juce::XmlElement& element)
{
    return element.getTagNameWithoutNamespace().equalsIgnoreCase("image");
}

// Counts that saturate instead of overflowing.
long long Add(long long a, long long b)
{
    constexpr long long kMax = 1LL << 60;
    return std::min(kMax, a + b);
}

long long Multiply(long long a, long long b)
{
    constexpr long long kMax = 1LL << 60;
    if (a == 0 || b == 0)
        return 0;
    return a > kMax / b ? kMax : a * b;
}

class DrawingReferences
{
public:
    explicit DrawingReferences(const DrawingReadLimits& limits) : mLimits(limits) {}

    // Drops file links of "image" elements, then an empty text when the references are safe, or
    // why they are not.
    juce::String MakeSafe(juce::XmlElement& root)
    {
        CollectStyleRules(root);
        std::vector<Scope*> open{&mRoot};
        Walk(root, open, 0);

        for (const auto& [id, scope] : mScopes)
            if (Depth(id, 0) < 0)
                return "its references loop or chain too deeply";
        const auto weight = Weight(mRoot);
        if (weight.elements > mLimits.maxExpandedElements)
            return "its references expand to too many elements";
        if (weight.pathBytes > mLimits.maxExpandedPathBytes)
            return "too much path data";
        return {};
    }

private:
    // What parsing a part of the drawing costs: elements and path data.
    struct Cost
    {
        long long elements = 0;
        long long pathBytes = 0;
    };

    // An element with an id (or the document): what it holds and how often the elements inside
    // it name each id.
    struct Scope
    {
        Cost own;
        std::unordered_map<std::string, long long> references;
        bool onPath = false;
        int depth = -1;
        bool weighed = false;
        Cost weight;
    };

    // Ids that the element itself refers to, directly or through its classes' style rules.
    IdSet OwnReferences(juce::XmlElement& element)
    {
        IdSet ids;

        if (IsImageElement(element))
        {
            for (const auto* name : {"xlink:href", "href"})
                if (element.hasAttribute(name) && !element.getStringAttribute(name).startsWith("data:"))
                    element.removeAttribute(name);
        }

        for (int i = 0; i < element.getNumAttributes(); ++i)
        {
            const auto value = element.getAttributeValue(i);
            if (element.getAttributeName(i).endsWith("href") && value.startsWithChar('#'))
                ids.insert(value.substring(1).toStdString());
            AddUrlReferences(value, ids);
        }

        const auto classes = juce::StringArray::fromTokens(element.getStringAttribute("class"), true);
        for (const auto& rule : mStyleRules)
            for (const auto& name : classes)
                if (name.isNotEmpty() && rule.first.contains("." + name))
                    ids.insert(rule.second.begin(), rule.second.end());
        return ids;
    }

    // Every element and its references count for each enclosing scope: following a reference
    // parses the target with everything inside it.
    void Walk(juce::XmlElement& element, std::vector<Scope*>& open, int depth)
    {
        if (depth > mLimits.maxDepth)
            return;

        const bool hasId = element.hasAttribute("id");
        if (hasId)
            open.push_back(&mScopes[element.getStringAttribute("id").toStdString()]);

        const auto ids = OwnReferences(element);
        const long long pathBytes =
            element.getStringAttribute("d").length() + element.getStringAttribute("points").length();
        for (auto* scope : open)
        {
            scope->own.elements = Add(scope->own.elements, 1);
            scope->own.pathBytes = Add(scope->own.pathBytes, pathBytes);
            for (const auto& id : ids)
                scope->references[id] = Add(scope->references[id], 1);
        }

        for (auto* child : element.getChildIterator())
            Walk(*child, open, depth + 1);

        if (hasId)
            open.pop_back();
    }

    // The style rules of every "style" element: selector text and the ids its body names.
    void CollectStyleRules(const juce::XmlElement& element)
    {
        if (element.getTagNameWithoutNamespace() == "style")
        {
            for (const auto& rule : juce::StringArray::fromTokens(element.getAllSubText(), "}", ""))
            {
                IdSet ids;
                AddUrlReferences(rule.fromFirstOccurrenceOf("{", false, false), ids);
                if (!ids.empty())
                    mStyleRules.emplace_back(rule.upToFirstOccurrenceOf("{", false, false), std::move(ids));
            }
            return;
        }
        for (const auto* child : element.getChildIterator())
            CollectStyleRules(*child);
    }

    // The longest chain of references from id, or -1 when it loops or is longer than allowed.
    int Depth(const std::string& id, int level)
    {
        if (level > mLimits.maxReferenceChain)
            return -1;

        const auto found = mScopes.find(id);
        if (found == mScopes.end())
            return 0;
        auto& scope = found->second;
        if (scope.onPath)
            return -1;
        if (scope.depth < 0)
        {
            int depth = 0;
            scope.onPath = true;
            for (const auto& reference : scope.references)
            {
                const auto below = Depth(reference.first, level + 1);
                if (below < 0)
                    return -1;
                depth = std::max(depth, below + 1);
            }
            scope.onPath = false;
            scope.depth = depth;
        }
        return scope.depth > mLimits.maxReferenceChain ? -1 : scope.depth;
    }

    // The elements a parse of the scope visits, references expanded; only called once Depth has
    // found no loop, so the recursion is at most maxReferenceChain deep.
    Cost Weight(Scope& scope)
    {
        if (scope.weighed)
            return scope.weight;
        Cost weight = scope.own;
        for (const auto& [id, count] : scope.references)
            if (const auto found = mScopes.find(id); found != mScopes.end())
            {
                const auto target = Weight(found->second);
                weight.elements = Add(weight.elements, Multiply(count, target.elements));
                weight.pathBytes = Add(weight.pathBytes, Multiply(count, target.pathBytes));
            }
        scope.weight = weight;
        scope.weighed = true;
        return weight;
    }

    const DrawingReadLimits mLimits;
    Scope mRoot;
    std::unordered_map<std::string, Scope> mScopes;
    std::vector<std::pair<juce::String, IdSet>> mStyleRules;
};

// Attributes that place or size what JUCE's SVG parser draws; it makes integer bounds of them while
// it parses, so a number beyond any icon's size must not reach it.
bool IsGeometryAttribute(const juce::String& name)
{
    static const juce::StringArray names{"d",
                                         "points",
                                         "x",
                                         "y",
                                         "x1",
                                         "y1",
                                         "x2",
                                         "y2",
                                         "cx",
                                         "cy",
                                         "fx",
                                         "fy",
                                         "r",
                                         "rx",
                                         "ry",
                                         "width",
                                         "height",
                                         "transform",
                                         "gradientTransform",
                                         "viewBox",
                                         "stroke-width",
                                         "font-size"};
    return names.contains(name.fromLastOccurrenceOf(":", false, false), true);
}

// Whether every number in the text is finite and at most `limit` in size.
bool NumbersWithin(const juce::String& text, double limit)
{
    const auto utf8 = text.toStdString();
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    while (p < end)
    {
        const bool starts = (*p >= '0' && *p <= '9') || (*p == '.' && p + 1 < end && p[1] >= '0' && p[1] <= '9');
        if (!starts)
        {
            ++p;
            continue;
        }
        double value = 0.0;
        const auto [next, error] = std::from_chars(p, end, value);
        if (error == std::errc::result_out_of_range || !std::isfinite(value) || std::abs(value) > limit)
            return false;
        p = next > p ? next : p + 1;
    }
    return true;
}

// The first geometry attribute in the tree holding a number beyond the limit; empty when none.
juce::String FindHugeNumber(const juce::XmlElement& element, double limit)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (IsGeometryAttribute(element.getAttributeName(i)) && !NumbersWithin(element.getAttributeValue(i), limit))
            return element.getAttributeName(i);
    for (const auto* child : element.getChildIterator())
        if (const auto found = FindHugeNumber(*child, limit); found.isNotEmpty())
            return found;
    return {};
}

// Whether text holds a number whose exponent has more than kMaxExponentDigits digits (leading
// zeros aside): JUCE's number reader gathers the exponent in an int, which such an exponent
// overflows. A number's exponent follows a digit or its point.
constexpr int kMaxExponentDigits = 4;

bool HasLongExponent(const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    for (std::size_t i = 1; i < utf8.size(); ++i)
    {
        if ((utf8[i] != 'e' && utf8[i] != 'E') || !(isDigit(utf8[i - 1]) || utf8[i - 1] == '.'))
            continue;
        auto at = i + 1;
        if (at < utf8.size() && (utf8[at] == '+' || utf8[at] == '-'))
            ++at;
        while (at < utf8.size() && utf8[at] == '0')
            ++at;
        int digits = 0;
        for (; at < utf8.size() && isDigit(utf8[at]); ++at)
            ++digits;
        if (digits > kMaxExponentDigits)
            return true;
    }
    return false;
}

// The first attribute (or "style" element) in the tree holding a number with an overlong
// exponent; empty when none.
juce::String FindLongExponent(const juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
        if (HasLongExponent(element.getAttributeValue(i)))
            return element.getAttributeName(i);
    if (element.getTagNameWithoutNamespace() == "style" && HasLongExponent(element.getAllSubText()))
        return "style";
    for (const auto* child : element.getChildIterator())
        if (const auto found = FindLongExponent(*child); found.isNotEmpty())
            return found;
    return {};
}

// An "image" element's embedded picture ("data:image/png;base64," or jpeg) is decoded by the
// image reader and written again as a PNG of JUCE's own writer, so JUCE's SVG parser never hands
// outside image bytes to JUCE's readers; the size it is drawn at (JUCE resamples the picture to
// its "width" and "height") must be within the image limits. Empty when every image passes, else
// why one does not.
juce::String MakeEmbeddedImagesSafe(juce::XmlElement& element)
{
    if (IsImageElement(element) && element.hasAttribute("xlink:href"))
    {
        const auto link = element.getStringAttribute("xlink:href");
        const auto comma = link.indexOfChar(',');
        const auto format = link.substring(5, comma).trim();
        const auto semicolon = format.indexOfChar(';');
        const auto mime = format.substring(0, semicolon).trim();
        // JUCE's parser only reads base64 PNG and JPEG data; it ignores the rest.
        if (link.startsWith("data:") && comma >= 0 && format.substring(semicolon + 1).trim().equalsIgnoreCase("base64")
            && (mime.equalsIgnoreCase("image/png") || mime.equalsIgnoreCase("image/jpeg")))
        {
            juce::MemoryOutputStream bytes;
            if (!juce::Base64::convertFromBase64(bytes, link.substring(comma + 1).removeCharacters("\t\n\r ")))
                return "an embedded image that is no base64 text";
            const ImageReadLimits imageLimits;
            const auto read = ReadImage(bytes.getData(), bytes.getDataSize(), imageLimits);
            if (!read.image.isValid())
                return "an embedded image refused (" + read.error + ")";

            for (const auto& [name, natural] : {std::pair<const char*, int>{"width", read.image.getWidth()},
                                                std::pair<const char*, int>{"height", read.image.getHeight()}})
            {
                const auto size = element.getStringAttribute(name, juce::String(natural)).getFloatValue();
                if (!(size >= 1.0f
                      && size <= static_cast<float>(std::max(imageLimits.maxWidth, imageLimits.maxHeight))))
                    return "an embedded image drawn at a size beyond 1 to "
                           + juce::String(std::max(imageLimits.maxWidth, imageLimits.maxHeight)) + " pixels";
            }

            juce::MemoryOutputStream png;
            if (!juce::PNGImageFormat().writeImageToStream(read.image, png))
                return "an embedded image that cannot be kept";
            element.setAttribute("xlink:href",
                                 "data:image/png;base64," + juce::Base64::toBase64(png.getData(), png.getDataSize()));
        }
    }
    for (auto* child : element.getChildIterator())
        if (const auto reason = MakeEmbeddedImagesSafe(*child); reason.isNotEmpty())
            return reason;
    return {};
}

// JUCE's path parser steps one character past the end of path data that ends in an "H" or "V"
// command without its number: such a last command (which draws nothing) is dropped.
void TrimEmptyLastLineCommands(juce::XmlElement& element)
{
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (element.getAttributeName(i).fromLastOccurrenceOf(":", false, false) != "d")
            continue;
        const auto data = element.getAttributeValue(i);
        auto end = data.length();
        const auto isSeparator = [&data](int at) {
            return juce::CharacterFunctions::isWhitespace(data[at]) || data[at] == ',';
        };
        for (;;)
        {
            while (end > 0 && isSeparator(end - 1))
                --end;
            if (end == 0 || juce::String("HhVv").indexOfChar(data[end - 1]) < 0)
                break;
            --end;
        }
        if (end < data.length())
            element.setAttribute(element.getAttributeName(i), data.substring(0, end));
    }
    for (auto* child : element.getChildIterator())
        TrimEmptyLastLineCommands(*child);
}

DrawingReadResult Refuse(const juce::String& reason)
{
    return {nullptr, reason};
}
} // namespace

DrawingReadResult ReadDrawing(const void* data, std::size_t size, const DrawingReadLimits& limits)
{
    if (data == nullptr || size == 0)
        return Refuse("empty");
    if (size > limits.maxBytes)
        return Refuse("larger than " + juce::String(static_cast<juce::int64>(limits.maxBytes)) + " bytes");

    // Image bytes go to the image reader alone (no SVG document starts like an image).
    if (GetImageKind(data, size) != ImageKind::None)
    {
        ImageReadLimits imageLimits;
        imageLimits.maxBytes = limits.maxBytes;
        auto read = ReadImage(data, size, imageLimits);
        if (!read.image.isValid())
            return Refuse("image refused (" + read.error + ")");
        return {std::make_unique<juce::DrawableImage>(read.image), {}};
    }

    XmlReadLimits xmlLimits;
    xmlLimits.maxBytes = limits.maxBytes;
    xmlLimits.maxDepth = limits.maxDepth;
    auto xml = ReadXml(data, size, xmlLimits);
    if (xml.element == nullptr)
        return Refuse(xml.error);
    if (!xml.element->hasTagNameIgnoringNamespace("svg"))
        return Refuse("no SVG document");

    if (const auto reason = DrawingReferences(limits).MakeSafe(*xml.element); reason.isNotEmpty())
        return Refuse(reason);
    TrimEmptyLastLineCommands(*xml.element);
    if (const auto attribute = FindLongExponent(*xml.element); attribute.isNotEmpty())
        return Refuse("a number with an exponent of more than " + juce::String(kMaxExponentDigits) + " digits in \""
                      + attribute + "\"");
    if (const auto reason = MakeEmbeddedImagesSafe(*xml.element); reason.isNotEmpty())
        return Refuse(reason);
    if (const auto attribute = FindHugeNumber(*xml.element, limits.maxCoordinate); attribute.isNotEmpty())
        return Refuse("coordinates beyond " + juce::String(limits.maxCoordinate, 0) + " in \"" + attribute + "\"");

    auto drawable = juce::Drawable::createFromSVG(*xml.element);
    if (drawable == nullptr)
        return Refuse("no drawing in the SVG document");
    // Painting maps the clip back through the drawing's transform into integers: coordinates
    // far beyond any icon's overflow them.
    const auto bounds = drawable->getDrawableBounds();
    const auto within = [&limits](float v) { return std::isfinite(v) && std::abs(v) <= limits.maxCoordinate; };
    if (!within(bounds.getX()) || !within(bounds.getY()) || !within(bounds.getRight()) || !within(bounds.getBottom()))
        return Refuse("coordinates beyond " + juce::String(limits.maxCoordinate, 0));
    return {std::move(drawable), {}};
}

DrawingReadResult ReadDrawing(juce::InputStream& stream, const DrawingReadLimits& limits)
{
    juce::MemoryBlock bytes;
    const auto wanted = static_cast<ssize_t>(std::min<std::size_t>(limits.maxBytes, 1u << 30)) + 1;
    stream.readIntoMemoryBlock(bytes, wanted);
    return ReadDrawing(bytes.getData(), bytes.getSize(), limits);
}

std::unique_ptr<juce::DrawableComposite> ReadSvgDrawing(juce::InputStream& stream, const DrawingReadLimits& limits)
{
    auto read = ReadDrawing(stream, limits);
    if (dynamic_cast<juce::DrawableComposite*>(read.drawable.get()) == nullptr)
        return nullptr;
    return std::unique_ptr<juce::DrawableComposite>(static_cast<juce::DrawableComposite*>(read.drawable.release()));
}
} // namespace Orn::Zinc
