// The two windows of the microphone selection page: the points text, size and place over the
// dimmed holder, OK running its function once before the window goes, Cancel never running it,
// and Show without a collector deleting the window.
#include "Analysis/App/Window/AlertCustomMicWindow.h"
#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"

#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
namespace Window = Orn::Products::VOR4::Analysis::Window;
using Window::AlertCustomMicWindow;
using Window::CustomMicContentComponent;
using Window::DeleteCustomMicFileWindow;
using WizardTest::LeftClick;

// Fixture with the same page-in-holder pattern as the correction notice tests; `Kinds` lets each
// test run unchanged over both window types.
class CustomMicAlertsTest : public WizardTest::PageFixture
{
protected:
    void SetUp() override
    {
        WizardTest::PageFixture::SetUp();
        page.setBounds(holder->getLocalBounds());
        holder->addAndMakeVisible(page);
    }

    void TearDown() override
    {
        holder->removeChildComponent(&page);
        WizardTest::PageFixture::TearDown();
    }

    // Both windows, made and handed their OK function through the same steps.
    struct Kind
    {
        // Used in failure messages to tell the two window kinds apart.
        const char* name;
        // Makes a window with new; an empty function leaves the content's OK function as the
        // window set it.
        std::function<juce::Component*(Orn::Products::VOR4::Analysis::AppContext&, std::function<void()>)> make;
        // Reaches the OK button of a window made by `make` of the same kind.
        std::function<Orn::Zinc::LambdaButton*(juce::Component*)> ok;
    };

    // Returns exactly two kinds, "points" and "delete", in that order.
    static std::vector<Kind> Kinds()
    {
        return {
            {"points",
             [](auto& context, std::function<void()> ok) -> juce::Component* {
                 // 3 points; the count does not matter to the tests that use `Kinds`.
                 auto* window = new AlertCustomMicWindow(context, 3.0f);
                 if (ok)
                     window->GetContent().SetOkFunc(std::move(ok));
                 return window;
             },
             [](juce::Component* w) { return static_cast<AlertCustomMicWindow*>(w)->GetContent().GetOkButton(); }},
            {"delete",
             [](auto& context, std::function<void()> ok) -> juce::Component* {
                 auto* window = new DeleteCustomMicFileWindow(context);
                 if (ok)
                     window->GetContent().SetOkFunc(std::move(ok));
                 return window;
             },
             [](juce::Component* w) { return static_cast<DeleteCustomMicFileWindow*>(w)->GetContent().GetOkButton(); }},
        };
    }

    // Precondition: `window` is one of the two kinds; anything that is not an AlertCustomMicWindow
    // is cast to DeleteCustomMicFileWindow.
    void Show(juce::Component* window, juce::Component* host)
    {
        if (auto* points = dynamic_cast<AlertCustomMicWindow*>(window))
            points->Show(host);
        else
            static_cast<DeleteCustomMicFileWindow*>(window)->Show(host);
    }

    // The component both windows are shown from.
    juce::Component page;
};

TEST_F(CustomMicAlertsTest, ThePointsTextShowsTheWholeCount)
{
    struct Case
    {
        float points;
        const char* text;
    };
    // 7.9 gives "7": the count is cut to its whole part, not rounded up.
    for (const auto& c : {Case{0.0f, "0 Points loaded."}, Case{5.0f, "5 Points loaded."},
                          Case{1234.0f, "1234 Points loaded."}, Case{7.9f, "7 Points loaded."}})
    {
        // The static text and the label built in the window agree for each case.
        EXPECT_EQ(CustomMicContentComponent::PointsText(c.points), c.text);
        juce::Component::SafePointer<AlertCustomMicWindow> window(new AlertCustomMicWindow(*context, c.points));
        auto* label = window->GetContent().GetPointsLabel();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getText(), c.text);
        window->Show(&page);
        // Closing with the close button deletes the window, so the next case starts with none in
        // the holder.
        window->closeButtonPressed();
        EXPECT_EQ(window.getComponent(), nullptr);
    }
}

