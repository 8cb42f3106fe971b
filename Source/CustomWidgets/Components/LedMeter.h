#pragma once

// The LED meter of the panels' "LedMeter" element: a component with a rounded background and
// two full-size layers above it, a bar layer and a tick layer. It stores the settings of a
// three-colour level bar (start, middle and end colours with the positions of the middle and
// end stops), a tick flag, a display mode and the identifier of a stereo range parameter; each
// setter repaints the part that shows the setting. Only the background is drawn: the layers
// have no painter and nothing feeds the meter a level, and stored layouts rely on that look.
//
// Message thread only. Construction allocates; setters do not.

#include "Utils/Timer.h"
#include "Widgets/LambdaComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Common::Components
{
class LedMeter : public juce::Component
{
public:
    // Stored as given; values outside the four are kept too.
    enum class Mode : int
    {
        Meter = 0,
        GRMeter = 1,
        Stereo = 2,
        StereoSpan = 3
    };

    // The texts under which the property editor offers the modes, in value order.
    static juce::StringArray GetModeNames() { return {"Meter", "GRMeter", "Stereo", "StereoSpan"}; }

    LedMeter();
    ~LedMeter() override = default;

    // Store and repaint the meter.
    void SetBackgroundColour(juce::Colour colour);
    void SetDrawBackground(bool draw);

    // Store and repaint the bar layer.
    void SetStartColour(juce::Colour colour);
    void SetMiddleColour(juce::Colour colour);
    void SetEndColour(juce::Colour colour);
    void SetMiddleColourY(double position);
    void SetEndColourY(double position);
    void SetCornerRadius(int radius);

    // Store and repaint the tick layer.
    void SetTick(bool tick);

    // Stores the mode without a range check, keeps the level within 0..1, repaints the bar layer.
    void SetMode(Mode mode);

    // Stores the identifier; no repaint.
    void SetStereoRangeParameterId(const juce::String& id);

    juce::Colour GetBackgroundColour() const noexcept { return mBackgroundColour; }
    juce::Colour GetStartColour() const noexcept { return mStartColour; }
    juce::Colour GetMiddleColour() const noexcept { return mMiddleColour; }
    juce::Colour GetEndColour() const noexcept { return mEndColour; }
    double GetMiddleColourY() const noexcept { return mMiddleColourY; }
    double GetEndColourY() const noexcept { return mEndColourY; }
    int GetCornerRadius() const noexcept { return mCornerRadius; }
    bool GetTick() const noexcept { return mTick; }
    bool GetDrawBackground() const noexcept { return mDrawBackground; }
    Mode GetMode() const noexcept { return mMode; }
    float GetLevel() const noexcept { return mLevel; }
    const juce::String& GetStereoRangeParameterId() const noexcept { return mStereoRangeParameterId; }

    Zinc::LambdaComponent& GetBarLayer() noexcept { return mBarLayer; }
    Zinc::LambdaComponent& GetTickLayer() noexcept { return mTickLayer; }

    // Both layers take the meter's whole area.
    void resized() override;
    // Nothing without the background flag; otherwise the background colour over the bar
    // layer's bounds, with the corner radius.
    void paint(juce::Graphics& g) override;

private:
    juce::Colour mBackgroundColour{0xff000000};
    juce::Colour mStartColour{0xffff0000};
    juce::Colour mMiddleColour{0xffffff00};
    juce::Colour mEndColour{0xff0000ff};
    double mMiddleColourY = 0.2;
    double mEndColourY = 0.3;
    int mCornerRadius = 8;
    bool mTick = true;
    bool mDrawBackground = true;
    Mode mMode = Mode::Meter;
    float mLevel = 0.0f;
    juce::String mStereoRangeParameterId;
    Zinc::Timer mTimer;
    Zinc::LambdaComponent mBarLayer;
    Zinc::LambdaComponent mTickLayer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LedMeter)
};
} // namespace Orn::Products::VOR4::Common::Components
