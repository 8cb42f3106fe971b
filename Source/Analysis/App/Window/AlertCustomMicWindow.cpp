#include "Analysis/App/Window/AlertCustomMicWindow.h"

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

AlertCustomMicWindow::AlertCustomMicWindow(Common::AppContext& context, float points)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(std::make_unique<CustomMicContentComponent>(context, points)), mAppContext(context)
{
    SetFixedContent(*mContent, scWidth, scHeight, scMinimumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
AlertCustomMicWindow::~AlertCustomMicWindow()
{
    clearContentComponent();
}

void AlertCustomMicWindow::Show(juce::Component* host)
{
    if (auto* collector = FindCollector(host))
    {
        collector->Show(this, host, true);
        return;
    }
    delete this;
}

void AlertCustomMicWindow::closeButtonPressed()
{
    if (auto* collector = FindCollector(getParentComponent()))
        collector->Close(this);
}
} // namespace Orn::Products::VOR4::Analysis::Window
