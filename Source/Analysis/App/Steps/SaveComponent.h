#pragma once

// The wizard page "Save": the result's name in the editable label "Save" (bound to
// "CorrectionName"; typing limited to the label's 8 characters of the name's allowed set, a
// name picked from the list may be longer), "SelectButton" opening the list of saved results
// in "ComboBox" (which lies under it, takes no clicks and shows no text of its own), the
// monitor-model grid bound to "CorrectionSpeaker", "Next" captioned "SAVE" and "Prev" disabled.
//
// "SAVE" is enabled only for a savable name: after trimming it holds only allowed characters,
// at least one of them not a space (so neither "   " nor a name beginning with the neutral
// entry's marker can be saved). The save trims the name and writes it back; a name already
// saved in the current or the legacy results folder (compared with the file system's case
// rule) asks first in an overwrite warning. A save that fails keeps the page, the name and the
// spectra and opens an error alert; a save that succeeds shows "Done". The alerts go to the
// nearest modal collector above the page (none: nothing is shown and nothing saved there).
// A widget that is missing or of another type is left out with the steps that use it.
//
// Message thread only; construction allocates and reads the panel from the resources; the save
// builds and writes the result synchronously.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Widgets/CollectionViewComponent.h"
#include "Common/State/UpdateFunction.h"
#include "Widgets/CentredLabel.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class SaveComponent : public VOR4WizardStepComponent, public juce::TextEditor::Listener, public juce::Label::Listener
{
public:
    static inline const juce::String scNameLabel{"Save"};
    static inline const juce::String scSelectButton{"SelectButton"};
    static inline const juce::String scComboBox{"ComboBox"};
    // The grid's place on the page.
    static inline const juce::Rectangle<int> scGridBounds{490, 162, 602, 442};

    static inline const juce::String scOverwriteTitle{"WARNING"};
    static inline const juce::String scFailedTitle{"SAVE FAILED"};

    explicit SaveComponent(AppContext& context);
    ~SaveComponent() override;

    // True when `name`, trimmed, holds only characters a result name allows and at least one
    // of them is not a space.
    static bool IsSavableName(const juce::String& name);
    // The overwrite warning's and the error alert's texts for `name`.
    static juce::String OverwriteDescription(const juce::String& name);
    static juce::String FailedDescription(const juce::String& name);

    Widgets::CollectionViewComponent& GetGrid() noexcept { return mGrid; }

    void resized() override;

    // juce::TextEditor::Listener: while the name is typed, "SAVE" follows the editor's text.
    void textEditorTextChanged(juce::TextEditor&) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}

    // juce::Label::Listener
    void labelTextChanged(juce::Label*) override {}
    void editorShown(juce::Label* label, juce::TextEditor& editor) override;
    void editorHidden(juce::Label* label, juce::TextEditor& editor) override;

private:
    Orn::Zinc::CentredLabel* GetNameLabel() const;
    void SetSaveEnabled(bool enabled);
    // The "SAVE" click.
    void Save();
    // Saves and shows "Done", or opens the error alert; true when saved.
    bool SaveAndFinish(const juce::String& name);
    void ShowOverwriteAlert(const juce::String& name);
    void ShowFailedAlert(const juce::String& name);

    Common::State::UpdateFunction mNameUpdate;
    Widgets::CollectionViewComponent mGrid;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SaveComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
