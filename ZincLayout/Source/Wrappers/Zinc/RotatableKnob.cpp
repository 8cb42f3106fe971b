/*
 * Forwards each knob property to the film-strip knob. Range ends are read as a pair from the tree,
 * so changing either end reapplies both. A change to either film-strip naming property reloads the
 * strip, and that reload also resets the frame range from "NumFrames". A change to "NumFrames"
 * alone only resets the range.
 */
#include "ZincLayout/Wrappers/Zinc/RotatableKnob.h"

#include "ZincLayout/Values.h"

#include <limits>

namespace Orn::ZincLayout::Wrappers::Zinc
{
RotatableKnob::RotatableKnob(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(EnableRightClick, false);
    SetDefaultPropertyValue(VerticalRangeStart, 0);
    SetDefaultPropertyValue(VerticalRangeEnd, 1);
    SetDefaultPropertyValue(HorizontalRangeStart, 0);
    SetDefaultPropertyValue(HorizontalRangeEnd, 1);
    SetDefaultPropertyValue(StartAngle, -0.1);
    SetDefaultPropertyValue(EndAngle, 0.1);
    SetDefaultPropertyValue(DragSensitivity, 100);
    SetDefaultPropertyValue(Velocity, 5);
    SetDefaultPropertyValue(FilmStripPath, "");
    SetDefaultPropertyValue(FilmStripFileName, "");
    SetDefaultPropertyValue(NumFrames, 0);
    SetDefaultPropertyValue(ImageInset, 0);
    UpdatePropertiesAndChildren();
}

void RotatableKnob::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == EnableRightClick)
        mKnob.EnableRightClick(Values::ToBool(value));
    else if (property == VerticalRangeStart || property == VerticalRangeEnd)
        mKnob.SetVerticalRange(Values::ToFloat(mTree[VerticalRangeStart]), Values::ToFloat(mTree[VerticalRangeEnd]));
    else if (property == HorizontalRangeStart || property == HorizontalRangeEnd)
        mKnob.SetHorizontalRange(Values::ToFloat(mTree[HorizontalRangeStart]),
                                 Values::ToFloat(mTree[HorizontalRangeEnd]));
    else if (property == StartAngle)
        mKnob.SetStartAngle(Values::ToFloat(value));
    else if (property == EndAngle)
        mKnob.SetEndAngle(Values::ToFloat(value));
    else if (property == DragSensitivity)
        mKnob.SetDragSensitivity(Values::ToFloat(value));
    else if (property == Velocity)
        mKnob.SetVelocity(Values::ToFloat(value));
    else if (property == FilmStripPath || property == FilmStripFileName)
        LoadFilmStrip();
    else if (property == NumFrames)
        SetFrameRange();
    else if (property == ImageInset)
        mKnob.SetImageInset(Values::ToInt(value));
}

void RotatableKnob::SetFrameRange()
{
    // A count of 36 gives frames 0..35; a count of 0 gives 0..-1.
    const int count = Values::ToInt(mTree[NumFrames]);
    // The last frame is one before the count (no overflow below the smallest int).
    mKnob.SetFilmStripRange(0, count == std::numeric_limits<int>::min() ? count : count - 1);
}

void RotatableKnob::LoadFilmStrip()
{
    // Done before the early return below, so the range holds even when the file name cannot be
    // parsed.
    SetFrameRange();

    const auto folder = mTree[FilmStripPath].toString();
    const auto fileName = mTree[FilmStripFileName].toString();
    // "knob_0001" splits at "_" into "knob" and "0001". A name without "_" has one part and loads
    // nothing.
    const auto parts = juce::StringArray::fromTokens(fileName, "_", "");
    if (parts.size() < 2 || folder.isEmpty() || fileName.isEmpty())
        return;

    // The width of the last part fixes the padding: "0001" has four characters, which gives
    // "%04d". Only parts[0] becomes the prefix, so the middle part of "a_b_001" is dropped.
    const auto format = "%0" + juce::String(parts[parts.size() - 1].length()) + "d";
    // Without a resource manager the knob gets a null loader.
    auto* loader = mResourceManager != nullptr ? mResourceManager->GetImageLoader() : nullptr;
    mKnob.SetFilmStrip(folder, parts[0], format, ".png", loader);
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
