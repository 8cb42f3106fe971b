#pragma once

// The status panel of the capture page: one message at a time, an optional title line over a
// text, centred in the panel in colours that depend on the kind of message. A failed capture
// also shows a small info button under the text; the page decides what its click does.
//
// Message types: 0 a point is ready, 1 a capture runs (no title), 2 a point was captured,
// 3 a capture failed (drawn from the top, above the info button), 4 a point can be captured
// again. Any other type draws nothing.
//
// Message thread only; construction and SetMessage allocate.

#include "Analysis/Widgets/AppContext.h"
#include "Widgets/LambdaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace Orn::Products::VOR4::Analysis::Widgets
{
class AnalysisResultComponent : public juce::Component
{
public:
    static constexpr int scErrorMessage = 3;
    static constexpr float scFontPointHeight = 14.0f;
    static constexpr int scInfoButtonSize = 18;
    // Gap between the info button's bottom edge and the panel's.
    static constexpr int scInfoButtonBottomGap = 11;

    explicit AnalysisResultComponent(AppContext& appContext);
    ~AnalysisResultComponent() override;

    // Replaces the message and repaints; the info button shows for type 3 only.
    void SetMessage(int type, const juce::String& newTitle, const juce::String& newText);
    // The info button's click action.
    void SetButtonClickedFunc(const std::function<void(Orn::Zinc::LambdaButton*)>& function);
    // Kept for the page; drawing does not depend on it.
    void SetLayerComplete(bool complete) noexcept { layerComplete = complete; }
    bool IsLayerComplete() const noexcept { return layerComplete; }

    int GetMessageType() const noexcept { return messageType; }
    Orn::Zinc::LambdaButton& GetInfoButton() noexcept { return infoButton; }
    // Where the current message is drawn: the whole panel, or for type 3 the panel less twice
    // the info button's height at the bottom (never less than 0 high).
    juce::Rectangle<float> GetTextArea() const;

    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    AppContext& context;
    juce::String title;
    juce::String text;
    int messageType = 0;
    Orn::Zinc::LambdaButton infoButton{""};
    juce::Drawable* infoIcon = nullptr; // owned by the button; null when the drawing is missing
    bool layerComplete = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AnalysisResultComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Widgets
