// The save page on its shipped panel with real files in the test's temporary Documents: a new
// name saved and "Done", names taken in the current or the legacy folder with the overwrite
// warning (CANCEL, OVERWRITE), a directory planted at the target with the error alert, names
// refused and trimmed, and the monitor-model grid following "CorrectionSpeaker". Typing and the
// list of saved results need the display: Gui/SavePageGuiTests.cpp.
#include "Analysis/App/Steps/SaveComponent.h"

#include "Common/Constants.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/RefCountedAudioBuffer.h"
#include "Common/SpeakerData.h"
#include "CommonUI/Components/AlertWindow.h"
#include "PageTestSupport.h"
#include "SavePageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Common = Orn::Products::VOR4::Common;
namespace Properties = Analysis::State::Properties;
namespace ColourPalette = Common::ColourPalette;
using Analysis::Steps::SaveComponent;
using Cell = Analysis::Widgets::CollectionViewComponent::CustomCellComponent;
using Common::RefCountedAudioBuffer;
using Common::Components::AlertWindow;
using Orn::Zinc::CentredLabel;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::WidgetOf;

using SaveTest::ClearResults;
using SaveTest::Current;
using SaveTest::Legacy;
using SaveTest::Plant;

// Fixture running the save page against real files in the test's Documents folders, cleared before
// and after each test.
class SavePageTest : public WizardTest::PageFixture
{
protected:
    void SetUp() override
    {
        WizardTest::PageFixture::SetUp();
        ClearResults();
        Root().Set(Properties::EasyMode, true);
        // Two 1-channel, 4-sample buffers stand in for the measured spectra. `ExpectSpectraSaved`
        // tells a completed save apart by requiring different objects with more than 4 samples.
        left = new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 4), 48000.0);
        right = new RefCountedAudioBuffer(juce::AudioBuffer<float>(1, 4), 48000.0);
        Root().Set(Properties::MeasurementFFT_L, juce::var(left.get()));
        Root().Set(Properties::MeasurementFFT_R, juce::var(right.get()));
    }

    // The page goes first so nothing it owns is still open while the result folders are cleared.
    void TearDown() override
    {
        page.reset();
        ClearResults();
        WizardTest::PageFixture::TearDown();
    }

    // "ViewedStepId" is set to "Save" after construction, so the page exists when its step becomes
    // the viewed one.
    SaveComponent& MakePage()
    {
        page = std::make_unique<SaveComponent>(*context);
        Root().Set(Properties::ViewedStepId, "Save");
        return Host(page);
    }

    void Record() { SaveTest::RecordQuickLayer(Root()); }

    // The tick lets the page react to the new name, for example by enabling `Next`.
    void SetName(const juce::String& name)
    {
        Root().Set(Properties::CorrectionName, name);
        clock->Tick();
    }

    juce::String Name() { return Root().Get(Properties::CorrectionName).toString(); }
    LambdaButton& Next() { return *page->GetNextButton(); }
    CentredLabel& NameLabel()
    {
        auto* label = WidgetOf<CentredLabel>(page->GetBuilder(), "Save");
        EXPECT_NE(label, nullptr);
        return *label;
    }

    std::vector<AlertWindow*> Alerts() { return WindowsOf<AlertWindow>(); }

    static LambdaButton& AlertButton(AlertWindow& alert, const char* id)
    {
        auto* button = WidgetOf<LambdaButton>(alert.GetBuilder(), id);
        EXPECT_NE(button, nullptr) << id;
        return *button;
    }

    // Button captions are read from the "Text" entry of the button's "LambdaButtonTextPainter"
    // modifier tree rather than from the button itself.
    static juce::String AlertButtonText(AlertWindow& alert, const char* id)
    {
        return alert.GetBuilder()->GetModifierTreeForWidget(id, "LambdaButtonTextPainter")["Text"].toString();
    }

    void ExpectSpectraUntouched()
    {
        EXPECT_EQ(Root().Get(Properties::MeasurementFFT_L).getObject(), left.get());
        EXPECT_EQ(Root().Get(Properties::MeasurementFFT_R).getObject(), right.get());
    }

    // Passes only if both properties now hold buffers other than the fixture's originals and
    // longer than their 4 samples.
    void ExpectSpectraSaved()
    {
        for (const auto* property : {&Properties::MeasurementFFT_L, &Properties::MeasurementFFT_R})
        {
            auto* stored = dynamic_cast<RefCountedAudioBuffer*>(Root().Get(*property).getObject());
            ASSERT_NE(stored, nullptr) << property->toString();
            EXPECT_NE(stored, left.get());
            EXPECT_NE(stored, right.get());
            EXPECT_GT(stored->buffer.getNumSamples(), 4);
        }
    }

    // These owning pointers keep the original buffers alive while the root node refers to them
    // through `juce::var`.
    RefCountedAudioBuffer::Ptr left;
    RefCountedAudioBuffer::Ptr right;
    std::unique_ptr<SaveComponent> page;
};

