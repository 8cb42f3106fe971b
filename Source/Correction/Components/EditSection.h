#pragma once

// The edit panel of the plug-in's editor, laid out by "EditSection.xml": the frequency-range
// knobs, the combined-channels switch, the smoothing and target-preset choosers, Save (the six
// custom points into the chosen custom preset's file) and Default (the points back to a built-in
// preset). The target list is rebuilt when the section is built, when Target changes and
// whenever the user opens it (an invisible button over the box takes the click). The look (dark
// or light) follows LightMode. Without the layout the section paints its background only, with
// one error line in the debug log.
//
// Message thread only; construction allocates and reads the context's resources, Save writes a
// file. The editor must be registered in the context first: the section's bindings and updaters
// run on its GUI update queue.

#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/LambdaButton.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class EditSection : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"EditSection.xml"};
    static inline const juce::String scTargetId{"Target"};
    static inline const juce::String scSaveId{"Save"};
    static inline const juce::String scDefaultId{"Default"};
    static inline const juce::String scButtonPainter{"LambdaButtonTextPainter"};
    // Recoloured by the look, in this order.
    static inline const juce::StringArray scButtonIds{"CombinedLR", "Save", "Default"};
    static inline const juce::StringArray scBackgroundIds{"TargetBackground", "CorrectionTypeBackground"};
    // Knob artwork, shown in the dark and in the light look.
    static inline const juce::StringArray scDarkKnobIds{"LowRangeKnobImage", "HighRangeKnobImage"};
    static inline const juce::StringArray scLightKnobIds{"LowRangeKnobImage_Light", "HighRangeKnobImage_Light"};

    explicit EditSection(AppContext& context);
    ~EditSection() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Test access. The builder is null when the layout could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    Zinc::LambdaButton& GetTargetOverlay() noexcept { return mTargetOverlay; }
    juce::Colour GetBackgroundColour() const noexcept { return mBackground; }

private:
    template <typename Widget>
    Widget* Find(const juce::String& id) const;
    void RefreshTarget();
    void OpenTarget();
    void Save();
    void Default();
    void ShowSaveFailure(const juce::File& file);
    void UpdateLook();

    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::State::ValueTreeWidgetController mController;
    Zinc::LambdaButton mTargetOverlay{""};
    juce::Colour mBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
