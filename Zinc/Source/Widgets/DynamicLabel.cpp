/*
 * Implements the name tag that follows a target control. SetTarget registers the tag as the
 * target's component listener, so each move or resize re-centres it and each visibility change is
 * copied onto it. Centring uses the target's position in its parent, which is also the tag's
 * coordinate space. paint draws nothing while the value label is visible; otherwise it draws the
 * image at a third of its size, or else the text.
 */
#include "Widgets/DynamicLabel.h"

namespace Orn::Zinc
{
DynamicLabel::DynamicLabel()
{
    valueLabel.setJustificationType(juce::Justification::centred);
    valueLabel.setColour(juce::Label::textColourId, juce::Colours::black);
    valueLabel.setColour(juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentWhite);
    valueLabel.setColour(juce::Label::textWhenEditingColourId, juce::Colours::black);
    valueLabel.setColour(juce::Label::outlineWhenEditingColourId, juce::Colours::transparentWhite);
    valueLabel.setColour(juce::TextEditor::highlightColourId, juce::Colours::black);
    valueLabel.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::lightgrey);
    valueLabel.setColour(juce::TextEditor::textColourId, juce::Colours::black);
    valueLabel.setFont(juce::Font(10.0f, juce::Font::bold));
    // Added hidden; the handler decides when it shows.
    addChildComponent(valueLabel);
}

DynamicLabel::~DynamicLabel()
{
    SetTarget(nullptr);
}

void DynamicLabel::SetTarget(juce::Component* component)
{
    if (auto* previous = mTarget.getComponent())
    {
        previous->removeMouseListener(this);
        previous->removeComponentListener(this);
    }

    mTarget = component;

    if (component != nullptr)
    {
        component->addComponentListener(this);
        CentreOnTarget();
    }
}

void DynamicLabel::CentreOnTarget()
{
    if (auto* c = mTarget.getComponent())
        setCentrePosition(c->getX() + offset.x + c->getWidth() / 2, c->getY() + offset.y + c->getHeight() / 2);
}

void DynamicLabel::componentMovedOrResized(juce::Component& component, bool, bool)
{
    if (&component == mTarget.getComponent())
        CentreOnTarget();
}

void DynamicLabel::componentVisibilityChanged(juce::Component& component)
{
    if (&component == mTarget.getComponent())
        setVisible(component.isVisible());
}

void DynamicLabel::resized()
{
    valueLabel.setBounds(getLocalBounds());
}

void DynamicLabel::paint(juce::Graphics& g)
{
    if (valueLabel.isVisible())
        return;

    if (image.isValid())
    {
        const int w = image.getWidth();
        const int h = image.getHeight();
        // Example: a 90x60 image is drawn at 30x20, centred on the tag.
        g.drawImage(image, getWidth() / 2 - w / 6, getHeight() / 2 - h / 6, w / 3, h / 3, 0, 0, w, h);
    }
    else if (text.isNotEmpty())
    {
        // Colour and font come from the value label, so styling it also styles the name text.
        g.setColour(valueLabel.findColour(juce::Label::textColourId, false));
        g.setFont(valueLabel.getFont());
        g.drawFittedText(text, getLocalBounds(), juce::Justification::centred, maxLines, 1.0f);
    }
}
} // namespace Orn::Zinc
