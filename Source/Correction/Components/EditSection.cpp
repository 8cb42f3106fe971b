/*
 * Builds the edit panel from its layout and connects its widgets to the state tree through the
 * controller. The range sliders, the combined switch and the smoothing chooser are bound directly,
 * while Save, Default and the target chooser act through handlers in this class. Changes to Target
 * and LightMode reach RefreshTarget and UpdateLook through updaters on the editor's GUI queue. The
 * target box is opened only through an invisible overlay button, which rebuilds the list before
 * showing the popup. UpdateLook uses look index 0 for dark and 1 for light as the index into every
 * palette array.
 */
#include "Correction/Components/EditSection.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Common/State/StateVocabulary.h"
#include "CommonUI/Components/AlertWindow.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/Components/PopupLook.h"
#include "Correction/State/Properties.h"
#include "Correction/TargetPresets.h"
#include "VexaLogger.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/LambdaSlider.h"

namespace Orn::Products::VOR4::Correction::Components
{
namespace P = State::Properties;
namespace Palette = Common::ColourPalette;
using VexaLogger::Severity;

namespace
{
// Null when the context holds no editor, or one that is not an AudioProcessorEditor; the
// controller is then given a null queue.
Common::State::UpdateQueue* GUIQueueOf(AppContext& context)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
    return editor != nullptr ? editor->GetGUIUpdateQueue() : nullptr;
}

// The first custom preset's position in the chooser (separators do not count).
constexpr int kFirstCustomIndex = kFirstCustomPresetId - 1;
} // namespace

EditSection::EditSection(AppContext& context)
    : mContext(context), mController(GUIQueueOf(context), context.rootNode), mBackground(Palette::backGroundBottom[0])
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "GUI: panel " + scLayoutName + " missing");
        // Without the layout only the look updater is made, so the background still follows
        // LightMode; none of the bindings or handlers below exist.
        mController.CreateUpdater(
            {P::LightMode}, [this] { UpdateLook(); }, false, true);
        return;
    }
    mBuilder->Rebuild();

    // Each binding is skipped when its widget is missing or of another type, since Find returns
    // null in both cases.
    if (auto* low = Find<juce::Slider>("LowRange"))
        mController.BindSlider(low, P::LowRange);
    if (auto* high = Find<juce::Slider>("HighRange"))
        mController.BindSlider(high, P::HighRange);
    if (auto* combined = Find<Zinc::LambdaButton>("CombinedLR"))
        mController.BindButtonOnOff(combined, P::CombinedLR);
    if (auto* smoothing = Find<juce::ComboBox>("SmoothingType"))
        mController.BindComboBoxEnum(smoothing, P::SmoothingType);

    if (auto* save = Find<Zinc::LambdaButton>(scSaveId))
        save->SetButtonClicked([this](Zinc::LambdaButton*) { Save(); });
    if (auto* reset = Find<Zinc::LambdaButton>(scDefaultId))
        reset->SetButtonClicked([this](Zinc::LambdaButton*) { Default(); });

    // The overlay is added after Rebuild, so it is the last child added and takes the box's
    // clicks. Its bounds are copied once, and resized does nothing, so a later move of the box is
    // not followed.
    if (auto* target = Find<juce::ComboBox>(scTargetId))
    {
        mController.CreateUpdater(
            {P::Target}, [this] { RefreshTarget(); }, false, true);
        addAndMakeVisible(mTargetOverlay);
        mTargetOverlay.setBounds(target->getBounds());
        mTargetOverlay.SetButtonClicked([this](Zinc::LambdaButton*) { OpenTarget(); });
    }

    // Both construction paths end with this updater, so LightMode is followed with or without the
    // layout.
    mController.CreateUpdater(
        {P::LightMode}, [this] { UpdateLook(); }, false, true);
}

// The overlay goes first, then the controller with its bindings, then the builder with the widgets.
EditSection::~EditSection() = default;

void EditSection::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

template <typename Widget>
Widget* EditSection::Find(const juce::String& id) const
{
    // Null when there is no builder, no widget with that id, or a widget of another type.
    return mBuilder != nullptr ? dynamic_cast<Widget*>(mBuilder->GetWidget(id)) : nullptr;
}

// Rebuilds the list, then enables Save only for a custom preset. Every selected index from
// kFirstCustomIndex on counts as custom; built-ins and no selection (-1) disable it.
void EditSection::RefreshTarget()
{
    auto* box = Find<juce::ComboBox>(scTargetId);
    if (box == nullptr)
        return;
    SetupTargetComboBox(mContext, box);
    if (auto* save = Find<Zinc::LambdaButton>(scSaveId))
        save->setEnabled(box->getSelectedItemIndex() >= kFirstCustomIndex);
}

void EditSection::OpenTarget()
{
    auto* box = Find<juce::ComboBox>(scTargetId);
    if (box == nullptr)
        return;
    // Rebuilt first, so the popup always shows the current presets.
    SetupTargetComboBox(mContext, box);
    box->showPopup();
}

