/*
 * Checks GetAllMeasurements, which lists analysis files from the current and legacy results
 * folders, and SetupMeasurementComboBox, which fills a combo box from that list and binds it to a
 * text property of a Node. The folder fixture empties both folders before and after each case. The
 * combo box fixture registers a root node type with one text property and reads items as
 * "id:text". It checks which item the stored text selects and what text choosing an item stores.
 * Settle runs the message loop so that change notifications posted by a setup are delivered before
 * the stored text is checked.
 */
#include "Common/MeasurementList.h"

#include "Common/Constants.h"
#include "Common/Locations.h"
#include "Common/State/NodeTypeDB.h"
#include "MessageLoop.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace
{
using namespace Orn::Products::VOR4::Common;
using namespace Orn::Products::VOR4::Common::State;

const juce::Identifier kMeasurement("Measurement");
// The stored form of the neutral choice: the marker followed by "Neutral".
const juce::String kNeutralText = kNeutralMeasureDummyFileID + "Neutral";

// A node type with a single text property, Measurement, defaulting to an empty string.
struct RootType
{
    static juce::Identifier GetTypeName() { return "MeasurementListTestRoot"; }
    static void FillDescriptor(NodeDescriptor& d) { d.mProperties = {{kMeasurement, CreateTextProperty("", "", 0)}}; }
};

// Both results folders, emptied before and after every case.
class MeasurementFolders : public ::testing::Test
{
protected:
    void SetUp() override { Empty(); }
    void TearDown() override { Empty(); }

    static juce::File Current() { return Locations::GetAnalysisResultsFolder(); }
    static juce::File Legacy() { return Locations::GetOldAnalysisResultsFolder(); }

    // The content is a placeholder; only the file name and extension matter for listing.
    static juce::File Add(const juce::File& folder, const juce::String& fileName)
    {
        const auto file = folder.getChildFile(fileName);
        Orn::Test::WriteBytes(file, "ORNPAK");
        return file;
    }

    static std::vector<juce::String> Paths(const std::vector<juce::File>& files)
    {
        std::vector<juce::String> paths;
        for (const auto& file : files)
            paths.push_back(file.getFullPathName());
        return paths;
    }

private:
    // The current folder is recreated because Locations makes it only on first use, not again
    // after deletion.
    static void Empty()
    {
        Legacy().deleteRecursively();
        Current().deleteRecursively();
        Current().createDirectory();
    }
};

TEST_F(MeasurementFolders, NoAnalysesLeaveOnlyTheNeutralEntry)
{
    Legacy().deleteRecursively();
    EXPECT_TRUE(GetAllMeasurements().empty());

    const auto withNeutral = GetAllMeasurementsWithNeutral();
    ASSERT_EQ(withNeutral.size(), 1u);
    EXPECT_EQ(withNeutral.front(), neutralMeasureDummyFile);
}

TEST_F(MeasurementFolders, CurrentAnalysesComeFirstEachFolderInNaturalOrder)
{
    const auto b = Add(Current(), "b.vor4a");
    const auto a = Add(Current(), "a.vor4a");
    const auto c = Add(Legacy(), "c.vor4a");
    const auto x10 = Add(Current(), "x10.vor4a");
    const auto x2 = Add(Current(), "x2.vor4a");
    const auto capitalB = Add(Current(), "B Room.vor4a");
    const auto legacyA = Add(Legacy(), "a.vor4a");

    // Current files come first, in natural, case-insensitive order (a, B Room, b, x2 before x10),
    // then the legacy folder's files.
    const std::vector<juce::String> expected{
        a.getFullPathName(),   capitalB.getFullPathName(), b.getFullPathName(), x2.getFullPathName(),
        x10.getFullPathName(), legacyA.getFullPathName(),  c.getFullPathName()};
    EXPECT_EQ(Paths(GetAllMeasurements()), expected);

    auto withNeutral = expected;
    // The neutral entry is always placed in front of every listed file.
    withNeutral.insert(withNeutral.begin(), neutralMeasureDummyFile.getFullPathName());
    EXPECT_EQ(Paths(GetAllMeasurementsWithNeutral()), withNeutral);
}

TEST_F(MeasurementFolders, OnlyFilesWithTheExactExtensionAreListed)
{
    // Only the exact lowercase extension counts; hidden dot files are listed, while other cases,
    // suffixes, extensions and a folder with the extension are not, and subfolders are not
    // searched.
    const auto listed = Add(Current(), "Room.vor4a");
    const auto hidden = Add(Legacy(), ".Hidden.vor4a");
    Add(Current(), "notes.txt");
    Add(Current(), "E.VOR4A");
    Add(Current(), "Room.vor4a.bak");
    Add(Current(), "Room.vor4t");
    ASSERT_TRUE(Current().getChildFile("d.vor4a").createDirectory().wasOk());
    Add(Current(), "d.vor4a/inner.vor4a"); // not recursive

    const std::vector<juce::String> expected{listed.getFullPathName(), hidden.getFullPathName()};
    EXPECT_EQ(Paths(GetAllMeasurements()), expected);
}

//==============================================================================
// A measurement combo box bound to the Measurement property of a root node.
class MeasurementComboBox : public MeasurementFolders
{
protected:
    void SetUp() override
    {
        MeasurementFolders::SetUp();
        NodeTypeDB::RegisterType<RootType>();
        mRoot = std::make_unique<Node>(RootType::GetTypeName());
    }

    void TearDown() override
    {
        // The box is dropped first because its change callback writes into the root node.
        mBox.reset();
        mRoot.reset();
        MeasurementFolders::TearDown();
    }

    void Setup(const juce::String& stored, bool withNeutral = true)
    {
        // The stored text is set before setup, so the new box's selection follows it.
        mRoot->Set(kMeasurement, stored);
        SetupMeasurementComboBox(*mRoot, mBox.get(), kMeasurement, withNeutral);
    }

    // Runs the message loop until every message posted so far, the box's change
    // notification included, has been delivered.
    static void Settle()
    {
        // Shared ownership keeps the flag alive even if the wait gives up; the posted call runs
        // after every message posted before it.
        auto delivered = std::make_shared<std::atomic<bool>>(false);
        juce::MessageManager::callAsync([delivered] { *delivered = true; });
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([delivered] { return delivered->load(); }, 5000));
    }

    // What the user does by picking an item.
    void Choose(int id) { mBox->setSelectedId(id, juce::sendNotificationSync); }

    juce::StringArray Items() const
    {
        juce::StringArray items;
        for (int i = 0; i < mBox->getNumItems(); ++i)
            items.add(juce::String(mBox->getItemId(i)) + ":" + mBox->getItemText(i));
        return items;
    }

    juce::String Stored() const { return mRoot->Get(kMeasurement).toString(); }

    std::unique_ptr<Node> mRoot;
    std::unique_ptr<juce::ComboBox> mBox = std::make_unique<juce::ComboBox>();
};

