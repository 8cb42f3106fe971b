#pragma once

// Shared by the editor's tests: the plug-in's resources (the build's archive unpacked into a
// folder of the test process, so that a test can take a file away for a while) named by the
// "ResPath" preference before the first context of the process reads it, a processor with its
// editor, and manual ticks of the editor's master timer. Message thread only.

#include "BuildResources.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/AudioProcessorEditor.h"
#include "TemporaryUserFolders.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>

namespace EditorTest
{
namespace Correction = Orn::Products::VOR4::Correction;

// The resource folder of this process.
inline juce::File ResourceFolder()
{
    return Orn::Test::BuildResourceFolder();
}

// Unpacks the build's archive and writes the machine-wide preference naming the folder; once
// per process, before any context exists (the resource path is cached).
inline void UseBuildResources()
{
    Orn::Test::UnpackBuildResources();
}

// Moves a resource file aside for the object's life.
class HiddenResource
{
public:
    explicit HiddenResource(const juce::String& path)
        : mFile(ResourceFolder().getChildFile(path)), mAside(mFile.withFileExtension(".aside"))
    {
        EXPECT_TRUE(mFile.moveFileTo(mAside)) << path;
    }
    ~HiddenResource() { mAside.moveFileTo(mFile); }

    HiddenResource(const HiddenResource&) = delete;
    HiddenResource& operator=(const HiddenResource&) = delete;

private:
    juce::File mFile;
    juce::File mAside;
};

// The editor the processor makes, typed.
inline std::unique_ptr<Correction::AudioProcessorEditor> OpenEditor(Correction::AudioProcessor& processor)
{
    auto* editor = dynamic_cast<Correction::AudioProcessorEditor*>(processor.createEditor());
    EXPECT_NE(editor, nullptr);
    return std::unique_ptr<Correction::AudioProcessorEditor>(editor);
}

// One master tick, as the editor's 60 Hz system timer runs it.
inline void Tick(Correction::AudioProcessorEditor& editor)
{
    editor.GetAnimationTimer()->timerCallback();
}

// The child's position among its parent's children, back to front.
inline int ZIndex(const juce::Component& child)
{
    return child.getParentComponent() != nullptr ? child.getParentComponent()->getIndexOfChildComponent(&child) : -1;
}
} // namespace EditorTest
