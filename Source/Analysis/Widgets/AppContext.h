#pragma once

// The measurement application's context: the program context over the root node
// "VOR4AnalysisNode", the audio engine, the application's one update queue with the 30 Hz update
// timer that drains it, and the room canvas the pages share. The engine's setup and the root
// node's seven audio properties are kept in step both ways: the stored setup (or the default
// devices) opens the engine, and a change of the properties is applied at the next drain. The
// update timer is the master of the application's other timers: widgets attach their animation
// timers to it, so every tick first drains the queue and then runs them.
//
// Message thread only; construction allocates, opens the audio device and reads the settings
// file, destruction closes the device and writes the settings. One context per process in the
// application (tests may make several).

#include "Analysis/Engine/Engine.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/UpdateQueue.h"
#include "CommonUI/AppContext.h"
#include "CommonUI/AppInfo.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Utils/Timer.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis
{
namespace Widgets
{
class RoomCanvas;
}

// The application's AppInfo. Registers the application's node types (once per process) before
// it returns, so that a context made from it can build its root node.
Common::AppInfo CreateAppInfo();

class AppContext : public Common::AppContext
{
public:
    // Interval of the update timer.
    static constexpr int scUpdateFrequencyHz = 30;

    // Builds the common context from CreateAppInfo, opens the engine on the stored setup (or the
    // default devices), creates the room canvas and starts the update timer. `deviceTypes`
    // replace JUCE's own device types in the engine (tests); empty: JUCE's own.
    explicit AppContext(Engine::Engine::DeviceTypes deviceTypes = {});
    // Deletes the room canvas, detaches the audio-setup update, stops the update timer and
    // closes the engine before the common context writes the settings.
    ~AppContext() override;

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

    // The queue of deferred update functions, drained on every tick of the update timer.
    Common::State::UpdateQueue& GetUpdateQueue() noexcept { return mUpdateQueue; }
    // The update timer: the master the application's other timers attach to.
    Orn::Zinc::Timer& GetMasterTimer() noexcept { return mUpdateTimer; }
    // Never null after construction; the same object for the context's life.
    Engine::Engine& GetEngine() noexcept { return *mEngine; }
    // The one room drawing; pages re-parent it.
    Widgets::RoomCanvas& GetRoomCanvas() noexcept { return *mRoomCanvas; }

    // Builds the analysis result from the root node's recordings, writes it into the results
    // folder and stores its spectra in "MeasurementFFT_L" and "MeasurementFFT_R". False, with a
    // line in the debug log, the spectra untouched, when no result could be built or written.
    // Runs to completion on the message thread.
    bool SaveCurrentMeasure();

private:
    // Opens the engine from the user settings when they hold a usable setup, else on the
    // default devices; stores its setup and attaches the audio-setup update function.
    void InitAudioEngine();
    // Writes the engine's current setup into the root node's audio properties.
    void StoreAudioSetup();
    // Body of the audio-setup update function: applies the root node's setup to the engine.
    void FollowAudioSetup();

    Engine::Engine::DeviceTypes mDeviceTypes; // handed to the engine by InitAudioEngine
    std::unique_ptr<Engine::Engine> mEngine;
    Orn::Zinc::Timer mUpdateTimer;
    Common::State::UpdateQueue mUpdateQueue;
    Common::State::ValueTreeWidgetController mWidgetController;
    Common::State::UpdateFunction mAudioSetupUpdate;
    std::unique_ptr<Widgets::RoomCanvas> mRoomCanvas;
};
} // namespace Orn::Products::VOR4::Analysis
