#pragma once

// Bar meter drawn entirely by its look-and-feel (which must implement
// MeterPeak::LookAndFeelMethods; any other look-and-feel paints the meter red). The value is
// mapped to pixels through a NonlinearRange; optional scale labels and ticks beside the bar.
//
// Message thread only; setters and painting may allocate.

#include "Widgets/Meter.h"

namespace Orn::Zinc
{
class MeterPeak : public Meter
{
public:
    // Fixed underlying type: values from layout files outside the list stay well defined.
    enum Orientation : int
    {
        Vertical = 0, // level measured upward from the bottom
        VerticalReversed,
        Horizontal,
        HorizontalReversed
    };

    enum TextStyle : int
    {
        NoText = 0,
        TextAbove,
        TextBelow,
        TextLeft,
        TextRight
    };

    enum ColourIds
    {
        textColourId = 0x20000900,
        outlineColourId = 0x20000901,
        barBackgroundColourId = 0x20000902,
        backgroundColourId = 0x20000903
    };

    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        // Share of the meter's width (vertical) or height (horizontal) given to the labels.
        virtual double getMeterPeakTextProportion() = 0;
        virtual void drawMeterPeakText(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds) = 0;
        virtual void drawMeterPeak(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds) = 0;
    };

    MeterPeak(Orientation orientation, TextStyle textStyle);

    void setOrientation(Orientation newOrientation);
    void setTextStyle(TextStyle newTextStyle);
    Orientation getOrientation() const noexcept { return mOrientation; }
    TextStyle getTextStyle() const noexcept { return mTextStyle; }

    // Takes the range; the value, the marker and the inner value move to its start. The meter
    // draws nothing meaningful until a range with points is set.
    void setRange(NonlinearRange newRange) override;
    const NonlinearRange& getRange() const noexcept { return mRange; }

    // Stores and repaints when the value changes; NaN is ignored.
    void setValue(float newValue) override;
    float getValue() const override { return mValue; }

    // Scale labels (text and value, a missing value counts as 0) and tick values, in range units.
    void setLabels(const juce::StringArray& texts, const juce::Array<float>& values);
    void setTicks(const juce::Array<float>& values);
    const juce::StringArray& getLabelTexts() const noexcept { return mLabelTexts; }
    const juce::Array<float>& getLabelValues() const noexcept { return mLabelValues; }
    const juce::Array<float>& getTickValues() const noexcept { return mTickValues; }

    // Marker line and lower end of the bar, in range units; both return to the range start on
    // setRange.
    void setMarkerValue(float newValue);
    void setInnerValue(float newValue);
    float getMarkerValue() const noexcept { return mMarkerValue; }
    float getInnerValue() const noexcept { return mInnerValue; }

    // The bar's area inside the local bounds (the rest holds the labels); empty when the
    // look-and-feel lacks the meter methods.
    juce::Rectangle<int> getDisplayBounds();

    // Pixel offset of v along the bar for an area of the size of `area`: v is clamped to the
    // range and mapped through its points (non-finite → the first point's mapped value, no
    // points → 0), then scaled by the orientation.
    float transform(float v, juce::Rectangle<int> area) const noexcept;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    Orientation mOrientation;
    TextStyle mTextStyle;
    NonlinearRange mRange{-60.0, 0.0};
    juce::StringArray mLabelTexts;
    juce::Array<float> mLabelValues;
    juce::Array<float> mTickValues;
    float mMarkerValue = 0.0f;
    float mValue = -60.0f;
    float mInnerValue = -60.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterPeak)
};
} // namespace Orn::Zinc
