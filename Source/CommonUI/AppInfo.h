#pragma once

// What a program tells its context: its name (which names the settings file and its folder),
// the unscaled size of its main panel, the range of interface scales, where its resources are
// and the type of its root state node (registered in NodeTypeDB before the context is made),
// and whether it is the measurement application (the shared top bar and settings window take
// the application's form then). A plain value; any thread.

#include <juce_core/juce_core.h>

namespace Orn::Products::VOR4::Common
{
struct AppInfo
{
    juce::String name;
    int defaultWidth = 1024;
    int defaultHeight = 1024;
    float minimumScale = 1.0f;
    float maximumScale = 3.0f;
    juce::File resources; // the resource archive (".pak") or folder
    juce::Identifier rootNodeType;
    bool isApplication = false;
};
} // namespace Orn::Products::VOR4::Common
