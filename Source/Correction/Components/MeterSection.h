#pragma once

// The column at the right of the plug-in's editor, laid out by "MeterSection.xml": the output
// meters in one of three modes (MeterType: sample peak with hold marks and latching clip
// indicators, RMS, or short-term loudness beside a dynamic-range bar), the dB scales the section
// paints beside them, the meter-mode and pre/post choosers, the trim knob (its Ctrl-click goes
// back to MaxAllowableTrim, whose range the knob marks) and the correction switch. The look
// follows LightMode.
//
// Without the layout the section paints its background only, with one error line in the debug
// log. Without one of the six meter widgets (bars, hold marks, clip indicators) it shows no scales
// and leaves its meter timer unattached; the controls stay bound.
//
// Message thread only; construction allocates and reads the context's resources. The editor
// must be registered in the context first: the section's bindings and updaters run on its GUI
// update queue, and its meter timer ticks after that queue under the editor's master timer,
// reading the processor's metering engine (filled on the message thread as well).

#include "CommonUI/State/ValueTreeWidgetController.h"
#include "DataStructures/NonlinearRange.h"
#include "Utils/Timer.h"
#include "Widgets/LambdaButton.h"
#include "Widgets/LambdaComponent.h"
#include "Widgets/LambdaMeter.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class MeterSection : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"MeterSection.xml"};
    static inline const juce::String scKnobPainter{"LambdaSliderPainterVOR4"};
    // Lowest and highest level of the scales and meters, in dB.
    static constexpr float scFloorDb = -70.0f;
    static constexpr float scTopDb = 5.0f;
    // The level given to silence and to levels that are not finite, in dB.
    static constexpr float scSilenceDb = -100.0f;

    explicit MeterSection(AppContext& context);
    ~MeterSection() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // The meter scale: −70 … +5 dB onto 0 … 1, 10 dB steps up to −10 dB, 5 dB steps above, all
    // equally spaced.
    static Zinc::NonlinearRange CreateScaleRange();

    // A linear level in dB: 20 log10 (x), not below −100; −100 for x ≤ 0 and for levels that are
    // not finite.
    static float ToDb(float level) noexcept;

    // Test access. The builder is null when the layout could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    juce::Colour GetBackgroundColour() const noexcept { return mBackground; }
    const Zinc::Timer& GetMeterTimer() const noexcept { return mMeterTimer; }
    Zinc::LambdaComponent& GetLeftScale() noexcept { return mLeftScale; }
    Zinc::LambdaComponent& GetRightScale() noexcept { return mRightScale; }
    Zinc::LambdaComponent& GetCentreScale() noexcept { return mCentreScale; }

private:
    template <typename Widget>
    Widget* Find(const juce::String& id) const;

    void SetUpMeters();
    void UpdateTrimLimit();
    void UpdateMeterMode();
    void UpdateLook();
    void ResetClips();

    void RefreshPeak();
    void RefreshRMS();
    void RefreshLoudness();
    void RefreshIdle();
    void SetMeter(const juce::String& id, float value);

    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::State::ValueTreeWidgetController mController;
    Zinc::Timer mMeterTimer;
    Zinc::LambdaComponent mLeftScale;
    Zinc::LambdaComponent mRightScale;
    Zinc::LambdaComponent mCentreScale;
    juce::Colour mBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
