#pragma once

// Helpers of the scale-manager tests: the program kind the toolkit sees, an editor for the
// minimal audio processor, and a listener that records what it hears.

#include "AudioProcessorTestSupport.h"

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

    explicit ProgramKind(Kind kind) : mPrevious(juce::JUCEApplicationBase::createInstance)
    {
        juce::JUCEApplicationBase::createInstance = kind == application ? &NoApplication : nullptr;
    }

    ~ProgramKind() { juce::JUCEApplicationBase::createInstance = mPrevious; }

    ProgramKind(const ProgramKind&) = delete;
    ProgramKind& operator=(const ProgramKind&) = delete;

private:
    static juce::JUCEApplicationBase* NoApplication() { return nullptr; }

    juce::JUCEApplicationBase::CreateInstanceFunction mPrevious;
};

class TestEditor : public juce::AudioProcessorEditor
{
public:
    explicit TestEditor(juce::AudioProcessor& processor) : juce::AudioProcessorEditor(processor) {}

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
