#pragma once

// The virtual-monitoring types: "off", five tonal characters and 26 loudspeaker and device
// models (twenty studio monitors, the system's own first, three hi-fi loudspeakers, three
// consumer devices), with the display names of the choices the correction node offers.
// Identifiers and names are stored in settings files: frozen once released. Built during
// static initialisation and only read afterwards (any thread).

#include <juce_core/juce_core.h>

#include <array>

namespace Orn::Products::VOR4::Correction::VirtualMonitoring
{
namespace Type
{
inline const juce::String off = "off";
// Tonal characters: understood by CreateResponse, not offered by the correction node.
inline const juce::String comfort = "comfort";
inline const juce::String hfpresence = "hfpresence";
inline const juce::String wideDispersionP5 = "wideDispersionP5";
inline const juce::String wideDispersionP6 = "wideDispersionP6";
inline const juce::String wideDispersionPmtm = "wideDispersionPmtm";
// Studio monitors.
inline const juce::String ornN5 = "ornN5";
inline const juce::String ornN8 = "ornN8";
inline const juce::String ornM10 = "ornM10";
inline const juce::String nf4 = "nf4";
inline const juce::String nf5 = "nf5";
inline const juce::String nf6 = "nf6";
inline const juce::String nf8 = "nf8";
inline const juce::String cx5 = "cx5";
inline const juce::String cx8 = "cx8";
inline const juce::String mf10 = "mf10";
inline const juce::String mf12 = "mf12";
inline const juce::String mn15 = "mn15";
inline const juce::String mn215 = "mn215";
inline const juce::String fr3 = "fr3";
inline const juce::String box6 = "box6";
inline const juce::String prt7 = "prt7";
inline const juce::String rbn7 = "rbn7";
inline const juce::String horn10 = "horn10";
inline const juce::String tri8 = "tri8";
inline const juce::String sat12 = "sat12";
// Hi-fi loudspeakers.
inline const juce::String hfBook5 = "hfBook5";
inline const juce::String hfTower8 = "hfTower8";
inline const juce::String hfPanel = "hfPanel";
// Consumer devices: a television, a portable wireless speaker, a smartphone.
inline const juce::String tv1 = "tv1";
inline const juce::String portable1 = "portable1";
inline const juce::String phone1 = "phone1";
} // namespace Type

constexpr int kNumTypes = 32;
// Position of the first model in the type table, and the sizes of its three groups.
constexpr int kFirstModel = 6;
constexpr int kNumStudioModels = 20;
constexpr int kNumHiFiModels = 3;
constexpr int kNumConsumerModels = 3;

// The type table: every type in order; position p > 0 has row p - 1 of the response table.
inline const std::array<juce::String, kNumTypes> gcTypes{
    Type::off,
    Type::comfort,
    Type::hfpresence,
    Type::wideDispersionP5,
    Type::wideDispersionP6,
    Type::wideDispersionPmtm,
    Type::ornN5,
    Type::ornN8,
    Type::ornM10,
    Type::nf4,
    Type::nf5,
    Type::nf6,
    Type::nf8,
    Type::cx5,
    Type::cx8,
    Type::mf10,
    Type::mf12,
    Type::mn15,
    Type::mn215,
    Type::fr3,
    Type::box6,
    Type::prt7,
    Type::rbn7,
    Type::horn10,
    Type::tri8,
    Type::sat12,
    Type::hfBook5,
    Type::hfTower8,
    Type::hfPanel,
    Type::tv1,
    Type::portable1,
    Type::phone1,
};

// Display names of "off" and the 26 models, in the order of the table.
inline const std::array<juce::String, 1 + kNumTypes - kFirstModel> gcOfferedTypeNames{
    "Off",          "Ornwell N5",   "Ornwell N8", "Ornwell M10", "Nearfield 4",      "Nearfield 5", "Nearfield 6",
    "Nearfield 8",  "Coaxial 5",    "Coaxial 8",  "Midfield 10", "Midfield 12",      "Main 15",     "Main 2x15",
    "Full Range 3", "Closed Box 6", "Ported 7",   "Ribbon 7",    "Horn 10",          "Three Way 8", "Satellite 12",
    "Bookshelf 5",  "Tower 8",      "Panel 1",    "Television",  "Portable Speaker", "Smartphone",
};
} // namespace Orn::Products::VOR4::Correction::VirtualMonitoring
