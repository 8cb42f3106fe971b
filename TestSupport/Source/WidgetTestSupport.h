#pragma once

// Helpers of the widget tests of every library: images made as PNGs, synthetic mouse events,
// off-screen rendering, a repaint counter, pixel checks and temporary folders. Message thread
// only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>

#include <unistd.h>

namespace Orn::Test
{
// Encodes an image as PNG and decodes it again, as the layout engine gets its images.
inline juce::Image ThroughPng(const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat png;
    if (!png.writeImageToStream(image, stream))
        return {};
    return juce::ImageFileFormat::loadFrom(stream.getData(), stream.getDataSize());
}

// Writes `image` to `file` as PNG, replacing what was there.
inline bool WritePng(const juce::File& file, const juce::Image& image)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream(image, stream);
}

// A new empty folder in the temporary folder. Test processes run in parallel, so the name holds
// the process id and a random part: no other process picks (or deletes) the same folder.
inline juce::File MakeTemporaryFolder(const juce::String& prefix)
{
    const auto name = prefix + "-" + juce::String(static_cast<int>(::getpid())) + "-"
                      + juce::String::toHexString(juce::Random::getSystemRandom().nextInt64());
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getNonexistentChildFile(name, "", false);
    folder.createDirectory();
    return folder;
}

// A PNG image filled with one colour.
inline juce::Image SolidPng(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.clear(image.getBounds(), colour);
    return ThroughPng(image);
}

// A PNG image drawn by `draw` on a transparent background.
inline juce::Image DrawnPng(int width, int height, const std::function<void(juce::Graphics&)>& draw)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    {
        juce::Graphics g(image);
        draw(g);
    }
    return ThroughPng(image);
}

inline juce::MouseEvent MakeMouseEvent(juce::Component& component, juce::Point<float> position, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

// Press and release at the centre of the component with the given button.
inline void Click(juce::Component& component, juce::ModifierKeys::Flags button)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    component.mouseDown(MakeMouseEvent(component, centre, juce::ModifierKeys(button)));
    component.mouseUp(MakeMouseEvent(component, centre, juce::ModifierKeys(button)));
}

// The component (with its children) painted into a transparent ARGB image of its size.
inline juce::Image Render(juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, std::max(1, component.getWidth()), std::max(1, component.getHeight()), true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    component.paintEntireComponent(g, false);
    return image;
}

// Counts repaint requests of a visible component that is not on screen.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter(int& counter) : mCounter(counter) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return Count(); }
    bool invalidate(const juce::Rectangle<int>&) override { return Count(); }
    void releaseResources() override {}

private:
    bool Count()
    {
        ++mCounter;
        return true;
    }
    int& mCounter;
};

inline bool SameRgba(juce::Colour a, juce::Colour b)
{
    return a.getARGB() == b.getARGB();
}

// True when every pixel has alpha 0.
inline bool AllTransparent(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() != 0)
                return false;
    return true;
}

// The smallest rectangle holding every pixel with alpha above zero (empty when there is none).
inline juce::Rectangle<int> InkBounds(const juce::Image& image)
{
    juce::Rectangle<int> bounds;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : bounds.getUnion(juce::Rectangle<int>(x, y, 1, 1));
    return bounds;
}

// True when both images have the same size and the same pixels.
inline bool SameImages(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}
} // namespace Orn::Test
