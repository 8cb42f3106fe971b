/*
 * Implements the drag-to-change value box. SetValue is the single path that clamps the value,
 * repaints, fires valueChangedFunc and copies the text into the hidden label. A press records the
 * start point and value, and each drag recomputes a whole-number value from that start. A release
 * ends the drag or, on a plain left click of an editable box, shows the label with its editor. A
 * committed edit comes back through labelTextChanged, which parses it, calls SetValue and hides
 * the label again; paint draws the value text itself only while the label is hidden.
 */
#include "Widgets/DragButton.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
// Height kept free below the body for the drop shadow: the float form feeds DrawBackground's
// geometry, the int form trims the text area in paint.
constexpr float shadowHeight = 5.0f;
constexpr int shadowHeightPx = 5;
} // namespace

DragButton::DragButton()
{
    mLabel.setColour(juce::TextEditor::textColourId, juce::Colours::white);
    mLabel.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    mLabel.setColour(juce::TextEditor::highlightColourId, juce::Colour(165, 165, 165));
    mLabel.setColour(juce::CaretComponent::caretColourId, juce::Colours::white);
    // Added hidden: the label only shows while a typed entry is open, and listening to it routes
    // the committed text and editor open/close into this class.
    addChildComponent(mLabel);
    mLabel.addListener(this);
}

DragButton::~DragButton()
{
    mLabel.removeListener(this);
}

//==============================================================================
// Value

void DragButton::SetValue(float newValue, juce::NotificationType notification)
{
    // jlimit passes a NaN through unchanged because every comparison with it is false, so it is
    // mapped to 0 before clamping.
    if (std::isnan(newValue))
        newValue = 0.0f;
    mValue = juce::jlimit(mInimum, mAximum, newValue);
    repaint();

    // The callback runs after mValue is stored, so it reads the new value through GetValue.
    if (notification != juce::dontSendNotification && valueChangedFunc)
        valueChangedFunc();

    // dontSendNotification matters here: labelTextChanged calls SetValue, so notifying would feed
    // the label's change back into this method.
    mLabel.setText(GetTextValue(), juce::dontSendNotification);
}

juce::String DragButton::GetTextValue() const
{
    if (valueToTextFunc)
        return valueToTextFunc(mValue);

    const juce::String number(mValue, 0);
    // Only values above zero get the "+ " prefix (a plus and a space); zero and negative values
    // show the number text alone.
    return mValue > 0.0f ? "+ " + number : number;
}

//==============================================================================
// Look

void DragButton::SetDrawBackground(bool shouldDraw)
{
    mDrawBackground = shouldDraw;
    repaint();
}

void DragButton::SetDrawBorder(bool shouldDraw)
{
    mDrawBorder = shouldDraw;
    repaint();
}

void DragButton::SetDrawShadow(bool shouldDraw)
{
    mDrawShadow = shouldDraw;
    repaint();
}

void DragButton::SetDrawLight(bool shouldDraw)
{
    mDrawLight = shouldDraw;
    repaint();
}

void DragButton::SetFont(juce::Font newFont)
{
    mFont = newFont;
    // The label gets the same font, so typed text matches the painted value.
    mLabel.setFont(mFont);
    repaint();
}

void DragButton::SetTextOffColour(juce::Colour colour)
{
    mTextOffColour = colour;
    // Also the label's Label::textColourId; the on colour is used only by paint for hover and
    // drag.
    mLabel.setColour(juce::Label::textColourId, colour);
    repaint();
}

void DragButton::SetTextOnColour(juce::Colour colour)
{
    mTextOnColour = colour;
    repaint();
}

void DragButton::SetBackgroundOffColour1(juce::Colour colour)
{
    mBackgroundOffColour1 = colour;
    repaint();
}

void DragButton::SetBackgroundOffColour2(juce::Colour colour)
{
    mBackgroundOffColour2 = colour;
    repaint();
}

void DragButton::SetBackgroundOnColour1(juce::Colour colour)
{
    mBackgroundOnColour1 = colour;
    repaint();
}

void DragButton::SetBackgroundOnColour2(juce::Colour colour)
{
    mBackgroundOnColour2 = colour;
    repaint();
}

//==============================================================================
// Painting

void DragButton::DrawBackground(juce::Graphics& g)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    // With the shadow on, the bottom shadowHeight pixels stay free. Example: a 60x30 box gives
    // usableHeight 25, then after the 2-pixel inset w 56 and h 21, so the body spans x 2..58, y
    // 2..23; std::max keeps sizes non-negative on tiny boxes.
    const float usableHeight = mDrawShadow ? std::max(height - shadowHeight, 0.0f) : height;
    const float w = std::max(width - 4.0f, 0.0f);
    const float h = std::max(usableHeight - 4.0f, 0.0f);
    const float centreX = w / 2.0f + 2.0f;

    juce::Path body;
    body.addRoundedRectangle(2.0f, 2.0f, w, h, mCornerRadius);

    // The shadow is a 7-pixel strip starting at y = h (21 in the example), fading from 30% black
    // to transparent; it is left out while dragging.
    if (mDrawShadow && !mIsDragging)
    {
        g.setGradientFill(juce::ColourGradient(juce::Colours::black.withAlpha(0.3f), centreX, h,
                                               juce::Colours::transparentBlack, centreX, h + 7.0f, false));
        g.fillRect(juce::Rectangle<float>(2.0f, h, w, 7.0f));
    }

    if (mDrawBackground)
    {
        // Dragging switches to the On pair; the gradient runs from the body's top (y 2) to its
        // bottom (h + 2).
        const auto top = mIsDragging ? mBackgroundOnColour1 : mBackgroundOffColour1;
        const auto bottom = mIsDragging ? mBackgroundOnColour2 : mBackgroundOffColour2;
        g.setGradientFill(juce::ColourGradient(top, 2.0f, 2.0f, bottom, 2.0f, h + 2.0f, false));
        g.fillPath(body);

        if (mDrawLight)
        {
            juce::Path light;
            // A 2-pixel band along the top with only the top corners rounded, going from
            // transparent at y 2 to 7% white at y 4.
            light.addRoundedRectangle(2.0f, 2.0f, w, 2.0f, mCornerRadius, mCornerRadius, true, true, false, false);
            g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.0f), centreX, 2.0f,
                                                   juce::Colours::white.withAlpha(0.07f), centreX, 4.0f, false));
            g.fillPath(light);
        }
    }

    if (mDrawBorder)
    {
        g.setColour(juce::Colours::black);
        g.strokePath(body, juce::PathStrokeType(1.5f));
    }
}

