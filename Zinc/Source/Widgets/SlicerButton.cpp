#include "Widgets/SlicerButton.h"

namespace Orn::Zinc
{
SlicerButton::SlicerButton()
{
    for (int i = 0; i < kNumButtons; ++i)
    {
        auto* button = buttons.add(new juce::TextButton());
        addAndMakeVisible(button);
        button->setClickingTogglesState(true);
        button->setInterceptsMouseClicks(false, false);
        button->setLookAndFeel(&laf);
    }
}

SlicerButton::~SlicerButton()
{
    for (auto* button : buttons)
        button->setLookAndFeel(nullptr);
}

void SlicerButton::SetNumberButtons(int count)
{
    numberButtons = count;
    resized();
}

void SlicerButton::SetWidthButtons(int width)
{
    widthButtons = width;
    resized();
}

void SlicerButton::SetHeightButtons(int height)
{
    heightButtons = height;
    resized();
}

void SlicerButton::SetSpaceButtons(int space)
{
    spaceButtons = space;
    resized();
}

void SlicerButton::SetButtonColourOn(juce::Colour colour)
{
    buttonColourOn = colour;
    resized();
}

void SlicerButton::SetButtonColourOff(juce::Colour colour)
{
    buttonColourOff = colour;
    resized();
}

void SlicerButton::SetRectangleColour(juce::Colour colour)
{
    rectangleColour = colour;
    resized();
}

void SlicerButton::SetRectangleStep(int step)
{
    rectangleStep = step;
    resized();
    repaint();
}

void SlicerButton::ShowBorder(bool show)
{
    showBorder = show;
    repaint();
}

int SlicerButton::GetNumButtonsInUse() const noexcept
{
    return juce::jlimit(0, buttons.size(), numberButtons);
}

bool SlicerButton::GetValue(int index) const noexcept
{
    return index >= 0 && index < GetNumButtonsInUse() && buttons.getUnchecked(index)->getToggleState();
}

void SlicerButton::SetValue(int index, bool state, juce::NotificationType notification)
{
    if (index < 0 || index >= GetNumButtonsInUse())
        return;

    buttons.getUnchecked(index)->setToggleState(state, juce::dontSendNotification);
    resized();

    if (notification != juce::dontSendNotification)
    {
        const auto id = getComponentID();
        listeners.call([&](Listener& l) { l.slicerButtonChanged(index, state, id); });
    }
}

void SlicerButton::resized()
{
    const int inUse = GetNumButtonsInUse();
    for (int i = 0; i < buttons.size(); ++i)
    {
        auto* button = buttons.getUnchecked(i);
        button->setVisible(i < inUse);
        if (i >= inUse)
            continue;

        const bool marked = i == rectangleStep;
        button->setColour(juce::TextButton::buttonColourId, marked ? rectangleColour : buttonColourOff);
        button->setColour(juce::TextButton::buttonOnColourId, marked ? rectangleColour : buttonColourOn);
        button->setBounds(Pitch() * i + 2, 2, widthButtons, heightButtons);
    }
}

void SlicerButton::paint(juce::Graphics& g)
{
    const int pitch = Pitch();
    if (showBorder)
    {
        g.setColour(buttonColourOn);
        for (int i = 0; i < GetNumButtonsInUse(); ++i)
            g.drawRect(i * pitch, 0, widthButtons + 4, heightButtons + 4, 1);
    }

    g.setColour(rectangleColour);
    g.fillRect(juce::Rectangle<float>(static_cast<float>(pitch) * static_cast<float>(rectangleStep) + 1.0f, 1.0f,
                                      static_cast<float>(widthButtons + 2), static_cast<float>(heightButtons + 2)));
}

int SlicerButton::ButtonAt(juce::Point<int> position) const noexcept
{
    const int inUse = GetNumButtonsInUse();
    for (int i = 0; i < inUse; ++i)
    {
        const auto bounds = buttons.getUnchecked(i)->getBounds();
        if (bounds.withSize(bounds.getWidth() + 4, bounds.getHeight() + 4).contains(position))
            return i;
    }
    return inUse;
}

void SlicerButton::mouseDown(const juce::MouseEvent& e)
{
    const int index = ButtonAt(e.getPosition());
    if (index < GetNumButtonsInUse())
        dragState = buttons.getUnchecked(index)->getToggleState();

    SetValue(index, !dragState, juce::sendNotificationSync);
}

void SlicerButton::mouseDrag(const juce::MouseEvent& e)
{
    SetValue(ButtonAt(e.getPosition()), !dragState, juce::sendNotificationSync);
}
} // namespace Orn::Zinc
