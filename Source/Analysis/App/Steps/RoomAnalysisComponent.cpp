/*
 * Runs the capture page of one room analysis layer. The capture button starts or aborts a capture
 * on the engine, the result properties the analysis writes drive a status panel, and the previous
 * and next buttons move ViewedStepId between pages. A point watcher covers the root and every
 * point, and a layer watcher keeps it in step as points come and go, so NEXT is enabled only when
 * every point of the current layer reports Ok. On each show the page places the room canvas again,
 * either resets the result or advances the selected point, and forces the updaters.
 */
#include "Analysis/App/Steps/RoomAnalysisComponent.h"

#include "Analysis/App/Steps/RoomAnalysisLayerPage.h"
#include "Analysis/App/Window/AlertCorrectionWindow.h"
#include "Analysis/Engine/Engine.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/MeasureStep.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "Windows/ModalWindowCollector.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;
namespace PointState = State::MeasureStepState;
using Common::State::Node;

const juce::Identifier kLabelText{"LabelText"};
const juce::String kCrossPath{"SVG/Cross.svg"};
const juce::String kWarningText{"Pressing CONTINUE will result\nin the loss of all existing measurement data.\nWould "
                                "you like to proceed anyway?"};
// The index selected when the page shows again after the last point of a layer.
constexpr int kLastPointIndex = 6;

// Point texts count from 1, so index 0 gives "Point 1".
juce::String PointText(int index)
{
    return "Point " + juce::String(index + 1);
}

// True when every point of the layer is captured (also for a layer without points).
bool IsComplete(const Node& layer)
{
    // Only each point's MeasureStepState counts. A layer without points returns true, so it
    // enables NEXT.
    for (int i = 0; i < layer.GetNumChildren(); ++i)
        if (layer.GetChild(i).Get(Properties::MeasureStepState).toString() != PointState::Ok)
            return false;
    return true;
}
} // namespace

RoomAnalysisComponent::RoomAnalysisComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("RoomAnalysis"))), mStatusPanel(context)
{
    mCaptureButton = Find<Orn::Zinc::LambdaButton>("CaptureButton");
    mNextButton = GetNextButton();

    // Titles update only when both layer labels exist. UpdateTitles also writes ModeTitleLabel,
    // which SetLabelText skips when it is absent.
    if (Find<juce::Label>("LayerTitleLabel") != nullptr && Find<juce::Label>("LayerLabel") != nullptr)
        mController.CreateUpdater(
            {Properties::CurrentLayerIndex}, [this] { UpdateTitles(); }, false, true);

    if (auto* prev = GetPrevButton())
        prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { PrevClicked(); });
    // The previous button is disabled while a capture runs. GetPrevButton is looked up on every
    // update, so a missing button is simply skipped.
    mPrevUpdater.SetUpdate([this] { UpdatePrev(); });
    mPrevUpdater.SetTriggerProperties({Properties::CaptureInProgress});
    mPrevUpdater.AttachTo(&mController, true);

    if (mNextButton != nullptr)
    {
        mNextButton->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { NextClicked(); });
        mNextUpdater.SetUpdate([this] { UpdateNext(); });
        mNextUpdater.SetTriggerProperties({Properties::MeasureStepState, Properties::CurrentLayerIndex});
        // NEXT follows point states through the point watcher because those states live on child
        // nodes. The root is in the same watcher, which covers CurrentLayerIndex.
        mNextUpdater.AttachTo(&mPointWatcher, true);
    }

    auto& root = mAppContext.GetRootNode();
    mPointWatcher.AddNode(root);
    for (int i = 0; i < root.GetNumChildren(); ++i)
        mLayerWatcher.AddNode(root.GetChild(i));
    // Points added or removed later join or leave the point watcher, and NEXT is recomputed
    // because completeness may have changed.
    mLayerWatcher.SetChildAdded([this](Node& layer, int index) {
        mPointWatcher.AddNode(layer.GetChild(index));
        mNextUpdater.ForceUpdate();
    });
    mLayerWatcher.SetChildRemoved([this](Node&, Node& point, int) {
        mPointWatcher.RemoveNode(point);
        mNextUpdater.ForceUpdate();
    });
    mLayerWatcher.InitChildren();

    // The button shows CaptureInProgress as its toggle state, and a click calls CaptureClicked
    // with the current value.
    if (mCaptureButton != nullptr)
        mController.BindButton(
            mCaptureButton, Properties::CaptureInProgress,
            [](Orn::Zinc::LambdaButton* button, const juce::var& value) {
                button->setToggleState(static_cast<bool>(value), juce::dontSendNotification);
            },
            [this](Orn::Zinc::LambdaButton*, const juce::var& value) { return CaptureClicked(value); });

    mStatusUpdater.SetUpdate([this] { UpdateStatus(); });
    // The status is recomputed on any change to the result state, its flags, the last good point,
    // the selected point or the layer.
    mStatusUpdater.SetTriggerProperties({Properties::AnalysisResultState, Properties::AnalysisResultErrorFlags,
                                         Properties::AnalysisResultLastOkStepInd, Properties::SelectedMeasureStepIndex,
                                         Properties::CurrentLayerIndex});
    mStatusUpdater.AttachTo(&mController, true);

    mStatusPanel.SetButtonClickedFunc([this](Orn::Zinc::LambdaButton*) { ShowErrorDetails(); });
    addAndMakeVisible(mStatusPanel);
    // The panel sized the page already.
    resized();
}

