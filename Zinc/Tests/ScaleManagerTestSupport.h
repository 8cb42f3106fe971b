#pragma once

// Helpers of the scale-manager tests: the program kind the toolkit sees, a minimal audio
// processor with an editor, and a listener that records what it hears.

#include "Layout/ScaleManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace Orn::Test
{
// For its lifetime the toolkit sees a plug-in (no application factory) or the stand-alone
// application (a factory is set). Message thread only.
class ProgramKind
{
public:
    enum Kind
    {
        plugin,
        application
    };

    explicit ProgramKind(Kind kind)
        : mPrevious(juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance =
            kind == application ? &NoApplication : nullptr;
    }

    ~ProgramKind() { juce::JUCEApplicationBase::createInstance = mPrevious; }

    ProgramKind(const ProgramKind&) = delete;
    ProgramKind& operator=(const ProgramKind&) = delete;

private:
    static juce::JUCEApplicationBase* NoApplication() { return nullptr; }

    juce::JUCEApplicationBase::CreateInstanceFunction mPrevious;
};

class TestProcessor : public juce::AudioProcessor
{
public:
    const juce::String getName() const override { return "Test"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

class TestEditor : public juce::AudioProcessorEditor
{
public:
    explicit TestEditor(juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor(processor)
    {
    }

    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::black); }
};

class RecordingScaleListener : public Zinc::ScaleManager::Listener
{
public:
    void ResizeStarted() override { ++started; }
    void ResizeEnded() override { ++ended; }
    void ScaleChanged(float widthRatio, float heightRatio) override { scales.emplace_back(widthRatio, heightRatio); }

    int started = 0;
    int ended = 0;
    std::vector<std::pair<float, float>> scales;
};
} // namespace Orn::Test