// Writes the whole state tree to the file of the first preset whose name equals Target. No
// matching name, or a match without a file, ends without writing or alerting.
void EditSection::Save()
{
    const auto name = mContext.rootNode.Get(P::Target).toString();
    for (const auto& preset : GetAllTargetPresets())
    {
        if (preset.name != name)
            continue;
        if (preset.file == juce::File())
            return;

        // The folder is made once per process; the user may have removed it since.
        if (!preset.file.getParentDirectory().createDirectory().wasOk()
            || !mContext.rootNode.Serialize(preset.file, Common::State::Attributes::SavedToPreset, true))
        {
            // Either failure, whether creating the folder or serializing, gives one log line and
            // one alert.
            ORN_DEBUG_LOG(Severity::Error,
                          "GUI: target preset " + name + " not saved to " + preset.file.getFullPathName());
            ShowSaveFailure(preset.file);
        }
        return;
    }
}

void EditSection::ShowSaveFailure(const juce::File& file)
{
    // Allocated on the heap because Show may hand it to a parent that outlives this call. When it
    // ends up with no parent, it is deleted here instead.
    auto* alert = new Common::Components::AlertWindow(mContext);
    alert->SetAlertColour(Palette::errorRed);
    alert->SetAlertTitle("Preset not saved");
    alert->SetAlertDescription("The target preset could not be written to " + file.getFullPathName()
                               + ". The previous preset is kept.");
    alert->SetButton1(true, "OK", [alert] { alert->closeButtonPressed(); });
    alert->SetButton2(false, {}, {});
    // The editor's content holder owns it from here on.
    alert->Show(this, true);
    if (alert->getParentComponent() == nullptr)
        delete alert;
}

void EditSection::Default()
{
    const auto name = mContext.rootNode.Get(P::Target).toString();
    // A Target beginning with "Custom" loads the built-in "Default" preset; any other name reloads
    // that same preset.
    mContext.GetProcessor().LoadTargetPreset(name.startsWith("Custom") ? juce::String("Default") : name);
}

void EditSection::UpdateLook()
{
    const auto look = static_cast<size_t>(static_cast<bool>(mContext.rootNode.Get(P::LightMode)) ? 1 : 0);
    mBackground = Palette::backGroundBottom[look];

    if (mBuilder != nullptr)
    {
        // Colours are written as strings into each button's painter modifier tree; ids without
        // such a tree are skipped.
        for (const auto& id : scButtonIds)
        {
            auto tree = mBuilder->GetModifierTreeForWidget(id, scButtonPainter);
            if (!tree.isValid())
                continue;
            tree.setProperty("BackgroundOffColor", Palette::ButtonOff[look].toString(), nullptr);
            tree.setProperty("BackgroundOnColor", Palette::Button1On[look].toString(), nullptr);
            tree.setProperty("TextOffColor", Palette::buttonTextOff[look].toString(), nullptr);
            tree.setProperty("TextOnColor", Palette::buttonTextOn[look].toString(), nullptr);
            tree.setProperty("SVGOffColor", Palette::buttonTextOff[look].toString(), nullptr);
            tree.setProperty("SVGOnColor", Palette::buttonTextOn[look].toString(), nullptr);
        }
        // These panels get the same colour on and off, so their state never changes how they look.
        for (const auto& id : scBackgroundIds)
        {
            auto tree = mBuilder->GetModifierTreeForWidget(id, scButtonPainter);
            if (!tree.isValid())
                continue;
            tree.setProperty("BackgroundOffColor", Palette::BGCombo[look].toString(), nullptr);
            tree.setProperty("BackgroundOnColor", Palette::BGCombo[look].toString(), nullptr);
        }
        ApplyPopupLook(*mBuilder, look);

        // Labels take the text colour. The layout's dynamic sliders get the text colour for their
        // value labels and the section background behind them.
        for (auto* widget : mBuilder->GetAllWidgets())
        {
            if (auto* label = dynamic_cast<juce::Label*>(widget))
                label->setColour(juce::Label::textColourId, Palette::mainText[look]);
            else if (auto* slider = dynamic_cast<Zinc::DynamicSlider<Zinc::LambdaSlider>*>(widget))
            {
                slider->labelHandler.SetLabelBackgroundColour(Palette::backGroundBottom[look]);
                slider->labelHandler.SetLabelColour(Palette::mainText[look]);
            }
        }

        // Exactly one set of knob artwork is visible for each look.
        for (const auto& id : scDarkKnobIds)
            if (auto* knob = Find<Zinc::LambdaButton>(id))
                knob->setVisible(look == 0);
        for (const auto& id : scLightKnobIds)
            if (auto* knob = Find<Zinc::LambdaButton>(id))
                knob->setVisible(look != 0);
    }
    // Repaints even without a builder, because the background colour changed.
    repaint();
}
} // namespace Orn::Products::VOR4::Correction::Components
