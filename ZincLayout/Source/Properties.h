#pragma once

// Attributes every widget element may carry. Each wrapper and modifier declares its own
// attributes as static members of its class.

#include <juce_core/juce_core.h>

namespace Orn::ZincLayout::Properties
{
inline const juce::Identifier Id{"Id"};
inline const juce::Identifier X{"X"};
inline const juce::Identifier Y{"Y"};
inline const juce::Identifier Width{"Width"};
inline const juce::Identifier Height{"Height"};
inline const juce::Identifier Visible{"Visible"};
} // namespace Orn::ZincLayout::Properties
