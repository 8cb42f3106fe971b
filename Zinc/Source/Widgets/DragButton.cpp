#include "Widgets/DragButton.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
constexpr float shadowHeight = 5.0f;
constexpr int shadowHeightPx = 5;
} // namespace

DragButton::DragButton()
{
    label.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    label.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    label.setColour(juce::TextEditor::highlightColourId, juce::Colour(165, 165, 165));
    label.setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    addChildComponent(label);
    label.addListener(this);
}

DragButton::~DragButton()
{
    label.removeListener(this);
}

//==============================================================================
// Value

void DragButton::SetValue(float newValue, juce::NotificationType notification)
{
    if (std::isnan(newValue))
        newValue = 0.0f;
    value = juce::jlimit(minimum, maximum, newValue);
    repaint();

    if (notification != juce::dontSendNotification && valueChangedFunc)
        valueChangedFunc();

    label.setText(GetTextValue(), juce::dontSendNotification);
}

juce::String DragButton::GetTextValue() const
{
    if (valueToTextFunc)
        return valueToTextFunc(value);

    const juce::String number(value, 0);
    return value > 0.0f ? "+ " + number : number;
}

//==============================================================================
// Look

void DragButton::SetDrawBackground(bool shouldDraw)
{
    drawBackground = shouldDraw;
    repaint();
}

void DragButton::SetDrawBorder(bool shouldDraw)
{
    drawBorder = shouldDraw;
    repaint();
}

void DragButton::SetDrawShadow(bool shouldDraw)
{
    drawShadow = shouldDraw;
    repaint();
}

void DragButton::SetDrawLight(bool shouldDraw)
{
    drawLight = shouldDraw;
    repaint();
}

void DragButton::SetFont(juce::Font newFont)
{
    font = newFont;
    label.setFont(font);
    repaint();
}

void DragButton::SetTextOffColour(juce::Colour colour)
{
    textOffColour = colour;
    label.setColour(juce::Label::textColourId, colour);
    repaint();
}

void DragButton::SetTextOnColour(juce::Colour colour)
{
    textOnColour = colour;
    repaint();
}

void DragButton::SetBackgroundOffColour1(juce::Colour colour)
{
    backgroundOffColour1 = colour;
    repaint();
}

void DragButton::SetBackgroundOffColour2(juce::Colour colour)
{
    backgroundOffColour2 = colour;
    repaint();
}

void DragButton::SetBackgroundOnColour1(juce::Colour colour)
{
    backgroundOnColour1 = colour;
    repaint();
}

void DragButton::SetBackgroundOnColour2(juce::Colour colour)
{
    backgroundOnColour2 = colour;
    repaint();
}

//==============================================================================
// Painting

void DragButton::DrawBackground(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    const float usableHeight = drawShadow ? std::max(height - shadowHeight, 0.0f) : height;
    const float w = std::max(width - 4.0f, 0.0f);
    const float h = std::max(usableHeight - 4.0f, 0.0f);
    const float centreX = w / 2.0f + 2.0f;

    juce::Path body;
    body.addRoundedRectangle(2.0f, 2.0f, w, h, cornerRadius);

    if (drawShadow && !isDragging)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.3f), centreX, h,
                                               juce::Colours::transparentBlack, centreX, h + 7.0f, false));
        g.fillRect(juce::Rectangle<float>(2.0f, h, w, 7.0f));
    }

    if (drawBackground)
    {
        const auto top = isDragging ? backgroundOnColour1 : backgroundOffColour1;
        const auto bottom = isDragging ? backgroundOnColour2 : backgroundOffColour2;
        g.setGradientFill(juce::ColourGradient(top, 2.0f, 2.0f, bottom, 2.0f, h + 2.0f, false));
        g.fillPath(body);

        if (drawLight)
        {
            juce::Path light;
            light.addRoundedRectangle(2.0f, 2.0f, w, 2.0f, cornerRadius, cornerRadius, true, true, false, false);
            g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.0f), centreX, 2.0f,
                                                   juce::Colours::white.withAlpha(0.07f), centreX, 4.0f, false));
            g.fillPath(light);
        }
    }

    if (drawBorder)
    {
        g.setColour(juce::Colours::black);
        g.strokePath(body, juce::PathStrokeType(1.5f));
    }
}

void DragButton::paint(juce::Graphics& g)
{
    DrawBackground(g);

    if (label.isVisible())
        return;

    juce::Colour colour = textOffColour;
    if (!isEnabled())
        colour = textOffColour.withAlpha(0.6f);
    else if (isDragging || isMouseOver)
        colour = textOnColour;

    auto area = getLocalBounds();
    if (drawShadow && area.getHeight() >= shadowHeightPx)
        area.removeFromBottom(shadowHeightPx);

    g.setColour(colour);
    g.setFont(font);
    g.drawText(GetTextValue(), area, juce::Justification::centred, true);
}

void DragButton::resized()
{
    label.setBounds(getLocalBounds());
}

void DragButton::enablementChanged()
{
    repaint();
}

//==============================================================================
// Mouse

void DragButton::mouseEnter(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    isMouseOver = true;
    repaint();
}

void DragButton::mouseExit(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    isMouseOver = false;
    repaint();
}

void DragButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    mouseDownPosition = e.position;
    valueAtDragStart = value;
    isDragging = true;
    repaint();
}

void DragButton::mouseDrag(const juce::MouseEvent& e)
{
    if (!isEnabled() || !e.mouseWasDraggedSinceMouseDown() || e.mods.isCommandDown())
        return;

    const auto moved = e.position - mouseDownPosition;
    const float delta = (moved.x - moved.y) * sensibility;
    const float whole = std::trunc(valueAtDragStart + delta);
    SetValue(juce::jlimit(std::trunc(minimum), std::trunc(maximum), whole), juce::sendNotification);
}

void DragButton::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    isDragging = false;
    repaint();

    const bool onlyLeftButton =
        e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && !e.mods.isCtrlDown() && !e.mods.isCommandDown();
    if (editable && !e.mouseWasDraggedSinceMouseDown() && onlyLeftButton)
    {
        // The editor starts from the text on display.
        label.setText(GetTextValue(), juce::dontSendNotification);
        label.setVisible(true);
        label.showEditor();
        repaint();
    }
}

//==============================================================================
// Typed entry

void DragButton::labelTextChanged(juce::Label* labelThatChanged)
{
    const auto text = labelThatChanged->getText();
    float typed = text.getFloatValue();
    if (textToValueFunc)
        typed = textToValueFunc(text);

    SetValue(typed, juce::sendNotification);
    label.setVisible(false);
    repaint();
}

void DragButton::editorShown(juce::Label*, juce::TextEditor& editor)
{
    if (editorShownFunc)
        editorShownFunc(this, editor);
}

void DragButton::editorHidden(juce::Label*, juce::TextEditor&)
{
    label.setVisible(false);
    isMouseOver = false;
    repaint();
}
} // namespace Orn::Zinc
