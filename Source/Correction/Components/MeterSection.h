#pragma once

// The meters at the right of the plug-in's editor.
// Still an empty component, constructed from the context as the editor needs it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class MeterSection : public juce::Component
{
public:
    explicit MeterSection(AppContext& context) : mContext(context) {}

private:
    [[maybe_unused]] AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MeterSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
