/*
 * Draws a knob from a film strip of separate frame images and hit-tests it against the alpha of
 * the frame shown. Either SetSkinImages overload clears mFrames, reloads it (capped at
 * gcMaxFilmStripFrames) and sets mFramesLoaded; until then the knob has zero-size bounds.
 * GetCurrentFrameIndex maps the slider's value, through the slider's own proportion mapping, onto
 * the frame list. Drawing and IsMouseOverKnob both use the frame it picks.
 */
#include "Widgets/KnobImageLookAndFeel.h"

#include "Graphics/GraphicsUtils.h"
#include "Widgets/FrameNumberPattern.h"

#include <algorithm>

namespace Orn::Zinc
{
KnobImageLookAndFeel::KnobImageLookAndFeel() : mDisabledColour(juce::Colours::black.withAlpha(0.4f)) {}

juce::String KnobImageLookAndFeel::MakeFramePath(const juce::String& path, const juce::String& name,
                                                 const juce::String& extension, const juce::String& format, int index)
{
    return MakeFilmStripFramePath(path, name, extension, format, index);
}

void KnobImageLookAndFeel::AppendFrame(const juce::String& filePath, ImageLoader* loader)
{
    mFrames.push_back(LoadFilmStripFrame(filePath, loader));
}

void KnobImageLookAndFeel::SetSkinImages(juce::String path, juce::String name, juce::String extension,
                                         ImageLoader* loader, int first, int last, int count, juce::String format)
{
    mFrames.clear();
    // A count of zero or less loads no frames but still marks them loaded, so the knob then takes
    // no clicks.
    count = std::min(count, gcMaxFilmStripFrames);

    if (count > 0)
    {
        mFrames.reserve(static_cast<std::size_t>(count));
        // Example: first 0, last 100, count 5 give step 25 and indices 0, 25, 50, 75, 100. With
        // first above last the step is negative and the frames run backwards; a count of 1 loads
        // only first.
        const float step = count > 1 ? static_cast<float>(last - first) / static_cast<float>(count - 1) : 0.0f;
        const int lowest = std::min(first, last);
        const int highest = std::max(first, last);
        float x = static_cast<float>(first);

        for (int i = 0; i < count; ++i)
        {
            // Clamped so float drift on the last step cannot leave the first..last range.
            const int index = juce::jlimit(lowest, highest, juce::roundToInt(x));
            AppendFrame(MakeFramePath(path, name, extension, format, index), loader);
            x += step;
        }
    }

    mFramesLoaded = true;
}

void KnobImageLookAndFeel::SetSkinImages(juce::String path, juce::String name, juce::String extension,
                                         ImageLoader* loader,
                                         juce::Array<int, juce::DummyCriticalSection, 0> const& indices,
                                         juce::String format)
{
    mFrames.clear();
    // Indices are used as given: order is kept and a duplicate loads the same file again.
    const int count = std::min(indices.size(), gcMaxFilmStripFrames);
    mFrames.reserve(static_cast<std::size_t>(count));

    for (int i = 0; i < count; ++i)
        AppendFrame(MakeFramePath(path, name, extension, format, indices.getUnchecked(i)), loader);

    mFramesLoaded = true;
}

int KnobImageLookAndFeel::GetCurrentFrameIndex(juce::Slider& slider)
{
    const int count = GetNumFrames();
    if (count == 0)
        return -1;

    // A custom mapping may leave 0..1 (or give NaN): the index stays in the list.
    const double position = (count - 1) * slider.valueToProportionOfLength(slider.getValue());
    // NaN fails this comparison too and so picks frame 0.
    if (!(position > 0.0))
        return 0;
    if (position >= count - 1)
        return count - 1;
    return juce::roundToInt(position); // halves to even
}

const juce::Image* KnobImageLookAndFeel::GetCurrentFrame(juce::Slider& slider)
{
    const int index = GetCurrentFrameIndex(slider);
    // A frame that failed to load (a null image) draws nothing and reads as transparent in hit
    // tests.
    if (index < 0 || !mFrames[static_cast<std::size_t>(index)].isValid())
        return nullptr;
    return &mFrames[static_cast<std::size_t>(index)];
}

juce::Rectangle<int> KnobImageLookAndFeel::GetCurrentFrameRect(juce::Slider& slider)
{
    if (const auto* frame = GetCurrentFrame(slider))
        return frame->getBounds();
    return {};
}

juce::Rectangle<int> KnobImageLookAndFeel::GetKnobBounds(juce::Slider& slider)
{
    // Once loaded, the knob covers the whole slider, value box area included. Before that it is a
    // zero-size rectangle in the middle, which contains no point.
    if (mFramesLoaded)
        return slider.getLocalBounds();
    return {slider.getWidth() / 2, slider.getHeight() / 2, 0, 0};
}

void KnobImageLookAndFeel::drawRotarySlider(juce::Graphics& g, int, int, int, int, float, float, float,
                                            juce::Slider& slider)
{
    const auto* frame = GetCurrentFrame(slider);
    if (frame == nullptr)
        return;

    // The frame's full bounds are drawn into the knob bounds; GraphicsUtils gets the enabled state
    // and mDisabledColour.
    GraphicsUtils::DrawImageWithDisabledTint(g, *frame, GetKnobBounds(slider), frame->getBounds(), slider.isEnabled(),
                                             mDisabledColour);
}

bool KnobImageLookAndFeel::IsMouseOverKnob(juce::Point<int> const& position, juce::Slider& slider)
{
    if (!mFramesLoaded)
        return mAlphaThreshold == 0.0f && slider.getLocalBounds().contains(position);

    if (mFrames.empty())
        return false;

    const auto knob = GetKnobBounds(slider);
    if (!knob.contains(position))
        return false;

    float alpha = 0.0f;
    if (const auto* frame = GetCurrentFrame(slider))
    {
        // Both coordinates use the width ratio.
        const float scale = static_cast<float>(frame->getWidth()) / static_cast<float>(slider.getWidth());
        const int px = juce::roundToInt(static_cast<float>(position.x - knob.getX()) * scale);
        const int py = juce::roundToInt(static_cast<float>(position.y - knob.getY()) * scale);
        if (frame->getBounds().contains(px, py))
            alpha = frame->getPixelAt(px, py).getFloatAlpha();
    }

    // With no usable frame, alpha stays 0, so only a zero threshold passes. A pixel equal to the
    // threshold counts as the knob.
    return alpha >= mAlphaThreshold;
}
} // namespace Orn::Zinc
