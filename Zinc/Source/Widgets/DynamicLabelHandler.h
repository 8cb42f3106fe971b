#pragma once

// Name tag of a knob or slider that turns into an editable value display while the control is
// hovered or dragged. The handler owns a DynamicLabel, places it in the attached control's
// parent directly behind the control, follows the control's mouse events and the label's, and
// decides whether the name or the value label shows. The control feeds it through Source: the
// handler asks for the current value text and hands over the typed text.
// Message thread only; attaching and setting texts or images allocate.

#include "Widgets/DynamicLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Zinc
{
class DynamicLabelHandler : public juce::MouseListener, public juce::Label::Listener
{
public:
    // Implemented by the controls that carry a dynamic label.
    class Source
    {
    public:
        virtual ~Source() = default;
        // The value label's text was edited: parse it and set the control's value.
        virtual void DynamicLabelChanged(juce::Label* label) = 0;
        // The control's current value formatted for display.
        virtual juce::String GetCurrentValueText() = 0;
    };

    DynamicLabelHandler();
    ~DynamicLabelHandler() override;

    void SetSource(Source* newSource) noexcept { mSource = newSource; }
    // Puts the dynamic label into the control's parent, directly behind the control, and follows
    // it. Null detaches from the previous control.
    void AttachTo(juce::Component* control);
    void RemoveFromParent();
    // Called by the control when a drag starts.
    void StartedDragging();
    // Called by the control on every value change: refreshes the value text.
    void ValueChanged();

    void SetLabelImage(const juce::Image& image);
    void SetLabelText(const juce::String& text, int maxLines);
    void SetLabelWidth(int width);
    void SetLabelHeight(int height);
    void SetLabelOffset(int x, int y);
    void SetLabelColour(juce::Colour colour);
    void SetLabelBackgroundColour(juce::Colour colour);
    void SetLabelFont(const juce::Font& font);
    void SetLabelJustification(juce::Justification justification);
    void SetLabelAlwaysOnTop(bool alwaysOnTop);
    void SetLabelAlternatesWithValue(bool alternates) noexcept { mDynamicLabel.alternatesWithValue = alternates; }

    int CalculateLabelBestWidth() const;
    int CalculateLabelBestHeight() const;

    DynamicLabel& GetDynamicLabel() noexcept { return mDynamicLabel; }
    CentredLabel& GetValueLabel() noexcept { return mDynamicLabel.valueLabel; }
    juce::Component* GetAttached() const noexcept { return mAttached.getComponent(); }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;

    void labelTextChanged(juce::Label* label) override;
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;

    // Called with the control when the value label's editor opens.
    std::function<void(juce::Component*)> editorShownFunc;

private:
    enum class MouseKind
    {
        enter,
        move,
        exit
    };

    void HandleMouse(MouseKind kind, const juce::MouseEvent& e);
    bool HasName() const;
    void ShowValue();
    void ShowName();
    void ResizeToBestSize();
    bool IsPointerOverLabel() const;

    juce::Component::SafePointer<juce::Component> mAttached;
    Source* mSource = nullptr;
    DynamicLabel mDynamicLabel;
    int mLabelWidth = 0;
    int mLabelHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DynamicLabelHandler)
};
} // namespace Orn::Zinc
