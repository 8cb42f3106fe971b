#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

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

DeleteCustomMicFileWindow::DeleteCustomMicFileWindow(Common::AppContext& context)
    : DimmedWindow(scName, kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(std::make_unique<DeleteCustomMicContentComponent>(context)), mAppContext(context)
{
    SetFixedContent(*mContent, scWidth, scHeight, scMinimumSize, scMaximumSize);
}

// The content leaves the window before the window's member deletes it.
DeleteCustomMicFileWindow::~DeleteCustomMicFileWindow()
{
    clearContentComponent();
}

void DeleteCustomMicFileWindow::Show(juce::Component* host)
{
    if (auto* collector = FindCollector(host))
    {
        collector->Show(this, host, true);
        return;
    }
    delete this;
}

void DeleteCustomMicFileWindow::closeButtonPressed()
{
    if (auto* collector = FindCollector(getParentComponent()))
        collector->Close(this);
}
} // namespace Orn::Products::VOR4::Analysis::Window