RoomAnalysisComponent::~RoomAnalysisComponent()
{
    // The updaters are detached before the members go, so no callback reaches a half-destroyed
    // page.
    mStatusUpdater.Detach();
    mPrevUpdater.Detach();
    mNextUpdater.Detach();
}

void RoomAnalysisComponent::ShowAlertWindow()
{
    RoomAnalysisLayerPage::ShowRestartWarning(*this, mAppContext, kWarningText);
}

void RoomAnalysisComponent::ResetAnalysisResult()
{
    auto& root = mAppContext.GetRootNode();
    // The result returns to its starting values: no error flags, no good point (-1), point 0
    // selected and state Ready, which UpdateStatus shows as "Point 1 ready!".
    root.Set(Properties::AnalysisResultErrorFlags, 0);
    root.Set(Properties::AnalysisResultLastOkStepInd, -1);
    root.Set(Properties::SelectedMeasureStepIndex, 0);
    root.Set(Properties::AnalysisResultState, PointState::Ready);
}

void RoomAnalysisComponent::visibilityChanged()
{
    if (!isVisible())
        return;

    RoomAnalysisLayerPage::PlaceRoomCanvas(*this, mAppContext, mBuilder.get(), "Component");

    auto& root = mAppContext.GetRootNode();
    const bool easyMode = root.Get(Properties::EasyMode);
    const bool layerShouldReset = root.Get(Properties::LayerShouldReset);
    // A switch between easy and advanced mode since the last show, or the flag NextClicked sets
    // when moving to the next layer, starts the layer over.
    if (easyMode != mLastMode || layerShouldReset)
    {
        ResetAnalysisResult();
    }
    else
    {
        const int last = root.Get(Properties::AnalysisResultLastOkStepInd);
        // Otherwise the point after the last good one is selected, capped at 6. A last value of -1
        // selects 0, 3 selects 4, and 6 stays 6.
        root.Set(Properties::SelectedMeasureStepIndex, last < kLastPointIndex ? last + 1 : kLastPointIndex);
    }

    if (mCaptureButton != nullptr)
        mCaptureButton->setEnabled(true);
    mLastMode = easyMode;
    // Forcing the updaters shows the new selection and result now, without waiting for a property
    // change.
    mController.ForceUpdates();

    // The correction alert appears only on the first layer, and only while ShowAlertCorrection is
    // set.
    if (static_cast<int>(root.Get(Properties::CurrentLayerIndex)) == 0
        && static_cast<bool>(root.Get(Properties::ShowAlertCorrection)))
        (new Window::AlertCorrectionWindow(mAppContext))->Show(this);
}

void RoomAnalysisComponent::resized()
{
    // The status panel takes the bounds of the panel's CapturePointBackground, converted from that
    // widget's parent into page coordinates.
    if (auto* background = mBuilder != nullptr ? mBuilder->GetWidget("CapturePointBackground") : nullptr)
        mStatusPanel.setBounds(getLocalArea(background->getParentComponent(), background->getBounds()));
}

void RoomAnalysisComponent::UpdateTitles()
{
    auto& root = mAppContext.GetRootNode();
    const int layer = root.Get(Properties::CurrentLayerIndex);
    const bool easyMode = root.Get(Properties::EasyMode);
    // "Quick Mode" is shown only on the first layer in easy mode; every other case reads "Advanced
    // Mode -".
    const bool quick = layer == 0 && easyMode;

    SetLabelText("ModeTitleLabel", quick ? "Quick Mode" : "Advanced Mode -");
    if (layer == 0)
    {
        SetLabelText("LayerTitleLabel", "Layer 1");
        if (auto* title = Find<juce::Label>("LayerTitleLabel"))
            title->setVisible(!easyMode);
        SetLabelText("LayerLabel", easyMode ? "Set the microphone approx. at ear level."
                                            : "Set the microphone approx. 15 cm / 6\" below ear level");
    }
    else if (layer == 1)
    {
        SetLabelText("LayerTitleLabel", "Layer 2");
        SetLabelText("LayerLabel", "Set the microphone approx. at ear level.");
    }
    else
    {
        SetLabelText("LayerTitleLabel", "Layer 3");
        SetLabelText("LayerLabel", "Set the microphone approx. 15 cm / 6\" above ear level");
    }
}

