/*
 * Wraps the settings content in a dimmed, borderless window of fixed size and hands it to a modal
 * collector, which shows and owns it. Show finds the collector above a parent. closeButtonPressed
 * runs the stored callback, then walks up the parents to the collector that holds the window and
 * asks it to close it.
 */
#include "CommonUI/Components/SettingsWindow.h"

#include "Windows/ModalWindowCollector.h"

#include <utility>

namespace Orn::Products::VOR4::Common::Components
{
SettingsWindow::SettingsWindow(AppContext& context, std::unique_ptr<ContentComponent> content)
    : Window::DimmedWindow(scTitle, Window::DimmedWindow::kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(content != nullptr ? std::move(content) : std::make_unique<ContentComponent>(context)), mContext(context)
{
    SetFixedContent(*mContent, scWidth, scHeight, scMinSize, scMaxSize);
}

SettingsWindow::~SettingsWindow()
{
    // The window lets go of the content before the member goes.
    clearContentComponent();
}

void SettingsWindow::SetCloseCallback(std::function<void()> callback)
{
    mCloseCallback = std::move(callback);
}

bool SettingsWindow::Show(juce::Component* parent)
{
    auto* collector = Zinc::ModalWindowCollector::Find(parent);
    if (collector == nullptr)
        return false;
    collector->Show(this, parent, true);
    // Reports whether the collector actually kept the window, not merely that one was found; false
    // leaves ownership with the caller.
    return collector->Holds(this);
}

juce::BorderSize<int> SettingsWindow::getBorderThickness()
{
    return {};
}

void SettingsWindow::closeButtonPressed()
{
    // From a copy: the callback may replace itself.
    if (auto callback = mCloseCallback)
        callback();

    // The search starts from the parent because the holding collector need not be the direct
    // parent. The return right after Close matters: the window is deleted there, so no member may
    // be touched afterwards.
    for (auto* component = getParentComponent(); component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<Zinc::ModalWindowCollector*>(component); collector != nullptr)
            if (collector->Holds(this))
            {
                collector->Close(this);
                return;
            }
}
} // namespace Orn::Products::VOR4::Common::Components
