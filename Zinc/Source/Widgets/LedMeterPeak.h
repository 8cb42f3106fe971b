#pragma once

// Row or column of LED images lit by a value in 0..1: green, yellow, orange and red LEDs (in
// that order from index 0), each an image button whose on state shows the lit image. Modes:
// a bar from LED 0, a bar of the complement, a single dot, or a band around the centre LED.
// LEDs sit at positions set one by one along the bar.
//
// Message thread only; every count or image change rebuilds the LEDs (allocates).

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class LedMeterPeak : public juce::Component
{
public:
    enum Mode : int
    {
        Bar = 0,
        ReversedBar,
        Dot,
        Centre
    };

    // Upper limit of the total LED count; larger counts are cut to it.
    static constexpr int maxNumLeds = 1024;

    LedMeterPeak();
    ~LedMeterPeak() override;

    void SetVertical(bool shouldBeVertical);

    // Counts below 0 count as 0. Each rebuilds the LEDs.
    void SetNumGreenLeds(int count);
    void SetNumYellowLeds(int count);
    void SetNumOrangeLeds(int count);
    void SetNumRedLeds(int count);

    void SetOffGreenImage(const juce::Image& image);
    void SetOnGreenImage(const juce::Image& image);
    void SetOffYellowImage(const juce::Image& image);
    void SetOnYellowImage(const juce::Image& image);
    void SetOffOrangeImage(const juce::Image& image);
    void SetOnOrangeImage(const juce::Image& image);
    void SetOffRedImage(const juce::Image& image);
    void SetOnRedImage(const juce::Image& image);

    void SetLedWidth(int width);
    void SetLedHeight(int height);

    // Position of LED `index` along the bar, in pixels. A negative index is ignored; an index
    // at or past the end of the list appends the position. An LED without an entry sits at 0.
    void SetLedPosition(int index, int position);

    // Stores the mode and lights the LEDs again from the stored value.
    void SetMode(Mode newMode);

    // Clamps v to 0..1 (non-finite counts as 0), stores it and lights the LEDs.
    void SetValue(float v);

    void SetStereoRangeParameterId(const juce::String& parameterId);

    bool IsVertical() const noexcept { return mVertical; }
    int GetNumGreenLeds() const noexcept { return mNumGreenLeds; }
    int GetNumYellowLeds() const noexcept { return mNumYellowLeds; }
    int GetNumOrangeLeds() const noexcept { return mNumOrangeLeds; }
    int GetNumRedLeds() const noexcept { return mNumRedLeds; }
    int GetLedWidth() const noexcept { return mLedWidth; }
    int GetLedHeight() const noexcept { return mLedHeight; }

    float GetValue() const noexcept { return mValue; }
    Mode GetMode() const noexcept { return mMode; }
    const juce::String& GetStereoRangeParameterId() const noexcept { return mStereoRangeParameterId; }
    const juce::Array<int>& GetLedPositions() const noexcept { return mLedPositions; }
    int GetNumLeds() const noexcept { return mLeds.size(); }
    juce::ImageButton* GetLed(int index) const noexcept { return mLeds[index]; }
    bool IsLedLit(int index) const noexcept;

    void resized() override;

private:
    enum LedColour
    {
        green = 0,
        yellow,
        orange,
        red
    };

    void SetCount(int& count, int newCount);
    void SetImage(juce::Image& slot, const juce::Image& image);
    void RebuildLeds();

    bool mVertical = true;
    int mNumGreenLeds = 0;
    int mNumYellowLeds = 0;
    int mNumOrangeLeds = 0;
    int mNumRedLeds = 0;
    int mLedWidth = 0;
    int mLedHeight = 0;
    juce::Image mOffImages[4];
    juce::Image mOnImages[4];
    Mode mMode = Bar;
    float mValue = 0.0f;
    float mStereoRange = 1.0f;
    juce::String mStereoRangeParameterId;
    juce::OwnedArray<juce::ImageButton> mLeds;
    juce::Array<int> mLedPositions;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedMeterPeak)
};
} // namespace Orn::Zinc
