#pragma once

// Constants fixed when the toolkit is built. Any thread; no allocation.

namespace Orn::Zinc
{
struct BuildInfo
{
    // Appended after the version number in the programs' version texts (leading blank).
    static constexpr const char scBuildVersionPostfixArch[] = " (24B20) 64-bit";
};
} // namespace Orn::Zinc
