// The microphone selection page: the cards as radio choices of "SelectedMicType", the strip's
// arrows and wheel, the label swap of the generic choice, and loading and deleting a calibration
// through an injected file chooser with small calibration files.
#include "Analysis/App/Steps/MicSelectionComponent.h"
#include "Analysis/App/Window/AlertCustomMicWindow.h"
#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

#include "Common/Constants.h"
#include "Common/MicResponse.h"
#include "CommonUI/Components/AlertWindow.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
namespace Analysis = Orn::Products::VOR4::Analysis;
namespace Properties = Analysis::State::Properties;
namespace ColourPalette = Orn::Products::VOR4::Common::ColourPalette;
using Analysis::Steps::MicSelectionComponent;
using Analysis::Window::AlertCustomMicWindow;
using Analysis::Window::DeleteCustomMicFileWindow;
using Orn::Products::VOR4::Common::MicResponse;
using Orn::Products::VOR4::Common::Components::AlertWindow;
using Orn::Zinc::LambdaButton;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;
using WizardTest::WidgetOf;

// Values the four cards write to SelectedMicType, in card order; index i matches both GetMics()[i]
// and GetMicButtons()[i].
const char* const kMicTypes[] = {"Condenser", "CondenserOrange", "MEMS", "Generic"};

// Whether the card draws its orange outline (on) rather than the plain face (off).
bool DrawsOn(LambdaButton& card)
{
    // The card is rendered off screen and the pixel 2 pixels in from its left edge, at mid height,
    // is sampled. "On" means that pixel equals mainOrange exactly, so a change to the outline's
    // width or colour changes this result.
    const auto image = Orn::Test::Render(card);
    const auto edge = image.getPixelAt(2, image.getHeight() / 2);
    return Orn::Test::SameRgba(edge, ColourPalette::mainOrange);
}

const MicResponse* ResponseOf(const juce::var& value)
{
    // Yields null both when the var holds no object and when it holds another type, so callers
    // assert before dereferencing.
    return dynamic_cast<const MicResponse*>(value.getObject());
}

class MicSelectionPageTest : public WizardTest::PageFixture
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first because it provides the context, the holder and the clock that
        // Build uses.
        WizardTest::PageFixture::SetUp();
        folder = Orn::Test::MakeTemporaryFolder("MicSelectionPageTest");
    }

    void TearDown() override
    {
        // The page goes before the folder and before the base teardown, so it never outlives the
        // context it was built on.
        page.reset();
        folder.deleteRecursively();
        WizardTest::PageFixture::TearDown();
    }

    MicSelectionComponent& Build()
    {
        // Replaces any earlier page. The injected chooser shows no dialog: it counts the call and
        // stores the completion, so the test can answer it later, never, or after the page is
        // gone.
        page = std::make_unique<MicSelectionComponent>(*context);
        page->SetChooseFileFunction([this](MicSelectionComponent::FileChosenFunction done) {
            ++chooserCalls;
            pendingChoice = std::move(done);
        });
        return Host(page);
    }

    // A calibration file in the test's folder.
    juce::File Fixture(const juce::String& name, const juce::String& text)
    {
        auto file = folder.getChildFile(name);
        // The file is written without Unicode markers and with "\n" line endings. A write failure
        // is reported but the file is still returned, so the case goes on.
        EXPECT_TRUE(file.replaceWithText(text, false, false, "\n"));
        return file;
    }

    // Clicks the plus icon (the strip shows the generic card first) and answers the chooser.
    void LoadThroughPlus(const juce::File& chosen)
    {
        // The plus icon only shows once the strip has moved forward to cards 1 to 3.
        page->GetScrollView().ScrollForward();
        const int before = chooserCalls;
        LeftClick(page->GetLoadCalibrationButton());
        // Exactly one chooser request must come from the click, or there would be no completion to
        // answer.
        ASSERT_EQ(chooserCalls, before + 1);
        // The completion is moved out and the member cleared before the call, so a chooser opened
        // from inside the completion is recorded fresh instead of being overwritten afterwards.
        auto done = std::move(pendingChoice);
        pendingChoice = nullptr;
        // A default juce::File stands for a cancelled choice, as the "cancelled" case shows.
        done(chosen);
    }

    // The icons as (plus, tick, delete) visibility.
    std::tuple<bool, bool, bool> Icons() const
    {
        return {page->GetLoadCalibrationButton().isVisible(), page->GetCalibrationLoadedIcon().isVisible(),
                page->GetDeleteCalibrationButton().isVisible()};
    }

    std::unique_ptr<MicSelectionComponent> page;
    juce::File folder;
    int chooserCalls = 0;
    MicSelectionComponent::FileChosenFunction pendingChoice;
};

