/*
 * Two piecewise easing curves of progress t, each mirrored about t = 0.5 through u = 2 - 2t. For
 * example, easeInOutCubic(0.75) has u = 0.5 and gives 1 - 0.125 / 2 = 0.9375.
 */
#include "CommonUI/EasingFunctions.h"

namespace Orn::Products::VOR4::Common::EasingFunctions
{
double easeInOutCubic(double t) noexcept
{
    if (t < 0.5)
        return 4.0 * t * t * t;
    const double u = 2.0 - 2.0 * t;
    return 1.0 - u * u * u / 2.0;
}

double easeInOutQuad(double t) noexcept
{
    if (t < 0.5)
        return 2.0 * t * t;
    const double u = 2.0 - 2.0 * t;
    return 1.0 - u * u / 2.0;
}
} // namespace Orn::Products::VOR4::Common::EasingFunctions
