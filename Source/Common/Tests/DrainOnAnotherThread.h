#pragma once

#include "AllocationCounter.h"
#include "Common/State/DSPController.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

namespace Orn::Test
{
// Runs the controller's drain once on a thread of its own, as an audio thread would, and
// expects it to neither allocate nor free there. Test code; returns after the thread ended.
template <typename Module>
void DrainOnAnotherThread(Orn::Products::VOR4::Common::State::DSPController<Module>& dsp, Module& module)
{
    std::uint64_t allocations = 1, frees = 1;
    std::thread audio([&] {
        AllocationCounter counter;
        dsp.RunPendingFunctions(module);
        allocations = counter.GetAllocations();
        frees = counter.GetDeallocations();
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(frees, 0u);
}
} // namespace Orn::Test
