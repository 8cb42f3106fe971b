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
    float GetValue() const noexcept { return mValue; }
    // Display text: valueToTextFunc's, else the number with "+ " before positive values.
    juce::String GetTextValue() const;

    void SetSensibility(float unitsPerPixel) noexcept { mSensibility = unitsPerPixel; }
    void SetDrawBackground(bool shouldDraw);
    void SetDrawBorder(bool shouldDraw);
    void SetDrawShadow(bool shouldDraw);
    void SetDrawLight(bool shouldDraw);
    void SetEditable(bool shouldBeEditable) noexcept { mEditable = shouldBeEditable; }
    void SetFont(juce::Font newFont);
    void SetCornerRadius(float radius) noexcept { mCornerRadius = radius; }
    void SetTextOffColour(juce::Colour colour);
    void SetTextOnColour(juce::Colour colour);
    void SetBackgroundOffColour1(juce::Colour colour);
    void SetBackgroundOffColour2(juce::Colour colour);
    void SetBackgroundOnColour1(juce::Colour colour);
    void SetBackgroundOnColour2(juce::Colour colour);

    float GetSensibility() const noexcept { return mSensibility; }
    bool IsDrawingBackground() const noexcept { return mDrawBackground; }
    bool IsDrawingBorder() const noexcept { return mDrawBorder; }
    bool IsDrawingShadow() const noexcept { return mDrawShadow; }
    bool IsDrawingLight() const noexcept { return mDrawLight; }
    const juce::Font& GetFont() const noexcept { return mFont; }
    float GetCornerRadius() const noexcept { return mCornerRadius; }
    juce::Colour GetTextOffColour() const noexcept { return mTextOffColour; }
    juce::Colour GetTextOnColour() const noexcept { return mTextOnColour; }
    juce::Colour GetBackgroundOffColour1() const noexcept { return mBackgroundOffColour1; }
    juce::Colour GetBackgroundOffColour2() const noexcept { return mBackgroundOffColour2; }
    juce::Colour GetBackgroundOnColour1() const noexcept { return mBackgroundOnColour1; }
    juce::Colour GetBackgroundOnColour2() const noexcept { return mBackgroundOnColour2; }

    bool IsDragging() const noexcept { return mIsDragging; }
    bool IsEditable() const noexcept { return mEditable; }
    CentredLabel& GetLabel() noexcept { return mLabel; }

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
    float mValueAtDragStart = 0.0f;
    float mValue = 0.0f;
    juce::Point<float> mOuseDownPosition;
    bool mIsDragging = false;
    bool mIsMouseOver = false;
    bool mEditable = false;
    float mSensibility = 0.3f;
    float mInimum = -60.0f;
    float mAximum = 60.0f;
    bool mDrawBackground = true;
    bool mDrawBorder = true;
    bool mDrawShadow = true;
    bool mDrawLight = true;
    float mCornerRadius = 4.0f;
    CentredLabel mLabel;
    juce::Font mFont;
    juce::Colour mTextOffColour{72, 72, 72};
    juce::Colour mTextOnColour{169, 169, 169};
    juce::Colour mBackgroundOffColour1{44, 44, 44};
    juce::Colour mBackgroundOffColour2{37, 37, 37};
    juce::Colour mBackgroundOnColour1{33, 33, 33};
    juce::Colour mBackgroundOnColour2{31, 31, 31};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DragButton)
};
} // namespace Orn::Zinc
