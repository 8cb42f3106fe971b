/*
 * Wraps the delete confirmation content in a borderless dimmed window of fixed size. Showing and
 * closing go through the modal-window collector found from a host, which owns and deletes the
 * window.
 */
#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
DeleteCustomMicFileWindow::DeleteCustomMicFileWindow(Common::AppContext& context)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(std::make_unique<DeleteCustomMicContentComponent>(context)), mAppContext(context)
{
    // Only a reference goes to SetFixedContent; mContent keeps ownership, with size 500 x 300 and
    // bounds 10 and 1000.
    SetFixedContent(*mContent, scWidth, scHeight, scMinimumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
DeleteCustomMicFileWindow::~DeleteCustomMicFileWindow()
{
    clearContentComponent();
}

void DeleteCustomMicFileWindow::Show(juce::Component* host)
{
    ShowThroughCollector(host);
}

void DeleteCustomMicFileWindow::closeButtonPressed()
{
    CloseThroughCollector();
}
} // namespace Orn::Products::VOR4::Analysis::Window
