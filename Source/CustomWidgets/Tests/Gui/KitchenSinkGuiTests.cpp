// The kitchen-sink panel in a window on the virtual display, saved as
// build/screenshots/kitchen-sink-panel.png for a person to look at; what is checked is that
// every element made a widget that shows.
#include "KitchenSink.h"

#include "ZincLayout/Interface/Builder.h"

#include "LayoutTestSupport.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using Orn::ZincLayout::Interface::Builder;
using Orn::ZincLayout::Interface::Factory;

// Window fills its whole area with one opaque colour, which is what makes setOpaque(true) below
// hold and gives the screenshot a solid background behind the widgets.
struct Window : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff15171b)); }
};

TEST(KitchenSinkWindow, ShowsEveryKindAndSavesAScreenshot)
{
    // The custom factory is reset here and again at the end, so the widgets SetupCustomWidgets
    // registers for this test do not remain in the shared factory after it.
    Factory::spCustomFactory.reset();
    Orn::Tools::InterfaceBuilder::SetupCustomWidgets();
    Orn::Test::TestResources resources;
    resources.AddRoboto();
    Orn::Test::AddKitchenSinkImages(resources.GetFolder());

    const auto sink = Orn::Test::MakeKitchenSinkPanel();
    auto panel = Orn::Test::Panel(sink.xml);
    Window window;
    window.setOpaque(true);
    {
        Builder builder(&window, panel);
        resources.Equip(builder);
        builder.Rebuild();
        window.setTopLeftPosition(20, 20);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
        // The window gets up to 2000 ms to appear; the further 200 ms of message loop lets pending
        // layout and paint messages run before any widget is checked.
        ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
        Orn::Test::RunMessageLoopFor(200);

        // Each id the kitchen sink declares must name a built widget that is on screen; the id is
        // printed with any failure.
        for (const auto& id : sink.ids)
        {
            auto* widget = builder.GetWidget(id);
            ASSERT_NE(widget, nullptr) << id;
            EXPECT_TRUE(widget->isShowing()) << id;
        }
        // The snapshot is taken at scale 1 and includes child components (second argument true).
        const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
        const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("kitchen-sink-panel.png");
        ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
        RecordProperty("screenshot", file.getFullPathName().toStdString());
        // The window leaves the desktop inside the scope, while the builder still exists; the
        // builder is destroyed at the closing brace, before the factory is reset.
        window.removeFromDesktop();
    }
    Factory::spCustomFactory.reset();
}
} // namespace
