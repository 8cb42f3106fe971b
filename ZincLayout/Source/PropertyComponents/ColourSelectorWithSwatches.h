#pragma once

// A juce::ColourSelector whose swatches are the entries of a palette the caller keeps (not
// owned): setting a swatch past the palette's end appends the colour. Message thread only.
// Allocates.

#include <juce_gui_extra/juce_gui_extra.h>

namespace Orn::ZincLayout::PropertyComponents
{
class ColourSelectorWithSwatches : public juce::ColourSelector
{
public:
    ColourSelectorWithSwatches(int flags, int edgeGap, int gapAroundColourSpace);
    ~ColourSelectorWithSwatches() override = default;

    // Null for none; must outlive the selector. Takes effect at the next layout.
    void SetPalette(juce::Array<juce::Colour>* palette) noexcept { mPalette = palette; }
    juce::Array<juce::Colour>* GetPalette() const noexcept { return mPalette; }

    // The palette's size; 0 without a palette.
    int getNumSwatches() const override;
    // Entry index; transparent black without a palette or outside it.
    juce::Colour getSwatchColour(int index) const override;
    // Replaces entry index, or appends the colour when index is past the end; nothing without
    // a palette or for a negative index.
    void setSwatchColour(int index, const juce::Colour& colour) override;

private:
    juce::Array<juce::Colour>* mPalette = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColourSelectorWithSwatches)
};
} // namespace Orn::ZincLayout::PropertyComponents
