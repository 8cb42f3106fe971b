#pragma once

// Wrapper of "ZincAnalogMeter" elements: an Orn::Zinc::AnalogMeter over the straight 0..1 range
// with its needle geometry, thickness and colour, shadow, motion blur, refresh rate and overlay
// image. Grouped attributes (the coordinates of a point, the four shadow values, the two blur
// values, the overlay rectangle) are applied together on a change of any of them. The overlay
// is loaded once per change of its path (through the image loader when there is one, else the
// image cache); the wrapper does not listen to the loader. Program code feeds the values.
//
// Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/AnalogMeter.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class AnalogMeter : public Base
{
public:
    static inline const juce::Identifier HingePointX{"HingePointX"};
    static inline const juce::Identifier HingePointY{"HingePointY"};
    static inline const juce::Identifier MinPointX{"MinPointX"};
    static inline const juce::Identifier MinPointY{"MinPointY"};
    static inline const juce::Identifier MaxPointX{"MaxPointX"};
    static inline const juce::Identifier MaxPointY{"MaxPointY"};
    static inline const juce::Identifier IndicatorThickness{"IndicatorThickness"};
    static inline const juce::Identifier IndicatorColor{"IndicatorColor"};
    static inline const juce::Identifier ShadowOn{"ShadowOn"};
    static inline const juce::Identifier ShadowColor{"ShadowColor"};
    static inline const juce::Identifier ShadowOffsetX{"ShadowOffsetX"};
    static inline const juce::Identifier ShadowOffsetY{"ShadowOffsetY"};
    static inline const juce::Identifier ShadowThickness{"ShadowThickness"};
    static inline const juce::Identifier MotionBlur{"MotionBlur"};
    static inline const juce::Identifier MotionBlurIntensity{"MotionBlurIntensity"};
    static inline const juce::Identifier MotionBlurAlpha{"MotionBlurAlpha"};
    static inline const juce::Identifier RefreshRate{"RefreshRate"};
    static inline const juce::Identifier OverlayImage{"OverlayImage"};
    static inline const juce::Identifier OverlayImageX{"OverlayImageX"};
    static inline const juce::Identifier OverlayImageY{"OverlayImageY"};
    static inline const juce::Identifier OverlayImageW{"OverlayImageW"};
    static inline const juce::Identifier OverlayImageH{"OverlayImageH"};

    AnalogMeter(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~AnalogMeter() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mMeter; }

private:
    juce::Point<float> PointOf(const juce::Identifier& x, const juce::Identifier& y) const;

    Orn::Zinc::AnalogMeter mMeter;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