// `Next` stays disabled until a name is stored. The click writes "<name>.vor4a" into the current
// folder and moves the wizard to "Done".
TEST_F(SavePageTest, ANewNameIsSavedAndTheWizardShowsDone)
{
    Record();
    MakePage();
    EXPECT_FALSE(Next().isEnabled());
    SetName("Living room");
    ASSERT_TRUE(Next().isEnabled());

    LeftClick(Next());
    const auto file = Current().getChildFile("Living room.vor4a");
    ASSERT_TRUE(file.existsAsFile());
    const auto read = Common::Engine::AnalysisData::CreateFromFile(file, false, {});
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->name, "Living room");
    ExpectSpectraSaved();
    EXPECT_EQ(Viewed(), "Done");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(SavePageTest, ATakenNameAsksFirstAndCancelChangesNothing)
{
    struct Case
    {
        const char* label;
        bool legacy;
    };
    for (const auto& c : {Case{"current folder", false}, Case{"legacy folder", true}})
    {
        SCOPED_TRACE(c.label);
        ClearResults();
        // The clash is planted either in the current folder or in the legacy one; both must raise
        // the same warning.
        const auto planted = Plant(c.legacy ? Legacy() : Current(), "Room");
        Record();
        MakePage();
        SetName("Room");
        LeftClick(Next());

        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        auto& alert = *alerts[0];
        EXPECT_EQ(alert.GetAlertTitle(), "WARNING");
        EXPECT_EQ(alert.GetAlertDescription(), "Correction 'Room' already exists.\n Overwrite it?");
        EXPECT_EQ(alert.GetAlertColour(), ColourPalette::lightText);
        EXPECT_FALSE(alert.GetCloseButton().isVisible());
        EXPECT_TRUE(AlertButton(alert, "Button0").isVisible());
        EXPECT_TRUE(AlertButton(alert, "Button1").isVisible());
        EXPECT_EQ(AlertButtonText(alert, "Button0"), "CANCEL");
        EXPECT_EQ(AlertButtonText(alert, "Button1"), "OVERWRITE");
        // Nothing is saved before the answer.
        EXPECT_EQ(planted.loadFileAsString(), SaveTest::kPlantedContent);
        // Written so the check is vacuous for the current-folder case. For the legacy case, no new
        // file may appear in the current folder.
        EXPECT_FALSE(c.legacy && Current().getChildFile("Room.vor4a").exists());
        ExpectSpectraUntouched();

        // "Button0" is CANCEL: the window closes, and the name, the files and the spectra stay as
        // they were, with SAVE still enabled.
        LeftClick(AlertButton(alert, "Button0"));
        EXPECT_TRUE(Alerts().empty());
        EXPECT_EQ(holder->GetNumWindows(), 0);
        EXPECT_EQ(planted.loadFileAsString(), SaveTest::kPlantedContent);
        EXPECT_FALSE(c.legacy && Current().getChildFile("Room.vor4a").exists());
        EXPECT_EQ(Viewed(), "Save");
        EXPECT_EQ(Name(), "Room");
        ExpectSpectraUntouched();
        EXPECT_TRUE(Next().isEnabled());
    }
}

// Hears "ViewedStepId" turn "Done" and notes what the file and the holder looked like then.
struct DoneWitness : Common::State::Node::Listener
{
    DoneWitness(Common::State::Node& root, juce::File file, Orn::Zinc::ModalHolder& holder)
        : node(root), target(std::move(file)), modal(holder)
    {
        node.AddListener(this);
    }
    void PropertyChanged(Common::State::Node& n, juce::Identifier property) override
    {
        if (property == Properties::ViewedStepId && n.Get(property).toString() == "Done")
        {
            ++done;
            savedFirst = target.existsAsFile() && target.loadFileAsString() != SaveTest::kPlantedContent;
            windowsThen = modal.GetNumWindows();
        }
    }
    Common::State::Node node;
    juce::File target;
    Orn::Zinc::ModalHolder& modal;
    int done = 0;
    bool savedFirst = false;
    // -1 means "Done" was never heard.
    int windowsThen = -1;
};

