#pragma once

// Target presets: six (frequency, gain) points for the custom target curve. The nine built-in
// presets are a constant table; the plug-in adds eight custom slots kept as files. The table is
// built during static initialisation and only read afterwards (any thread).

#include <juce_core/juce_core.h>

#include <array>

namespace Orn::Products::VOR4::Common::TargetPreset
{
constexpr int kNumPoints = 6;

struct TargetPresetInfo
{
    juce::String name;                           // shown, and stored in the Target property
    juce::File file;                             // empty for a built-in preset
    std::array<float, kNumPoints> frequencies{}; // Hz, points 0..5
    std::array<float, kNumPoints> gains{};       // dB, points 0..5
};

inline const std::array<TargetPresetInfo, 9> gcFactoryTargetPresets{{
    {"Default", {}, {120.0f, 250.0f, 440.0f, 765.0f, 1330.0f, 2540.0f}, {1.4f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f}},
    {"Flat", {}, {41.0f, 140.0f, 501.0f, 1600.0f, 5100.0f, 16000.0f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Standard Control Room",
     {},
     {150.26555f, 251.00195f, 501.0f, 1600.0f, 5100.0f, 16000.0f},
     {2.177142f, 0.19944648f, 0.0f, 0.0f, 0.0f, 0.0f}},
    {"Lively Room", {}, {41.0f, 140.0f, 501.0f, 1600.0f, 5100.0f, 19567.549f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -6.0f}},
    {"Lively Room 2",
     {},
     {41.0f, 140.0f, 501.0f, 1600.0f, 5100.0f, 19514.418f},
     {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -2.9937642f}},
    {"Control Room Contour",
     {},
     {95.0f, 250.0f, 501.0f, 1600.0f, 5100.0f, 18444.05f},
     {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, -3.0345113f}},
    {"Dolby Atmos Target",
     {},
     {160.0f, 175.0f, 1834.9956f, 9660.111f, 10444.372f, 19877.818f},
     {1.0f, 0.0f, 0.46001053f, -2.6048126f, -3.7765632f, -6.0f}},
    {"Warm Tilt",
     {},
     {45.051594f, 208.30763f, 717.7442f, 1721.5072f, 5046.454f, 16064.268f},
     {0.99667436f, 0.64793473f, 0.3137188f, -0.2787567f, -0.903022f, -1.5401981f}},
    {"Bright Tilt",
     {},
     {42.862045f, 142.73657f, 503.90277f, 1514.1296f, 3733.59f, 16163.324f},
     {-1.5883995f, -1.1740882f, -0.5600182f, 0.15648155f, 0.68768996f, 1.1565098f}},
}};

// The number of custom slots after the built-in presets.
constexpr int kNumCustomPresets = 8;
} // namespace Orn::Products::VOR4::Common::TargetPreset