TEST_F(CustomMicAlertsTest, BothWindowsShowCentredAt500By300WithoutTitleBar)
{
    for (const auto& kind : Kinds())
    {
        // Both kinds are made without an OK function here; only their size, name and placement are
        // checked.
        auto* component = kind.make(*context, {});
        auto* window = dynamic_cast<juce::DocumentWindow*>(component);
        ASSERT_NE(window, nullptr) << kind.name;
        // Both kinds carry the same window name.
        EXPECT_EQ(window->getName(), "ALERTCUSTOMMIC") << kind.name;
        EXPECT_EQ(window->getWidth(), 500) << kind.name;
        EXPECT_EQ(window->getHeight(), 300) << kind.name;
        EXPECT_EQ(window->getTitleBarHeight(), 0) << kind.name;
        EXPECT_FALSE(window->isResizable()) << kind.name;
        auto* constrainer = window->getConstrainer();
        ASSERT_NE(constrainer, nullptr) << kind.name;
        EXPECT_EQ(constrainer->getMinimumWidth(), 10) << kind.name;
        EXPECT_EQ(constrainer->getMaximumHeight(), 1000) << kind.name;

        Show(component, &page);
        EXPECT_TRUE(holder->Holds(component)) << kind.name;
        EXPECT_EQ(window->getParentComponent(), holder.get()) << kind.name;
        EXPECT_EQ(window->getBounds(), juce::Rectangle<int>(320, 200, 500, 300)) << kind.name;
        auto* ok = kind.ok(component);
        ASSERT_NE(ok, nullptr) << kind.name;
        EXPECT_TRUE(ok->isAlwaysOnTop()) << kind.name;
        // The dimming lies between the page and the window.
        const auto* dim = &static_cast<Orn::Products::VOR4::Common::Window::DimmedWindow*>(window)->GetDimLayer();
        EXPECT_EQ(dim->getParentComponent(), holder.get()) << kind.name;
        EXPECT_GT(holder->getIndexOfChildComponent(window), holder->getIndexOfChildComponent(dim)) << kind.name;
        window->closeButtonPressed();
        EXPECT_EQ(holder->GetNumWindows(), 0) << kind.name;
        // After the close only the page is left, so the dim layer went with the window.
        for (auto* child : holder->getChildren())
            EXPECT_EQ(child, &page) << kind.name;
    }
}

TEST_F(CustomMicAlertsTest, OkRunsItsFunctionOnceWhileTheWindowExistsThenDeletesIt)
{
    for (const auto& kind : Kinds())
        for (const bool withFunction : {true, false})
        {
            int runs = 0;
            bool windowAliveDuringRun = false;
            // Declared before the lambda, which captures it by reference and so sees the window
            // assigned two lines later.
            juce::Component::SafePointer<juce::Component> window;
            std::function<void()> ok;
            if (withFunction)
                ok = [&] {
                    ++runs;
                    // True only if the function runs before the window is deleted and while the
                    // holder still has it.
                    windowAliveDuringRun = window != nullptr && holder->Holds(window.getComponent());
                };
            window = kind.make(*context, ok);
            Show(window.getComponent(), &page);
            LeftClick(*kind.ok(window.getComponent()));
            EXPECT_EQ(window.getComponent(), nullptr) << kind.name;
            EXPECT_EQ(runs, withFunction ? 1 : 0) << kind.name;
            // Without a function nothing runs, so the flag stays false.
            EXPECT_EQ(windowAliveDuringRun, withFunction) << kind.name;
            EXPECT_EQ(holder->GetNumWindows(), 0) << kind.name;
        }
}

