#pragma once

// Step editor drawn as a row of vertical level bars: a press or drag sets the bar under the
// pointer to the pointer's height (top 1, bottom 0) and tells the listeners. The values live in
// a fixed table of 32 entries; entry 30 takes edits right of the slider and entry 31 edits that
// land on no band (no bands, left of the slider, past the last band or beyond the table), so
// those change no drawn band. Bands beyond the table draw as 0; without bands nothing is drawn.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace Orn::Zinc
{
class SlicerSlider : public juce::Component
{
public:
    static constexpr int kNumEntries = 32;
    static constexpr int kRightOfSliderEntry = 30;
    static constexpr int kNoBandEntry = 31;

    class Listener
    {
    public:
        virtual ~Listener() = default;
        // `band` is the table entry that was written.
        virtual void slicerSliderChanged(int band, const juce::String& componentId, float value) = 0;
    };

    SlicerSlider();

    // Listeners are told from the last added to the first; one may remove itself when told.
    void AddListener(Listener* listener) { mListeners.add(listener); }
    void RemoveListener(Listener* listener) { mListeners.remove(listener); }

    // No repaint.
    void SetNumberBand(int count) noexcept { mNumberBands = count; }
    void SetWidthBands(float width) noexcept { mWidthBands = width; }

    // Repaint.
    void SetSliderColor(juce::Colour colour);
    void SetSliderBackGroundColor(juce::Colour colour);
    void SetRectangleColor(juce::Colour colour);
    void SetRectangleStep(int step);

    float GetWidthBands() const noexcept { return mWidthBands; }
    juce::Colour GetSliderColor() const noexcept { return mSliderColour; }
    juce::Colour GetSliderBackGroundColor() const noexcept { return mSliderBackgroundColour; }
    juce::Colour GetRectangleColor() const noexcept { return mRectangleColour; }
    int GetRectangleStep() const noexcept { return mRectangleStep; }

    // The table entry, 0 beyond the table.
    float GetBandValue(int band) const noexcept;
    int GetNumberBand() const noexcept { return mNumberBands; }

    // Horizontal distance between bands: the width over the band count, rounded (halves to
    // even); 0 without bands.
    int GetPitch() const noexcept;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

private:
    int EntryAt(float x) const noexcept;
    void EditAt(juce::Point<float> position);

    juce::ListenerList<Listener> mListeners;
    juce::Colour mSliderColour, mSliderBackgroundColour, mRectangleColour; // transparent black
    int mRectangleStep = 0;
    float mWidthBands = 13.0f;
    std::array<float, kNumEntries> mBandValues{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    int mNumberBands = 8;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SlicerSlider)
};
} // namespace Orn::Zinc
