// The wizard on the virtual display switching between two pages built from their panels: the
// picture of the old page over the new one half way through the fade, saved with the pictures
// before and after as build/screenshots/wizard-switch.png for a person to look at.
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Steps/StepLookup.h"
#include "Analysis/Widgets/WizardComponent.h"
#include "OpaqueWindow.h"
#include "WidgetTestSupport.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Steps = Orn::Products::VOR4::Analysis::Steps;
using Orn::Products::VOR4::Analysis::Widgets::WizardComponent;

const juce::File kScreens(ORN_SCREENSHOT_DIR);
constexpr int kWidth = 1140;
constexpr int kHeight = 700;

// A page panel of labels in a column at x, and the two navigation buttons as text buttons.
juce::String ColumnPanel(int x, const char* text)
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Panel Width=\"1140\" Height=\"700\">\n";
    for (int i = 0; i < 8; ++i)
        xml << "  <Label Id=\"Text" << i << "\" X=\"" << x << "\" Y=\"" << 150 + i * 50
            << "\" Width=\"400\" Height=\"40\" Visible=\"1\" LabelText=\"" << text << " " << i + 1 << "\"/>\n";
    xml << "  <TextButton Id=\"Prev\" X=\"40\" Y=\"620\" Width=\"150\" Height=\"40\" Visible=\"1\" "
           "ButtonText=\"Prev\"/>\n";
    xml << "  <TextButton Id=\"Next\" X=\"950\" Y=\"620\" Width=\"150\" Height=\"40\" Visible=\"1\" "
           "ButtonText=\"Next\"/>\n";
    xml << "</Panel>\n";
    return xml;
}

class WizardSwitchScreens : public WizardTest::WizardFixture
{
};

// Pixels of the band between x0 and x1 brighter than the background.
int Lit(const juce::Image& image, int x0, int x1)
{
    int lit = 0;
    for (int y = 140; y < 560; ++y)
        for (int x = x0; x < x1; ++x)
            lit += image.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
    return lit;
}

TEST_F(WizardSwitchScreens, HalfWayThroughTheFadeBothPagesShow)
{
    WizardTest::ScopedPanel intro("Intro", ColumnPanel(60, "Welcome line"));
    WizardTest::ScopedPanel mic("MicSelection", ColumnPanel(680, "Microphone line"));

    Orn::Test::OpaqueWindow window;
    window.setSize(kWidth, kHeight);
    WizardComponent wizard(*context);
    window.addAndMakeVisible(wizard);
    wizard.setBounds(window.getLocalBounds());
    for (const char* id : {"Intro", "MicSelection"})
        wizard.AddStep(
            std::make_unique<Steps::VOR4WizardStepComponent>(*context, Steps::FindStep(juce::Identifier(id))));
    window.addToDesktop(0);
    window.setVisible(true);

    wizard.SetCurrentStep(juce::Identifier("Intro"));
    for (int i = 0; i < 12; ++i)
        clock->Tick();
    const auto before = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);

    wizard.SetCurrentStep(juce::Identifier("MicSelection"));
    clock->Tick(); // the nominal first tick: 33 ms
    clock->Tick(0.092);
    const auto middle = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    for (int i = 0; i < 12; ++i)
        clock->Tick();
    const auto after = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);

    juce::Image shot(juce::Image::RGB, kWidth, kHeight * 3, true, juce::SoftwareImageType());
    {
        juce::Graphics g(shot);
        g.drawImageAt(before, 0, 0);
        g.drawImageAt(middle, 0, kHeight);
        g.drawImageAt(after, 0, 2 * kHeight);
    }
    EXPECT_TRUE(Orn::Test::WritePng(kScreens.getChildFile("wizard-switch.png"), shot));

    // Left column before, right column after; half way both, each dimmer than alone.
    EXPECT_GT(Lit(before, 40, 500), 500);
    EXPECT_EQ(Lit(before, 660, 1100), 0);
    EXPECT_GT(Lit(after, 660, 1100), 500);
    EXPECT_EQ(Lit(after, 40, 500), 0);
    const auto faint = [](const juce::Image& image, int x0, int x1) {
        int count = 0;
        for (int y = 140; y < 560; ++y)
            for (int x = x0; x < x1; ++x)
                count += image.getPixelAt(x, y).getBrightness() > 0.15f ? 1 : 0;
        return count;
    };
    EXPECT_GT(faint(middle, 40, 500), 300);
    EXPECT_GT(faint(middle, 660, 1100), 300);

    window.removeFromDesktop();
    window.removeChildComponent(&wizard);
}
} // namespace
