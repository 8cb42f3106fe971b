#pragma once

// A plain top-level window for gui tests: opaque, so it paints its whole area itself (JUCE
// asserts when an opaque component leaves painting to Component::paint). Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Test
{
struct OpaqueWindow : juce::Component
{
    OpaqueWindow() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};
} // namespace Orn::Test
