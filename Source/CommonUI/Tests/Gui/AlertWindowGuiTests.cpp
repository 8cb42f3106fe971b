// Two configured alerts (title, a three-line description, two buttons; one with an icon) over a
// dimmed panel, as the programs show them, rendered to build/screenshots/alert-windows.png for a
// person to look at. The alerts are laid out by themselves; no text may touch a button.
#include "CommonUI/Components/AlertWindow.h"

#include "AlertTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using Orn::Products::VOR4::Common::Components::AlertWindow;

// A stand-in for the program's panel under the alert: a top bar, a graph area and a few controls.
struct Background : juce::Component
{
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xff1b1d21));
        g.setColour(juce::Colour(0xff32353b));
        g.fillRect(0, 0, getWidth(), 36);
        g.setColour(juce::Colour(0xff25282d));
        g.fillRect(getLocalBounds().reduced(20, 56).withTrimmedBottom(60));
        g.setColour(juce::Colour(0xffff822a));
        juce::Path curve;
        curve.startNewSubPath(30.0f, 200.0f);
        for (int x = 30; x < getWidth() - 30; x += 10)
            curve.lineTo(static_cast<float>(x), 180.0f + 40.0f * std::sin(x * 0.02f));
        g.strokePath(curve, juce::PathStrokeType(2.0f));
        g.setColour(juce::Colour(0xff3c4047));
        for (int i = 0; i < 6; ++i)
            g.fillRoundedRectangle(30.0f + i * 160.0f, getHeight() - 60.0f, 140.0f, 36.0f, 4.0f);
    }
};

std::unique_ptr<juce::Drawable> WarningIcon()
{
    const auto svg = juce::parseXML(R"(<svg xmlns="http://www.w3.org/2000/svg" width="45" height="45">
  <path d="M22.5 3 L43 41 L2 41 Z" fill="none" stroke="#ff4e4d" stroke-width="3" stroke-linejoin="round"/>
  <path d="M22.5 16 L22.5 29" stroke="#ff4e4d" stroke-width="3.5" stroke-linecap="round"/>
  <circle cx="22.5" cy="35" r="2" fill="#ff4e4d"/>
</svg>)");
    return svg != nullptr ? juce::Drawable::createFromSVG(*svg) : nullptr;
}

TEST(AlertWindowGui, ConfiguredAlertsOverADimmedPanel)
{
    Orn::Test::Alert::AlertResources resources;
    auto context = resources.MakeContext();

    juce::Component root;
    root.setSize(1000, 420);
    Background background;
    root.addAndMakeVisible(background);
    background.setBounds(root.getLocalBounds());

    // Two holders side by side, one alert in each.
    Orn::Zinc::ModalHolder left;
    Orn::Zinc::ModalHolder right;
    for (auto* holder : {&left, &right})
        root.addAndMakeVisible(holder);
    left.setBounds(0, 0, 500, 420);
    right.setBounds(500, 0, 500, 420);

    for (auto* holder : {&left, &right})
    {
        auto* alert = new AlertWindow(*context);
        alert->SetAlertTitle("WARNING!");
        alert->SetAlertDescription("The input level is too low for a reliable measurement. Raise the microphone "
                                   "gain of your audio interface until the meter reaches the green zone, then "
                                   "start the level test again.");
        alert->SetDescriptionSize(15.0f);
        alert->SetButton1(true, "CANCEL", [] {});
        alert->SetButton2(true, "CONTINUE", [] {});
        if (holder == &right)
        {
            auto icon = WarningIcon();
            ASSERT_NE(icon, nullptr);
            alert->SetAlertIcon(std::move(icon));
        }
        alert->Show(holder, true);
        ASSERT_TRUE(holder->Holds(alert));

        // Everything the text layer paints (icon, title, description: three lines) stays clear
        // of both buttons; the text layer covers the panel, so both are in panel coordinates.
        ASSERT_EQ(alert->GetTextLayer().getBounds(), alert->GetContent().getLocalBounds());
        const auto ink = Orn::Test::InkBounds(Orn::Test::Render(const_cast<juce::Component&>(alert->GetTextLayer())));
        ASSERT_FALSE(ink.isEmpty());
        for (const auto& id : {AlertWindow::scButton1Id, AlertWindow::scButton2Id})
        {
            const auto* button = alert->GetBuilder()->GetWidget(id);
            ASSERT_NE(button, nullptr) << id;
            EXPECT_TRUE(button->isVisible()) << id;
            EXPECT_FALSE(ink.intersects(button->getBounds()))
                << id << " at " << button->getBounds().toString() << ", texts over " << ink.toString();
            EXPECT_TRUE(alert->GetContent().getLocalBounds().contains(button->getBounds())) << id;
        }
    }

    const auto shot = Orn::Test::Render(root);
    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("alert-windows.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());
}
} // namespace
