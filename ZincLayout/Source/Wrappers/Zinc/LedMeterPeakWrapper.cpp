/*
 * Maps each element property onto one setter of the LED peak meter. The eight LED images go
 * through a table that pairs each image property with its setter. The constructor uses it to give
 * them defaults in one loop. The change handler walks it only after every named property has
 * failed to match. Image paths are looked up only in the resource manager's image cache.
 */
#include "ZincLayout/Wrappers/Zinc/LedMeterPeakWrapper.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
namespace
{
using ImageSetter = void (Orn::Zinc::LedMeterPeak::*)(const juce::Image&);

// One image property and the meter member function that receives its image.
struct ImageRow
{
    const juce::Identifier* property;
    ImageSetter setter;
};

// Each image property appears once, so the search in valueTreePropertyChanged can stop at the
// first match.
const ImageRow kImageRows[] = {
    {&LedMeterPeakWrapper::OffGreenImage, &Orn::Zinc::LedMeterPeak::SetOffGreenImage},
    {&LedMeterPeakWrapper::OnGreenImage, &Orn::Zinc::LedMeterPeak::SetOnGreenImage},
    {&LedMeterPeakWrapper::OffYellowImage, &Orn::Zinc::LedMeterPeak::SetOffYellowImage},
    {&LedMeterPeakWrapper::OnYellowImage, &Orn::Zinc::LedMeterPeak::SetOnYellowImage},
    {&LedMeterPeakWrapper::OffOrangeImage, &Orn::Zinc::LedMeterPeak::SetOffOrangeImage},
    {&LedMeterPeakWrapper::OnOrangeImage, &Orn::Zinc::LedMeterPeak::SetOnOrangeImage},
    {&LedMeterPeakWrapper::OffRedImage, &Orn::Zinc::LedMeterPeak::SetOffRedImage},
    {&LedMeterPeakWrapper::OnRedImage, &Orn::Zinc::LedMeterPeak::SetOnRedImage},
};
} // namespace

LedMeterPeakWrapper::LedMeterPeakWrapper(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    SetDefaultPropertyValue(Vertical, true);
    SetDefaultPropertyValue(NumGreenLeds, 0);
    SetDefaultPropertyValue(NumYellowLeds, 0);
    SetDefaultPropertyValue(NumOrangeLeds, 0);
    SetDefaultPropertyValue(NumRedLeds, 0);
    // Every image defaults to an empty path, which the handler treats as nothing to set.
    for (const auto& row : kImageRows)
        SetDefaultPropertyValue(*row.property, "");
    SetDefaultPropertyValue(LedPositions, "");
    SetDefaultPropertyValue(LedWidth, 0);
    SetDefaultPropertyValue(LedHeight, 0);
    SetDefaultPropertyValue(Mode, 0);
    SetDefaultPropertyValue(RangeIdentifier, "");
    UpdatePropertiesAndChildren();
}

juce::Image LedMeterPeakWrapper::LoadFromCache(const juce::String& path) const
{
    // A missing resource manager, or a manager without a cache, yields a null image instead of a
    // null dereference.
    auto* cache = mResourceManager != nullptr ? mResourceManager->GetImageCache() : nullptr;
    return cache != nullptr ? cache->getImage(path) : juce::Image();
}

void LedMeterPeakWrapper::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    if (property == Vertical)
        mMeter.SetVertical(Values::ToBool(value));
    else if (property == NumGreenLeds)
        mMeter.SetNumGreenLeds(Values::ToInt(value));
    else if (property == NumYellowLeds)
        mMeter.SetNumYellowLeds(Values::ToInt(value));
    else if (property == NumOrangeLeds)
        mMeter.SetNumOrangeLeds(Values::ToInt(value));
    else if (property == NumRedLeds)
        mMeter.SetNumRedLeds(Values::ToInt(value));
    else if (property == LedPositions)
    {
        // An empty text leaves the positions; a part that is no number places its LED at 0. Runs
        // of blanks and blanks at either end separate nothing.
        auto parts = juce::StringArray::fromTokens(value.toString(), true);
        parts.removeEmptyStrings();
        // Index i follows the order of the parts: "3 12 21" places LEDs 0, 1 and 2 at 3, 12 and
        // 21. No call is made for LEDs past the last part.
        for (int i = 0; i < parts.size(); ++i)
            mMeter.SetLedPosition(i, Values::ToInt(parts[i]));
    }
    else if (property == LedWidth)
        mMeter.SetLedWidth(Values::ToInt(value));
    else if (property == LedHeight)
        mMeter.SetLedHeight(Values::ToInt(value));
    else if (property == Mode)
        mMeter.SetMode(static_cast<Orn::Zinc::LedMeterPeak::Mode>(Values::ToInt(value)));
    else if (property == RangeIdentifier)
        mMeter.SetStereoRangeParameterId(value.toString());
    else
        for (const auto& row : kImageRows)
            if (property == *row.property)
            {
                // An empty path leaves the current image alone. A non-empty path always calls the
                // setter with whatever LoadFromCache returns, which is null without a cache.
                if (const auto path = value.toString(); path.isNotEmpty())
                    (mMeter.*row.setter)(LoadFromCache(path));
                // No other table row can match, so the search ends here.
                break;
            }
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