TEST_F(SavePageTest, OverwriteSavesThenShowsDoneThenClosesTheWarning)
{
    for (const bool legacy : {false, true})
    {
        SCOPED_TRACE(legacy ? "legacy folder" : "current folder");
        ClearResults();
        const auto planted = Plant(legacy ? Legacy() : Current(), "Room");
        const auto target = Current().getChildFile("Room.vor4a");
        Record();
        MakePage();
        SetName("Room");
        LeftClick(Next());
        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);

        // The witness is attached only after the warning is open, so it hears just the OVERWRITE
        // path.
        DoneWitness witness(Root(), target, *holder);
        LeftClick(AlertButton(*alerts[0], "Button1"));
        EXPECT_EQ(witness.done, 1);
        EXPECT_TRUE(witness.savedFirst);
        // Together these show the order: the file was written, then "Done" was set while the
        // warning was still open, and the warning closed afterwards.
        EXPECT_EQ(witness.windowsThen, 1);
        EXPECT_EQ(holder->GetNumWindows(), 0);
        EXPECT_EQ(Viewed(), "Done");
        ASSERT_TRUE(target.existsAsFile());
        EXPECT_NE(Common::Engine::AnalysisData::CreateFromFile(target, false, {}), nullptr);
        // The save writes to the current folder and takes the legacy copy away.
        if (legacy)
            EXPECT_FALSE(planted.exists());
        ExpectSpectraSaved();
        // The page is dropped and the original buffers are restored, so the second pass starts
        // from the same state as the first.
        page.reset();
        Root().Set(Properties::MeasurementFFT_L, juce::var(left.get()));
        Root().Set(Properties::MeasurementFFT_R, juce::var(right.get()));
    }
}

TEST_F(SavePageTest, AFailedSaveStaysOnThePageWithTheErrorAlert)
{
    struct Case
    {
        const char* label;
        bool takenInLegacy;
    };
    for (const auto& c : {Case{"new name", false}, Case{"after OVERWRITE", true}})
    {
        SCOPED_TRACE(c.label);
        ClearResults();
        // A directory named like the target file makes the write fail. This is checked both for a
        // fresh name and after OVERWRITE of a legacy copy.
        ASSERT_TRUE(Current().getChildFile("Room.vor4a").createDirectory().wasOk());
        if (c.takenInLegacy)
            Plant(Legacy(), "Room");
        Record();
        MakePage();
        SetName("Room");
        LeftClick(Next());
        if (c.takenInLegacy)
        {
            auto warnings = Alerts();
            ASSERT_EQ(warnings.size(), 1u);
            ASSERT_EQ(warnings[0]->GetAlertTitle(), "WARNING");
            LeftClick(AlertButton(*warnings[0], "Button1"));
        }

        auto alerts = Alerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(holder->GetNumWindows(), 1);
        auto& alert = *alerts[0];
        EXPECT_EQ(alert.GetAlertTitle(), "SAVE FAILED");
        EXPECT_EQ(alert.GetAlertDescription(), "The analysis 'Room' could not be saved.");
        EXPECT_EQ(alert.GetAlertColour(), ColourPalette::errorRed);
        EXPECT_FALSE(alert.GetCloseButton().isVisible());
        // The error alert keeps only "Button1", captioned OK; dismissing it leaves the page on
        // "Save" with SAVE enabled.
        EXPECT_FALSE(AlertButton(alert, "Button0").isVisible());
        EXPECT_EQ(AlertButtonText(alert, "Button1"), "OK");
        EXPECT_EQ(Viewed(), "Save");
        EXPECT_EQ(Name(), "Room");
        ExpectSpectraUntouched();
        EXPECT_TRUE(Current().getChildFile("Room.vor4a").isDirectory());

        LeftClick(AlertButton(alert, "Button1"));
        EXPECT_EQ(holder->GetNumWindows(), 0);
        EXPECT_EQ(Viewed(), "Save");
        EXPECT_TRUE(Next().isEnabled());
        page.reset();
    }
}

TEST_F(SavePageTest, NamesThatDifferOnlyInCaseAreNotTakenWhereFileNamesHaveCase)
{
    // Runs only where file names are case-sensitive, where "ROOM" and "Room" are separate files.
    ASSERT_TRUE(juce::File::areFileNamesCaseSensitive());
    Plant(Current(), "Room");
    Record();
    MakePage();
    SetName("ROOM");
    LeftClick(Next());
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(Viewed(), "Done");
    EXPECT_TRUE(Current().getChildFile("ROOM.vor4a").existsAsFile());
    EXPECT_EQ(Current().getChildFile("Room.vor4a").loadFileAsString(), SaveTest::kPlantedContent);
}

