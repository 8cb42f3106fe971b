// The accuracy choice page on its shipped panel, driven by mouse clicks: the preselected
// Advanced Mode, the radio pair writing "EasyMode", Next by mode, Prev, and the choice painter.
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"

#include "Common/Constants.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
using Orn::Products::VOR4::Analysis::Steps::ChooseAccuracyComponent;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;
using WizardTest::WidgetOf;

class AccuracyPageTest : public WizardTest::PageFixture
{
protected:
    // Each call replaces and destroys any earlier page. The reference returned by Host is the page
    // whose Next and Prev buttons the tests click.
    ChooseAccuracyComponent& MakePage()
    {
        page = std::make_unique<ChooseAccuracyComponent>(*context);
        return Host(page);
    }

    LambdaButton& Button(const char* name)
    {
        // The button is looked up by its name in the page's builder; a missing name is reported
        // with that name.
        auto* button = WidgetOf<LambdaButton>(page->GetBuilder(), name);
        EXPECT_NE(button, nullptr) << name;
        return *button;
    }

    bool EasyMode() { return Root().Get(Properties::EasyMode); }

    // The page is built on the fixture's context, so it is destroyed before the fixture's own
    // teardown.
    void TearDown() override
    {
        page.reset();
        WizardTest::PageFixture::TearDown();
    }

    std::unique_ptr<ChooseAccuracyComponent> page;
};

TEST_F(AccuracyPageTest, AFreshStartIsAdvancedModeAndNextLeadsToTheFirstLayer)
{
    auto& shown = MakePage();
    EXPECT_FALSE(EasyMode());
    EXPECT_FALSE(Button("QuickMode").getToggleState());
    EXPECT_TRUE(Button("AdvancedMode").getToggleState());
    // The pair is one radio group of click-toggling siblings, as the page needs.
    EXPECT_EQ(Button("QuickMode").getParentComponent(), Button("AdvancedMode").getParentComponent());
    EXPECT_NE(Button("QuickMode").getRadioGroupId(), 0);
    EXPECT_EQ(Button("QuickMode").getRadioGroupId(), Button("AdvancedMode").getRadioGroupId());
    EXPECT_TRUE(Button("QuickMode").getClickingTogglesState());
    EXPECT_TRUE(Button("AdvancedMode").getClickingTogglesState());

    // Recording starts after construction, so the fresh path shows that Next writes ViewedStepId
    // and nothing else, with no EasyMode write.
    PropertyRecorder recorder(Root());
    LeftClick(*shown.GetNextButton());
    EXPECT_EQ(Viewed(), "RoomAnalysisLayer1");
    ASSERT_EQ(recorder.writes.size(), 1u);
    EXPECT_EQ(recorder.writes[0].first, Properties::ViewedStepId);
}

TEST_F(AccuracyPageTest, ClicksOnTheChoicesSetTheModeAndNextFollowsIt)
{
    struct Case
    {
        std::vector<const char*> clicks;
        bool easyMode;
        int easyModeWrites;
        const char* next;
    };
    // easyModeWrites counts writes, not values: clicking the choice that is already on writes
    // nothing. So AdvancedMode alone gives 0, QuickMode twice gives 1, and Q, A, A, Q gives 3.
    const Case cases[] = {
        {{"QuickMode"}, true, 1, "RoomAnalysisEasyMode"},
        {{"QuickMode", "AdvancedMode"}, false, 2, "RoomAnalysisLayer1"},
        {{"AdvancedMode"}, false, 0, "RoomAnalysisLayer1"},
        {{"QuickMode", "QuickMode"}, true, 1, "RoomAnalysisEasyMode"},
        {{"QuickMode", "AdvancedMode", "AdvancedMode", "QuickMode"}, true, 3, "RoomAnalysisEasyMode"},
    };
    for (const auto& c : cases)
    {
        // EasyMode is reset before each page is built, so every case starts from Advanced Mode.
        Root().Set(Properties::EasyMode, false);
        auto& shown = MakePage();
        PropertyRecorder recorder(Root());
        for (const auto* name : c.clicks)
            LeftClick(Button(name));

        // The label is the click sequence joined with commas, for example
        // "QuickMode,AdvancedMode".
        const auto label = juce::StringArray(c.clicks.data(), static_cast<int>(c.clicks.size())).joinIntoString(",");
        EXPECT_EQ(EasyMode(), c.easyMode) << label;
        EXPECT_EQ(Button("QuickMode").getToggleState(), c.easyMode) << label;
        EXPECT_EQ(Button("AdvancedMode").getToggleState(), !c.easyMode) << label;
        int writes = 0;
        for (const auto& [property, value] : recorder.writes)
            writes += property == Properties::EasyMode ? 1 : 0;
        EXPECT_EQ(writes, c.easyModeWrites) << label;

        LeftClick(*shown.GetNextButton());
        EXPECT_EQ(Viewed(), c.next) << label;
        // Back on the page, the mode can change again and takes effect on the next Next.
        LeftClick(Button(c.easyMode ? "AdvancedMode" : "QuickMode"));
        LeftClick(*shown.GetNextButton());
        EXPECT_EQ(Viewed(), c.easyMode ? "RoomAnalysisLayer1" : "RoomAnalysisEasyMode") << label;
    }
}

