/*
 * Drives an Orn::Zinc::AnalogMeter from its element's tree. The constructor gives the meter a
 * range, sets each property's default and calls UpdatePropertiesAndChildren. After that, each
 * changed property is mapped to one meter setter, and every partner property of a group is reread
 * from the tree so the setter gets a complete, current set.
 */
#include "ZincLayout/Wrappers/Zinc/AnalogMeter.h"

#include "ZincLayout/Values.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
AnalogMeter::AnalogMeter(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    // A range over 0..1 with only its two end points, (0,0) and (1,1), set before any property
    // reaches the meter.
    Orn::Zinc::NonlinearRange straight(0.0, 1.0);
    straight.addPoint(0.0, 0.0);
    straight.addPoint(1.0, 1.0);
    mMeter.setRange(straight);

    // Colours are stored as text, so the colour defaults go through Values::ToText.
    const auto black = Values::ToText(juce::Colours::black);
    SetDefaultPropertyValue(HingePointX, 0);
    SetDefaultPropertyValue(HingePointY, 0);
    SetDefaultPropertyValue(MinPointX, 0);
    SetDefaultPropertyValue(MinPointY, 0);
    SetDefaultPropertyValue(MaxPointX, 0);
    SetDefaultPropertyValue(MaxPointY, 0);
    SetDefaultPropertyValue(IndicatorThickness, 1);
    SetDefaultPropertyValue(IndicatorColor, black);
    SetDefaultPropertyValue(ShadowOn, true);
    SetDefaultPropertyValue(ShadowColor, black);
    SetDefaultPropertyValue(ShadowOffsetX, 0);
    SetDefaultPropertyValue(ShadowOffsetY, 0);
    SetDefaultPropertyValue(ShadowThickness, 0);
    SetDefaultPropertyValue(MotionBlur, true);
    SetDefaultPropertyValue(MotionBlurIntensity, 12);
    SetDefaultPropertyValue(MotionBlurAlpha, 0.15);
    SetDefaultPropertyValue(RefreshRate, 25);
    SetDefaultPropertyValue(OverlayImage, "");
    SetDefaultPropertyValue(OverlayImageX, 0);
    SetDefaultPropertyValue(OverlayImageY, 0);
    SetDefaultPropertyValue(OverlayImageW, 0);
    SetDefaultPropertyValue(OverlayImageH, 0);
    UpdatePropertiesAndChildren();
}

// Builds a point from two float properties; it is used for the hinge, min, max and shadow-offset
// pairs.
juce::Point<float> AnalogMeter::PointOf(const juce::Identifier& x, const juce::Identifier& y) const
{
    return {Values::ToFloat(mTree[x]), Values::ToFloat(mTree[y])};
}

void AnalogMeter::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    // Each group rereads all its members. For example, HingePointX set to 40 with HingePointY at
    // 10 gives setHingePoint at (40, 10), and ShadowOffsetX at 3 sends offset (3, 0) with the
    // current shadow colour and thickness. ShadowOn only switches the shadow, and blur intensity
    // and alpha always travel together.
    if (property == HingePointX || property == HingePointY)
        mMeter.setHingePoint(PointOf(HingePointX, HingePointY));
    else if (property == MinPointX || property == MinPointY)
        mMeter.setMinPoint(PointOf(MinPointX, MinPointY));
    else if (property == MaxPointX || property == MaxPointY)
        mMeter.setMaxPoint(PointOf(MaxPointX, MaxPointY));
    else if (property == IndicatorThickness)
        mMeter.setIndicatorThickness(Values::ToFloat(value));
    else if (property == IndicatorColor)
        mMeter.setColour(Orn::Zinc::AnalogMeter::needleColourId, Values::ToColour(value));
    else if (property == ShadowOn)
        mMeter.setShadowEnabled(Values::ToBool(value));
    else if (property == ShadowColor || property == ShadowOffsetX || property == ShadowOffsetY
             || property == ShadowThickness)
        mMeter.setShadow(Values::ToColour(mTree[ShadowColor]), PointOf(ShadowOffsetX, ShadowOffsetY),
                         Values::ToFloat(mTree[ShadowThickness]));
    else if (property == MotionBlur)
        mMeter.setMotionBlur(Values::ToBool(value));
    else if (property == MotionBlurIntensity || property == MotionBlurAlpha)
        mMeter.setMotionBlurIntensity(Values::ToFloat(mTree[MotionBlurIntensity]),
                                      Values::ToFloat(mTree[MotionBlurAlpha]));
    else if (property == RefreshRate)
        mMeter.setRefreshRate(Values::ToFloat(value));
    else if (property == OverlayImage)
    {
        // An empty path is ignored, so the previous overlay stays; the image is loaded once here
        // and not reloaded later.
        if (const auto path = value.toString(); path.isNotEmpty())
            mMeter.setOverlayImage(Values::LoadImage(mResourceManager, path));
    }
    else if (property == OverlayImageX || property == OverlayImageY || property == OverlayImageW
             || property == OverlayImageH)
        mMeter.setOverlayImageBounds({Values::ToInt(mTree[OverlayImageX]), Values::ToInt(mTree[OverlayImageY]),
                                      Values::ToInt(mTree[OverlayImageW]), Values::ToInt(mTree[OverlayImageH])});
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