TEST_F(MeasurementComboBox, WithoutAnalysesOnlyNeutralIsOffered)
{
    // No stored text selects nothing (id 0), and the setup's notification must leave the property
    // empty.
    Setup("");
    EXPECT_EQ(Items(), juce::StringArray("1:Neutral"));
    EXPECT_EQ(mBox->getSelectedId(), 0);
    Settle();
    EXPECT_EQ(Stored(), "");

    Choose(1);
    EXPECT_EQ(Stored(), kNeutralText);
}

TEST_F(MeasurementComboBox, TheMarkerSelectsNeutralAndBareNamesSelectAnalyses)
{
    Add(Current(), "b.vor4a");
    Add(Legacy(), "a.vor4a");

    Setup(kNeutralText);
    // Neutral takes id 1, then current files, then legacy ones, shown and stored as bare names
    // without the extension.
    EXPECT_EQ(Items(), juce::StringArray({"1:Neutral", "2:b", "3:a"}));
    EXPECT_EQ(mBox->getSelectedId(), 1);
    Settle();
    EXPECT_EQ(Stored(), kNeutralText);

    Choose(3);
    EXPECT_EQ(Stored(), "a");
    Choose(1);
    EXPECT_EQ(Stored(), kNeutralText);

    Setup("b");
    EXPECT_EQ(mBox->getSelectedId(), 2);
    Settle();
    EXPECT_EQ(Stored(), "b");

    // Any text behind the marker means the neutral entry.
    Setup(kNeutralMeasureDummyFileID + "b");
    // The marker alone decides: any text after it still selects the neutral entry.
    EXPECT_EQ(mBox->getSelectedId(), 1);
}

