/*
 * Lays out a row of up to eight toggle buttons and turns presses and drags on this component into
 * toggle changes. mouseDown finds the button under the pointer with ButtonAt, keeps its old state
 * in mDragState and flips it, and mouseDrag writes the opposite of that state to each button it
 * reaches. Every write goes through SetValue, which lays out again and tells the listeners.
 * resized hides unused buttons and reapplies colours and bounds, which is why the size and colour
 * setters call it.
 */
#include "Widgets/SlicerButton.h"

namespace Orn::Zinc
{
SlicerButton::SlicerButton()
{
    for (int i = 0; i < kNumButtons; ++i)
    {
        auto* button = mButtons.add(new juce::TextButton());
        addAndMakeVisible(button);
        button->setClickingTogglesState(true);
        // Clicks fall through to this component, so the gesture logic in mouseDown and mouseDrag
        // sees them instead of each button toggling itself.
        button->setInterceptsMouseClicks(false, false);
        button->setLookAndFeel(&mLaf);
    }
}

SlicerButton::~SlicerButton()
{
    // Detaches the look-and-feel from each button before the members are destroyed.
    for (auto* button : mButtons)
        button->setLookAndFeel(nullptr);
}

void SlicerButton::SetNumberButtons(int count)
{
    mNumberButtons = count;
    resized();
}

void SlicerButton::SetWidthButtons(int width)
{
    mWidthButtons = width;
    resized();
}

void SlicerButton::SetHeightButtons(int height)
{
    mHeightButtons = height;
    resized();
}

void SlicerButton::SetSpaceButtons(int space)
{
    mSpaceButtons = space;
    resized();
}

void SlicerButton::SetButtonColourOn(juce::Colour colour)
{
    mButtonColourOn = colour;
    resized();
}

void SlicerButton::SetButtonColourOff(juce::Colour colour)
{
    mButtonColourOff = colour;
    resized();
}

void SlicerButton::SetRectangleColour(juce::Colour colour)
{
    mRectangleColour = colour;
    resized();
}

void SlicerButton::SetRectangleStep(int step)
{
    mRectangleStep = step;
    resized();
    repaint();
}

void SlicerButton::ShowBorder(bool show)
{
    mShowBorder = show;
    repaint();
}

int SlicerButton::GetNumButtonsInUse() const noexcept
{
    // Clamps the requested count into the pool: 12 gives 8, and -3 gives 0.
    return juce::jlimit(0, mButtons.size(), mNumberButtons);
}

bool SlicerButton::GetValue(int index) const noexcept
{
    return index >= 0 && index < GetNumButtonsInUse() && mButtons.getUnchecked(index)->getToggleState();
}

void SlicerButton::SetValue(int index, bool state, juce::NotificationType notification)
{
    if (index < 0 || index >= GetNumButtonsInUse())
        return;

    mButtons.getUnchecked(index)->setToggleState(state, juce::dontSendNotification);
    resized();

    if (notification != juce::dontSendNotification)
    {
        const auto id = getComponentID();
        mListeners.call([&](Listener& l) { l.slicerButtonChanged(index, state, id); });
    }
}

void SlicerButton::resized()
{
    const int inUse = GetNumButtonsInUse();
    for (int i = 0; i < mButtons.size(); ++i)
    {
        auto* button = mButtons.getUnchecked(i);
        button->setVisible(i < inUse);
        if (i >= inUse)
            continue;

        // The marked button takes the rectangle colour as both its on and off colour, so its fill
        // does not show its state.
        const bool marked = i == mRectangleStep;
        button->setColour(juce::TextButton::buttonColourId, marked ? mRectangleColour : mButtonColourOff);
        button->setColour(juce::TextButton::buttonOnColourId, marked ? mRectangleColour : mButtonColourOn);
        // Each button sits 2 px inside a cell one pitch wide. With the defaults (width 13, space
        // 6) the pitch is 23, so button 1 starts at x = 25.
        button->setBounds(Pitch() * i + 2, 2, mWidthButtons, mHeightButtons);
    }
}

void SlicerButton::paint(juce::Graphics& g)
{
    const int pitch = Pitch();
    if (mShowBorder)
    {
        g.setColour(mButtonColourOn);
        for (int i = 0; i < GetNumButtonsInUse(); ++i)
            g.drawRect(i * pitch, 0, mWidthButtons + 4, mHeightButtons + 4, 1);
    }

    g.setColour(mRectangleColour);
    // Fills 1 px around the marked button before the buttons paint over it, which leaves a frame
    // in the rectangle colour.
    g.fillRect(juce::Rectangle<float>(static_cast<float>(pitch) * static_cast<float>(mRectangleStep) + 1.0f, 1.0f,
                                      static_cast<float>(mWidthButtons + 2), static_cast<float>(mHeightButtons + 2)));
}

int SlicerButton::ButtonAt(juce::Point<int> position) const noexcept
{
    const int inUse = GetNumButtonsInUse();
    for (int i = 0; i < inUse; ++i)
    {
        const auto bounds = mButtons.getUnchecked(i)->getBounds();
        if (bounds.withSize(bounds.getWidth() + 4, bounds.getHeight() + 4).contains(position))
            return i;
    }
    // The in-use count means no button, and SetValue ignores it. With the defaults, button 0's hit
    // area spans x 2 to 18, so x = 20 falls in the gap and returns 8.
    return inUse;
}

void SlicerButton::mouseDown(const juce::MouseEvent& e)
{
    const int index = ButtonAt(e.getPosition());
    // A press off every button keeps mDragState from the previous gesture, and the drag that
    // follows writes its opposite.
    if (index < GetNumButtonsInUse())
        mDragState = mButtons.getUnchecked(index)->getToggleState();

    SetValue(index, !mDragState, juce::sendNotificationSync);
}

void SlicerButton::mouseDrag(const juce::MouseEvent& e)
{
    // Listeners are told on every drag event over a button in use, even when the button already
    // has the dragged state.
    SetValue(ButtonAt(e.getPosition()), !mDragState, juce::sendNotificationSync);
}
} // namespace Orn::Zinc
