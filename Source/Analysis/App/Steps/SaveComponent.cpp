/*
 * Builds the save page and runs the save. The name label is bound to "CorrectionName" through
 * mController, and the grid follows "CorrectionSpeaker". Two paths keep "SAVE" enabled only for a
 * savable name: mNameUpdate on each change of the stored name, and the text editor listener while
 * the name is typed. A SAVE click trims the stored name and checks it against the saved results,
 * then either opens the overwrite alert or saves at once. Both ways lead to "Done" on success and
 * to the error alert on failure.
 */
#include "Analysis/App/Steps/SaveComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/VOR4AnalysisNode.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "Common/MeasurementList.h"
#include "Common/SpeakerData.h"
#include "CommonUI/Components/AlertWindow.h"
#include "DataStructures/Uuid.h"
#include "Windows/ModalWindowCollector.h"
#include "ZincLayout/Values.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;
namespace ColourPalette = Common::ColourPalette;

const juce::Identifier kTextColor{"TextColor"};
const juce::String kTextPainter{"LambdaButtonTextPainter"};
const juce::Identifier kPainterText{"Text"};
const juce::String kSaveCaption{"SAVE"};

// E.g. "Mix" and "MIX" count as the same result on a file system that ignores case, and as two
// results on one that does not.
bool SameFileName(const juce::String& a, const juce::String& b)
{
    return juce::File::areFileNamesCaseSensitive() ? a == b : a.equalsIgnoreCase(b);
}
} // namespace

SaveComponent::SaveComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("Save"))), mGrid(context, mController)
{
    if (auto* label = GetNameLabel())
    {
        label->addListener(this);
        mController.BindLabel(label, Properties::CorrectionName);
        // The binding restricts the editor to the property's 25 characters; typing keeps the
        // label's own shorter limit.
        label->allowedCharacters = State::VOR4AnalysisNode::scCorrectionNameCharacters;
        // The binding's function runs first, so the restrictions set after it win. The wrapped
        // original lives only inside this function, which the destructor clears.
        label->onEditorShow = [label, bound = std::move(label->onEditorShow)] {
            if (bound)
                bound();
            if (auto* editor = label->getCurrentTextEditor())
                editor->setInputRestrictions(label->maxTextLength, label->allowedCharacters);
        };
    }

    if (mBuilder != nullptr)
        if (auto* select = dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(scSelectButton)))
            if (auto* box = dynamic_cast<juce::ComboBox*>(mBuilder->GetWidget(scComboBox)))
            {
                // Clicks pass through the box to SelectButton above it. The transparent text
                // colour in the layout tree keeps the box from showing a second copy of the name.
                box->setInterceptsMouseClicks(false, false);
                mBuilder->GetTreeForWidget(scComboBox)
                    .setProperty(kTextColor, ZincLayout::Values::ToText(juce::Colours::transparentBlack), nullptr);
                select->SetButtonClicked([this, box](Orn::Zinc::LambdaButton*) {
                    // The list is refilled on each click, right before its popup opens.
                    Common::SetupMeasurementComboBox(mAppContext, box, Properties::CorrectionName, false);
                    box->showPopup();
                });
            }

    addAndMakeVisible(mGrid);

    // Each change of "CorrectionSpeaker" turns the stored Uuid text into a grid index, selects
    // that cell and refreshes the view.
    mController.CreateUpdater(
        {Properties::CorrectionSpeaker},
        [this] {
            const Orn::Zinc::Uuid model(mAppContext.GetRootNode().Get(Properties::CorrectionSpeaker).toString());
            mGrid.SetSelectedIndex(Common::GetSpeakerIndex(model));
            mGrid.GetCollectionView().Update();
        },
        false, true);

    if (mBuilder != nullptr)
        if (auto painter = mBuilder->GetModifierTreeForWidget("Next", kTextPainter); painter.isValid())
            painter.setProperty(kPainterText, kSaveCaption, nullptr);
    if (auto* next = GetNextButton())
        next->SetButtonClicked([this](Orn::Zinc::LambdaButton*) { Save(); });

    // Follows the stored name, which also covers a name picked from the list, and not only a typed
    // one.
    mNameUpdate.SetUpdate([this] {
        SetSaveEnabled(IsSavableName(mAppContext.GetRootNode().Get(Properties::CorrectionName).toString()));
    });
    mNameUpdate.SetTriggerProperties({Properties::CorrectionName});
    mNameUpdate.AttachTo(&mController, true);

    if (auto* prev = GetPrevButton())
        prev->setEnabled(false);

    // The panel sized the page while it was only the base page.
    resized();
}

SaveComponent::~SaveComponent()
{
    // An editor still open at destruction never reached editorHidden, so this page is removed from
    // it here. The wrapped editor hook from the constructor is cleared as well.
    if (auto* label = GetNameLabel())
    {
        if (auto* editor = label->getCurrentTextEditor())
            editor->removeListener(this);
        label->removeListener(this);
        label->onEditorShow = nullptr;
    }
}

