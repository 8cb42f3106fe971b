/*
 * Wraps the correction content in a borderless dimmed window of fixed size. Showing and closing
 * both go through the modal-window collector found from a host, which owns and deletes the window.
 */
#include "Analysis/App/Window/AlertCorrectionWindow.h"

namespace Orn::Products::VOR4::Analysis::Window
{
AlertCorrectionWindow::AlertCorrectionWindow(Common::AppContext& context)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)), mAppContext(context),
      mContent(std::make_unique<AlertCorrectionContentComponent>(context))
{
    // Only a reference goes to SetFixedContent; mContent keeps ownership, with size 500 x 300 and
    // bounds 10 and 1000.
    SetFixedContent(*mContent, scWidth, scHeight, scMinimumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
AlertCorrectionWindow::~AlertCorrectionWindow()
{
    clearContentComponent();
}

void AlertCorrectionWindow::Show(juce::Component* host)
{
    ShowThroughCollector(host);
}

void AlertCorrectionWindow::closeButtonPressed()
{
    CloseThroughCollector();
}
} // namespace Orn::Products::VOR4::Analysis::Window
