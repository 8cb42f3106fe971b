#pragma once

// The edit panel of the plug-in's editor (custom points, ranges, filter settings).
// Still an empty component, constructed from the context as the editor needs it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class EditSection : public juce::Component
{
public:
    explicit EditSection(AppContext& context) : mContext(context) {}

private:
    [[maybe_unused]] AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(EditSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
