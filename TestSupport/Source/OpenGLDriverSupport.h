#pragma once

// Mesa's OpenGL driver is unloaded when the X display closes at exit, before the leak check
// runs; what the driver keeps for the whole process (tools/sanitizers/lsan.supp names it) would
// then be reported from an unknown module. Marking the loaded driver as never unloaded keeps
// those reports attributable. Call it once a context has rendered. Any thread.

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace Orn::Test
{
inline void KeepOpenGLDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("/dri/") != std::string::npos)
                static_cast<std::vector<std::string>*>(data)->push_back(name);
            return 0;
        },
        &drivers);
    for (const auto& name : drivers)
        dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE); // the handle stays open
}
} // namespace Orn::Test
