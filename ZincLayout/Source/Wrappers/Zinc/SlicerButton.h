/*
 * Declares the slicer-button wrapper: the property identifiers its element uses, and a button
 * strip that the wrapper owns and returns from GetWidget.
 */
#pragma once

// Wrapper of "ZincSlicerButton" elements: an Orn::Zinc::SlicerButton with its button count,
// size and spacing, marked step, colours and border. Message thread only; allocates.

#include "ZincLayout/Wrappers/Base.h"

#include "Widgets/SlicerButton.h"

namespace Orn::ZincLayout::Wrappers::Zinc
{
class SlicerButton : public Base
{
public:
    // The element's property names. The constructor gives each one a default, and
    // valueTreePropertyChanged maps each one to a single setter.
    static inline const juce::Identifier NumberButtons{"NumberButtons"};
    static inline const juce::Identifier WidthButtons{"WidthButtons"};
    static inline const juce::Identifier HeightButtons{"HeightButtons"};
    static inline const juce::Identifier SpaceButtons{"SpaceButtons"};
    static inline const juce::Identifier RectangleStep{"RectangleStep"};
    static inline const juce::Identifier ButtonColourOn{"ButtonColourOn"};
    static inline const juce::Identifier ButtonColourOff{"ButtonColourOff"};
    static inline const juce::Identifier RectangleColour{"RectangleColour"};
    static inline const juce::Identifier ShowBorder{"ShowBorder"};

    SlicerButton(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~SlicerButton() override = default;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mButtons; }

private:
    // Held by value, so the widget lives exactly as long as the wrapper.
    Orn::Zinc::SlicerButton mButtons;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
