#include "Analysis/App/Window/AlertCorrectionWindow.h"

#include "Windows/ModalWindowCollector.h"

namespace Orn::Products::VOR4::Analysis::Window
{
namespace
{
Orn::Zinc::ModalWindowCollector* FindCollector(juce::Component* from)
{
    for (auto* component = from; component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<Orn::Zinc::ModalWindowCollector*>(component))
            return collector;
    return nullptr;
}
} // namespace

AlertCorrectionWindow::AlertCorrectionWindow(Common::AppContext& context)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)), mAppContext(context),
      mContent(std::make_unique<AlertCorrectionContentComponent>(context))
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(0);
    // Content without its layout has no size of its own: it takes the window's.
    if (mContent->getWidth() <= 0 || mContent->getHeight() <= 0)
        mContent->setSize(scWidth, scHeight);
    setContentNonOwned(mContent.get(), true);
    setResizable(false, false);
    // Centring a parentless window asks the displays; without any (a headless run) it only
    // takes the size. The collector centres it in its host when it is shown.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize(scWidth, scHeight);
    else
        setSize(scWidth, scHeight);
    setResizeLimits(scMinimumSize, scMinimumSize, scMaximumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
AlertCorrectionWindow::~AlertCorrectionWindow()
{
    clearContentComponent();
}

void AlertCorrectionWindow::Show(juce::Component* host)
{
    if (auto* collector = FindCollector(host))
    {
        collector->Show(this, host, true);
        return;
    }
    delete this;
}

void AlertCorrectionWindow::closeButtonPressed()
{
    if (auto* collector = FindCollector(getParentComponent()))
        collector->Close(this);
}
} // namespace Orn::Products::VOR4::Analysis::Window
