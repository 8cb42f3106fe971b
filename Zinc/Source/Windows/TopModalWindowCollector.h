#pragma once

// Marks a top-level component that hosts modal windows when no modal holder or plug-in editor
// lies above the window's parent. Message thread only.

#include "Windows/ModalWindowCollector.h"

namespace Orn::Zinc
{
class TopModalWindowCollector : public ModalWindowCollector
{
public:
    TopModalWindowCollector() = default;
    ~TopModalWindowCollector() override = default;
};
} // namespace Orn::Zinc
