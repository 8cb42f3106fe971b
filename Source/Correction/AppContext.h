#pragma once

// The context of one plug-in instance: the program context configured for the correction
// plug-in (settings file "VOR4 Correction", root node "VOR4CorrectionNode"), with links to the
// instance's processor and, while one is open, its editor.
//
// Message thread only; construction allocates and reads the settings file, destruction writes it.

#include "CommonUI/AppContext.h"
#include "CommonUI/AppInfo.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Orn::Products::VOR4::Correction
{
class AudioProcessor;

// The plug-in's AppInfo. Registers the correction node type (once per process) before it
// returns, so that a context made from it can build its root node.
Common::AppInfo CreateAppInfo();

class AppContext : public Common::AppContext
{
public:
    explicit AppContext(AudioProcessor& processor);

    // The editor calls this with itself when it opens and with null when it closes.
    void SetEditor(juce::AudioProcessorEditor* editor) noexcept { mEditor = editor; }
    // The open editor, null while there is none.
    juce::AudioProcessorEditor* GetEditor() const noexcept { return mEditor; }
    AudioProcessor& GetProcessor() const noexcept { return mProcessor; }

private:
    AudioProcessor& mProcessor;
    juce::AudioProcessorEditor* mEditor = nullptr;
};
} // namespace Orn::Products::VOR4::Correction
