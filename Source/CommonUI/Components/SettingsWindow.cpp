#include "CommonUI/Components/SettingsWindow.h"

#include "Windows/ModalWindowCollector.h"

#include <utility>

namespace Orn::Products::VOR4::Common::Components
{
SettingsWindow::SettingsWindow(AppContext& context, std::unique_ptr<ContentComponent> content)
    : Window::DimmedWindow(scTitle, Window::DimmedWindow::kDefaultDimColour, juce::BorderSize<int>(0)),
      mContent(content != nullptr ? std::move(content) : std::make_unique<ContentComponent>(context)), mContext(context)
{
    setUsingNativeTitleBar(false);
    setTitleBarHeight(0);
    // The window's size whatever the layout says (a content without layout has none, which the
    // window cannot fit).
    mContent->setSize(scWidth, scHeight);
    setContentNonOwned(mContent.get(), true);
    setResizable(false, false);
    // Centred on the screen when there is one (JUCE has no screen to centre on without a
    // display); the collector centres it again in its host.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        centreWithSize(scWidth, scHeight);
    else
        setSize(scWidth, scHeight);
    setResizeLimits(scMinSize, scMinSize, scMaxSize, scMaxSize);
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
    for (auto* component = parent; component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<Zinc::ModalWindowCollector*>(component))
        {
            collector->Show(this, parent, true);
            return collector->Holds(this);
        }
    return false;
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

    for (auto* component = getParentComponent(); component != nullptr; component = component->getParentComponent())
        if (auto* collector = dynamic_cast<Zinc::ModalWindowCollector*>(component); collector != nullptr)
            if (collector->Holds(this))
            {
                collector->Close(this);
                return;
            }
}
} // namespace Orn::Products::VOR4::Common::Components
