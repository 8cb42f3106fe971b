/*
 * Draws one level bar per band and writes pointer edits into a fixed table. EntryAt maps the
 * pointer's x to a table entry, and EditAt turns the pointer's y into a value, stores it and tells
 * the listeners. paint reads the table back through GetBandValue, so bands past the table draw as
 * 0.
 */
#include "Widgets/SlicerSlider.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
SlicerSlider::SlicerSlider() = default;

void SlicerSlider::SetSliderColor(juce::Colour colour)
{
    mSliderColour = colour;
    repaint();
}

void SlicerSlider::SetSliderBackGroundColor(juce::Colour colour)
{
    mSliderBackgroundColour = colour;
    repaint();
}

void SlicerSlider::SetRectangleColor(juce::Colour colour)
{
    mRectangleColour = colour;
    repaint();
}

void SlicerSlider::SetRectangleStep(int step)
{
    mRectangleStep = step;
    repaint();
}

float SlicerSlider::GetBandValue(int band) const noexcept
{
    if (band < 0 || band >= kNumEntries)
        return 0.0f;
    return mBandValues[static_cast<std::size_t>(band)];
}

// Example: a width of 200 with 8 bands gives 25; a width of 100 gives 12.5, which rounds to 12.
int SlicerSlider::GetPitch() const noexcept
{
    if (mNumberBands <= 0)
        return 0;
    // At most the width: fits an int.
    return static_cast<int>(std::nearbyint(static_cast<float>(getWidth()) / static_cast<float>(mNumberBands)));
}

void SlicerSlider::paint(juce::Graphics& g)
{
    if (mNumberBands <= 0)
        return;

    const int pitch = GetPitch();
    const int width = getWidth();
    const int height = getHeight();
    const int barWidth = mWidthBands > 0.0f ? static_cast<int>(std::min(mWidthBands, 65536.0f)) : 0; // truncated

    // Bands at or past the right edge draw nothing visible; with a pitch of 0 every band shares
    // one place, and those beyond the table all draw the same empty bar there.
    int count = mNumberBands;
    // Only bands whose left edge lies left of the width are drawn, so a width of 200 with a pitch
    // of 25 draws ceil(200 / 25) = 8 bands.
    if (pitch > 0)
        count = std::min(count, (width + pitch - 1) / pitch);
    else
        count = std::min(count, kNumEntries + 1);

    for (int i = 0; i < count; ++i)
    {
        const int x = i * pitch;
        g.setColour(mSliderBackgroundColour);
        g.fillRect(x, 0, barWidth, height);
        // The bar grows up from the bottom: a height of 100 with a value of 0.5 fills the lower 50
        // px over the background.
        const int bar = juce::roundToInt(static_cast<float>(height) * GetBandValue(i));
        g.setColour(mSliderColour);
        g.fillRect(x, height - bar, barWidth, bar);
    }

    g.setColour(mRectangleColour);
    // The step outline is placed at step times pitch whatever the band count.
    g.drawRect(juce::Rectangle<float>(static_cast<float>(pitch) * static_cast<float>(mRectangleStep), 0.0f,
                                      static_cast<float>(barWidth), static_cast<float>(height)),
               1.0f);
}

int SlicerSlider::EntryAt(float x) const noexcept
{
    if (mNumberBands <= 0)
        return kNoBandEntry;
    if (x >= static_cast<float>(getWidth()))
        return kRightOfSliderEntry;

    const int pitch = GetPitch();
    if (pitch <= 0 || x < 0.0f)
        return kNoBandEntry;

    // Truncates toward zero, so with a pitch of 25, x = 60.7 lands in band 2.
    const int band = static_cast<int>(x) / pitch; // x lies in [0, width)
    if (band >= mNumberBands || band >= kNumEntries)
        return kNoBandEntry;
    return band;
}

void SlicerSlider::EditAt(juce::Point<float> position)
{
    const int entry = EntryAt(position.x);
    const float height = static_cast<float>(getHeight());
    // Clamping keeps the value in 0..1: a height of 100 with y = 25 gives 0.75, and a zero height
    // gives 1.
    const float y = juce::jlimit(0.0f, std::max(0.0f, height), position.y);
    const float value = height > 0.0f ? 1.0f - y / height : 1.0f;

    // entry is always in 0..31 here, so edits that hit no band land in entries 30 and 31.
    mBandValues[static_cast<std::size_t>(entry)] = value;
    resized();

    const auto id = getComponentID();
    mListeners.call([&](Listener& l) { l.slicerSliderChanged(entry, id, value); });
    repaint();
}

void SlicerSlider::mouseDown(const juce::MouseEvent& e)
{
    // A press alone edits, before any movement.
    EditAt(e.position);
}

void SlicerSlider::mouseDrag(const juce::MouseEvent& e)
{
    EditAt(e.position);
}
} // namespace Orn::Zinc
