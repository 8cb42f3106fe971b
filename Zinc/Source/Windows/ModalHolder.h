#pragma once

// The layer of an editor or main component that hosts its modal windows and owns them. Its
// windows are deleted (the last shown first) before the component itself. Message thread only.

#include "Windows/ModalWindowCollector.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class ModalHolder : public juce::Component, public ModalWindowCollector
{
public:
    ModalHolder() = default;
    ~ModalHolder() override { DeleteAllWindows(); }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModalHolder)
};
} // namespace Orn::Zinc
