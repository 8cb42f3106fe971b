#pragma once

// The response graph of the plug-in's editor (measured, target and corrected curves, the analyser).
// Still an empty component, constructed from the context as the editor needs it.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Products::VOR4::Correction
{
class AppContext;
}

namespace Orn::Products::VOR4::Correction::Components
{
class GraphSection : public juce::Component
{
public:
    explicit GraphSection(AppContext& context) : mContext(context) {}

    // Render thread, while the editor's OpenGL context is still active: frees the section's
    // OpenGL objects. Nothing yet.
    void ReleaseGLResources() {}

private:
    [[maybe_unused]] AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GraphSection)
};
} // namespace Orn::Products::VOR4::Correction::Components