// Without a calibration only the plus shows; with one, the plus hides and the tick and delete
// icons show.
const std::tuple<bool, bool, bool> kNoCalibration{true, false, false};
const std::tuple<bool, bool, bool> kCalibrationLoaded{false, true, true};

TEST_F(MicSelectionPageTest, TheTableHoldsTheFourCardsInOrder)
{
    const auto& mics = Analysis::Steps::GetMics();
    ASSERT_EQ(mics.size(), 4u);
    for (size_t i = 0; i < mics.size(); ++i)
    {
        // Image paths are numbered from 1, so card 0 uses Mic1.png.
        EXPECT_EQ(mics[i].imagePath, "Images/Mics/Mic" + juce::String(static_cast<int>(i) + 1) + ".png");
        EXPECT_TRUE(mics[i].svgPath.isEmpty());
        EXPECT_EQ(mics[i].propertyId, Properties::SelectedMicType);
        EXPECT_EQ(mics[i].propertyValue, kMicTypes[i]);
        // Every picture is in the shipped resources at three times its size.
        EXPECT_TRUE(context->GetImageLoader().GetImage(mics[i].imagePath).isValid()) << mics[i].imagePath;
    }
    EXPECT_EQ(mics[3].label, "Load Mic Calibration File");
}

TEST_F(MicSelectionPageTest, EachCardWritesItsValueAndAloneDrawsOn)
{
    // MEMS is card 2, so before any click only card 2 may draw on.
    Root().Set(Properties::SelectedMicType, "MEMS");
    auto& shown = Build();
    const auto& cards = shown.GetMicButtons();
    ASSERT_EQ(cards.size(), 4u);
    // At the start the default choice is on.
    for (size_t j = 0; j < cards.size(); ++j)
        EXPECT_EQ(DrawsOn(*cards[j]), j == 2) << j;

    // The sequence starts and ends on the generic card and visits every card. Card 3 needs the
    // strip scrolled forward and card 0 needs it scrolled back, since a click only reaches a
    // visible card.
    for (const size_t i : {3u, 0u, 1u, 2u, 3u})
    {
        if (i == 3)
            shown.GetScrollView().ScrollForward();
        else
            shown.GetScrollView().ScrollBack();
        PropertyRecorder recorder(Root());
        LeftClick(*cards[i]);
        clock->Tick();
        EXPECT_EQ(Root().Get(Properties::SelectedMicType).toString(), kMicTypes[i]);
        for (size_t j = 0; j < cards.size(); ++j)
        {
            EXPECT_EQ(cards[j]->getToggleState(), j == i) << i << " " << j;
            EXPECT_EQ(DrawsOn(*cards[j]), j == i) << i << " " << j;
        }
        // Every write caused by the click must be to SelectedMicType; this loop does not require a
        // write to happen.
        for (const auto& write : recorder.writes)
            EXPECT_EQ(write.first, Properties::SelectedMicType);
    }
}

TEST_F(MicSelectionPageTest, OneForwardScrollShowsCardsOneToThreeAndSwapsTheArrows)
{
    enum class Route
    {
        arrow,
        wheel
    };
    // Each route builds a new page, so the arrow and wheel runs both start from first index 0.
    for (const auto route : {Route::arrow, Route::wheel})
    {
        auto& shown = Build();
        auto* left = WidgetOf<LambdaButton>(shown.GetBuilder(), "LeftArrow");
        auto* right = WidgetOf<LambdaButton>(shown.GetBuilder(), "RightArrow");
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
        auto& strip = shown.GetScrollView();
        EXPECT_EQ(strip.getBounds(), MicSelectionComponent::scStripBounds);
        EXPECT_FALSE(left->isVisible());
        EXPECT_TRUE(right->isVisible());

        auto forward = [&] {
            if (route == Route::arrow)
            {
                LeftClick(*right);
                return;
            }
            juce::MouseWheelDetails wheel{};
            // A negative deltaY scrolls forward, and one wheel event moves the strip by one card,
            // the same as one arrow click.
            wheel.deltaY = -0.25f;
            strip.mouseWheelMove(Orn::Test::MakeMouseEvent(strip, {10.0f, 10.0f}, {}), wheel);
        };
        // Three cards show at a time out of four, so first index 1 is the last position; the
        // second forward move checks that it stays there. Cards 1 to 3 then sit at x 0, 312 and
        // 624.
        for (int step = 0; step < 2; ++step)
        {
            forward();
            EXPECT_EQ(strip.GetFirstIndex(), 1) << step;
            const auto& cards = shown.GetMicButtons();
            EXPECT_FALSE(cards[0]->isVisible()) << step;
            for (int i = 1; i < 4; ++i)
            {
                EXPECT_TRUE(cards[static_cast<size_t>(i)]->isVisible()) << step << " " << i;
                EXPECT_EQ(cards[static_cast<size_t>(i)]->getX(), (i - 1) * 312) << step << " " << i;
            }
            EXPECT_TRUE(left->isVisible()) << step;
            EXPECT_FALSE(right->isVisible()) << step;
        }
        LeftClick(*left);
        EXPECT_EQ(strip.GetFirstIndex(), 0);
        // At index 0 only the right arrow shows, and at the last index only the left one does.
        EXPECT_FALSE(left->isVisible());
        EXPECT_TRUE(right->isVisible());
        page.reset();
    }
}

