#pragma once

// Property-editor row of a colour: a swatch label filled with the property's colour; a mouse
// release over it opens a colour window (a ColourSelectorWithSwatches in a call-out box, which
// owns it) offering the row's palette as swatches. Every colour change in an open window is
// reported as juce::Colour::toString text. A row destroyed while its windows are open stops
// listening to them and dismisses them, so later changes reach nobody.
//
// Message thread only. Allocates. The window is a desktop window (JUCE's call-out box without
// a parent), so it needs a display.

#include "ZincLayout/PropertyComponents/Base.h"
#include "ZincLayout/PropertyComponents/ColourSelectorWithSwatches.h"

#include <vector>

namespace Orn::ZincLayout::PropertyComponents
{
class ColorPicker : public Base, private juce::ChangeListener
{
public:
    ColorPicker(juce::ValueTree& tree, const juce::Identifier& property, const juce::String& tooltip);
    ~ColorPicker() override;

    // Kept (not owned) for the windows opened later; it must outlive them.
    void SetColorPalette(juce::Array<juce::Colour>* palette) override;
    juce::Array<juce::Colour>* GetColorPalette() const noexcept { return mPalette; }

    // Opens a colour window at the swatch showing the property's colour; returns its selector,
    // which belongs to the call-out box.
    ColourSelectorWithSwatches* ShowWindow();
    // Fills the swatch with the property's colour (juce::Colour::fromString).
    void UpdateButtonColour();

    juce::Label& GetSwatch() noexcept { return mSwatch; }

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // The options of the colour window: alpha channel, colour at the top, sliders, colour space.
    static constexpr int scSelectorFlags = juce::ColourSelector::showAlphaChannel
                                           | juce::ColourSelector::showColourAtTop | juce::ColourSelector::showSliders
                                           | juce::ColourSelector::showColourspace;

private:
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    juce::Colour ReadColour() const;

    juce::Label mSwatch;
    juce::Array<juce::Colour>* mPalette = nullptr;
    std::vector<juce::Component::SafePointer<ColourSelectorWithSwatches>> mWindows;
};
} // namespace Orn::ZincLayout::PropertyComponents
