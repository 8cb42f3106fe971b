#pragma once

// The strip below the response graph of the plug-in's editor.
// Still an empty component, constructed from the context as the editor needs it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class BottomSection : public juce::Component
{
public:
    explicit BottomSection(AppContext& context) : mContext(context) {}

private:
    [[maybe_unused]] AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BottomSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