void RoomAnalysisComponent::SetLabelText(const char* name, const juce::String& text)
{
    // The text goes into the LabelText property of the widget's layout tree rather than into the
    // label itself. Nothing happens when the label or its tree is missing.
    if (mBuilder == nullptr || Find<juce::Label>(name) == nullptr)
        return;
    auto tree = mBuilder->GetTreeForWidget(name);
    if (tree.isValid())
        tree.setProperty(kLabelText, text, nullptr);
}

void RoomAnalysisComponent::UpdatePrev()
{
    if (auto* prev = GetPrevButton())
        prev->setEnabled(!static_cast<bool>(mAppContext.GetRootNode().Get(Properties::CaptureInProgress)));
}

void RoomAnalysisComponent::UpdateNext()
{
    if (mNextButton == nullptr)
        return;
    auto& root = mAppContext.GetRootNode();
    // The current layer is the root child at CurrentLayerIndex.
    const auto layer = root.GetChild(static_cast<int>(root.Get(Properties::CurrentLayerIndex)));
    mNextButton->setEnabled(IsComplete(layer));
}

void RoomAnalysisComponent::UpdateStatus()
{
    auto& root = mAppContext.GetRootNode();
    const int layerIndex = root.Get(Properties::CurrentLayerIndex);
    const auto layer = root.GetChild(layerIndex);
    const int layers = root.GetNumChildren();
    const auto state = root.Get(Properties::AnalysisResultState).toString();
    const int last = root.Get(Properties::AnalysisResultLastOkStepInd);
    const int selected = root.Get(Properties::SelectedMeasureStepIndex);
    const int count = layer.GetNumChildren();

    // A disabled result, or a selected index outside the layer's points such as the -1 set after a
    // finished layer, hides the panel and clears its message.
    if (state == PointState::Disabled || selected < 0 || selected >= count)
    {
        mStatusPanel.setVisible(false);
        mStatusPanel.SetMessage(0, {}, {});
        return;
    }
    mStatusPanel.setVisible(true);

    const juce::String alreadyDone{"Press CAPTURE POINT\nto repeat the capture."};
    if (state == PointState::Ready)
    {
        mStatusPanel.SetLayerComplete(false);
        mStatusPanel.SetMessage(0, PointText(selected) + " ready!", "Click on 'CAPTURE POINT'");
        // The Ready, unfinished and finished branches clear MeasureStepButtonClicked; the
        // InProgress and Error branches leave it as it is.
        root.Set(Properties::MeasureStepButtonClicked, false);
        return;
    }
    if (state == PointState::InProgress)
    {
        mStatusPanel.SetMessage(1, {}, "Capture is in progress.");
        return;
    }
    if (state == PointState::Error)
    {
        mStatusPanel.SetMessage(3, "OOPS! Something went wrong.",
                                "Repeat the process, \nclick on 'CAPTURE POINT' again.");
        return;
    }
    if (state != PointState::Ok)
        return;

    if (!IsComplete(layer))
    {
        mStatusPanel.SetLayerComplete(false);
        // An out-of-range last good point gives a generic message, a selection after it names both
        // points, and a selection at or before it is a repeat. For example, last 2 and selected 3
        // give "Point 3 done." and "Point 4 ready to capture."
        if (last < 0 || last >= count)
            mStatusPanel.SetMessage(2, "Point done.", PointText(selected) + " ready to capture.");
        else if (selected > last)
            mStatusPanel.SetMessage(2, PointText(last) + " done.", PointText(selected) + " ready to capture.");
        else
            mStatusPanel.SetMessage(4, PointText(selected) + " already done!", alreadyDone);
        root.Set(Properties::MeasureStepButtonClicked, false);
        return;
    }

    const bool easyMode = root.Get(Properties::EasyMode);
    // The last layer, or any layer in easy mode, finishes the analysis. Otherwise the panel marks
    // the layer complete and points to the next layer.
    if (layerIndex == layers - 1 || easyMode)
    {
        mStatusPanel.SetMessage(2, PointText(last) + " done! Great Work!", "Click NEXT to proceed");
    }
    else
    {
        mStatusPanel.SetLayerComplete(true);
        mStatusPanel.SetMessage(2, PointText(last) + " done!", "Next Layer Ready to Capture\nClick NEXT to proceed");
    }

    // With MeasureStepButtonClicked set, capture is enabled again for the selected point and the
    // selection is kept. Otherwise capture is disabled and the selection becomes -1, which the
    // next status pass hides.
    if (static_cast<bool>(root.Get(Properties::MeasureStepButtonClicked)))
    {
        if (mCaptureButton != nullptr)
            mCaptureButton->setEnabled(true);
        mStatusPanel.SetMessage(4, PointText(selected) + " already done!", alreadyDone);
        root.Set(Properties::SelectedMeasureStepIndex, selected);
    }
    else
    {
        if (mCaptureButton != nullptr)
            mCaptureButton->setEnabled(false);
        root.Set(Properties::SelectedMeasureStepIndex, -1);
    }
    root.Set(Properties::MeasureStepButtonClicked, false);
}