TEST_F(MicSelectionPageTest, TheGenericChoiceSwapsTheHints)
{
    auto& shown = Build();
    auto* labelMic = WidgetOf<juce::Label>(shown.GetBuilder(), "LabelMic");
    auto* labelMic2 = WidgetOf<juce::Label>(shown.GetBuilder(), "LabelMic2");
    auto* info = WidgetOf<LambdaButton>(shown.GetBuilder(), "InfoGenericMic");
    ASSERT_NE(labelMic, nullptr);
    ASSERT_NE(labelMic2, nullptr);
    ASSERT_NE(info, nullptr);
    // Generic comes back after MEMS so the swap is checked in both directions.
    for (const char* type : {"Generic", "MEMS", "Generic", "Condenser", "CondenserOrange"})
    {
        Root().Set(Properties::SelectedMicType, type);
        clock->Tick();
        const bool generic = juce::String(type) == "Generic";
        EXPECT_EQ(labelMic->isVisible(), !generic) << type;
        EXPECT_EQ(info->isVisible(), !generic) << type;
        EXPECT_EQ(labelMic2->isVisible(), generic) << type;
    }
}

TEST_F(MicSelectionPageTest, InfoOpensTheCalibrationFileHelp)
{
    // The info button only shows when the choice is not Generic, so MEMS is chosen before
    // building.
    Root().Set(Properties::SelectedMicType, "MEMS");
    auto& shown = Build();
    clock->Tick();
    auto* info = WidgetOf<LambdaButton>(shown.GetBuilder(), "InfoGenericMic");
    ASSERT_NE(info, nullptr);
    LeftClick(*info);
    const auto windows = WindowsOf<Orn::Products::VOR4::Common::Components::GenericAlertWindow>();
    ASSERT_EQ(windows.size(), 1u);
    ASSERT_NE(windows[0]->GetBuilder(), nullptr);
    EXPECT_NE(windows[0]->GetBuilder()->GetWidget("Title"), nullptr);
    LeftClick(windows[0]->GetCloseButton());
    EXPECT_EQ(holder->GetNumWindows(), 0);
}

