/*
 * Shows a level as a row or column of image-button LEDs, grouped green, yellow, orange then red
 * from index 0. Changing a colour count or image rebuilds every LED, lays them out and re-applies
 * the stored value; layout setters only re-run resized. SetValue turns the value into a lit range
 * first..last chosen by the mode, and a lit LED is one whose toggle state is on.
 */
#include "Widgets/LedMeterPeak.h"

#include <algorithm>
#include <cmath>

namespace Orn::Zinc
{
namespace
{
int RoundHalfEven(float v) noexcept
{
    // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2, 3.5 gives 4,
    // -0.5 gives 0.
    return static_cast<int>(std::nearbyint(v));
}
} // namespace

LedMeterPeak::LedMeterPeak()
{
    mLedPositions.ensureStorageAllocated(152);
    // Positions start as 100 zeros, so SetLedPosition overwrites rather than appends for indices
    // below 100.
    mLedPositions.insertMultiple(0, 0, 100);
}

LedMeterPeak::~LedMeterPeak()
{
    mLeds.clear(); // last first
}

void LedMeterPeak::SetVertical(bool shouldBeVertical)
{
    mVertical = shouldBeVertical;
    resized();
}

void LedMeterPeak::SetCount(int& count, int newCount)
{
    count = std::clamp(newCount, 0, maxNumLeds);
    RebuildLeds();
}

void LedMeterPeak::SetNumGreenLeds(int count)
{
    SetCount(mNumGreenLeds, count);
}
void LedMeterPeak::SetNumYellowLeds(int count)
{
    SetCount(mNumYellowLeds, count);
}
void LedMeterPeak::SetNumOrangeLeds(int count)
{
    SetCount(mNumOrangeLeds, count);
}
void LedMeterPeak::SetNumRedLeds(int count)
{
    SetCount(mNumRedLeds, count);
}

void LedMeterPeak::SetImage(juce::Image& slot, const juce::Image& image)
{
    slot = image;
    RebuildLeds();
}

void LedMeterPeak::SetOffGreenImage(const juce::Image& image)
{
    SetImage(mOffImages[green], image);
}
void LedMeterPeak::SetOnGreenImage(const juce::Image& image)
{
    SetImage(mOnImages[green], image);
}
void LedMeterPeak::SetOffYellowImage(const juce::Image& image)
{
    SetImage(mOffImages[yellow], image);
}
void LedMeterPeak::SetOnYellowImage(const juce::Image& image)
{
    SetImage(mOnImages[yellow], image);
}
void LedMeterPeak::SetOffOrangeImage(const juce::Image& image)
{
    SetImage(mOffImages[orange], image);
}
void LedMeterPeak::SetOnOrangeImage(const juce::Image& image)
{
    SetImage(mOnImages[orange], image);
}
void LedMeterPeak::SetOffRedImage(const juce::Image& image)
{
    SetImage(mOffImages[red], image);
}
void LedMeterPeak::SetOnRedImage(const juce::Image& image)
{
    SetImage(mOnImages[red], image);
}

void LedMeterPeak::SetLedWidth(int width)
{
    mLedWidth = width;
    resized();
}

void LedMeterPeak::SetLedHeight(int height)
{
    mLedHeight = height;
    resized();
}

void LedMeterPeak::SetLedPosition(int index, int position)
{
    if (index < 0)
        return;

    // An index at or past the end appends the position at the end of the list, whatever the index.
    if (index < mLedPositions.size())
        mLedPositions.set(index, position);
    else
        mLedPositions.add(position);

    resized();
}

void LedMeterPeak::SetMode(Mode newMode)
{
    mMode = newMode;
    SetValue(mValue);
}

void LedMeterPeak::SetStereoRangeParameterId(const juce::String& parameterId)
{
    mStereoRangeParameterId = parameterId;
}

bool LedMeterPeak::IsLedLit(int index) const noexcept
{
    // OwnedArray's operator[] gives null outside the range, so an out-of-range index reads as
    // unlit.
    const auto* led = mLeds[index];
    return led != nullptr && led->getToggleState();
}

void LedMeterPeak::resized()
{
    for (int i = 0; i < mLeds.size(); ++i)
    {
        // LEDs past the position list sit at 0. Example: vertical, width 20, position 35, LED 10
        // by 6 gives bounds (5, 32, 10, 6).
        const int position = i < mLedPositions.size() ? mLedPositions.getUnchecked(i) : 0;
        const juce::Point<int> centre =
            mVertical ? juce::Point<int>(getWidth() / 2, position) : juce::Point<int>(position, getHeight() / 2);

        mLeds.getUnchecked(i)->setBounds(centre.x - mLedWidth / 2, centre.y - mLedHeight / 2, mLedWidth, mLedHeight);
    }
}

void LedMeterPeak::RebuildLeds()
{
    mLeds.clear();

    const int counts[] = {mNumGreenLeds, mNumYellowLeds, mNumOrangeLeds, mNumRedLeds};
    // Colours fill in order, so when the counts add up past maxNumLeds the last colours lose LEDs,
    // red first.
    int remaining = maxNumLeds;

    for (int colour = green; colour <= red; ++colour)
    {
        const int count = std::min(counts[colour], remaining);
        remaining -= count;

        for (int i = 0; i < count; ++i)
        {
            auto* led = mLeds.add(std::make_unique<juce::ImageButton>());
            led->setInterceptsMouseClicks(false, false);
            // Off is the normal image and on the down image; ImageButton shows the down image
            // while the toggle state is on.
            led->setImages(false, true, true, mOffImages[colour], 1.0f, juce::Colours::transparentBlack, juce::Image(),
                           1.0f, juce::Colours::transparentBlack, mOnImages[colour], 1.0f,
                           juce::Colours::transparentBlack, 0.0f);
            addAndMakeVisible(led);
        }
    }

    resized();
    SetValue(mValue);
}

void LedMeterPeak::SetValue(float v)
{
    // NaN and infinities become 0. The value is stored even with no LEDs, so a later rebuild shows
    // it.
    mValue = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;

    const int n = mLeds.size();
    if (n == 0)
        return;

    int first = 0;
    int last = -1; // LEDs first..last are lit

    switch (mMode)
    {
        // Example: 10 LEDs at 0.5 gives last 4, lighting LEDs 0..4; 0 gives last -1, none lit.
        case Bar: last = RoundHalfEven(mValue * static_cast<float>(n) - 1.0f); break;
        case ReversedBar: last = RoundHalfEven((1.0f - mValue) * static_cast<float>(n) - 1.0f); break;
        case Dot:
        {
            const float x = std::clamp((mValue - 0.5f) * mStereoRange + 0.5f, 0.0f, 1.0f);
            first = last = RoundHalfEven(x * static_cast<float>(n - 1));
            break;
        }
        case Centre:
        {
            // Example: 9 LEDs give centre 4; 0.5 gives extent 2, lighting 2..6; 0 lights the
            // centre alone.
            const int centre = (n - 1) / 2;
            const int extent = RoundHalfEven(mValue * static_cast<float>(centre));
            first = centre - extent;
            last = centre + extent;
            break;
        }
        // An unknown mode leaves every LED as it was.
        default: return;
    }

    for (int i = 0; i < n; ++i)
        mLeds.getUnchecked(i)->setToggleState(i >= first && i <= last, juce::dontSendNotification);
}
} // namespace Orn::Zinc