void DragButton::paint(juce::Graphics& g)
{
    DrawBackground(g);

    // A visible label shows the value itself, so only the background is painted.
    if (mLabel.isVisible())
        return;

    // Disabled wins over hover and drag and dims the off colour to 60% alpha; otherwise hover or
    // drag picks the on colour.
    juce::Colour colour = mTextOffColour;
    if (!isEnabled())
        colour = mTextOffColour.withAlpha(0.6f);
    else if (mIsDragging || mIsMouseOver)
        colour = mTextOnColour;

    auto area = getLocalBounds();
    // The text is centred over the body, not the shadow strip; boxes shorter than shadowHeightPx
    // keep their full height.
    if (mDrawShadow && area.getHeight() >= shadowHeightPx)
        area.removeFromBottom(shadowHeightPx);

    g.setColour(colour);
    g.setFont(mFont);
    g.drawText(GetTextValue(), area, juce::Justification::centred, true);
}

void DragButton::resized()
{
    mLabel.setBounds(getLocalBounds());
}

void DragButton::enablementChanged()
{
    // The enabled state decides the text colour in paint, so it must be redrawn.
    repaint();
}

//==============================================================================
// Mouse

void DragButton::mouseEnter(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    mIsMouseOver = true;
    repaint();
}

void DragButton::mouseExit(const juce::MouseEvent&)
{
    if (!isEnabled())
        return;
    mIsMouseOver = false;
    repaint();
}

void DragButton::mouseDown(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;
    // mouseDrag measures from this point and value, so each drag event recomputes from the start
    // instead of adding to the last result, and truncation never accumulates.
    mOuseDownPosition = e.position;
    mValueAtDragStart = mValue;
    mIsDragging = true;
    repaint();
}

void DragButton::mouseDrag(const juce::MouseEvent& e)
{
    // Nothing changes until the pointer has really moved, and holding Command suspends the drag.
    if (!isEnabled() || !e.mouseWasDraggedSinceMouseDown() || e.mods.isCommandDown())
        return;

    const auto moved = e.position - mOuseDownPosition;
    // Right and up both increase; screen y grows downwards, hence the minus. Example: sensibility
    // 0.3, start value 2, pointer 10 px right and 5 px up: (10 - (-5)) * 0.3 = 4.5, and 2 + 4.5 =
    // 6.5 truncates to 6.
    const float delta = (moved.x - moved.y) * mSensibility;
    const float whole = std::trunc(mValueAtDragStart + delta);
    // Truncated bounds keep a whole-number result inside the range; SetValue then clamps to the
    // exact bounds and notifies.
    SetValue(juce::jlimit(std::trunc(mInimum), std::trunc(mAximum), whole), juce::sendNotification);
}

void DragButton::mouseUp(const juce::MouseEvent& e)
{
    if (!isEnabled())
        return;

    mIsDragging = false;
    repaint();

    const bool onlyLeftButton =
        e.mods.isLeftButtonDown() && !e.mods.isRightButtonDown() && !e.mods.isCtrlDown() && !e.mods.isCommandDown();
    // Only a plain left click (no drag, no right button, Ctrl or Command) on an editable box opens
    // typed entry; any enabled release has already ended the drag.
    if (mEditable && !e.mouseWasDraggedSinceMouseDown() && onlyLeftButton)
    {
        // The editor starts from the text on display.
        mLabel.setText(GetTextValue(), juce::dontSendNotification);
        // Showing the label makes paint skip the text; showEditor opens its text editor in place.
        mLabel.setVisible(true);
        mLabel.showEditor();
        repaint();
    }
}

//==============================================================================
// Typed entry

void DragButton::labelTextChanged(juce::Label* labelThatChanged)
{
    const auto text = labelThatChanged->getText();
    // The default parse is getFloatValue; textToValueFunc, when set, replaces its result.
    float typed = text.getFloatValue();
    if (textToValueFunc)
        typed = textToValueFunc(text);

    // SetValue clamps the typed value and notifies; hiding the label afterwards lets paint draw
    // the text again.
    SetValue(typed, juce::sendNotification);
    mLabel.setVisible(false);
    repaint();
}

void DragButton::editorShown(juce::Label*, juce::TextEditor& editor)
{
    if (editorShownFunc)
        editorShownFunc(this, editor);
}

void DragButton::editorHidden(juce::Label*, juce::TextEditor&)
{
    // Whether committed or not, closing the editor returns to the painted text, and hover is reset
    // so the off colour shows until the next mouseEnter.
    mLabel.setVisible(false);
    mIsMouseOver = false;
    repaint();
}
} // namespace Orn::Zinc