TEST_F(MicSelectionPageTest, LoadingACalibrationWritesOnlyWhatWasRead)
{
    // The header's quoted lines are read as headers. The data lines mix tabs, commas and spaces,
    // with two or three columns, and the expected gains show only the first two columns are used.
    const juce::String header = "\"Sens Factor =-41.2dB, SERNO: 1234\"\n\"Hz\"\t\"dB\"\n";
    const auto myMic = Fixture("MyMic.txt", header + "20\t-1.5\t0\n100, 0.25\n1000 0 0\n10000\t1.5\n20000,-2.0,3\n");
    const auto headersOnly = Fixture("Headers.txt", header + "* Frequency Gain Phase\n");
    juce::String big;
    {
        juce::MemoryOutputStream out;
        // Lines are appended until the size passes 2 MiB, so the file is strictly larger than 2 *
        // 1024 * 1024 bytes, as asserted below.
        while (out.getDataSize() <= 2 * 1024 * 1024)
            out << "1000 0.5 0\n";
        big = out.toString();
    }
    const auto twoMiB = Fixture("Big.txt", big);
    ASSERT_GT(twoMiB.getSize(), 2 * 1024 * 1024);

    enum class Alert
    {
        none,
        points,
        error
    };
    struct Case
    {
        const char* label;
        juce::File file;
        Alert alert;
        int points;     // shown in the points alert
        bool written;   // CustomMicResponse and its name
        bool iconsOnOk; // the OK of the points alert switches the icons
    };
    const Case cases[] = {
        {"five lines", myMic, Alert::points, 5, true, true},
        {"cancelled", juce::File(), Alert::none, 0, false, false},
        {"missing", folder.getChildFile("Missing.txt"), Alert::error, 0, false, false},
        {"2 MiB", twoMiB, Alert::error, 0, false, false},
        {"headers only", headersOnly, Alert::points, 0, false, false},
    };

    for (const auto& c : cases)
    {
        // Each case first resets the choice, the name and the response to their defaults, so
        // nothing from the previous case carries over. MEMS makes the switch to Generic a real
        // write.
        Root().Set(Properties::SelectedMicType, "MEMS");
        Root().Set(Properties::CustomMicResponseName, juce::String());
        Root().Set(Properties::CustomMicResponse, Root().GetDesc(Properties::CustomMicResponse).GetDefault());
        auto& shown = Build();
        PropertyRecorder recorder(Root());
        LoadThroughPlus(c.file);

        // The click on the plus writes Generic before the chooser answers, even for a cancelled or
        // failing file.
        ASSERT_FALSE(recorder.writes.empty()) << c.label;
        EXPECT_EQ(recorder.writes[0].first, Properties::SelectedMicType) << c.label;
        EXPECT_EQ(recorder.writes[0].second.toString(), "Generic") << c.label;
        if (c.written)
        {
            // A good file adds exactly two writes, the response and its name, and the name is the
            // file name without its extension.
            ASSERT_EQ(recorder.writes.size(), 3u) << c.label;
            EXPECT_EQ(Root().Get(Properties::CustomMicResponseName).toString(), "MyMic") << c.label;
            const auto* response = ResponseOf(Root().Get(Properties::CustomMicResponse));
            ASSERT_NE(response, nullptr) << c.label;
            EXPECT_EQ(response->mFrequencies, (std::vector<float>{20.0f, 100.0f, 1000.0f, 10000.0f, 20000.0f}));
            EXPECT_EQ(response->mGains, (std::vector<float>{-1.5f, 0.25f, 0.0f, 1.5f, -2.0f}));
        }
        else
        {
            // Cancelled, unreadable, oversized and header-only files all leave the choice as the
            // only write.
            EXPECT_EQ(recorder.writes.size(), 1u) << c.label;
        }
        // Nothing switches before the alert is confirmed.
        EXPECT_EQ(Icons(), kNoCalibration) << c.label;

        const auto pointsAlerts = WindowsOf<AlertCustomMicWindow>();
        const auto errorAlerts = WindowsOf<AlertWindow>();
        EXPECT_EQ(pointsAlerts.size(), c.alert == Alert::points ? 1u : 0u) << c.label;
        EXPECT_EQ(errorAlerts.size(), c.alert == Alert::error ? 1u : 0u) << c.label;
        // A header-only file still opens the points alert, with 0 points; confirming it leaves the
        // plus icon in place, because nothing was loaded.
        if (c.alert == Alert::points && pointsAlerts.size() == 1)
        {
            auto* label = pointsAlerts[0]->GetContent().GetPointsLabel();
            ASSERT_NE(label, nullptr) << c.label;
            EXPECT_EQ(label->getText(), juce::String(c.points) + " Points loaded.") << c.label;
            LeftClick(*pointsAlerts[0]->GetContent().GetOkButton());
        }
        if (c.alert == Alert::error && errorAlerts.size() == 1)
        {
            EXPECT_EQ(errorAlerts[0]->GetAlertTitle(), "Could not read calibration file") << c.label;
            // The error alert is closed through its second button, identified by
            // AlertWindow::scButton2Id.
            LeftClick(*WidgetOf<LambdaButton>(errorAlerts[0]->GetBuilder(), AlertWindow::scButton2Id));
        }
        EXPECT_EQ(holder->GetNumWindows(), 0) << c.label;
        EXPECT_EQ(Icons(), c.iconsOnOk ? kCalibrationLoaded : kNoCalibration) << c.label;
        EXPECT_EQ(Root().Get(Properties::SelectedMicType).toString(), "Generic") << c.label;
        page.reset();
    }
}

