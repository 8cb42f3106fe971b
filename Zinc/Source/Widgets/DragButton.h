#pragma once

// Small value box: a rounded, gradient-filled button showing a number that the user changes by
// dragging (right or up increases, left or down decreases; `sensibility` value units per pixel,
// whole numbers) and, when editable, by clicking it and typing a value into a CentredLabel.
// Message thread only; painting and editing allocate.

#include "Widgets/CentredLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class DragButton : public juce::Component, public juce::Label::Listener, public juce::SettableTooltipClient
{
public:
    DragButton();
    ~DragButton() override;

    // Clamps to the range (a value that is not a number counts as 0), repaints, calls
    // valueChangedFunc unless told not to notify, and refreshes the label's text.
    void SetValue(float newValue, juce::NotificationType notification);
    float GetValue() const noexcept { return value; }
    // Display text: valueToTextFunc's, else the number with "+ " before positive values.
    juce::String GetTextValue() const;

    void SetSensibility(float unitsPerPixel) noexcept { sensibility = unitsPerPixel; }
    void SetDrawBackground(bool shouldDraw);
    void SetDrawBorder(bool shouldDraw);
    void SetDrawShadow(bool shouldDraw);
    void SetDrawLight(bool shouldDraw);
    void SetEditable(bool shouldBeEditable) noexcept { editable = shouldBeEditable; }
    void SetFont(juce::Font newFont);
    void SetCornerRadius(float radius) noexcept { cornerRadius = radius; }
    void SetTextOffColour(juce::Colour colour);
    void SetTextOnColour(juce::Colour colour);
    void SetBackgroundOffColour1(juce::Colour colour);
    void SetBackgroundOffColour2(juce::Colour colour);
    void SetBackgroundOnColour1(juce::Colour colour);
    void SetBackgroundOnColour2(juce::Colour colour);

    bool IsDragging() const noexcept { return isDragging; }
    bool IsEditable() const noexcept { return editable; }
    CentredLabel& GetLabel() noexcept { return label; }

    // Body, shadow, light band and border.
    void DrawBackground(juce::Graphics& g);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void enablementChanged() override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    void labelTextChanged(juce::Label* labelThatChanged) override;
    void editorShown(juce::Label* labelWithEditor, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* labelWithEditor, juce::TextEditor& editor) override;

    std::function<void()> valueChangedFunc;
    std::function<juce::String(float)> valueToTextFunc;
    std::function<float(juce::String)> textToValueFunc;
    // Called with the button and the opened editor.
    std::function<void(DragButton*, juce::TextEditor&)> editorShownFunc;

private:
    float valueAtDragStart = 0.0f;
    float value = 0.0f;
    juce::Point<float> mouseDownPosition;
    bool isDragging = false;
    bool isMouseOver = false;
    bool editable = false;
    float sensibility = 0.3f;
    float minimum = -60.0f;
    float maximum = 60.0f;
    bool drawBackground = true;
    bool drawBorder = true;
    bool drawShadow = true;
    bool drawLight = true;
    float cornerRadius = 4.0f;
    CentredLabel label;
    juce::Font font;
    juce::Colour textOffColour{72, 72, 72};
    juce::Colour textOnColour{169, 169, 169};
    juce::Colour backgroundOffColour1{44, 44, 44};
    juce::Colour backgroundOffColour2{37, 37, 37};
    juce::Colour backgroundOnColour1{33, 33, 33};
    juce::Colour backgroundOnColour2{31, 31, 31};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DragButton)
};
} // namespace Orn::Zinc
