/*
 * Holds the element names the layout engine matches against. The built-in table in Factory
 * compares each element's type with these, so renaming a string here changes the XML name a panel
 * must use. Each one is an inline namespace-scope juce::Identifier, so every translation unit
 * shares a single object, built during dynamic initialisation. juce::Identifier pools its text, so
 * comparing two of them is a pointer comparison.
 */
#pragma once

// Names of the panel format: the root, the categories, the child element of custom
// properties, and the widget and modifier types the layout engine knows itself.

#include <juce_core/juce_core.h>

namespace Orn::ZincLayout::Identifiers
{
// Nothing in the builder checks the root's type: Rebuild reads the children of whatever root it is
// given.
inline const juce::Identifier Panel{"Panel"};

// Categories
inline const juce::Identifier Juce{"Juce"};
// Only the listing side takes a category (CustomFactory::GetAvailableWrappers); Factory's creation
// code never looks at it.
inline const juce::Identifier Zinc{"Zinc"};

inline const juce::Identifier CustomProperties{"CustomProperties"};

// Widget types of category "Juce"
inline const juce::Identifier ImageComponent{"ImageComponent"};
// Names match exactly, case included, so "Combobox" is not "ComboBox". An unknown name gives no
// wrapper, and Rebuild skips that element.
inline const juce::Identifier ComboBox{"ComboBox"};
inline const juce::Identifier HyperlinkButton{"HyperlinkButton"};
inline const juce::Identifier ImageButton{"ImageButton"};
inline const juce::Identifier Label{"Label"};
inline const juce::Identifier Slider{"Slider"};
inline const juce::Identifier TextButton{"TextButton"};
inline const juce::Identifier ToggleButton{"ToggleButton"};

// Widget types of category "Zinc"
inline const juce::Identifier ZincImageButton{"ZincImageButton"};
inline const juce::Identifier ZincLambdaButton{"ZincLambdaButton"};
inline const juce::Identifier ZincLambdaComponent{"ZincLambdaComponent"};
inline const juce::Identifier ZincLambdaSlider{"ZincLambdaSlider"};
inline const juce::Identifier ZincKnob{"ZincKnob"};
inline const juce::Identifier ZincSlider{"ZincSlider"};
inline const juce::Identifier ZincCentredLabel{"ZincCentredLabel"};
inline const juce::Identifier ZincAnalogMeter{"ZincAnalogMeter"};
inline const juce::Identifier ZincLedMeterPeak{"ZincLedMeterPeak"};
inline const juce::Identifier ZincMeterPeak{"ZincMeterPeak"};
inline const juce::Identifier ZincLambdaMeter{"ZincLambdaMeter"};
inline const juce::Identifier ZincDragButton{"ZincDragButton"};
inline const juce::Identifier ZincMultipleStatesImageButton{"ZincMultipleStatesImageButton"};
inline const juce::Identifier ZincComboBox{"ZincComboBox"};
inline const juce::Identifier ZincRotatableKnob{"ZincRotatableKnob"};
inline const juce::Identifier ZincTunerOscilloscope{"ZincTunerOscilloscope"};
inline const juce::Identifier ZincTunerSeismograph{"ZincTunerSeismograph"};
inline const juce::Identifier ZincSlicerButton{"ZincSlicerButton"};
inline const juce::Identifier ZincSlicerSlider{"ZincSlicerSlider"};
inline const juce::Identifier ZincDelayGraph{"ZincDelayGraph"};
inline const juce::Identifier ZincWaveDisplayer{"ZincWaveDisplayer"};

// Built-in modifier types
inline const juce::Identifier ZincKnobLookAndFeel{"ZincKnobLookAndFeel"};
inline const juce::Identifier ZincSliderLookAndFeel{"ZincSliderLookAndFeel"};
inline const juce::Identifier ZincDynamicSlider{"ZincDynamicSlider"};
} // namespace Orn::ZincLayout::Identifiers
