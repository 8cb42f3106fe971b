/*
 * Runs the audio setup page. Combo boxes for devices, channels and buffer size are filled from the
 * engine and bound to root properties through the controller; a rate box and label show the
 * engine's rate. A meter polls the input level on the master timer. The engine calls
 * AudioSetupChanged, which refills the lists, shows the rate again and enables Next only for a
 * valid setup at 44100 or 48000 Hz. The constructor fills the lists before binding, so each
 * binding's first showing finds its items; the destructor unregisters from the engine and stops
 * the timer.
 */
#include "Analysis/App/Steps/AudioSetupComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Widgets/LambdaMeter.h"

#include <cmath>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace Properties = State::Properties;

namespace
{
// The rates a capture can run at.
bool IsMeasurementRate(double rate)
{
    // For example, 48000.0000001 rounds to 48000 and differs by less than 1e-6, so it passes;
    // 47999.9 also rounds to 48000 but differs by 0.1, so it fails.
    const auto whole = juce::roundToInt(rate);
    return std::abs(rate - whole) < 1.0e-6 && (whole == 44100 || whole == 48000);
}

// Clears the box and adds the names as items 1, 2, 3 ...
void FillWithNames(juce::ComboBox& box, const juce::StringArray& names)
{
    box.clear(juce::dontSendNotification);
    // Ids start at 1 because a JUCE combo box does not allow an item id of 0.
    for (int i = 0; i < names.size(); ++i)
        box.addItem(names[i], i + 1);
}
} // namespace

AudioSetupComponent::AudioSetupComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("AudioSetup")))
{
    // The lists are in place before any binding shows its property.
    AudioSetupChanged(mAppContext.GetEngine());

    // Channel boxes keep the 0-based item index in their property, while device boxes keep the
    // device name.
    BindByIndex("OutputLeft", Properties::OutputLeft, "Select an output channel");
    BindByIndex("OutputRight", Properties::OutputRight, "Select an output channel");
    BindByIndex("MicrophoneChannel", Properties::MicChannel, "Select an input channel");
    BindByName("OutputDevice", Properties::OutputDevice, false, "Select an output device",
               "No output devices available");
    BindByName("InputDevice", Properties::InputDevice, true, "Select an input device", "No input devices available");

    if (auto* label =
            dynamic_cast<juce::Label*>(mBuilder != nullptr ? mBuilder->GetWidget("SampleRate_Label") : nullptr))
    {
        // A stored rate other than the two the property holds would read as 48000 there: the
        // label shows the engine's rate instead, and never writes the property.
        mController.BindLabel(
            label, Properties::SampleRate, [this](juce::Label*, const juce::var&) { ShowSampleRate(); },
            [](juce::Label*, const juce::var& value) { return value; });
    }

    // The item id is the buffer size itself, so the property holds the size: 512 selects the item
    // 512, and a stored size missing from the list shows no item.
    if (auto* buffer = FindComboBox("Buffersize"))
    {
        buffer->setTextWhenNothingSelected("Select a buffer size");
        mController.BindComboBox(
            buffer, Properties::BufferSize,
            [](juce::ComboBox* box, const juce::var& value) {
                box->setSelectedId(static_cast<int>(value), juce::dontSendNotification);
            },
            [](juce::ComboBox* box, const juce::var&) { return juce::var(box->getSelectedId()); });
    }

    if (auto* meter = dynamic_cast<Orn::Zinc::LambdaMeter*>(
            mBuilder != nullptr ? mBuilder->GetWidget("MicrophoneSignalMeter") : nullptr))
    {
        // The meter spans -70 to 0 dB and is fed the engine's input level in dB.
        meter->SetRange(juce::NormalisableRange<float>(-70.0f, 0.0f, 0.0f, 1.0f, false));
        // The level is pulled on each tick of the master timer rather than pushed by the engine.
        mMeterTimer.SetTimerCallback(
            [this, meter] { meter->SetValue(mAppContext.GetEngine().GetAnalysisEngine().GetInputLevelDb()); });
        mMeterTimer.AttachToMaster(&mAppContext.GetMasterTimer());
        mMeterTimer.StartTimer();
    }

    // Registered last, once every binding exists, and removed first in the destructor.
    mAppContext.GetEngine().AddListener(this);
}

AudioSetupComponent::~AudioSetupComponent()
{
    mAppContext.GetEngine().RemoveListener(this);
    mMeterTimer.StopTimer();
}

// Called once by the constructor and then by the engine as its listener. Next needs both
// ValidateAudioSetup and a measurement rate, so a valid setup at 96000 Hz still leaves it
// disabled.
void AudioSetupComponent::AudioSetupChanged(Engine::Engine& engine)
{
    UpdateDeviceLists();
    ShowSampleRate();
    if (auto* next = GetNextButton())
        next->setEnabled(engine.ValidateAudioSetup() && IsMeasurementRate(engine.GetAudioSetup().sampleRate));
}

