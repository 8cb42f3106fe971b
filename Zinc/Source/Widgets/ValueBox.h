#pragma once

// The value box the knob and fader look-and-feels share: its colours (white text on a clear box,
// grey selection, no outline or shadow), its place in the slider, the label set up from the
// look-and-feel, and the label's CentredTextEditor. Message thread; creating a box or an editor allocates.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
void SetValueBoxColours(juce::LookAndFeel& lookAndFeel);

// The box of the slider's text-box size (limited to the slider) centred on the side its
// text-box position names; empty without a text box.
juce::Rectangle<int> GetValueBoxBounds(const juce::Slider& slider);

// Centred text in `font`, decimal keyboard, drawn by `lookAndFeel`, showing `text`.
void SetUpValueBox(juce::Label& label, juce::LookAndFeel& lookAndFeel, const juce::Font& font,
                   const juce::String& text);

// A new value box label (KnobLabel or SliderLabel) limited to `maxTextLength` characters out of
// `allowedCharacters`; the caller owns it.
template <typename ValueBoxLabel>
ValueBoxLabel* CreateValueBox(juce::LookAndFeel& lookAndFeel, const juce::Font& font, int maxTextLength,
                              const juce::String& allowedCharacters, const juce::String& text)
{
    auto* label = new ValueBoxLabel();
    label->maxTextLength = maxTextLength;
    label->allowedCharacters = allowedCharacters;
    SetUpValueBox(*label, lookAndFeel, font, text);
    return label;
}

// The editor of a value box: no popup menu, the label's font and look-and-feel, typed text
// limited as given; the caller owns it.
juce::TextEditor* CreateValueBoxEditor(const juce::Label& label, int maxTextLength,
                                       const juce::String& allowedCharacters);
} // namespace Orn::Zinc
