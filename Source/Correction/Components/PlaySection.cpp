/*
 * Builds the play panel from its layout and binds the virtual-monitoring chooser to its property.
 * An invisible button over each of the measurement and target choosers takes the click, rebuilds
 * that box's item list and then opens its popup. Updaters on Measurement and Target also rebuild
 * those lists; the boxes themselves are never bound to those properties here. LightMode drives
 * UpdateLook, which is registered even without a layout.
 */
#include "Correction/Components/PlaySection.h"

#include "Common/Constants.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/Components/PopupLook.h"
#include "Correction/State/Properties.h"
#include "Correction/TargetPresets.h"
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Correction::Components
{
namespace P = State::Properties;
namespace Palette = Common::ColourPalette;

namespace
{
// Null without a registered plug-in editor, in which case the controller gets a null queue.
Common::State::UpdateQueue* GUIQueueOf(AppContext& context)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
    return editor != nullptr ? editor->GetGUIUpdateQueue() : nullptr;
}
} // namespace

PlaySection::PlaySection(AppContext& context)
    : mContext(context), mController(GUIQueueOf(context), context.rootNode), mBackground(Palette::backGroundBottom[0])
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    // With no layout only the look updater is kept, so the background still follows LightMode.
    if (mBuilder == nullptr)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: panel " + scLayoutName + " missing");
        mController.CreateUpdater(
            {P::LightMode}, [this] { UpdateLook(); }, false, true);
        return;
    }
    mBuilder->Rebuild();

    // The chooser is first bound to its property, then customized by VirtualMonitoring.
    if (auto* vm = FindComboBox(scVirtualMonitoringId))
    {
        mController.BindComboBoxEnum(vm, P::VirtualMonitoring);
        VirtualMonitoring::CustomizeVMComboBox(vm);
    }

    if (auto* measurement = FindComboBox(scMeasurementId))
    {
        mController.CreateUpdater(
            {P::Measurement}, [this] { RefreshMeasurement(); }, false, true);
        // Added after Rebuild, so addAndMakeVisible puts the overlay in front of the section's
        // earlier children; it covers the box's bounds and catches its clicks.
        addAndMakeVisible(mMeasurementOverlay);
        mMeasurementOverlay.setBounds(measurement->getBounds());
        mMeasurementOverlay.SetButtonClicked([this](Zinc::LambdaButton*) { OpenMeasurement(); });
    }

    if (auto* target = FindComboBox(scTargetId))
    {
        mController.CreateUpdater(
            {P::Target}, [this] { RefreshTarget(); }, false, true);
        addAndMakeVisible(mTargetOverlay);
        mTargetOverlay.setBounds(target->getBounds());
        mTargetOverlay.SetButtonClicked([this](Zinc::LambdaButton*) { OpenTarget(); });
    }

    mController.CreateUpdater(
        {P::LightMode}, [this] { UpdateLook(); }, false, true);
}

// The overlays go first, then the controller with its updaters, then the builder with the widgets.
PlaySection::~PlaySection() = default;

void PlaySection::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

juce::ComboBox* PlaySection::FindComboBox(const juce::String& id) const
{
    return mBuilder != nullptr ? dynamic_cast<juce::ComboBox*>(mBuilder->GetWidget(id)) : nullptr;
}

// Rebuilds the items from the context; it does nothing when the layout has no Measurement box.
void PlaySection::RefreshMeasurement()
{
    if (auto* box = FindComboBox(scMeasurementId))
        Common::SetupMeasurementComboBox(mContext, box, P::Measurement);
}

void PlaySection::OpenMeasurement()
{
    auto* box = FindComboBox(scMeasurementId);
    if (box == nullptr)
        return;
    Common::SetupMeasurementComboBox(mContext, box, P::Measurement);
    // The choice is marked as the user's on each opening, before the popup shows and whether or
    // not an item is then picked.
    mContext.rootNode.Set(P::MeasurementChangedByUser, juce::var(true));
    box->showPopup();
}

void PlaySection::RefreshTarget()
{
    // Passes null when the layout has no Target box.
    SetupTargetComboBox(mContext, FindComboBox(scTargetId));
}

void PlaySection::OpenTarget()
{
    auto* box = FindComboBox(scTargetId);
    if (box == nullptr)
        return;
    SetupTargetComboBox(mContext, box);
    box->showPopup();
}

void PlaySection::UpdateLook()
{
    // Any true LightMode gives 1 (light), otherwise 0 (dark).
    const int look = static_cast<bool>(mContext.rootNode.Get(P::LightMode)) ? 1 : 0;
    mBackground = Palette::backGroundBottom[static_cast<size_t>(look)];

    if (mBuilder != nullptr)
    {
        const auto text = Palette::mainText[static_cast<size_t>(look)];
        for (auto* widget : mBuilder->GetAllWidgets())
            if (auto* label = dynamic_cast<juce::Label*>(widget))
                label->setColour(juce::Label::textColourId, text);

        const auto box = Palette::BGCombo[static_cast<size_t>(look)].toString();
        // A box that is missing from the layout or has no painter tree is skipped.
        for (const auto& id : scBackgroundIds)
        {
            auto tree = mBuilder->GetModifierTreeForWidget(id, scBackgroundPainter);
            if (!tree.isValid())
                continue;
            tree.setProperty("BackgroundOffColor", box, nullptr);
            tree.setProperty("BackgroundOnColor", box, nullptr);
        }
        ApplyPopupLook(*mBuilder, static_cast<size_t>(look));
    }
    repaint();
}
} // namespace Orn::Products::VOR4::Correction::Components
