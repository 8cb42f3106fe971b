#include "Widgets/DynamicLabelHandler.h"

#include <algorithm>

namespace Orn::Zinc
{
namespace
{
constexpr int minimumWidth = 60;
constexpr int defaultHeight = 60;
constexpr int minimumImageHeight = 10;
} // namespace

DynamicLabelHandler::DynamicLabelHandler()
{
    dynamicLabel.addMouseListener(this, true);
    dynamicLabel.valueLabel.addListener(this);
}

DynamicLabelHandler::~DynamicLabelHandler()
{
    if (auto* control = attached.getComponent())
        control->removeMouseListener(this);
    dynamicLabel.valueLabel.removeListener(this);
    dynamicLabel.removeMouseListener(this);
}

//==============================================================================

void DynamicLabelHandler::AttachTo(juce::Component* control)
{
    if (auto* previous = attached.getComponent())
        previous->removeMouseListener(this);
    attached = control;

    if (control != nullptr)
    {
        if (auto* parent = control->getParentComponent())
        {
            if (dynamicLabel.getParentComponent() == parent)
                dynamicLabel.toBehind(control);
            else
                parent->addChildComponent(dynamicLabel, parent->getIndexOfChildComponent(control));
            dynamicLabel.setVisible(true);

            bool clicksOnControl = true;
            bool clicksOnChildren = true;
            control->getInterceptsMouseClicks(clicksOnControl, clicksOnChildren);
            if (!clicksOnControl)
                dynamicLabel.setInterceptsMouseClicks(false, false);

            if (dynamicLabel.valueLabel.isAlwaysOnTop())
                dynamicLabel.toFront(false);
        }
    }

    dynamicLabel.SetTarget(control);

    if (control != nullptr)
        control->addMouseListener(this, false);

    ResizeToBestSize();

    if (!HasName())
        ShowValue();

    ValueChanged();
}

void DynamicLabelHandler::RemoveFromParent()
{
    if (auto* parent = dynamicLabel.getParentComponent())
        parent->removeChildComponent(&dynamicLabel);
}

void DynamicLabelHandler::StartedDragging()
{
    if (dynamicLabel.alternatesWithValue)
        ShowValue();
    else
        ShowName();
}

void DynamicLabelHandler::ValueChanged()
{
    if (source != nullptr)
        dynamicLabel.valueLabel.setText(source->GetCurrentValueText(), juce::dontSendNotification);
}

//==============================================================================
// Setters

void DynamicLabelHandler::SetLabelImage(const juce::Image& image)
{
    dynamicLabel.image = image;
    ResizeToBestSize();
    ShowName();
}

void DynamicLabelHandler::SetLabelText(const juce::String& text, int maxLines)
{
    dynamicLabel.text = text;
    dynamicLabel.maxLines = maxLines;
    ResizeToBestSize();
    ShowName();
}

void DynamicLabelHandler::SetLabelWidth(int width)
{
    labelWidth = width;
    ResizeToBestSize();
}

void DynamicLabelHandler::SetLabelHeight(int height)
{
    labelHeight = height;
    ResizeToBestSize();
}

void DynamicLabelHandler::SetLabelOffset(int x, int y)
{
    dynamicLabel.offset = {x, y};
    dynamicLabel.CentreOnTarget();
}

void DynamicLabelHandler::SetLabelColour(juce::Colour colour)
{
    auto& label = dynamicLabel.valueLabel;
    label.setColour(juce::Label::textColourId, colour);
    label.setColour(juce::Label::textWhenEditingColourId, colour);
    label.setColour(juce::TextEditor::highlightColourId, colour);
    label.setColour(juce::TextEditor::textColourId, colour);
    label.setColour(juce::TextEditor::highlightedTextColourId, colour.contrasting(1.0f));
}

void DynamicLabelHandler::SetLabelBackgroundColour(juce::Colour colour)
{
    auto& label = dynamicLabel.valueLabel;
    label.setColour(juce::Label::backgroundColourId, colour);
    label.setColour(juce::TextEditor::backgroundColourId, colour);
}

void DynamicLabelHandler::SetLabelFont(const juce::Font& font)
{
    dynamicLabel.valueLabel.setFont(font);
}

void DynamicLabelHandler::SetLabelJustification(juce::Justification justification)
{
    dynamicLabel.valueLabel.setJustificationType(justification);
}

void DynamicLabelHandler::SetLabelAlwaysOnTop(bool alwaysOnTop)
{
    dynamicLabel.valueLabel.setAlwaysOnTop(alwaysOnTop);
    if (alwaysOnTop)
        dynamicLabel.toFront(false);
    else
        dynamicLabel.toBack();
}

//==============================================================================
// Size

int DynamicLabelHandler::CalculateLabelBestWidth() const
{
    if (labelWidth > 0)
        return labelWidth;
    if (dynamicLabel.image.isValid())
        return std::max(dynamicLabel.image.getWidth() / 3, minimumWidth);
    if (dynamicLabel.text.isEmpty())
        return minimumWidth;
    if (dynamicLabel.maxLines == 1)
    {
        const int textWidth = dynamicLabel.valueLabel.getFont().getStringWidth(dynamicLabel.text);
        if (textWidth > 0)
            return std::max(textWidth, minimumWidth);
    }
    return std::max(dynamicLabel.getWidth(), minimumWidth);
}

int DynamicLabelHandler::CalculateLabelBestHeight() const
{
    if (labelHeight > 0)
        return labelHeight;
    if (dynamicLabel.image.isValid())
        return std::max(dynamicLabel.image.getHeight() / 3, minimumImageHeight);
    return defaultHeight;
}

void DynamicLabelHandler::ResizeToBestSize()
{
    dynamicLabel.setSize(CalculateLabelBestWidth(), CalculateLabelBestHeight());
    // A new size keeps the top-left corner; the label stays centred on its control.
    dynamicLabel.CentreOnTarget();
}

//==============================================================================
// Name or value

bool DynamicLabelHandler::HasName() const
{
    return dynamicLabel.image.isValid() || dynamicLabel.text.isNotEmpty();
}

void DynamicLabelHandler::ShowValue()
{
    dynamicLabel.valueLabel.setVisible(true);
    dynamicLabel.repaint();
}

void DynamicLabelHandler::ShowName()
{
    if (dynamic_cast<CentredLabel*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        juce::Component::unfocusAllComponents();
    dynamicLabel.valueLabel.setVisible(false);
    dynamicLabel.repaint();
}

bool DynamicLabelHandler::IsPointerOverLabel() const
{
    const auto* parent = dynamicLabel.getParentComponent();
    if (parent == nullptr)
        return false;

    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    return dynamicLabel.getBounds().toFloat().contains(parent->getLocalPoint(nullptr, screen));
}

//==============================================================================
// Mouse

void DynamicLabelHandler::mouseEnter(const juce::MouseEvent& e)
{
    HandleMouse(MouseKind::enter, e);
}

void DynamicLabelHandler::mouseMove(const juce::MouseEvent& e)
{
    HandleMouse(MouseKind::move, e);
}

void DynamicLabelHandler::mouseExit(const juce::MouseEvent& e)
{
    HandleMouse(MouseKind::exit, e);
}

void DynamicLabelHandler::HandleMouse(MouseKind kind, const juce::MouseEvent& e)
{
    if (!dynamicLabel.alternatesWithValue)
    {
        ShowName();
        return;
    }

    if (!HasName())
    {
        ShowValue();
        return;
    }

    auto* control = attached.getComponent();
    if (control != nullptr && !control->isEnabled())
    {
        if (kind != MouseKind::exit)
            ShowName();
        return;
    }

    auto* component = e.eventComponent;
    if (component != nullptr && component == control)
    {
        if (kind == MouseKind::enter)
            ShowValue();
        else if (kind == MouseKind::exit)
            ShowName();
        return;
    }

    const bool inDynamicLabel = component != nullptr
                                && (dynamic_cast<DynamicLabel*>(component) != nullptr
                                    || component->findParentComponentOfClass<DynamicLabel>() != nullptr);
    if (inDynamicLabel)
    {
        if (kind == MouseKind::exit)
        {
            if (!dynamicLabel.valueLabel.isBeingEdited())
                ShowName();
            return;
        }

        bool clicksOnLabel = true;
        bool clicksOnChildren = true;
        dynamicLabel.valueLabel.getInterceptsMouseClicks(clicksOnLabel, clicksOnChildren);
        if (clicksOnLabel)
            ShowValue();
        else
            ShowName();
        return;
    }

    if (kind == MouseKind::exit)
        ShowName();
}

//==============================================================================
// Editing

void DynamicLabelHandler::labelTextChanged(juce::Label* label)
{
    if (source == nullptr)
        return;

    source->DynamicLabelChanged(label);
    ValueChanged();

    if (attached.getComponent() == nullptr || IsPointerOverLabel())
        return;

    if (HasName())
        ShowName();
    else
        ShowValue();
}

void DynamicLabelHandler::editorShown(juce::Label*, juce::TextEditor&)
{
    ShowName();
    if (editorShownFunc)
        editorShownFunc(attached.getComponent());
}

void DynamicLabelHandler::editorHidden(juce::Label*, juce::TextEditor&)
{
    if (!HasName())
        ShowValue();
    else if (!IsPointerOverLabel())
        ShowName();
}
} // namespace Orn::Zinc
