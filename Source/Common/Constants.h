#pragma once

// The constants both programs share: product and folder names, file extensions, preference
// keys, the neutral-measurement marker, the root node type of the plug-in, the default font,
// widget image paths and the colour palette. Each is one inline object, built during static
// initialisation and only read afterwards (any thread); code running during the static
// initialisation of another file must not read them. Pairs are indexed with the light-mode
// setting: element 0 for the dark appearance, element 1 for the light one.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string>

namespace Orn::Products::VOR4::Common
{
namespace Config
{
inline const std::string productId = "VOR4";
inline const std::string productFullName = "VOR System 4";
inline const juce::String vendorName = "Ornwell";
inline const juce::String installFolderName = "VOR System 4";
inline const juce::String resPakName = "VOR4";
// Older versions wrote their results into a folder of this (misspelt) name.
inline const juce::String oldAnalysisResultsFolderName = "AnaylsisResults";
inline const juce::String analysisResultsFolderName = "AnalysisResults";
inline const juce::String presetFolderName = "CorrectionPresets";
} // namespace Config

// Without the dot.
namespace FileExtensions
{
inline const juce::String anaylsisResultExtension = "vor4a";
inline const juce::String customTargetExtension = "vor4t";
} // namespace FileExtensions

// Keys of the machine-wide preferences of the product.
namespace RegisterKeys
{
inline const std::string resPakPathKey = "ResPath";
inline const std::string userManPathKey = "UserManualPath";
} // namespace RegisterKeys

// Begins the stored name of the neutral (flat) measurement, which is this marker + "Neutral".
inline const juce::String kNeutralMeasureDummyFileID = "~~~ORNFLAT~~~";

// Stands first in every measurement list as "Neutral"; only its name is used, the file is
// never created or read.
inline const juce::File neutralMeasureDummyFile =
    juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("Neutral");

// Type of the plug-in's root state node.
inline const juce::Identifier VOR4CorrectionNode("VOR4CorrectionNode");

namespace Fonts
{
// Arial, 12 points, plain. Message thread (fonts are made on demand, never at start-up).
inline juce::Font regularFont()
{
    return juce::Font("Arial", 12.0f, juce::Font::plain);
}
} // namespace Fonts

// Resource paths of widget images, dark and light.
namespace Paths
{
inline const std::array<juce::String, 2> knobImage{"Images/Widgets/Knob Small.png",
                                                   "Images/Widgets/Knob Small Light.png"};
inline const std::array<juce::String, 2> trimKnobImage{"Images/Widgets/Trim_Knob.png",
                                                       "Images/Widgets/Trim_Knob_Light.png"};
inline const std::array<juce::String, 2> logoImage{"Images/Widgets/VOR4_Logo.png",
                                                   "Images/Widgets/Topbar_Logo_LightMode.png"};
} // namespace Paths

namespace ColourPalette
{
using Pair = std::array<juce::Colour, 2>;

inline const juce::Colour darkGray0{0xFF1B1B1B};
inline const juce::Colour darkGray1{0xFF2A2A2A};
inline const juce::Colour gray0{0xFF323232};
inline const juce::Colour gray1{0xFF444444};
inline const juce::Colour gray2{0xFF646464};
inline const juce::Colour brightGray{0xFFB3B3B3};
inline const juce::Colour brightOrange{0xFFF26522};
inline const juce::Colour okGreen{0xFF6FA465};
inline const juce::Colour errorRed{0xFFFF4E4D};
inline const juce::Colour curveBeforeR{0xFF8EC147};
inline const juce::Colour curveBeforeL = okGreen;
inline const juce::Colour curveAfterL{0xFFD27544};
inline const juce::Colour curveAfterR{0xFFD29A44};
inline const juce::Colour defaultText{0xFFFFFFFF};
inline const juce::Colour secondaryText{0xFFE6E6E6};
inline const juce::Colour mainOrange{0xFFF16523};
inline const juce::Colour progBarOff{0xFF323232};
inline const juce::Colour darkBackground{0xFF141414};
inline const juce::Colour lightText{0xFFC0C0C0};
inline const juce::Colour dialogBackground{0xFF282828};
inline const juce::Colour textGreen{0xFF8EC147};
inline const juce::Colour pendingState{0xFF4E4E4E};
inline const juce::Colour lockButtonRed{0xFFE7372A};
inline const juce::Colour tooltipBackground{0xFF070707};
inline const juce::Colour tooltipOutline{0xFF707070};
inline const Pair backGroundBottom{juce::Colour(0xFF1B1B1B), juce::Colour(0xFFE4E4E4)};
inline const Pair backGroundGraph{juce::Colour(0xFF282828), juce::Colour(0xFFD7D7D7)};
inline const Pair backGroundTopBar{juce::Colour(0xFF323232), juce::Colour(0xFFCDCDCD)};
inline const Pair BGButton{juce::Colour(0xFF282828), juce::Colour(0xFFC4C4C4)};
inline const Pair ButtonOff{juce::Colour(0xFF3B3B3B), juce::Colour(0xFFC4C4C4)};
inline const Pair Button1On{juce::Colour(0xFF0F0F0F), juce::Colour(0xFFF16523)};
inline const Pair BGCombo{juce::Colour(0xFF000000), juce::Colour(0xFF727272)};
inline const Pair mainText{juce::Colour(0xFFC0C0C0), juce::Colour(0xFF393939)};
inline const Pair graphScale{juce::Colour(0xFFC0C0C0), juce::Colour(0xFF393939)};
inline const Pair grid{juce::Colour(0xFF444444), juce::Colour(0xFF8B8B8B)};
inline const Pair meterScale{juce::Colour(0xFF575757), juce::Colour(0xFF575757)};
inline const Pair meterScalePoint{juce::Colour(0xFF9D9D9D), juce::Colour(0xFF9D9D9D)};
inline const Pair buttonFont{juce::Colour(0xFFC0C0C0), juce::Colour(0xFF393939)};
inline const Pair buttonTextOff{juce::Colour(0xFFC0C0C0), juce::Colour(0xFF393939)};
inline const Pair buttonTextOn{juce::Colour(0xFFF16523), juce::Colour(0xFF393939)};
inline const Pair topBarSeparator{juce::Colour(0xFF2D2D2D), juce::Colour(0xFFBCBCBC)};
inline const Pair trimKnobBackground{juce::Colour(0xFF000000), juce::Colour(0xFFFFFFFF)};
inline const Pair curveTarget{juce::Colour(0xFFFFFFFF), juce::Colour(0xFF3B3B3B)};
inline const Pair shadowColours{juce::Colour(0xFF000000), juce::Colour(0xFFFFFFFF)};
inline const juce::Colour backGroundCombo{0xFF000000};
inline const Pair backGroundPopup{juce::Colour(0xFF000000), juce::Colour(0xFF3B3B3B)};
} // namespace ColourPalette
} // namespace Orn::Products::VOR4::Common
