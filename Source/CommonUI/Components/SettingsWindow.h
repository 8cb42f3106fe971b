#pragma once

// The settings window the top bar's menu button opens: a dimmed, untitled window of 500 x 300
// that the user cannot resize, holding the settings content over all of it (no window border:
// the content's rounded panel is the window's edge). It is made on the heap and shown
// into the nearest modal collector above a parent, which owns it until it is closed (close
// callback first, then deleted by the collector).
// Message thread only; construction allocates and reads the context's resources.

#include "CommonUI/AppContext.h"
#include "CommonUI/Components/ContentComponent.h"
#include "CommonUI/Window/DimmedWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class SettingsWindow : public Window::DimmedWindow
{
public:
    static inline const juce::String scTitle{"SETTINGS"};
    static constexpr int scWidth = 500;
    static constexpr int scHeight = 300;
    static constexpr int scMinSize = 10;
    static constexpr int scMaxSize = 1000;

    // With the given content (a program's own variant), or the plug-in's when null.
    explicit SettingsWindow(AppContext& context, std::unique_ptr<ContentComponent> content = nullptr);
    ~SettingsWindow() override;

    // Called first when the window closes, while it still exists.
    void SetCloseCallback(std::function<void()> callback);

    // Hands the window to the first modal collector at or above parent, which shows it centred
    // in its host and owns it. False when there is none: the window is then neither shown nor
    // owned and stays the caller's to delete.
    bool Show(juce::Component* parent);

    // Runs the close callback, then lets the collector that holds the window delete it (it is
    // gone on return); without one only the callback runs.
    void closeButtonPressed() override;

    // None: the content covers the whole window.
    juce::BorderSize<int> getBorderThickness() override;

    ContentComponent& GetContent() noexcept { return *mContent; }

private:
    std::unique_ptr<ContentComponent> mContent;
    std::function<void()> mCloseCallback;
    AppContext& mContext;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SettingsWindow)
};
} // namespace Orn::Products::VOR4::Common::Components
