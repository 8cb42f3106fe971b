#pragma once

// Abstract meter component: holds a value in range units and maps it through a
// NonlinearRange. Base of the bar meter and the needle meter; the owner supplies every value
// (no ballistics, no timer).
//
// Message thread only.

#include "DataStructures/NonlinearRange.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Zinc
{
class Meter : public juce::Component
{
public:
    ~Meter() override = default;

    virtual float getValue() const = 0;
    virtual void setValue(float newValue) = 0;
    virtual void setRange(NonlinearRange newRange) = 0;
};
} // namespace Orn::Zinc
