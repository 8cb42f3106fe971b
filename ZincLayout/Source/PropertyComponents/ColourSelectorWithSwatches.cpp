/*
 * Backs a juce::ColourSelector's swatches with a palette held by the caller: the count, the reads
 * and the writes all go to that palette. Each of them also works when no palette is set.
 */
#include "ZincLayout/PropertyComponents/ColourSelectorWithSwatches.h"

namespace Orn::ZincLayout::PropertyComponents
{
ColourSelectorWithSwatches::ColourSelectorWithSwatches(int flags, int edgeGap, int gapAroundColourSpace)
    : juce::ColourSelector(flags, edgeGap, gapAroundColourSpace)
{
}

int ColourSelectorWithSwatches::getNumSwatches() const
{
    return mPalette != nullptr ? mPalette->size() : 0;
}

juce::Colour ColourSelectorWithSwatches::getSwatchColour(int index) const
{
    if (mPalette == nullptr || !juce::isPositiveAndBelow(index, mPalette->size()))
        return juce::Colours::transparentBlack;
    return mPalette->getReference(index);
}

void ColourSelectorWithSwatches::setSwatchColour(int index, const juce::Colour& colour)
{
    if (mPalette == nullptr || index < 0)
        return;
    if (index < mPalette->size())
        mPalette->set(index, colour);
    else
        mPalette->add(colour);
}
} // namespace Orn::ZincLayout::PropertyComponents
