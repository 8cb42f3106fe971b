#pragma once

// The strip below the response graph of the plug-in's editor, laid out by
// "BottomSection_VOR4.xml": the monitor model of the loaded analysis result (CorrectionSpeaker)
// as two pictures, the left one mirrored but for the model's name under the monitor (found as
// the picture's lowest band of drawn rows below a clear gap), which reads the right way round
// under both; hidden while the neutral entry is selected. The
// background follows LightMode. Without the layout, or without either picture widget, the
// section still paints its background; a missing layout gives one error line in the debug log.
//
// Message thread only; construction allocates and reads the context's resources. The editor
// must be registered in the context first: the section's updaters run on its GUI update queue.

#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Widgets/LambdaComponent.h"
#include "ZincLayout/Interface/Builder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <utility>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class BottomSection : public juce::Component
{
public:
    static inline const juce::String scLayoutName{"BottomSection_VOR4.xml"};
    static inline const juce::String scLeftId{"SpeakerL"};
    static inline const juce::String scRightId{"SpeakerR"};

    explicit BottomSection(AppContext& context);
    ~BottomSection() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}

    // Test access. The builder is null when the layout could not be read.
    ZincLayout::Interface::Builder* GetBuilder() const noexcept { return mBuilder.get(); }
    juce::Colour GetBackgroundColour() const noexcept { return mBackground; }

private:
    // Both picture widgets, or two nulls when either is missing or not a lambda component.
    std::pair<Zinc::LambdaComponent*, Zinc::LambdaComponent*> FindSpeakers() const;
    void UpdatePictures();
    void UpdateLook();
    void UpdateVisibility();

    AppContext& mContext;
    std::unique_ptr<ZincLayout::Interface::Builder> mBuilder;
    Common::State::ValueTreeWidgetController mController;
    juce::Colour mBackground;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BottomSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
