// The correction notice: its size and place over the dimmed holder, a new window on every Show,
// OK deleting it without a write, Show without a collector deleting it, and a missing layout.
#include "Analysis/App/Window/AlertCorrectionWindow.h"

#include "CommonUI/Window/DimmedWindow.h"
#include "PageTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Orn::Products::VOR4::Analysis::Window::AlertCorrectionWindow;
using Orn::Products::VOR4::Common::Window::DimmedWindow;
using WizardTest::LeftClick;
using WizardTest::PropertyRecorder;

// Fixture that adds a plain component, `page`, filling the holder, so windows shown from it sit in
// the holder under test; every test here makes its windows with new and relies on them deleting
// themselves.
class CorrectionAlertTest : public WizardTest::PageFixture
{
protected:
    // A page-sized child of the holder to show the notice from, as the capture page does.
    void SetUp() override
    {
        // The base fixture's SetUp runs first because it provides the holder whose bounds and
        // children the next lines use.
        WizardTest::PageFixture::SetUp();
        page.setBounds(holder->getLocalBounds());
        holder->addAndMakeVisible(page);
    }

    void TearDown() override
    {
        // The page is taken out of the holder before the base teardown runs, so the holder no
        // longer refers to this member.
        holder->removeChildComponent(&page);
        WizardTest::PageFixture::TearDown();
    }

    // Stays below the dim layer and the window in the holder's child order; the first test checks
    // that order.
    juce::Component page;
};

TEST_F(CorrectionAlertTest, ShowCentresA500By300WindowOverTheDimmedHolder)
{
    // Made with new because Show hands the window to the holder; after Show the test only reaches
    // it through the holder or a SafePointer.
    auto* window = new AlertCorrectionWindow(*context);
    EXPECT_EQ(window->getName(), "ALERTCORRECTION");
    EXPECT_EQ(window->getWidth(), 500);
    EXPECT_EQ(window->getHeight(), 300);
    EXPECT_EQ(window->getTitleBarHeight(), 0);
    EXPECT_FALSE(window->isResizable());
    // The content is the window's own content object, not a separate copy.
    EXPECT_EQ(window->getContentComponent(), &window->GetContent());
    auto* constrainer = window->getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 10);
    EXPECT_EQ(constrainer->getMaximumHeight(), 1000);

    window->Show(&page);
    EXPECT_TRUE(holder->Holds(window));
    EXPECT_EQ(window->getParentComponent(), holder.get());
    EXPECT_TRUE(window->isVisible());
    // As the test's name says, the window is centred: x 320 and y 200 put a 500 by 300 window in
    // the middle of a 1140 by 700 holder, since (1140 - 500) / 2 = 320 and (700 - 300) / 2 = 200.
    EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(320, 200, 500, 300));

    const auto& dim = window->GetDimLayer();
    EXPECT_EQ(dim.getParentComponent(), holder.get());
    EXPECT_EQ(dim.getBounds(), holder->getLocalBounds());
    // Child order from bottom to top: page, then dim layer, then window.
    EXPECT_GT(holder->getIndexOfChildComponent(window), holder->getIndexOfChildComponent(&dim));
    EXPECT_GT(holder->getIndexOfChildComponent(&dim), holder->getIndexOfChildComponent(&page));
    const auto pixel = Orn::Test::Render(const_cast<juce::Component&>(dim)).getPixelAt(5, 5);
    // The dim layer alone is rendered; alpha 128 means it is drawn half-opaque.
    EXPECT_EQ(pixel.getAlpha(), 128);

    // The layout's widgets fill the content; OK stays on top of its siblings.
    auto* ok = window->GetContent().GetOkButton();
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isAlwaysOnTop());
    EXPECT_GT(window->GetContent().getNumChildComponents(), 1);
}

TEST_F(CorrectionAlertTest, EveryShowIsANewWindowAndOkDeletesItWithoutAWrite)
{
    PropertyRecorder recorder(Root());
    // SafePointers turn null when their window is deleted, so deletion can be checked without
    // touching freed memory.
    juce::Array<juce::Component::SafePointer<AlertCorrectionWindow>> shown;
    for (int i = 0; i < 3; ++i)
    {
        auto* window = new AlertCorrectionWindow(*context);
        window->Show(&page);
        shown.add(window);
    }
    EXPECT_EQ(holder->GetNumWindows(), 3);
    EXPECT_NE(shown[0].getComponent(), shown[1].getComponent());

    // Closing them in another order than shown.
    for (const int i : {1, 2, 0})
    {
        // Asserting first stops the test from dereferencing a window that was already deleted.
        ASSERT_NE(shown[i].getComponent(), nullptr) << i;
        LeftClick(*shown[i]->GetContent().GetOkButton());
        EXPECT_EQ(shown[i].getComponent(), nullptr) << i;
    }
    EXPECT_EQ(holder->GetNumWindows(), 0);
    // No property of the root is written by OK.
    EXPECT_TRUE(recorder.writes.empty());
    // The last window took its dim layer with it.
    for (auto* child : holder->getChildren())
        EXPECT_EQ(child, &page);
}

TEST_F(CorrectionAlertTest, ShowWithoutACollectorDeletesTheWindow)
{
    juce::Component loose;
    loose.setSize(800, 600);
    juce::Component inner;
    loose.addAndMakeVisible(inner);
    for (auto* host : {&inner, &loose, static_cast<juce::Component*>(nullptr)})
    {
        // Neither `inner` nor `loose` is in the holder, and nullptr is no host at all; with no
        // collector reachable, Show deletes the window at once.
        juce::Component::SafePointer<AlertCorrectionWindow> window(new AlertCorrectionWindow(*context));
        window->Show(host);
        EXPECT_EQ(window.getComponent(), nullptr);
        EXPECT_EQ(inner.getNumChildComponents(), 0);
        // `loose` still has only `inner`: the window was never added to either.
        EXPECT_EQ(loose.getNumChildComponents(), 1);
    }
}

TEST_F(CorrectionAlertTest, WithoutItsLayoutTheContentStaysEmptyAndTheWindowStillCloses)
{
    // Hides the layout file while this scope lasts, so the content is built without it.
    RoomTest::HiddenResource hidden("Panels/AlertCorrectionWindow.xml");
    juce::Component::SafePointer<AlertCorrectionWindow> window(new AlertCorrectionWindow(*context));
    EXPECT_EQ(window->GetContent().GetBuilder(), nullptr);
    EXPECT_EQ(window->GetContent().getNumChildComponents(), 0);
    EXPECT_EQ(window->GetContent().GetOkButton(), nullptr);
    EXPECT_EQ(window->getWidth(), 500);
    EXPECT_EQ(window->getHeight(), 300);

    window->Show(&page);
    EXPECT_TRUE(holder->Holds(window.getComponent()));
    // The OK button is absent, so the window is closed the way its close button would do it.
    window->closeButtonPressed();
    EXPECT_EQ(window.getComponent(), nullptr);
    EXPECT_EQ(holder->GetNumWindows(), 0);
}
} // namespace
