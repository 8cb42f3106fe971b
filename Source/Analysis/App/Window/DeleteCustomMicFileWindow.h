#pragma once

// The calibration delete confirmation: a dimmed window of 500 x 300 without title bar around the
// content of DeleteCustomMicContentComponent, shown in the nearest modal-window collector at or
// above a host, which owns it from then on and deletes it when one of the content's buttons
// closes it. Created with new; a window that finds no collector deletes itself in Show.
//
// Message thread only; construction allocates and reads the panel from the resources.

#include "Analysis/App/Window/DeleteCustomMicContentComponent.h"
#include "CommonUI/Window/DimmedWindow.h"

#include <memory>

namespace Orn::Products::VOR4::Analysis::Window
{
class DeleteCustomMicFileWindow : public Common::Window::DimmedWindow
{
public:
    static inline const juce::String scName{"ALERTCUSTOMMIC"};
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 300;
    static constexpr int scMinimumSize = 10;
    static constexpr int scMaximumSize = 1000;

    explicit DeleteCustomMicFileWindow(Common::AppContext& context);
    ~DeleteCustomMicFileWindow() override;

    // Hands the window to the first collector among the host and its parents, centred in the
    // collector's host. Without a collector the window is deleted before returning.
    void Show(juce::Component* host);

    // Lets the collector that holds the window delete it: the window is gone on return.
    void closeButtonPressed() override;

    DeleteCustomMicContentComponent& GetContent() noexcept { return *mContent; }

private:
    std::unique_ptr<DeleteCustomMicContentComponent> mContent;
    Common::AppContext& mAppContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DeleteCustomMicFileWindow)
};
} // namespace Orn::Products::VOR4::Analysis::Window
