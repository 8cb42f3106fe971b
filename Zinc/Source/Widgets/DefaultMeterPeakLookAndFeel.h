#pragma once

// Look-and-feel of the bar meter: a dark bar with the level band, an inner band, a marker line
// and an outline, scale labels and ticks at the side. Draws vertical meters only (other
// orientations get no bar, and red where their labels would be).
//
// Message thread only; painting may allocate.

#include "Widgets/MeterPeak.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class DefaultMeterPeakLookAndFeel : public juce::LookAndFeel_V3, public MeterPeak::LookAndFeelMethods
{
public:
    DefaultMeterPeakLookAndFeel();

    double getMeterPeakTextProportion() override;
    void drawMeterPeakText(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds) override;
    void drawMeterPeak(juce::Graphics& g, MeterPeak& meter, juce::Rectangle<int> barBounds) override;

private:
    juce::Font mFont{13.0f, juce::Font::bold};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DefaultMeterPeakLookAndFeel)
};
} // namespace Orn::Zinc
