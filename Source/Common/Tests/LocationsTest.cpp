/*
 * Checks the Locations path functions against the temporary home and system config folders from
 * TemporaryUserFolders. The cases cover folder names below the user's documents folder, creation
 * of the results and presets folders only on first use, and the XDG user-dirs setting that moves
 * the documents folder. FindResPath picks the resource path from a ResPath preference, or else
 * from the install folder, preferring a folder over an archive and resolving installed links.
 * GetResPath keeps its first result for the rest of the process. Folders made here and the cached
 * resource path are shared by all cases in the process, so cases restore what they remove.
 */
#include "Common/Locations.h"

#include "Common/Constants.h"
#include "Config.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace Orn::Products::VOR4::Common;
using Orn::Tessel::Utils::Config;
using Orn::Test::TemporaryUserFolders;
using Orn::Test::WriteBytes;

juce::File ExpectedRoot()
{
    // The root expected when no user-dirs settings file exists.
    return TemporaryUserFolders::GetHome().getChildFile("Documents/Ornwell/VOR System 4");
}

TEST(Locations, FoldersLieBelowTheUsersDocumentsFolder)
{
    EXPECT_EQ(Locations::GetPresetsRootFolder(), ExpectedRoot());
    EXPECT_EQ(Locations::GetAnalysisResultsFolder(), ExpectedRoot().getChildFile("AnalysisResults"));
    EXPECT_EQ(Locations::GetOldAnalysisResultsFolder(), ExpectedRoot().getChildFile("AnaylsisResults"));
    EXPECT_EQ(Locations::GetCorrectionPresetsFolder(), ExpectedRoot().getChildFile("CorrectionPresets"));
    // A fixed absolute path that does not depend on the temporary home.
    EXPECT_EQ(Locations::GetDefaultInstallFolder(), juce::File("/usr/local/share/Ornwell/VOR System 4"));

    // The results and presets folders are made at their first call; the legacy one never.
    EXPECT_TRUE(Locations::GetAnalysisResultsFolder().isDirectory());
    EXPECT_TRUE(Locations::GetCorrectionPresetsFolder().isDirectory());
    EXPECT_FALSE(Locations::GetOldAnalysisResultsFolder().exists());
}

TEST(Locations, ADeletedResultsFolderIsNotMadeAgain)
{
    const auto results = Locations::GetAnalysisResultsFolder();
    const auto presets = Locations::GetCorrectionPresetsFolder();
    ASSERT_TRUE(results.isDirectory());
    ASSERT_TRUE(presets.isDirectory());

    // After deletion the getters return the same paths without recreating them, so creation
    // happens only once per process.
    ASSERT_TRUE(results.deleteRecursively());
    ASSERT_TRUE(presets.deleteRecursively());
    EXPECT_EQ(Locations::GetAnalysisResultsFolder(), results);
    EXPECT_EQ(Locations::GetCorrectionPresetsFolder(), presets);
    EXPECT_FALSE(results.exists());
    EXPECT_FALSE(presets.exists());

    // Other tests of this process expect the folders.
    results.createDirectory();
    presets.createDirectory();
}

TEST(Locations, DocumentsFolderFollowsTheUsersFolderSettings)
{
    const auto documents = TemporaryUserFolders::GetHome().getChildFile("Dokumente");
    ASSERT_TRUE(documents.createDirectory().wasOk());
    const auto settings = TemporaryUserFolders::GetHome().getChildFile(".config/user-dirs.dirs");
    // XDG_DOCUMENTS_DIR relative to $HOME moves the documents folder to Dokumente.
    WriteBytes(settings, "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");

    EXPECT_EQ(Locations::GetPresetsRootFolder(), documents.getChildFile("Ornwell/VOR System 4"));

    settings.deleteFile();
    documents.deleteRecursively();
    // With the settings removed the default comes back, so the documents folder is looked up on
    // each call rather than kept.
    EXPECT_EQ(Locations::GetPresetsRootFolder(), ExpectedRoot());
}

// An install folder and machine-wide preferences of its own for every case.
class ResPath : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh scratch folder per case, with the install path below it, so cases cannot see
        // each other's files.
        mScratch = TemporaryUserFolders::GetHome().getNonexistentChildFile("ResPathTest", "", false);
        mInstall = mScratch.getChildFile("install/Ornwell/VOR System 4");
        ASSERT_TRUE(mInstall.createDirectory().wasOk());
    }

    void TearDown() override
    {
        PreferencesFile().deleteFile();
        mScratch.deleteRecursively();
    }

    static juce::File PreferencesFile()
    {
        // FindResPath reads its ResPath key from this machine-wide file in the temporary system
        // config folder.
        return TemporaryUserFolders::GetSystemConfig().getChildFile("com.ornwell.VOR4.conf");
    }

    static void SetPreference(const juce::String& path)
    {
        WriteBytes(PreferencesFile(), "ResPath=" + path.toStdString() + "\n");
    }

    // Passes the scratch install folder instead of the default one, so these cases do not depend
    // on a real installation.
    juce::File Find() const { return Locations::Detail::FindResPath(mInstall, Config(0, "VOR4", "Ornwell")); }

    juce::File mScratch, mInstall;
};

