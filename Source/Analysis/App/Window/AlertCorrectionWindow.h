#pragma once

// The correction notice: a dimmed window of 500 x 300 with the content of
// AlertCorrectionContentComponent, shown in the nearest modal-window collector at or above a
// host, which owns it from then on and deletes it when "OKButton" closes it. Created with new;
// a window that finds no collector deletes itself in Show.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Window/AlertCorrectionContentComponent.h"
#include "CommonUI/Window/DimmedWindow.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Window
{
class AlertCorrectionWindow : public Common::Window::DimmedWindow
{
public:
    static inline const juce::String scName{"ALERTCORRECTION"};
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 300;
    static constexpr int scMinimumSize = 10;
    static constexpr int scMaximumSize = 1000;

    explicit AlertCorrectionWindow(Common::AppContext& context);
    ~AlertCorrectionWindow() override;

    // Hands the window to the first collector among the host and its parents, centred in the
    // collector's host. Without a collector the window is deleted before returning.
    void Show(juce::Component* host);

    // Lets the collector that holds the window delete it: the window is gone on return.
    void closeButtonPressed() override;

    AlertCorrectionContentComponent& GetContent() noexcept { return *mContent; }

private:
    Common::AppContext& mAppContext;
    std::unique_ptr<AlertCorrectionContentComponent> mContent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlertCorrectionWindow)
};
} // namespace Orn::Products::VOR4::Analysis::Window
