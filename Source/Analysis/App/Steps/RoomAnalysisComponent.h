#pragma once

// The wizard page "RoomAnalysis": the capture of the seven points of one layer, in Quick Mode or
// on any of the three layers of Advanced Mode. "CaptureButton" starts a capture on the engine or
// aborts the running one; the status panel follows the capture results that the engine's event
// handler writes into the root node and the points' MeasureStep nodes; "Next" is enabled once
// every point of the current layer is captured, "Prev" while no capture runs, and after a
// captured point "Prev" asks before the whole room analysis starts over. A failed capture offers
// its reasons through the status panel's info button. The room canvas is placed over the panel's
// "Component" whenever the page shows; the correction notice opens on every showing of layer 0
// while it is still due. Widgets that are missing or of another type are left out with the steps
// that use them; without "CaptureButton" nothing captures, without "CapturePointBackground" the
// status panel keeps its bounds.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Widgets/AnalysisResultComponent.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/ValueTreeController.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class RoomAnalysisComponent : public VOR4WizardStepComponent
{
public:
    explicit RoomAnalysisComponent(AppContext& context);
    ~RoomAnalysisComponent() override;

    // Opens the data-loss warning over this page, owned by the nearest modal-window collector at
    // or above it; without one nothing is shown.
    void ShowAlertWindow();
    // Writes, in this order: no error flags, no last captured point, the first point selected,
    // state "Ready".
    void ResetAnalysisResult();

    // The status panel (a child of the page).
    Widgets::AnalysisResultComponent& GetStatusPanel() noexcept { return mStatusPanel; }

    void visibilityChanged() override;
    void resized() override;

private:
    template <typename Widget>
    Widget* Find(const char* name) const
    {
        return mBuilder != nullptr ? dynamic_cast<Widget*>(mBuilder->GetWidget(name)) : nullptr;
    }

    void UpdateTitles();
    void UpdatePrev();
    void UpdateNext();
    void UpdateStatus();
    void SetLabelText(const char* name, const juce::String& text);
    // The capture button's value from a click: aborts or starts a capture.
    juce::var CaptureClicked(const juce::var& inProgress);
    void PrevClicked();
    void NextClicked();
    // The reasons of the last failed capture in an alert over this page.
    void ShowErrorDetails();

    Widgets::AnalysisResultComponent mStatusPanel;
    Common::State::UpdateFunction mStatusUpdater;
    Common::State::UpdateFunction mPrevUpdater;
    Common::State::UpdateFunction mNextUpdater;
    // Without queues: the Next update runs inside the change of a point or of the layer.
    Common::State::ValueTreeController mLayerWatcher{nullptr};
    Common::State::ValueTreeController mPointWatcher{nullptr};
    // Found at construction; null when missing or of another type.
    Orn::Zinc::LambdaButton* mCaptureButton = nullptr;
    Orn::Zinc::LambdaButton* mNextButton = nullptr;
    bool mLastMode = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RoomAnalysisComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