juce::var RoomAnalysisComponent::CaptureClicked(const juce::var& inProgress)
{
    auto& engine = mAppContext.GetEngine();
    // A click during a capture aborts it and returns false.
    if (static_cast<bool>(inProgress))
    {
        engine.GetAnalysisEngine().AbortCapture();
        return false;
    }

    // Device interference is checked before every start attempt.
    engine.CheckDeviceInterference();
    // Without a running device no capture would start, and no event would ever end it.
    if (!(engine.GetAnalysisEngine().getSampleRate() > 0.0))
    {
        auto& root = mAppContext.GetRootNode();
        root.Set(Properties::AnalysisResultErrorFlags, State::MeasureStep::scErrorDeviceChanged);
        root.Set(Properties::AnalysisResultState, PointState::Error);
        return false;
    }
    engine.GetAnalysisEngine().StartCapture(true);
    // The method returns true only when a capture was started.
    return true;
}

void RoomAnalysisComponent::PrevClicked()
{
    auto& root = mAppContext.GetRootNode();
    // Once any point of the layer has a good capture, going back shows the restart warning instead
    // of leaving the page.
    if (static_cast<int>(root.Get(Properties::AnalysisResultLastOkStepInd)) >= 0)
    {
        ShowAlertWindow();
        return;
    }

    juce::String step;
    // Each layer maps to the page before its capture page. Layer 0 goes to the easy-mode or Layer1
    // page by mode, and any index outside 0 to 2 goes to LevelTesting.
    switch (static_cast<int>(root.Get(Properties::CurrentLayerIndex)))
    {
        case 2: step = "RoomAnalysisLayer3"; break;
        case 1: step = "RoomAnalysisLayer2"; break;
        case 0:
            step = static_cast<bool>(root.Get(Properties::EasyMode)) ? "RoomAnalysisEasyMode" : "RoomAnalysisLayer1";
            break;
        default: step = "LevelTesting"; break;
    }
    root.Set(Properties::ViewedStepId, step);
}

void RoomAnalysisComponent::NextClicked()
{
    auto& root = mAppContext.GetRootNode();
    // Easy mode always goes to Save and leaves LayerShouldReset unchanged.
    if (static_cast<bool>(root.Get(Properties::EasyMode)))
    {
        root.Set(Properties::ViewedStepId, juce::String("Save"));
        return;
    }

    // Moving to layer 2 or 3 sets LayerShouldReset so the next show starts the layer over; leaving
    // for Save clears it.
    switch (static_cast<int>(root.Get(Properties::CurrentLayerIndex)))
    {
        case 0:
            root.Set(Properties::ViewedStepId, juce::String("RoomAnalysisLayer2"));
            root.Set(Properties::LayerShouldReset, true);
            break;
        case 1:
            root.Set(Properties::ViewedStepId, juce::String("RoomAnalysisLayer3"));
            root.Set(Properties::LayerShouldReset, true);
            break;
        default:
            root.Set(Properties::ViewedStepId, juce::String("Save"));
            root.Set(Properties::LayerShouldReset, false);
            break;
    }
}

void RoomAnalysisComponent::ShowErrorDetails()
{
    // Details are shown only under a modal window collector.
    if (Orn::Zinc::ModalWindowCollector::Find(this) == nullptr)
        return;

    const int flags = mAppContext.GetRootNode().Get(Properties::AnalysisResultErrorFlags);
    auto alert = std::make_unique<Common::Components::AlertWindow>(mAppContext);
    auto* window = alert.get();
    if (auto cross = mAppContext.CreateSVG(kCrossPath))
    {
        cross->replaceColour(juce::Colours::black, Common::ColourPalette::errorRed);
        window->SetAlertIcon(std::move(cross));
    }
    window->SetAlertTitle("CAPTURE ERROR");
    // Each flag set in the result becomes one line of the description.
    window->SetAlertDescription(State::MeasureStep::GetErrorMessages(flags).joinIntoString("\n"));
    // The cross closes the details; the layout's buttons have nothing to offer here.
    window->SetButton1(false, {}, {});
    window->SetButton2(false, {}, {});
    alert.release()->Show(this, true);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