TEST_F(AccuracyPageTest, PrevAlwaysLeadsToTheLevelTest)
{
    for (const bool easy : {false, true})
    {
        // The mode is stored before the page is built, so the initial toggles must reflect it.
        Root().Set(Properties::EasyMode, easy);
        auto& shown = MakePage();
        EXPECT_EQ(Button("QuickMode").getToggleState(), easy);
        EXPECT_EQ(Button("AdvancedMode").getToggleState(), !easy);
        // ViewedStepId is set away from the target, so the write made by Prev can be seen.
        Root().Set(Properties::ViewedStepId, "ChooseAccuracy");
        LeftClick(*shown.GetPrevButton());
        EXPECT_EQ(Viewed(), "LevelTesting");
        // The choice does not change it.
        Root().Set(Properties::ViewedStepId, "ChooseAccuracy");
        LeftClick(Button(easy ? "AdvancedMode" : "QuickMode"));
        LeftClick(*shown.GetPrevButton());
        EXPECT_EQ(Viewed(), "LevelTesting");
    }
}

TEST_F(AccuracyPageTest, TheChoicePainterFillsOutlinesAndLettersByToggleState)
{
    MakePage();
    struct Case
    {
        const char* button;
        bool on;
    };
    for (const auto& c : {Case{"QuickMode", false}, Case{"AdvancedMode", true}})
    {
        auto& button = Button(c.button);
        ASSERT_EQ(button.getToggleState(), c.on);
        const auto image = Orn::Test::Render(button);
        // The choice buttons render at 260 by 300 pixels.
        ASSERT_EQ(image.getWidth(), 260);
        ASSERT_EQ(image.getHeight(), 300);

        const auto fill = c.on ? ChooseAccuracyComponent::scChoiceOnColour : ChooseAccuracyComponent::scChoiceOffColour;
        const auto text = c.on ? ColourPalette::mainOrange : ColourPalette::secondaryText;
        // Near the bottom-left corner, the card is in its fill colour in both states. At the
        // top-centre edge, the fill shows only when the button is off, because the orange outline
        // covers that pixel when it is on.
        EXPECT_TRUE(Orn::Test::SameRgba(image.getPixelAt(20, 290), fill)) << c.button;
        EXPECT_TRUE(Orn::Test::SameRgba(image.getPixelAt(130, 1), fill) != c.on) << c.button;
        // The outline runs 2 pixels inside the edge, only when on.
        EXPECT_EQ(Orn::Test::SameRgba(image.getPixelAt(2, 150), ColourPalette::mainOrange), c.on) << c.button;
        EXPECT_EQ(Orn::Test::SameRgba(image.getPixelAt(257, 150), ColourPalette::mainOrange), c.on) << c.button;
        // The corners stay clear of the rounded card.
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0) << c.button;

        // Each text line lands in its own band, in the text colour.
        const struct
        {
            int top;
            int bottom;
            int minimum;
        } bands[] = {{12, 33, 20}, {60, 183, 400}, {171, 186, 20}, {230, 258, 20}};
        for (const auto& band : bands)
        {
            int lit = 0;
            for (int y = band.top; y < band.bottom; ++y)
                for (int x = 10; x < 250; ++x)
                    lit += Orn::Test::SameRgba(image.getPixelAt(x, y), text) ? 1 : 0;
            EXPECT_GE(lit, band.minimum) << c.button << " band " << band.top;
        }
    }
}
} // namespace
