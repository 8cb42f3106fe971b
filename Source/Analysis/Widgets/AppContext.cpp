/*
 * Builds the measurement application's context and keeps the audio engine and the root node's
 * seven audio properties in step. CreateAppInfo runs as the base constructor's argument, so the
 * node types are registered before the base builds the root node. InitAudioEngine opens the
 * engine, from the user settings when they are complete or else on the defaults, and then writes
 * the engine's actual setup back into the root. After that, a change to any of the seven
 * properties queues FollowAudioSetup, which pushes the root's values into the engine and stores
 * the result again. The update timer drains that queue 30 times a second.
 */
#include "Analysis/Widgets/AppContext.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/State/VOR4AnalysisNode.h"
#include "Analysis/Widgets/RoomCanvas.h"
#include "Common/Engine/AnalysisData.h"
#include "Common/Locations.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Analysis
{
namespace Properties = State::Properties;

Common::AppInfo CreateAppInfo()
{
    Common::AppInfo info;
    info.name = "VOR4 Analysis";
    info.defaultWidth = 1140;
    info.defaultHeight = 700;
    info.minimumScale = 0.8f;
    info.maximumScale = 3.0f;
    info.resources = Common::Locations::GetResPath();
    info.rootNodeType = State::VOR4AnalysisNode::GetTypeName();
    info.isApplication = true;

    // Must precede the base constructor's use of rootNodeType; the header says it registers once
    // per process, so repeated calls from several contexts are expected.
    State::RegisterAnalysisNodeTypes();
    return info;
}

AppContext::AppContext(Engine::Engine::DeviceTypes deviceTypes)
    : Common::AppContext(CreateAppInfo()), mDeviceTypes(std::move(deviceTypes)),
      mWidgetController(&mUpdateQueue, GetRootNode())
{
    InitAudioEngine();
    // The canvas gets the context itself, so it is made after the engine and update machinery are
    // in place.
    mRoomCanvas = std::make_unique<Widgets::RoomCanvas>(*this);

    // At 30 Hz the queue is drained about every 33 ms.
    mUpdateTimer.SetTimerCallback([this] { mUpdateQueue.RunQueue(); });
    mUpdateTimer.SetFrequencyHz(scUpdateFrequencyHz);
    mUpdateTimer.StartTimer();
}

AppContext::~AppContext()
{
    // The canvas was built with a reference to this context, so it is deleted first, while the
    // engine, queue and timer still exist.
    mRoomCanvas.reset();
    // Takes the update function off the widget controller before the controller and queue are
    // destroyed.
    mAudioSetupUpdate.Detach();
    mUpdateTimer.StopTimer();
    // The members then go in reverse order: controller, queue, timer, and the engine last.
}

void AppContext::InitAudioEngine()
{
    auto* settings = GetUserSettings();

    // All seven keys must exist, but only the two device names, the sample rate and the buffer
    // size are checked for content. A rate stored as "abc" reads as 0.0 and makes the setup
    // unusable, so the default path is taken.
    const auto usable = [settings] {
        if (settings == nullptr)
            return false;
        for (const auto& key :
             {Properties::OutputDevice, Properties::InputDevice, Properties::SampleRate, Properties::MicChannel,
              Properties::OutputLeft, Properties::OutputRight, Properties::BufferSize})
            if (!settings->containsKey(key.toString()))
                return false;
        return settings->getValue(Properties::OutputDevice.toString()).isNotEmpty()
               && settings->getValue(Properties::InputDevice.toString()).isNotEmpty()
               && settings->getValue(Properties::SampleRate.toString()).getDoubleValue() != 0.0
               && settings->getValue(Properties::BufferSize.toString()).getIntValue() != 0;
    }();

    std::unique_ptr<Engine::Engine> engine;
    if (usable)
    {
        const auto text = [settings](const juce::Identifier& key) { return settings->getValue(key.toString()); };
        Engine::AudioSetup setup;
        setup.outputDeviceName = text(Properties::OutputDevice);
        setup.inputDeviceName = text(Properties::InputDevice);
        setup.sampleRate = text(Properties::SampleRate).getDoubleValue();
        setup.bufferSize = text(Properties::BufferSize).getIntValue();
        setup.inputChannels = {text(Properties::MicChannel).getIntValue()};
        setup.outputChannels = {text(Properties::OutputLeft).getIntValue(),
                                text(Properties::OutputRight).getIntValue()};
        // The empty rate list is passed because the stored setup already fixes the sample rate.
        engine = std::make_unique<Engine::Engine>(*this, setup, std::vector<double>{}, std::move(mDeviceTypes));
    }
    else
    {
        // With no usable settings, the engine is opened with 1, 2 and the rate list 48000, 44100
        // instead of a stored setup.
        engine = std::make_unique<Engine::Engine>(*this, 1, 2, std::vector<double>{48000.0, 44100.0},
                                                  std::move(mDeviceTypes));
    }
    // Puts the moved-from vector into a defined empty state.
    mDeviceTypes.clear();
    mEngine = std::move(engine);

    // Writes what the engine actually opened, which may differ from the request, so the root shows
    // the real setup.
    StoreAudioSetup();

    mAudioSetupUpdate.SetUpdate([this] { FollowAudioSetup(); });
    mAudioSetupUpdate.SetTriggerProperties({Properties::InputDevice, Properties::OutputDevice, Properties::SampleRate,
                                            Properties::MicChannel, Properties::OutputLeft, Properties::OutputRight,
                                            Properties::BufferSize});
    // Changes are deferred to the queue and applied at the next timer drain rather than at the
    // moment the property is set.
    mAudioSetupUpdate.SetAlwaysSynchronous(false);
    mAudioSetupUpdate.AttachTo(&mWidgetController, true);
}

void AppContext::FollowAudioSetup()
{
    auto& root = GetRootNode();
    Engine::AudioSetup setup;
    setup.inputDeviceName = root.Get(Properties::InputDevice).toString();
    setup.outputDeviceName = root.Get(Properties::OutputDevice).toString();
    setup.sampleRate = static_cast<double>(root.Get(Properties::SampleRate));
    setup.inputChannels = {static_cast<int>(root.Get(Properties::MicChannel))};
    setup.outputChannels = {static_cast<int>(root.Get(Properties::OutputLeft)),
                            static_cast<int>(root.Get(Properties::OutputRight))};
    setup.bufferSize = static_cast<int>(root.Get(Properties::BufferSize));

    mEngine->SetAudioSetup(setup);
    // Reads the engine's setup back, so the root ends up with the values the engine accepted.
    StoreAudioSetup();
}

void AppContext::StoreAudioSetup()
{
    const auto setup = mEngine->GetAudioSetup();
    auto& root = GetRootNode();
    root.Set(Properties::InputDevice, setup.inputDeviceName);
    root.Set(Properties::OutputDevice, setup.outputDeviceName);
    root.Set(Properties::SampleRate, setup.sampleRate);
    root.Set(Properties::BufferSize, setup.bufferSize);

    // Channel properties change only when the engine reports exactly one input and two output
    // channels; any other count leaves the stored channel values as they were.
    if (setup.inputChannels.size() == 1)
        root.Set(Properties::MicChannel, setup.inputChannels[0]);
    if (setup.outputChannels.size() == 2)
    {
        root.Set(Properties::OutputLeft, setup.outputChannels[0]);
        root.Set(Properties::OutputRight, setup.outputChannels[1]);
    }
}

bool AppContext::SaveCurrentMeasure()
{
    const auto result = Common::Engine::AnalysisData::CreateFromAnalysisState(GetRootNode());
    if (result == nullptr)
    {
        ORN_DEBUG_LOG(Orn::VexaLogger::Severity::Error, "ENGINE: Could not save current measure!");
        return false;
    }

    // SaveToFile logs its own failures.
    const auto file = result->SaveToFile();
    // A default-constructed File, or a path with no file behind it, counts as a failed write; the
    // spectra are then not stored.
    if (file == juce::File() || !file.existsAsFile())
        return false;

    // Channel 0 goes into the left spectrum property and channel 1 into the right.
    result->SaveIRToProperty(GetRootNode(), Properties::MeasurementFFT_L, 0);
    result->SaveIRToProperty(GetRootNode(), Properties::MeasurementFFT_R, 1);
    return true;
}
} // namespace Orn::Products::VOR4::Analysis
