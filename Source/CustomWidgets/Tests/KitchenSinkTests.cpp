// The kitchen-sink panel through the product's factory, headless: every element of every kind
// makes a widget, each lambda element carries the painter its "PaintFunction" names, and the
// whole panel paints at scales 1 and 2 (nothing crashes, the painted area is not blank).
#include "KitchenSink.h"

#include "ZincLayout/Interface/Builder.h"

#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Orn::ZincLayout::Interface::Builder;
using Orn::ZincLayout::Interface::Factory;

TEST(KitchenSink, EveryKindBuildsAWidgetAndThePanelPaintsAtScalesOneAndTwo)
{
    Factory::spCustomFactory.reset();
    Orn::Tools::InterfaceBuilder::SetupCustomWidgets();
    Orn::Test::TestResources resources;
    resources.AddRoboto();
    Orn::Test::AddKitchenSinkImages(resources.GetFolder());

    const auto sink = Orn::Test::MakeKitchenSinkPanel();
    auto panel = Orn::Test::Panel(sink.xml);
    juce::Component host;
    Builder builder(&host, panel);
    resources.Equip(builder);
    builder.Rebuild();

    ASSERT_EQ(builder.GetAllWidgets().size(), sink.ids.size());
    for (int i = 0; i < sink.ids.size(); ++i)
    {
        SCOPED_TRACE(sink.kinds[i].toStdString());
        auto* widget = builder.GetWidget(sink.ids[i]);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->isVisible());
        const auto painter = sink.kinds[i].fromFirstOccurrenceOf("/", false, false);
        if (painter.isNotEmpty())
            EXPECT_TRUE(builder.GetModifierTreeForWidget(sink.ids[i], painter).isValid());
    }

    for (float scale : {1.0f, 2.0f})
    {
        juce::Image image(juce::Image::ARGB, juce::roundToInt(host.getWidth() * scale),
                          juce::roundToInt(host.getHeight() * scale), true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::scale(scale));
            host.paintEntireComponent(g, false);
        }
        EXPECT_FALSE(Orn::Test::AllTransparent(image)) << scale;
    }
    Factory::spCustomFactory.reset();
}
} // namespace
