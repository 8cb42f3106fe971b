#pragma once

// Step editor drawn as a row of toggle buttons that the user paints on or off: a press flips the
// button under the pointer, and the drag that follows gives every button it passes over the same
// new state. Each change is told to the listeners at once (index, state, component ID). The row
// holds 8 buttons; a count set above that uses those 8, one below hides the rest. One button
// can be marked with the rectangle colour.
// Message thread only; construction allocates.

#include "Widgets/SlicerButtonLaf.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class SlicerButton : public juce::Component
{
public:
    static constexpr int kNumButtons = 8;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void slicerButtonChanged(int index, bool state, const juce::String& componentId) = 0;
    };

    SlicerButton();
    ~SlicerButton() override;

    // Listeners are told from the last added to the first; one may remove itself when told.
    void AddListener(Listener* listener) { mListeners.add(listener); }
    void RemoveListener(Listener* listener) { mListeners.remove(listener); }

    // Lay out again.
    void SetNumberButtons(int count);
    void SetWidthButtons(int width);
    void SetHeightButtons(int height);
    void SetSpaceButtons(int space);
    void SetButtonColourOn(juce::Colour colour);
    void SetButtonColourOff(juce::Colour colour);
    void SetRectangleColour(juce::Colour colour);

    // Lays out again and repaints.
    void SetRectangleStep(int step);
    // Repaints.
    void ShowBorder(bool show);

    // Sets the button's state without its own notification and lays out again; unless
    // `notification` is dontSendNotification the listeners are told synchronously. An index
    // outside the buttons in use does nothing.
    void SetValue(int index, bool state, juce::NotificationType notification);

    // The state of a button in use; false for any other index.
    bool GetValue(int index) const noexcept;

    int GetNumberButtons() const noexcept { return mNumberButtons; }
    int GetWidthButtons() const noexcept { return mWidthButtons; }
    int GetHeightButtons() const noexcept { return mHeightButtons; }
    int GetSpaceButtons() const noexcept { return mSpaceButtons; }
    int GetRectangleStep() const noexcept { return mRectangleStep; }
    juce::Colour GetButtonColourOn() const noexcept { return mButtonColourOn; }
    juce::Colour GetButtonColourOff() const noexcept { return mButtonColourOff; }
    juce::Colour GetRectangleColour() const noexcept { return mRectangleColour; }
    bool IsBorderShown() const noexcept { return mShowBorder; }

    // The buttons in use: the count set, within 0..8.
    int GetNumButtonsInUse() const noexcept;

    void resized() override;
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    // The first button in use whose bounds grown by 4 px right and down hold the point; the
    // count in use when none does.
    int ButtonAt(juce::Point<int> position) const noexcept;
    int Pitch() const noexcept { return mSpaceButtons + mWidthButtons + 4; }

    juce::ListenerList<Listener> mListeners;
    int mNumberButtons = kNumButtons;
    int mWidthButtons = 13;
    int mHeightButtons = 13;
    int mSpaceButtons = 6;
    int mRectangleStep = 0;
    bool mDragState = false; // state of the pressed button before the press
    bool mShowBorder = true;
    SlicerButtonLaf mLaf; // outlives the buttons
    juce::OwnedArray<juce::TextButton> mButtons;
    juce::Colour mButtonColourOn, mButtonColourOff, mRectangleColour; // transparent black

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlicerButton)
};
} // namespace Orn::Zinc
