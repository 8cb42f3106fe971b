#pragma once

// The play panel of the plug-in's editor (analysis result, target, virtual monitoring).
// Still an empty component, constructed from the context as the editor needs it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class PlaySection : public juce::Component
{
public:
    explicit PlaySection(AppContext& context) : mContext(context) {}

private:
    [[maybe_unused]] AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlaySection)
};
} // namespace Orn::Products::VOR4::Correction::Components
