#pragma once

// Makes a fixed-layout interface resizable: limits the main component (the plug-in's editor or
// the application's main component) to the default size times the scale range at the default
// aspect ratio and within the display, scales the content component (laid out at the default
// size) to fill the main component, and tells listeners about scale changes and interactive
// resizes. It is the constrainer it installs on the editor or the window.
//
// Message thread only, except GetWidthRatio, which any thread may read. May allocate (listener
// list, component listeners).

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace Orn::Zinc
{
class ScaleManager : public juce::ComponentListener, public juce::ComponentBoundsConstrainer
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void ResizeStarted() {}
        virtual void ResizeEnded() = 0;
        virtual void DefaultSizeChanged() {}
        virtual void ScaleChanged(float widthRatio, float heightRatio) { juce::ignoreUnused(widthRatio, heightRatio); }
    };

    ScaleManager() = default;
    ~ScaleManager() override;

    // The unscaled layout size and the ratio both axes start at; updates the limits. Listeners
    // are not told.
    void SetDefaultSize(int width, int height, float scale);
    void SetMinimumScale(float scale);
    void SetMaximumScale(float scale);

    // The content component, sized to the default size and scaled to fill the main component.
    void SetPluginEditor(juce::Component* editor);

    // The component whose size is followed (null to let go of the previous one). An audio
    // processor editor gets this object as its constrainer, becomes resizable and is sized to
    // the current ratios.
    void SetMainComponent(juce::Component* mainComponent);

    juce::Component* GetPluginEditor() const noexcept { return mPluginEditor; }
    juce::Component* GetMainComponent() const noexcept { return mMainComponent; }

    float GetWidthRatio() const noexcept { return mWidthRatio.load(std::memory_order_relaxed); }
    float GetHeightRatio() const noexcept { return mHeightRatio; }

    // Ratios kept from an earlier editor; reduced when they would not fit the display. Listeners
    // hear the resulting ratios.
    void RestoreWidthHeightRatios(float widthRatio, float heightRatio);

    // Recomputes the size limits, aspect ratio and on-screen amounts from the default size, the
    // scale range, the window frame and the display.
    void UpdateConstrainerParameters();

    // Whether component fills its display (or its window is full screen); false without a main
    // component.
    bool IsFullScreen(const juce::Component* component) const;

    // A listener is kept once however often it is added.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // juce::ComponentListener
    void componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized) override;
    void componentParentHierarchyChanged(juce::Component& component) override;

    // juce::ComponentBoundsConstrainer
    void resizeStart() override;
    void resizeEnd() override;
    void checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                     const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                     bool isStretchingBottom, bool isStretchingRight) override;

    // True in the stand-alone application (an application factory is set), false in a plug-in.
    static bool IsApplication() noexcept;

private:
    juce::BorderSize<int> GetFrameSize() const;
    juce::ResizableWindow* GetParentWindow() const;
    // The display under the centre of the main component's bounds taken as screen coordinates.
    const juce::Displays::Display* GetMainComponentDisplay() const;
    void SizeMainComponentToRatios();

    juce::Component* mPluginEditor = nullptr;
    juce::Component* mMainComponent = nullptr;
    juce::ListenerList<Listener> mListeners;
    int mDefaultWidth = 1;
    int mDefaultHeight = 1;
    float mMinimumScale = 1.0f;
    float mMaximumScale = 1.0f;
    std::atomic<float> mWidthRatio{1.0f};
    float mHeightRatio = 1.0f;
    // The frame the limits were last computed with; a frame that becomes known later (the
    // window manager reports it after the window appears) recomputes them on the next resize.
    juce::BorderSize<int> mLimitsFrame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScaleManager)
};
} // namespace Orn::Zinc