void AudioSetupComponent::UpdateDeviceLists()
{
    auto& engine = mAppContext.GetEngine();
    // Device rows list device names and the others list channel names; `input` picks the input or
    // output side.
    const struct
    {
        const char* name;
        bool device;
        bool input;
    } lists[] = {
        {"OutputDevice", true, false}, {"OutputLeft", false, false},       {"OutputRight", false, false},
        {"InputDevice", true, true},   {"MicrophoneChannel", false, true},
    };
    for (const auto& list : lists)
    {
        auto* box = FindComboBox(list.name);
        if (box == nullptr)
            continue;
        FillWithNames(*box, list.device ? engine.GetDeviceNames(list.input) : engine.GetChannelNames(list.input));
        // Refilling clears the selection, so the box is asked to show its bound property again
        // against the new items.
        mController.ForceUpdateComboBox(box);
    }

    // Shows the rates the device offers; bound to nothing, so a choice there changes nothing.
    if (auto* rates = FindComboBox("SampleRate"))
    {
        // The engine's rate truncated to int; 44100.0 gives id 44100, which matches its item when
        // the device offers that rate.
        const auto current = static_cast<int>(engine.GetAnalysisEngine().getSampleRate());
        rates->clear(juce::dontSendNotification);
        for (const auto rate : engine.GetAvailableSampleRates())
            rates->addItem(juce::String(static_cast<int>(rate)) + " Hz", static_cast<int>(rate));
        // clear leaves nothing selected, so the engine's current rate is selected again here.
        if (rates->getSelectedId() == 0)
            rates->setSelectedId(current, juce::sendNotificationAsync);
        mController.ForceUpdateComboBox(rates);
    }

    if (auto* buffer = FindComboBox("Buffersize"))
    {
        buffer->clear(juce::dontSendNotification);
        for (const auto size : engine.GetAvailableBufferSizes())
            if (Engine::Engine::IsValidBufferSize(size))
                buffer->addItem(juce::String(size), size);
        mController.ForceUpdateComboBox(buffer);
    }
}

void AudioSetupComponent::ShowSampleRate()
{
    if (auto* label =
            dynamic_cast<juce::Label*>(mBuilder != nullptr ? mBuilder->GetWidget("SampleRate_Label") : nullptr))
    {
        // Truncated to a whole number, so 44100.0 reads "44100 Hz".
        const auto rate = static_cast<int>(mAppContext.GetEngine().GetAudioSetup().sampleRate);
        label->setText(juce::String(rate) + " Hz", juce::dontSendNotification);
    }
}

// Binds a box whose property holds the 0-based item index; reading back gives -1 when nothing is
// selected.
void AudioSetupComponent::BindByIndex(const juce::String& name, const juce::Identifier& property,
                                      const juce::String& nothingSelected)
{
    auto* box = FindComboBox(name);
    if (box == nullptr)
        return;
    mController.BindComboBox(
        box, property,
        [](juce::ComboBox* b, const juce::var& value) {
            // An index outside the list (-1 among them) selects nothing.
            b->setSelectedItemIndex(static_cast<int>(value), juce::dontSendNotification);
        },
        [](juce::ComboBox* b, const juce::var&) { return juce::var(b->getSelectedItemIndex()); });
    box->setTextWhenNothingSelected(nothingSelected);
}

// Binds a box whose property holds a device name, looked up by index in the engine's current list
// of names.
void AudioSetupComponent::BindByName(const juce::String& name, const juce::Identifier& property, bool input,
                                     const juce::String& nothingSelected, const juce::String& noChoices)
{
    auto* box = FindComboBox(name);
    if (box == nullptr)
        return;
    // Asks the engine again at every call: the names of the current device type.
    auto names = [this, input] { return mAppContext.GetEngine().GetDeviceNames(input); };
    box->setTextWhenNoChoicesAvailable(noChoices);
    mController.BindComboBox(
        box, property,
        [names, nothingSelected, noChoices](juce::ComboBox* b, const juce::var& value) {
            const auto list = names();
            // An empty list says so in the box itself, not only in its popup.
            b->setTextWhenNothingSelected(list.isEmpty() ? noChoices : nothingSelected);
            // A name missing from the current list gives index -1, so nothing is selected.
            b->setSelectedItemIndex(list.indexOf(value.toString()), juce::dontSendNotification);
        },
        [names](juce::ComboBox* b, const juce::var& value) {
            const auto list = names();
            const auto index = b->getSelectedItemIndex();
            // For a three-name list, index 2 stores list[2]; index -1 or 3 returns the property's
            // current value unchanged.
            return juce::isPositiveAndBelow(index, list.size()) ? juce::var(list[index]) : value;
        });
}

juce::ComboBox* AudioSetupComponent::FindComboBox(const juce::String& name) const
{
    // Null when there is no panel, no widget of that name, or the widget is not a combo box.
    return mBuilder != nullptr ? dynamic_cast<juce::ComboBox*>(mBuilder->GetWidget(name)) : nullptr;
}
} // namespace Orn::Products::VOR4::Analysis::Steps
