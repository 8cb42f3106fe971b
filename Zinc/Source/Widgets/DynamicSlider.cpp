/*
 * Instantiates DynamicSlider once each for Knob, Slider and LambdaSlider.
 */
#include "Widgets/DynamicSlider.h"

namespace Orn::Zinc
{
template class DynamicSlider<Knob>;
template class DynamicSlider<Slider>;
template class DynamicSlider<LambdaSlider>;
} // namespace Orn::Zinc
