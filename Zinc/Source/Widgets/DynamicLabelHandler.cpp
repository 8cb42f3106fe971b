/*
 * Implements the handler that decides whether a control's tag shows the name or the value label.
 * AttachTo puts the tag behind the control in the control's parent, makes it follow the control,
 * and listens to mouse events of both the control and the tag with its children; HandleMouse turns
 * those events into ShowName or ShowValue. Value text comes in from the Source through
 * ValueChanged, and typed text goes out through labelTextChanged to Source::DynamicLabelChanged.
 * Every size-changing setter ends in ResizeToBestSize, which re-centres the tag, and a tag with
 * neither image nor text always shows the value.
 */
#include "Widgets/DynamicLabelHandler.h"

#include <algorithm>

namespace Orn::Zinc
{
namespace
{
// Fallback sizes in pixels for CalculateLabelBestWidth and CalculateLabelBestHeight.
constexpr int minimumWidth = 60;
constexpr int defaultHeight = 60;
constexpr int minimumImageHeight = 10;
} // namespace

DynamicLabelHandler::DynamicLabelHandler()
{
    // Including children lets events from the value label and its editor reach HandleMouse, which
    // recognises them as coming from inside the tag.
    mDynamicLabel.addMouseListener(this, true);
    mDynamicLabel.valueLabel.addListener(this);
}

DynamicLabelHandler::~DynamicLabelHandler()
{
    if (auto* control = mAttached.getComponent())
        control->removeMouseListener(this);
    mDynamicLabel.valueLabel.removeListener(this);
    mDynamicLabel.removeMouseListener(this);
}

//==============================================================================

void DynamicLabelHandler::AttachTo(juce::Component* control)
{
    // Only the mouse listener moves here; SetTarget below moves the tag's component listener.
    if (auto* previous = mAttached.getComponent())
        previous->removeMouseListener(this);
    mAttached = control;

    if (control != nullptr)
    {
        if (auto* parent = control->getParentComponent())
        {
            // Either way the tag ends up directly behind the control: inserting at the control's
            // index places it before the control in the parent's child order.
            if (mDynamicLabel.getParentComponent() == parent)
                mDynamicLabel.toBehind(control);
            else
                parent->addChildComponent(mDynamicLabel, parent->getIndexOfChildComponent(control));
            mDynamicLabel.setVisible(true);

            bool clicksOnControl = true;
            bool clicksOnChildren = true;
            control->getInterceptsMouseClicks(clicksOnControl, clicksOnChildren);
            // A control that lets clicks through makes the whole tag let them through too.
            if (!clicksOnControl)
                mDynamicLabel.setInterceptsMouseClicks(false, false);

            // An always-on-top value label needs the tag in front of its siblings, overriding the
            // behind-the-control placement.
            if (mDynamicLabel.valueLabel.isAlwaysOnTop())
                mDynamicLabel.toFront(false);
        }
    }

    // Runs after the reparenting, so the first centring uses the new parent's coordinates.
    mDynamicLabel.SetTarget(control);

    if (control != nullptr)
        control->addMouseListener(this, false);

    ResizeToBestSize();

    // With no name there is nothing to alternate with, so the value stays up.
    if (!HasName())
        ShowValue();

    ValueChanged();
}

void DynamicLabelHandler::RemoveFromParent()
{
    if (auto* parent = mDynamicLabel.getParentComponent())
        parent->removeChildComponent(&mDynamicLabel);
}

void DynamicLabelHandler::StartedDragging()
{
    if (mDynamicLabel.alternatesWithValue)
        ShowValue();
    else
        ShowName();
}

void DynamicLabelHandler::ValueChanged()
{
    // Without a source the value text is left as it is.
    if (mSource != nullptr)
        mDynamicLabel.valueLabel.setText(mSource->GetCurrentValueText(), juce::dontSendNotification);
}

//==============================================================================
// Setters

void DynamicLabelHandler::SetLabelImage(const juce::Image& image)
{
    mDynamicLabel.image = image;
    ResizeToBestSize();
    // Setting a name switches the tag back to showing it.
    ShowName();
}

void DynamicLabelHandler::SetLabelText(const juce::String& text, int maxLines)
{
    mDynamicLabel.text = text;
    mDynamicLabel.maxLines = maxLines;
    ResizeToBestSize();
    ShowName();
}

void DynamicLabelHandler::SetLabelWidth(int width)
{
    mLabelWidth = width;
    ResizeToBestSize();
}

void DynamicLabelHandler::SetLabelHeight(int height)
{
    mLabelHeight = height;
    ResizeToBestSize();
}

void DynamicLabelHandler::SetLabelOffset(int x, int y)
{
    mDynamicLabel.offset = {x, y};
    mDynamicLabel.CentreOnTarget();
}

void DynamicLabelHandler::SetLabelColour(juce::Colour colour)
{
    auto& label = mDynamicLabel.valueLabel;
    label.setColour(juce::Label::textColourId, colour);
    label.setColour(juce::Label::textWhenEditingColourId, colour);
    label.setColour(juce::TextEditor::highlightColourId, colour);
    label.setColour(juce::TextEditor::textColourId, colour);
    // Selected text gets the fully contrasting colour, so it stays readable on a highlight drawn
    // in the text colour.
    label.setColour(juce::TextEditor::highlightedTextColourId, colour.contrasting(1.0f));
}

void DynamicLabelHandler::SetLabelBackgroundColour(juce::Colour colour)
{
    auto& label = mDynamicLabel.valueLabel;
    label.setColour(juce::Label::backgroundColourId, colour);
    label.setColour(juce::TextEditor::backgroundColourId, colour);
}

void DynamicLabelHandler::SetLabelFont(const juce::Font& font)
{
    mDynamicLabel.valueLabel.setFont(font);
}

void DynamicLabelHandler::SetLabelJustification(juce::Justification justification)
{
    mDynamicLabel.valueLabel.setJustificationType(justification);
}

void DynamicLabelHandler::SetLabelAlwaysOnTop(bool alwaysOnTop)
{
    mDynamicLabel.valueLabel.setAlwaysOnTop(alwaysOnTop);
    // Turning it off sends the tag behind all siblings, not back to the slot behind the control
    // that AttachTo chose.
    if (alwaysOnTop)
        mDynamicLabel.toFront(false);
    else
        mDynamicLabel.toBack();
}

//==============================================================================
// Size

int DynamicLabelHandler::CalculateLabelBestWidth() const
{
    // Priority: explicit width, image width / 3, empty text, one-line text width, then the current
    // width; all but the explicit width are at least 60. Example: a 300-wide image gives 100, a
    // 120-wide one 60, and a one-line text measuring 25 also 60.
    if (mLabelWidth > 0)
        return mLabelWidth;
    if (mDynamicLabel.image.isValid())
        return std::max(mDynamicLabel.image.getWidth() / 3, minimumWidth);
    if (mDynamicLabel.text.isEmpty())
        return minimumWidth;
    if (mDynamicLabel.maxLines == 1)
    {
        const int textWidth = mDynamicLabel.valueLabel.getFont().getStringWidth(mDynamicLabel.text);
        if (textWidth > 0)
            return std::max(textWidth, minimumWidth);
    }
    // Multi-line text, or text measuring 0, keeps the current width, floored at 60.
    return std::max(mDynamicLabel.getWidth(), minimumWidth);
}

int DynamicLabelHandler::CalculateLabelBestHeight() const
{
    // Example: a 90-high image gives 30 and a 24-high one 10; without an image the height is 60.
    if (mLabelHeight > 0)
        return mLabelHeight;
    if (mDynamicLabel.image.isValid())
        return std::max(mDynamicLabel.image.getHeight() / 3, minimumImageHeight);
    return defaultHeight;
}

void DynamicLabelHandler::ResizeToBestSize()
{
    mDynamicLabel.setSize(CalculateLabelBestWidth(), CalculateLabelBestHeight());
    // A new size keeps the top-left corner; the label stays centred on its control.
    mDynamicLabel.CentreOnTarget();
}

//==============================================================================
// Name or value

bool DynamicLabelHandler::HasName() const
{
    return mDynamicLabel.image.isValid() || mDynamicLabel.text.isNotEmpty();
}

void DynamicLabelHandler::ShowValue()
{
    mDynamicLabel.valueLabel.setVisible(true);
    mDynamicLabel.repaint();
}

void DynamicLabelHandler::ShowName()
{
    // If any CentredLabel holds keyboard focus, not only this tag's, all focus is dropped before
    // the value label hides.
    if (dynamic_cast<CentredLabel*>(juce::Component::getCurrentlyFocusedComponent()) != nullptr)
        juce::Component::unfocusAllComponents();
    mDynamicLabel.valueLabel.setVisible(false);
    mDynamicLabel.repaint();
}

bool DynamicLabelHandler::IsPointerOverLabel() const
{
    const auto* parent = mDynamicLabel.getParentComponent();
    if (parent == nullptr)
        return false;

    // Reads the current pointer rather than an event, so it works from label callbacks; the screen
    // point is converted into the parent's space, where the tag's bounds live.
    const auto screen = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    return mDynamicLabel.getBounds().toFloat().contains(parent->getLocalPoint(nullptr, screen));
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
    // Checks run in order and the first match decides; a tag that does not alternate always shows
    // its name.
    if (!mDynamicLabel.alternatesWithValue)
    {
        ShowName();
        return;
    }

    if (!HasName())
    {
        ShowValue();
        return;
    }

    auto* control = mAttached.getComponent();
    if (control != nullptr && !control->isEnabled())
    {
        // On a disabled control, enter and move show the name, and exit leaves the state as it is.
        if (kind != MouseKind::exit)
            ShowName();
        return;
    }

    auto* component = e.eventComponent;
    if (component != nullptr && component == control)
    {
        // For the control's own events, enter shows the value and exit the name; move changes
        // nothing.
        if (kind == MouseKind::enter)
            ShowValue();
        else if (kind == MouseKind::exit)
            ShowName();
        return;
    }

    // True for the tag or any component inside it, such as the value label's editor.
    const bool inDynamicLabel = component != nullptr
                                && (dynamic_cast<DynamicLabel*>(component) != nullptr
                                    || component->findParentComponentOfClass<DynamicLabel>() != nullptr);
    if (inDynamicLabel)
    {
        if (kind == MouseKind::exit)
        {
            // Leaving the tag keeps the value up while it is being edited.
            if (!mDynamicLabel.valueLabel.isBeingEdited())
                ShowName();
            return;
        }

        bool clicksOnLabel = true;
        bool clicksOnChildren = true;
        mDynamicLabel.valueLabel.getInterceptsMouseClicks(clicksOnLabel, clicksOnChildren);
        // Hovering the tag keeps the value only if the value label takes clicks.
        if (clicksOnLabel)
            ShowValue();
        else
            ShowName();
        return;
    }

    // For any other component only exit matters, and it shows the name.
    if (kind == MouseKind::exit)
        ShowName();
}

//==============================================================================
// Editing

void DynamicLabelHandler::labelTextChanged(juce::Label* label)
{
    // Without a source the typed text is dropped.
    if (mSource == nullptr)
        return;

    mSource->DynamicLabelChanged(label);
    // Rewrites the text in the control's own format once the control has taken the value.
    ValueChanged();

    // A detached handler, or a pointer still over the tag, leaves the display as it is.
    if (mAttached.getComponent() == nullptr || IsPointerOverLabel())
        return;

    if (HasName())
        ShowName();
    else
        ShowValue();
}

void DynamicLabelHandler::editorShown(juce::Label*, juce::TextEditor&)
{
    ShowName();
    // The callback gets the attached control, which is null when detached.
    if (editorShownFunc)
        editorShownFunc(mAttached.getComponent());
}

void DynamicLabelHandler::editorHidden(juce::Label*, juce::TextEditor&)
{
    // With no name the value stays; otherwise the name returns unless the pointer is over the tag.
    if (!HasName())
        ShowValue();
    else if (!IsPointerOverLabel())
        ShowName();
}
} // namespace Orn::Zinc
