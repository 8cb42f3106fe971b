#pragma once

// The measurement application's context: the program context over the root node
// "VOR4AnalysisNode", with the application's one update queue and the 30 Hz update timer that
// drains it. The update timer is the master of the application's other timers: widgets attach
// their animation timers to it, so every tick first drains the queue and then runs them.
//
// Message thread only; construction allocates and reads the settings file, destruction writes
// it. One context per process in the application (tests may make several in turn).

#include "Common/State/UpdateQueue.h"
#include "CommonUI/AppContext.h"
#include "CommonUI/AppInfo.h"
#include "Utils/Timer.h"

namespace Orn::Products::VOR4::Analysis
{
// The application's AppInfo. Registers the application's node types (once per process) before
// it returns, so that a context made from it can build its root node.
Common::AppInfo CreateAppInfo();

class AppContext : public Common::AppContext
{
public:
    // Interval of the update timer.
    static constexpr int scUpdateFrequencyHz = 30;

    // Builds the common context from CreateAppInfo, then starts the update timer.
    AppContext();
    // Stops the update timer before the queue goes.
    ~AppContext();

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The queue of deferred update functions, drained on every tick of the update timer.
    Common::State::UpdateQueue& GetUpdateQueue() noexcept { return mUpdateQueue; }
    // The update timer: the master the application's other timers attach to.
    Orn::Zinc::Timer& GetMasterTimer() noexcept { return mUpdateTimer; }

private:
    Orn::Zinc::Timer mUpdateTimer;
    Common::State::UpdateQueue mUpdateQueue;
};
} // namespace Orn::Products::VOR4::Analysis
