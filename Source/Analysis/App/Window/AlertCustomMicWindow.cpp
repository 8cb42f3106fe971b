/*
 * Wraps the calibration points content, built with the point count, in a borderless dimmed window
 * of fixed size. Showing and closing go through the modal-window collector found from a host,
 * which owns and deletes the window.
 */
#include "Analysis/App/Window/AlertCustomMicWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
AlertCustomMicWindow::AlertCustomMicWindow(Common::AppContext& context, float points)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(std::make_unique<CustomMicContentComponent>(context, points)), mAppContext(context)
{
    // Only a reference goes to SetFixedContent; mContent keeps ownership, with size 500 x 300 and
    // bounds 10 and 1000.
    SetFixedContent(*mContent, scWidth, scHeight, scMinimumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
AlertCustomMicWindow::~AlertCustomMicWindow()
{
    clearContentComponent();
}

void AlertCustomMicWindow::Show(juce::Component* host)
{
    ShowThroughCollector(host);
}

void AlertCustomMicWindow::closeButtonPressed()
{
    CloseThroughCollector();
}
} // namespace Orn::Products::VOR4::Analysis::Window
