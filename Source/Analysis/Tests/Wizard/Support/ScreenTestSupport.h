#pragma once

// Shared by the wizard pages' screenshot tests: the page fixture with its modal holder filling an
// opaque stand-in for the main window on the (virtual) desktop, pages shown as the wizard shows
// them, snapshots saved as build/screenshots/wizard-<name>.png, and pixel counts over areas of a
// snapshot. Message thread only.

#include "Common/Constants.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace WizardTest
{
// The main window's stand-in: opaque, in the application's dark background colour.
struct ScreenWindow : juce::Component
{
    ScreenWindow() { setOpaque(true); }
    void paint(juce::Graphics& g) override { g.fillAll(Orn::Products::VOR4::Common::ColourPalette::darkBackground); }
};

class ScreenFixture : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        window.setSize(kMainWidth, kMainHeight);
        window.addAndMakeVisible(*holder);
        holder->setBounds(window.getLocalBounds());
        window.addToDesktop(0);
        window.setVisible(true);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        page.reset();
        window.removeFromDesktop();
        window.removeChildComponent(holder.get());
        PageFixture::TearDown();
    }

    // Makes the page, writes its step as the viewed one and shows it, as the wizard does.
    template <typename Page, typename... Args>
    Page& Show(Args&&... args)
    {
        page.reset();
        auto made = std::make_unique<Page>(*context, std::forward<Args>(args)...);
        auto& shown = *made;
        page = std::move(made);
        Root().Set(Orn::Products::VOR4::Analysis::State::Properties::ViewedStepId, shown.GetStepData().id.toString());
        Host(page);
        for (int i = 0; i < 20; ++i)
            clock->Tick();
        return shown;
    }

    // The window after a few timer ticks, also saved as wizard-<name>.png.
    juce::Image Shoot(const juce::String& name)
    {
        for (int i = 0; i < 3; ++i)
            clock->Tick();
        auto image = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        EXPECT_EQ(image.getWidth(), kMainWidth);
        EXPECT_EQ(image.getHeight(), kMainHeight);
        EXPECT_TRUE(Orn::Test::WritePng(juce::File(ORN_SCREENSHOT_DIR).getChildFile("wizard-" + name + ".png"), image))
            << name;
        return image;
    }

    // Pixels of the area in the colour.
    static int Count(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
    {
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += Orn::Test::SameRgba(image.getPixelAt(x, y), colour) ? 1 : 0;
        return count;
    }

    // Pixels of the area that differ from the background.
    static int Inked(const juce::Image& image, juce::Rectangle<int> area,
                     juce::Colour background = Orn::Products::VOR4::Common::ColourPalette::darkBackground)
    {
        return area.getWidth() * area.getHeight() - Count(image, area, background);
    }

    ScreenWindow window;
    std::unique_ptr<Orn::Products::VOR4::Analysis::Steps::VOR4WizardStepComponent> page;
};
} // namespace WizardTest
