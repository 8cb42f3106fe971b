#pragma once

// The wizard page "ListeningAreaSelection": five choice buttons, each a radio choice of the
// root's "ListeningArea", beside the context's room canvas, which the page takes over its
// placeholder "Component" when built and whenever it is shown. A button or placeholder that is
// missing or of another type is skipped.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class ListeningAreaSelectionComponent : public VOR4WizardStepComponent
{
public:
    // A choice button of the panel and the "ListeningArea" value it stands for.
    struct Choice
    {
        const char* widget;
        const char* value;
    };
    static constexpr Choice scChoices[] = {
        {"Studio1", "Studio1Chair"},     {"Studio2", "Studio2Chairs"},       {"Studio1plus", "Studio1ChairAndCouch"},
        {"Moviemixing", "MovieTheater"}, {"ProjectStudio", "ProjectStudio"},
    };

    explicit ListeningAreaSelectionComponent(AppContext& context);

    // When shown: takes the room canvas over the placeholder again.
    void visibilityChanged() override;
    void resized() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ListeningAreaSelectionComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