TEST_F(MeasurementComboBox, AStaleNameSelectsNothingAndIsKept)
{
    const auto gone = Add(Current(), "Gone.vor4a");
    Add(Current(), "Kept.vor4a");

    // Id 2 because Neutral holds id 1.
    Setup("Gone");
    EXPECT_EQ(mBox->getSelectedId(), 2);
    Settle();

    // Refreshing after the file vanished clears the selection, which notifies the new callback.
    ASSERT_TRUE(gone.deleteFile());
    // A second setup after the file vanished drops its item and clears the selection, but the
    // stored name is left as it was.
    SetupMeasurementComboBox(*mRoot, mBox.get(), kMeasurement, true);
    EXPECT_EQ(Items(), juce::StringArray({"1:Neutral", "2:Kept"}));
    EXPECT_EQ(mBox->getSelectedId(), 0);
    Settle();
    EXPECT_EQ(Stored(), "Gone");
}

TEST_F(MeasurementComboBox, AnAnalysisNamedNeutralStaysItself)
{
    Add(Current(), "Neutral.vor4a");

    // A bare "Neutral" means the analysis file of that name (id 2); only the marker text selects
    // the neutral entry.
    Setup("Neutral");
    EXPECT_EQ(Items(), juce::StringArray({"1:Neutral", "2:Neutral"}));
    EXPECT_EQ(mBox->getSelectedId(), 2);
    Settle();
    EXPECT_EQ(Stored(), "Neutral");

    Setup(kNeutralText);
    EXPECT_EQ(mBox->getSelectedId(), 1);
    Settle();
    EXPECT_EQ(Stored(), kNeutralText);

    Choose(2);
    EXPECT_EQ(Stored(), "Neutral");
}

TEST_F(MeasurementComboBox, ANameInBothFoldersSelectsTheCurrentOne)
{
    Add(Current(), "Room.vor4a");
    Add(Legacy(), "Room.vor4a");

    // Both files list under the same name; the current folder's comes first, so it is the one
    // selected.
    Setup("Room");
    EXPECT_EQ(Items(), juce::StringArray({"1:Neutral", "2:Room", "3:Room"}));
    EXPECT_EQ(mBox->getSelectedId(), 2);

    Choose(3);
    // Either duplicate stores the same bare name, so the legacy one cannot be told apart once
    // stored.
    EXPECT_EQ(Stored(), "Room");
    Choose(1);
    Choose(2);
    EXPECT_EQ(Stored(), "Room");
}

TEST_F(MeasurementComboBox, TheApplicationsBoxHasNoNeutralItem)
{
    Add(Current(), "b.vor4a");
    Add(Current(), "Neutral.vor4a");
    Add(Legacy(), "a.vor4a");

    // Without the neutral entry, ids start at 1 with the files, and a file named Neutral is an
    // ordinary item.
    Setup("b", false);
    EXPECT_EQ(Items(), juce::StringArray({"1:b", "2:Neutral", "3:a"}));
    EXPECT_EQ(mBox->getSelectedId(), 1);
    Settle();
    EXPECT_EQ(Stored(), "b");

    Choose(2);
    EXPECT_EQ(Stored(), "Neutral");
    Choose(3);
    EXPECT_EQ(Stored(), "a");

    // A marked text is looked for by what follows the marker.
    Setup(kNeutralMeasureDummyFileID + "a", false);
    // In this box the text after the marker is looked up as a file name, so it selects a.
    EXPECT_EQ(mBox->getSelectedId(), 3);

    Setup("", false);
    EXPECT_EQ(mBox->getSelectedId(), 0);
    Settle();
    EXPECT_EQ(Stored(), "");
}

TEST_F(MeasurementComboBox, ANewSetupReplacesTheCallbackAndANullBoxIsIgnored)
{
    Add(Current(), "a.vor4a");
    Setup("a", false);
    Settle();

    // A second setup on the same box binds it to another node; choosing must write only there.
    Node other(RootType::GetTypeName());
    SetupMeasurementComboBox(other, mBox.get(), kMeasurement, true);
    Choose(1);
    EXPECT_EQ(other.Get(kMeasurement).toString(), kNeutralText);
    EXPECT_EQ(Stored(), "a");

    // A null box must return without doing anything.
    SetupMeasurementComboBox(other, nullptr, kMeasurement, true);
}
} // namespace