TEST_F(CustomMicAlertsTest, CancelClosesWithoutTheFunction)
{
    int runs = 0;
    auto* made = new DeleteCustomMicFileWindow(*context);
    made->GetContent().SetOkFunc([&] { ++runs; });
    // A later function replaces the earlier one.
    made->GetContent().SetOkFunc([&] { runs += 10; });
    juce::Component::SafePointer<DeleteCustomMicFileWindow> window(made);
    window->Show(&page);
    auto* cancel = window->GetContent().GetCancelButton();
    ASSERT_NE(cancel, nullptr);
    LeftClick(*cancel);
    EXPECT_EQ(window.getComponent(), nullptr);
    // Cancel deletes the window and runs neither function.
    EXPECT_EQ(runs, 0);

    // The same SafePointer now tracks a second window, set up with the same two functions.
    window = new DeleteCustomMicFileWindow(*context);
    window->GetContent().SetOkFunc([&] { ++runs; });
    window->GetContent().SetOkFunc([&] { runs += 10; });
    window->Show(&page);
    LeftClick(*window->GetContent().GetOkButton());
    // OK runs only the last function: runs goes from 0 to 10, not to 11.
    EXPECT_EQ(runs, 10);
}

TEST_F(CustomMicAlertsTest, ShowWithoutACollectorDeletesTheWindow)
{
    juce::Component loose;
    loose.setSize(800, 600);
    juce::Component inner;
    loose.addAndMakeVisible(inner);
    for (const auto& kind : Kinds())
        for (auto* host : {&inner, &loose, static_cast<juce::Component*>(nullptr)})
        {
            int runs = 0;
            // A function is given so the test can show that Show deleting the window never runs
            // it.
            juce::Component::SafePointer<juce::Component> window(kind.make(*context, [&] { ++runs; }));
            Show(window.getComponent(), host);
            EXPECT_EQ(window.getComponent(), nullptr) << kind.name;
            EXPECT_EQ(inner.getNumChildComponents(), 0) << kind.name;
            EXPECT_EQ(loose.getNumChildComponents(), 1) << kind.name;
            EXPECT_EQ(runs, 0) << kind.name;
        }
}

// Each case builds a panel missing one widget, once for each of the two replacement values.
TEST_F(CustomMicAlertsTest, WithoutTheirWidgetsTheWindowsStillShowAndCloseFromOutside)
{
    struct Case
    {
        const char* panel;
        const char* widget;
    };
    for (const auto& c :
         {Case{"AlertCustomMicWindow", "OKButton"}, Case{"AlertCustomMicWindow", "LabelLine2"},
          Case{"DeleteCustomMicFileWindow", "OKButton"}, Case{"DeleteCustomMicFileWindow", "CancelButton"}})
        for (const juce::String replacement : {"", "ZincLambdaComponent"})
        {
            const auto label = juce::String(c.panel) + " without " + c.widget + " " + replacement;
            WizardTest::ScopedPanel panel(c.panel, WizardTest::PanelWithout(c.panel, c.widget, replacement));
            juce::Component::SafePointer<juce::Component> window;
            if (juce::String(c.panel) == "AlertCustomMicWindow")
            {
                auto* made = new AlertCustomMicWindow(*context, 4.0f);
                // The OK getter returns null exactly when the OK button is the missing widget; the
                // other getter behaves the same way for its own widget.
                EXPECT_EQ(made->GetContent().GetOkButton() == nullptr, juce::String(c.widget) == "OKButton") << label;
                EXPECT_EQ(made->GetContent().GetPointsLabel() == nullptr, juce::String(c.widget) == "LabelLine2")
                    << label;
                window = made;
                made->Show(&page);
            }
            else
            {
                auto* made = new DeleteCustomMicFileWindow(*context);
                EXPECT_EQ(made->GetContent().GetOkButton() == nullptr, juce::String(c.widget) == "OKButton") << label;
                EXPECT_EQ(made->GetContent().GetCancelButton() == nullptr, juce::String(c.widget) == "CancelButton")
                    << label;
                window = made;
                made->Show(&page);
            }
            ASSERT_TRUE(holder->Holds(window.getComponent())) << label;
            // Closed through the window itself because its OK or Cancel button may be absent.
            static_cast<juce::DocumentWindow*>(window.getComponent())->closeButtonPressed();
            EXPECT_EQ(window.getComponent(), nullptr) << label;
        }
}
} // namespace
