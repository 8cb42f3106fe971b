/*
 * Checks fixed values in the constants header: colour pairs and logo paths indexed by the
 * light-mode setting (0 dark, 1 light), the curve colour shared with the ok colour, the
 * neutral-measure placeholder file and its ID, names that stored files and settings keys depend
 * on, and the regular font.
 */
#include "Common/Constants.h"

#include <gtest/gtest.h>

namespace
{
using namespace Orn::Products::VOR4::Common;

TEST(Constants, PairsAreIndexedByTheLightModeSetting)
{
    // Each case ties a palette pair, held by reference, to the ARGB it must give at index 0 and at
    // index 1.
    struct Case
    {
        const char* name;
        const ColourPalette::Pair& pair;
        juce::uint32 dark, light;
    };

    const Case cases[] = {
        {"backGroundBottom", ColourPalette::backGroundBottom, 0xFF1B1B1B, 0xFFE4E4E4},
        {"Button1On", ColourPalette::Button1On, 0xFF0F0F0F, 0xFFF16523},
        {"mainText", ColourPalette::mainText, 0xFFC0C0C0, 0xFF393939},
        {"backGroundPopup", ColourPalette::backGroundPopup, 0xFF000000, 0xFF3B3B3B},
    };

    // Every case is checked at both indices; the streamed name and mode, such as "mainText 1",
    // show which entry differs.
    for (const auto& c : cases)
        for (const int lightMode : {0, 1})
            EXPECT_EQ(c.pair[static_cast<size_t>(lightMode)].getARGB(), lightMode == 0 ? c.dark : c.light)
                << c.name << " " << lightMode;

    EXPECT_EQ(Paths::logoImage[0], "Images/Widgets/VOR4_Logo.png");
    EXPECT_EQ(Paths::logoImage[1], "Images/Widgets/Topbar_Logo_LightMode.png");
}

TEST(Constants, CurveBeforeLeftIsTheOkGreen)
{
    EXPECT_EQ(ColourPalette::curveBeforeL, ColourPalette::okGreen);
    // The exact ARGB is checked too, so changing both colours together still fails.
    EXPECT_EQ(ColourPalette::curveBeforeL.getARGB(), 0xFF6FA465u);
}

TEST(Constants, TheNeutralEntryIsNamedNeutralAndStoredBehindTheMarker)
{
    EXPECT_EQ(neutralMeasureDummyFile.getFileNameWithoutExtension(), "Neutral");
    EXPECT_EQ(neutralMeasureDummyFile.getParentDirectory(), juce::File::getSpecialLocation(juce::File::tempDirectory));
    // The path holds no '~', while the ID below is the '~'-delimited marker joined with the bare
    // name "Neutral".
    EXPECT_FALSE(neutralMeasureDummyFile.getFullPathName().containsChar('~'));
    EXPECT_EQ(kNeutralMeasureDummyFileID + neutralMeasureDummyFile.getFileNameWithoutExtension(),
              "~~~ORNFLAT~~~Neutral");
}

TEST(Constants, NamesThatStoredFilesAndFoldersDependOn)
{
    // Files and folders written by earlier versions carry these exact (misspelt) names.
    EXPECT_EQ(Config::oldAnalysisResultsFolderName, "AnaylsisResults");
    EXPECT_EQ(Config::analysisResultsFolderName, "AnalysisResults");
    EXPECT_EQ(FileExtensions::anaylsisResultExtension, "vor4a");
    EXPECT_EQ(FileExtensions::customTargetExtension, "vor4t");
    EXPECT_EQ(RegisterKeys::resPakPathKey, "ResPath");
    EXPECT_EQ(RegisterKeys::userManPathKey, "UserManualPath");
    EXPECT_EQ(VOR4CorrectionNode.toString(), "VOR4CorrectionNode");
}

TEST(Constants, RegularFontIsPlainArialOf12)
{
    const auto font = Fonts::regularFont();
    // Name, height and style are checked separately so a failure names the attribute that changed.
    EXPECT_EQ(font.getTypefaceName(), "Arial");
    EXPECT_FLOAT_EQ(font.getHeight(), 12.0f);
    EXPECT_EQ(font.getStyleFlags(), juce::Font::plain);
}
} // namespace