bool SaveComponent::IsSavableName(const juce::String& name)
{
    // Trimming first makes "  mix " savable, while "   " trims to empty and is refused. Any
    // character outside scCorrectionNameCharacters refuses the whole name.
    const auto trimmed = name.trim();
    return trimmed.isNotEmpty() && trimmed.containsOnly(State::VOR4AnalysisNode::scCorrectionNameCharacters);
}

juce::String SaveComponent::OverwriteDescription(const juce::String& name)
{
    return "Correction '" + name + "' already exists.\n Overwrite it?";
}

juce::String SaveComponent::FailedDescription(const juce::String& name)
{
    return "The analysis '" + name + "' could not be saved.";
}

void SaveComponent::resized()
{
    // Fixed bounds: the grid keeps its place whatever the page's size.
    mGrid.setBounds(scGridBounds);
}

// Uses the editor's current text, so SAVE follows each keystroke; mNameUpdate covers the stored
// name.
void SaveComponent::textEditorTextChanged(juce::TextEditor&)
{
    if (auto* label = GetNameLabel())
        if (auto* editor = label->getCurrentTextEditor())
            SetSaveEnabled(IsSavableName(editor->getText()));
}

// Each new editor gets this page as listener, and editorHidden removes it again, so no editor is
// listened to twice.
void SaveComponent::editorShown(juce::Label*, juce::TextEditor& editor)
{
    editor.addListener(this);
}

void SaveComponent::editorHidden(juce::Label*, juce::TextEditor& editor)
{
    editor.removeListener(this);
}

Orn::Zinc::CentredLabel* SaveComponent::GetNameLabel() const
{
    if (mBuilder == nullptr)
        return nullptr;
    return dynamic_cast<Orn::Zinc::CentredLabel*>(mBuilder->GetWidget(scNameLabel));
}

void SaveComponent::SetSaveEnabled(bool enabled)
{
    if (auto* next = GetNextButton())
        next->setEnabled(enabled);
}

void SaveComponent::Save()
{
    auto& root = mAppContext.GetRootNode();
    const auto stored = root.Get(Properties::CorrectionName).toString();
    // Checked again at click time: an unsavable stored name turns SAVE off and saves nothing.
    if (!IsSavableName(stored))
    {
        SetSaveEnabled(false);
        return;
    }
    const auto name = stored.trim();
    // Only a changed name is written back; e.g. " mix " is stored as "mix" before the search
    // below.
    if (name != stored)
        root.Set(Properties::CorrectionName, name);

    // Compares names without extensions. The first match stops the search and hands over to the
    // overwrite alert, whose OVERWRITE does the save.
    for (const auto& file : Common::GetAllMeasurements())
        if (SameFileName(file.getFileNameWithoutExtension(), name))
        {
            ShowOverwriteAlert(name);
            return;
        }

    SaveAndFinish(name);
}

bool SaveComponent::SaveAndFinish(const juce::String& name)
{
    // On failure "ViewedStepId" is left unchanged, so the page stays for another try.
    if (!mAppContext.SaveCurrentMeasure())
    {
        ShowFailedAlert(name);
        return false;
    }
    mAppContext.GetRootNode().Set(Properties::ViewedStepId, juce::String("Done"));
    return true;
}

void SaveComponent::ShowOverwriteAlert(const juce::String& name)
{
    if (Orn::Zinc::ModalWindowCollector::Find(this) == nullptr)
        return;

    auto alert = std::make_unique<Common::Components::AlertWindow>(mAppContext);
    auto* window = alert.get();
    window->SetAlertColour(ColourPalette::lightText);
    window->SetCloseButtonEnabled(false);
    window->SetAlertTitle(scOverwriteTitle);
    window->SetAlertDescription(OverwriteDescription(name));
    // Closing deletes the alert and these functions with it: nothing of them is used after it.
    window->SetButton1(true, "CANCEL", [window] { window->Close(window); });
    window->SetButton2(true, "OVERWRITE", [this, window, name] {
        // Close deletes this function and its captures. The page pointer and the copied name are
        // locals, so they stay usable after Close and the error alert can open once the warning is
        // gone.
        auto* page = this;
        const auto failedName = name;
        // On success the view changes before Close, while the captures are still alive.
        if (mAppContext.SaveCurrentMeasure())
        {
            mAppContext.GetRootNode().Set(Properties::ViewedStepId, juce::String("Done"));
            window->Close(window);
            return;
        }
        window->Close(window);
        page->ShowFailedAlert(failedName);
    });
    // From here the unique_ptr no longer owns the alert; a button's Close ends it.
    alert.release()->Show(this, true);
}

void SaveComponent::ShowFailedAlert(const juce::String& name)
{
    if (Orn::Zinc::ModalWindowCollector::Find(this) == nullptr)
        return;

    auto alert = std::make_unique<Common::Components::AlertWindow>(mAppContext);
    auto* window = alert.get();
    window->SetAlertColour(ColourPalette::errorRed);
    window->SetCloseButtonEnabled(false);
    window->SetAlertTitle(scFailedTitle);
    window->SetAlertDescription(FailedDescription(name));
    // The first button is turned off with no caption or function. With the close cross also off,
    // OK is the only way to close the alert.
    window->SetButton1(false, {}, {});
    window->SetButton2(true, "OK", [window] { window->Close(window); });
    alert.release()->Show(this, true);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
