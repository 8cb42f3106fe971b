#pragma once

// The wizard page "AudioSetup": output and input devices, the two monitor channels, the
// microphone channel and the buffer size, each bound to its root property; the rate the device
// runs at; the microphone level on a meter. The page never opens a device: the context applies
// the properties to the engine, and the engine's AudioSetupChanged makes the page refill every
// list and re-evaluate "Next" (enabled while the setup is valid and runs at 44100 or 48000 Hz).
// A panel widget that is missing or of another type is skipped with its binding.
//
// Message thread only (construction, bindings, the engine's listener call and the meter tick of
// the context's master timer); allocates. The engine must outlive the page.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Engine/Engine.h"
#include "Utils/Timer.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
class AudioSetupComponent : public VOR4WizardStepComponent, public Engine::Engine::Listener
{
public:
    explicit AudioSetupComponent(AppContext& context);
    // Leaves the engine's listeners before the meter timer and the page base go.
    ~AudioSetupComponent() override;

    void resized() override {}

    // Refills the lists, shows the device's rate and enables "Next" for a valid setup.
    void AudioSetupChanged(Engine::Engine& engine) override;

private:
    // Refills the device, channel, rate and buffer-size boxes from the engine; each bound box
    // then shows its property again.
    void UpdateDeviceLists();
    // "SampleRate_Label": the rate the engine's setup runs at, as "<rate> Hz".
    void ShowSampleRate();

    // Binds a box to a channel property by item index.
    void BindByIndex(const juce::String& name, const juce::Identifier& property, const juce::String& nothingSelected);
    // Binds a box to a device property by device name.
    void BindByName(const juce::String& name, const juce::Identifier& property, bool input,
                    const juce::String& nothingSelected, const juce::String& noChoices);

    juce::ComboBox* FindComboBox(const juce::String& name) const;

    Orn::Zinc::Timer mMeterTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioSetupComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
