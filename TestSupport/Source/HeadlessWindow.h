#pragma once

// A top-level window for widget tests that run without a display: it is on the desktop through a
// peer of its own that draws nothing and always has the focus, so that what it holds is showing
// and may take the keyboard focus (JUCE asserts when an editor grabs the focus off screen).
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orn::Test
{
class HeadlessWindow : public juce::Component
{
public:
    // On the desktop and visible at `bounds` from construction.
    explicit HeadlessWindow(juce::Rectangle<int> bounds = {0, 0, 400, 300})
    {
        setBounds(bounds);
        setVisible(true);
        addToDesktop(0);
    }

    ~HeadlessWindow() override { removeFromDesktop(); }

    // Puts `child` in the window, visible (its bounds stay as they are).
    void Hold(juce::Component& child) { addAndMakeVisible(child); }

protected:
    juce::ComponentPeer* createNewPeer(int styleFlags, void*) override { return new Peer(*this, styleFlags); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer(juce::Component& component, int styleFlags) : juce::ComponentPeer(component, styleFlags) {}

        void* getNativeHandle() const override { return nullptr; }
        void setVisible(bool) override {}
        void setTitle(const juce::String&) override {}
        void setBounds(const juce::Rectangle<int>& bounds, bool) override { mBounds = bounds; }
        juce::Rectangle<int> getBounds() const override { return mBounds; }
        juce::Point<float> localToGlobal(juce::Point<float> position) override
        {
            return position + mBounds.getPosition().toFloat();
        }
        juce::Point<float> globalToLocal(juce::Point<float> position) override
        {
            return position - mBounds.getPosition().toFloat();
        }
        void setMinimised(bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen(bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon(const juce::Image&) override {}
        bool contains(juce::Point<int> position, bool) const override
        {
            return mBounds.withZeroOrigin().contains(position);
        }
        juce::ComponentPeer::OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop(bool) override { return false; }
        void toFront(bool) override {}
        void toBehind(juce::ComponentPeer*) override {}
        bool isFocused() const override { return true; }
        void grabFocus() override {}
        void repaint(const juce::Rectangle<int>&) override {}
        void performAnyPendingRepaintsNow() override {}
        void setAlpha(float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
        void textInputRequired(juce::Point<int>, juce::TextInputTarget&) override {}

    private:
        juce::Rectangle<int> mBounds;
    };
};
} // namespace Orn::Test
