#pragma once

// Easing curves for AnimatedValue: each maps progress 0..1 to eased progress, gives 0, 0.5 and
// 1 for 0, 0.5 and 1, and rises symmetrically about the middle. Any thread; no allocation.

namespace Orn::Products::VOR4::Common::EasingFunctions
{
// 4t^3 below 0.5, else 1 - (2 - 2t)^3 / 2: the plug-in editor's animations.
double easeInOutCubic(double t) noexcept;

// 2t^2 below 0.5, else 1 - (2 - 2t)^2 / 2: the measurement application's animations.
double easeInOutQuad(double t) noexcept;
} // namespace Orn::Products::VOR4::Common::EasingFunctions