TEST_F(ResPath, AnExistingPreferenceIsTakenUnchanged)
{
    const auto folder = mScratch.getChildFile("elsewhere/Res");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    const auto archive = mScratch.getChildFile("elsewhere/Res.pak");
    WriteBytes(archive, "pak");
    const auto link = mScratch.getChildFile("link");
    ASSERT_TRUE(folder.createSymbolicLink(link, true));
    ASSERT_TRUE(mInstall.getChildFile("VOR4").createDirectory().wasOk());

    // A folder, an archive file and a symbolic link are all returned as given, the link
    // unresolved, even though an installed VOR4 folder exists.
    for (const auto& given : {folder, archive, link})
    {
        SetPreference(given.getFullPathName());
        EXPECT_EQ(Find().getFullPathName(), given.getFullPathName());
    }
}

TEST_F(ResPath, WithoutAUsablePreferenceTheInstallFolderDecides)
{
    const auto resFolder = mInstall.getChildFile("VOR4");
    const auto resArchive = mInstall.getChildFile("VOR4.pak");

    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        juce::File expected;
    };

    // The install folder's VOR4 directory wins when it exists as a directory; otherwise VOR4.pak
    // is returned even if that archive does not exist, and a missing, empty or relative preference
    // is passed over.
    const Case cases[] = {
        {"nothing installed", [] {}, resArchive},
        {"archive only", [&] { WriteBytes(resArchive, "pak"); }, resArchive},
        {"folder", [&] { resFolder.createDirectory(); }, resFolder},
        {"a file named like the folder", [&] { WriteBytes(resFolder, "not a folder"); }, resArchive},
        {"missing preference path",
         [&] {
             resFolder.createDirectory();
             SetPreference("/nonexistent/VOR4.pak");
         },
         resFolder},
        {"empty preference",
         [&] {
             resFolder.createDirectory();
             SetPreference("");
         },
         resFolder},
        {"relative preference",
         [&] {
             resFolder.createDirectory();
             // The relative name does exist from the changed working folder, yet it is still
             // rejected.
             SetPreference(mScratch.getFileName());
             // It would name the scratch folder from here.
             mScratch.getParentDirectory().setAsCurrentWorkingDirectory();
         },
         resFolder},
    };

    // Saved because the relative-preference case changes the working folder, which is
    // process-wide.
    const auto workingFolder = juce::File::getCurrentWorkingDirectory();

    for (const auto& c : cases)
    {
        // Each case starts from an empty install folder and no preference file.
        resFolder.deleteRecursively();
        resArchive.deleteFile();
        PreferencesFile().deleteFile();
        c.prepare();
        EXPECT_EQ(Find(), c.expected) << c.name;
    }

    workingFolder.setAsCurrentWorkingDirectory();
}

TEST_F(ResPath, InstalledLinksAreResolved)
{
    const auto realFolder = mScratch.getChildFile("real/Resources");
    ASSERT_TRUE(realFolder.createDirectory().wasOk());
    // A link installed as VOR4 yields its target folder, not the link's path.
    ASSERT_TRUE(realFolder.createSymbolicLink(mInstall.getChildFile("VOR4"), true));
    EXPECT_EQ(Find(), realFolder);

    // Removes the link itself; its target folder is left in place.
    mInstall.getChildFile("VOR4").deleteFile();
    const auto realArchive = mScratch.getChildFile("real/Resources.pak");
    WriteBytes(realArchive, "pak");
    ASSERT_TRUE(realArchive.createSymbolicLink(mInstall.getChildFile("VOR4.pak"), true));
    EXPECT_EQ(Find(), realArchive);
}

TEST_F(ResPath, TheFirstResultIsKept)
{
    const auto first = Locations::GetResPath();
    // The first GetResPath call matches a fresh search from the default install folder.
    EXPECT_EQ(first,
              Locations::Detail::FindResPath(Locations::GetDefaultInstallFolder(), Config(0, "VOR4", "Ornwell")));

    // A preference set later is not seen any more.
    const auto folder = mScratch.getChildFile("later");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    SetPreference(folder.getFullPathName());
    // FindResPath itself sees the new preference, so only GetResPath keeps the old result.
    ASSERT_EQ(Locations::Detail::FindResPath(Locations::GetDefaultInstallFolder(), Config(0, "VOR4", "Ornwell")),
              folder);
    EXPECT_EQ(Locations::GetResPath(), first);
}
} // namespace