TEST_F(MicSelectionPageTest, AChooserAnsweredAfterThePageIsGoneChangesNothing)
{
    const auto myMic = Fixture("MyMic.txt", "20 1\n30 2\n");
    Build();
    page->GetScrollView().ScrollForward();
    LeftClick(page->GetLoadCalibrationButton());
    ASSERT_TRUE(pendingChoice != nullptr);
    // The completion is stored in the fixture, not in the page, so it can still be called after
    // the page has been destroyed.
    page.reset();
    PropertyRecorder recorder(Root());
    // A late answer must write no property and open no window.
    pendingChoice(myMic);
    EXPECT_TRUE(recorder.writes.empty());
    EXPECT_EQ(holder->GetNumWindows(), 0);
}

TEST_F(MicSelectionPageTest, DeletingAsksAndOnOkEmptiesTheCalibrationOnly)
{
    const auto myMic = Fixture("MyMic.txt", "20 1 0\n30 2 0\n40 3 0\n50 4 0\n60 5 0\n");
    auto& shown = Build();
    LoadThroughPlus(myMic);
    auto alerts = WindowsOf<AlertCustomMicWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    LeftClick(*alerts[0]->GetContent().GetOkButton());
    ASSERT_EQ(Icons(), kCalibrationLoaded);
    // Holding the loaded var keeps its object alive through the reference count, so the pointer
    // comparison below cannot match a reused address.
    const auto loaded = Root().Get(Properties::CustomMicResponse);

    // Cancel: nothing changes.
    {
        PropertyRecorder recorder(Root());
        LeftClick(shown.GetDeleteCalibrationButton());
        auto windows = WindowsOf<DeleteCustomMicFileWindow>();
        ASSERT_EQ(windows.size(), 1u);
        // The SafePointer turns null when a button deletes the window, which shows that Cancel
        // closes it as well as OK.
        juce::Component::SafePointer<DeleteCustomMicFileWindow> window(windows[0]);
        LeftClick(*window->GetContent().GetCancelButton());
        EXPECT_EQ(window.getComponent(), nullptr);
        EXPECT_TRUE(recorder.writes.empty());
        EXPECT_EQ(Icons(), kCalibrationLoaded);
        EXPECT_EQ(Root().Get(Properties::CustomMicResponseName).toString(), "MyMic");
    }

    // OK: an empty calibration and name, the plus back, the choice kept.
    PropertyRecorder recorder(Root());
    LeftClick(shown.GetDeleteCalibrationButton());
    auto windows = WindowsOf<DeleteCustomMicFileWindow>();
    ASSERT_EQ(windows.size(), 1u);
    juce::Component::SafePointer<DeleteCustomMicFileWindow> window(windows[0]);
    LeftClick(*window->GetContent().GetOkButton());
    EXPECT_EQ(window.getComponent(), nullptr);
    EXPECT_EQ(holder->GetNumWindows(), 0);
    EXPECT_EQ(Icons(), kNoCalibration);
    EXPECT_EQ(Root().Get(Properties::SelectedMicType).toString(), "Generic");
    EXPECT_EQ(Root().Get(Properties::CustomMicResponseName).toString(), "");
    const auto* response = ResponseOf(Root().Get(Properties::CustomMicResponse));
    ASSERT_NE(response, nullptr);
    // Deletion stores a new, empty response object instead of emptying the loaded one in place.
    EXPECT_NE(response, ResponseOf(loaded));
    EXPECT_TRUE(response->mFrequencies.empty());
    EXPECT_TRUE(response->mGains.empty());
    // OK must not write the mic choice; it stays Generic.
    for (const auto& write : recorder.writes)
        EXPECT_NE(write.first, Properties::SelectedMicType);

    // Another card keeps calibration and icons; the plus loads again.
    LoadThroughPlus(myMic);
    alerts = WindowsOf<AlertCustomMicWindow>();
    ASSERT_EQ(alerts.size(), 1u);
    LeftClick(*alerts[0]->GetContent().GetOkButton());
    // Card 2 is visible because LoadThroughPlus left the strip scrolled forward. Switching to it
    // keeps both the calibration and its name.
    LeftClick(*shown.GetMicButtons()[2]);
    clock->Tick();
    EXPECT_EQ(Icons(), kCalibrationLoaded);
    EXPECT_EQ(Root().Get(Properties::CustomMicResponseName).toString(), "MyMic");
}
} // namespace
