#pragma once

// A juce::ImageComponent that draws an OpenGL-backed image flipped vertically within its
// height (OpenGL keeps rows bottom-up); other images are drawn as juce::ImageComponent does.
// Painted where JUCE paints the component.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::ZincLayout::Wrappers::Juce
{
class OpenGLAwareImageComponent : public juce::ImageComponent
{
public:
    explicit OpenGLAwareImageComponent(const juce::String& name = {}) : juce::ImageComponent(name) {}

    void paint(juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OpenGLAwareImageComponent)
};
} // namespace Orn::ZincLayout::Wrappers::Juce
