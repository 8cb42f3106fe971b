#pragma once

// The play panel of the plug-in's editor: the choosers of the analysis result, the target preset
// and the virtual-monitoring response, laid out by "PlaySection.xml". The measurement and target
// lists are rebuilt when the section is built, when their property changes and whenever the user
// opens them (an invisible button over each box takes the click). The look (dark or light)
// follows LightMode. Without the layout the section paints its background only, with one error
// line in the debug log.
//
// Message thread only; construction allocates and reads the context's resources. The editor
// must be registered in the context first: the section's updaters run on its GUI update queue.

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
class PlaySection : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"PlaySection.xml"};
    static inline const juce::String scMeasurementId{"Measurement"};
    static inline const juce::String scTargetId{"Target"};
    static inline const juce::String scVirtualMonitoringId{"Virtual Monitoring"};
    static inline const juce::String scBackgroundPainter{"LambdaButtonTextPainter"};
    // The boxes behind the three choosers, recoloured in this order.
    static inline const juce::StringArray scBackgroundIds{"MeasurementBackground", "TargetBackground", "VMBackground"};

    explicit PlaySection(AppContext& context);
    ~PlaySection() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Test access. The builder is null when the layout could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    Zinc::LambdaButton& GetMeasurementOverlay() noexcept { return mMeasurementOverlay; }
    Zinc::LambdaButton& GetTargetOverlay() noexcept { return mTargetOverlay; }
    juce::Colour GetBackgroundColour() const noexcept { return mBackground; }

private:
    juce::ComboBox* FindComboBox(const juce::String& id) const;
    void RefreshMeasurement();
    void OpenMeasurement();
    void RefreshTarget();
    void OpenTarget();
    void UpdateLook();

    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::State::ValueTreeWidgetController mController;
    Zinc::LambdaButton mMeasurementOverlay{""};
    Zinc::LambdaButton mTargetOverlay{""};
    juce::Colour mBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaySection)
};
} // namespace Orn::Products::VOR4::Correction::Components