TEST_F(SavePageTest, TheSaveRefusesANameWithoutAnythingToSave)
{
    Record();
    MakePage();
    // Refused even when SAVE is made clickable.
    for (const juce::String name : {"   ", ""})
    {
        SetName(name);
        EXPECT_FALSE(Next().isEnabled());
        Next().setEnabled(true);
        LeftClick(Next());
        EXPECT_EQ(Viewed(), "Save");
        EXPECT_FALSE(Next().isEnabled());
        EXPECT_TRUE(Alerts().empty());
        ExpectSpectraUntouched();
    }
    // Proves the refused clicks left no file or directory behind.
    EXPECT_TRUE(Current().findChildFiles(juce::File::findFilesAndDirectories, false).isEmpty());

    struct Case
    {
        juce::String name;
        bool savable;
    };
    // `IsSavableName` refuses names carrying the dummy-file prefix, names of only symbols, and
    // names of only spaces. It accepts names with padding spaces, hyphens and underscores, and a
    // 25-letter name.
    for (const auto& c :
         {Case{Orn::Products::VOR4::Common::kNeutralMeasureDummyFileID + "Neutral", false}, Case{"###", false},
          Case{" ", false}, Case{" Room 1 ", true}, Case{"a-b_c", true}, Case{"Abcdefghijklmnopqrstuvwxy", true}})
        EXPECT_EQ(SaveComponent::IsSavableName(c.name), c.savable) << c.name;
}

TEST_F(SavePageTest, ASpacedNameIsSavedTrimmed)
{
    Record();
    MakePage();
    // The untrimmed name is stored as typed; trimming happens only on save, and it also rewrites
    // "CorrectionName".
    SetName(" Room 1 ");
    ASSERT_EQ(Name(), " Room 1 ");
    ASSERT_TRUE(Next().isEnabled());
    LeftClick(Next());
    EXPECT_EQ(Name(), "Room 1");
    clock->Tick();
    EXPECT_EQ(NameLabel().getText(), "Room 1");
    EXPECT_TRUE(Current().getChildFile("Room 1.vor4a").existsAsFile());
    EXPECT_EQ(Current().findChildFiles(juce::File::findFilesAndDirectories, false).size(), 1);
    EXPECT_EQ(Viewed(), "Done");
}

TEST_F(SavePageTest, TheGridFollowsTheStoredModelAndClicksStoreIt)
{
    auto& shown = MakePage();
    // The grid sits on the save page at fixed bounds, with the first model selected by default.
    EXPECT_EQ(shown.GetGrid().getBounds(), juce::Rectangle<int>(490, 162, 602, 442));
    EXPECT_EQ(shown.GetGrid().getParentComponent(), &shown);
    EXPECT_TRUE(shown.GetGrid().isVisible());
    EXPECT_EQ(page->GetBuilder()->GetModifierTreeForWidget("Next", "LambdaButtonTextPainter")["Text"].toString(),
              "SAVE");
    EXPECT_FALSE(shown.GetPrevButton()->isEnabled());
    EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), 0);

    const auto& table = Common::GetSpeakers();
    ASSERT_GT(table.size(), 6u);
    auto cells = [&] {
        std::vector<Cell*> found;
        for (auto* component : shown.GetGrid().GetCollectionView().GetContainer(0)->GetCells())
            if (auto* cell = dynamic_cast<Cell*>(component))
                found.push_back(cell);
        return found;
    };

    Root().Set(Properties::CorrectionSpeaker, table[5].uuid.ToString());
    // The grid updates only on the clock tick, not when the property is set.
    EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), 0);
    clock->Tick();
    EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), 5);
    int on = 0;
    for (auto* cell : cells())
        if (cell->GetButton().getToggleState())
        {
            ++on;
            EXPECT_EQ(cell->GetIndex(), 5);
        }
    EXPECT_EQ(on, 1);

    // A text the property's constraint would refuse, written past it.
    Root().GetNodeRef().setProperty(Properties::CorrectionSpeaker, "not a model", nullptr);
    clock->Tick();
    EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), -1);

    // Clicking cell 2 stores that model's uuid at once, while the grid selection follows on the
    // next tick.
    for (auto* cell : cells())
        if (cell->GetIndex() == 2)
        {
            LeftClick(cell->GetButton());
            EXPECT_EQ(Root().Get(Properties::CorrectionSpeaker).toString(), table[2].uuid.ToString());
            clock->Tick();
            EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), 2);
        }
    EXPECT_EQ(shown.GetGrid().GetSelectedIndex(), 2);
}
} // namespace
