// The colour row's window on the virtual display: a release over the swatch opens a call-out
// box with the selector set from the property and the palette as swatches, setting a swatch
// past the palette appends to it, colour changes are reported as text (the tree is left alone),
// and a row destroyed while its window is open stops listening and dismisses it. The row and
// its window are saved as a PNG under the build's screenshots/ for a person to look at.
#include "ZincLayout/PropertyComponents/ColorPicker.h"

#include "MessageLoop.h"
#include "PropertyRowTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
namespace Rows = Orn::ZincLayout::PropertyComponents;
using Orn::Test::CountSwatches;
using Orn::Test::RowRecorder;
using Orn::Test::RunMessageLoopUntil;
using Selector = juce::Component::SafePointer<Rows::ColourSelectorWithSwatches>;

struct Window : juce::Component
{
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xff26292e)); }
};

class ColourWindow : public ::testing::Test
{
protected:
    ColourWindow() : tree("Meter")
    {
        tree.setProperty("StartColor", "ffd04a2a", nullptr);
        picker = std::make_unique<Rows::ColorPicker>(tree, "StartColor", "start of the bar");
        picker->SetColorPalette(&palette);
        picker->AddListener(&recorder);
        picker->setBounds(0, 8, 300, 24);
        window.addAndMakeVisible(*picker);
        window.setBounds(60, 60, 320, 40);
        window.setOpaque(true);
        window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        window.setVisible(true);
    }

    ~ColourWindow() override
    {
        picker.reset();
        for (auto& selector : selectors)
            RunMessageLoopUntil([&] { return selector == nullptr; }, 3000);
        window.removeFromDesktop();
    }

    // A press and release over the swatch, sent through the window's peer.
    Selector ClickSwatch()
    {
        EXPECT_TRUE(RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
        const auto at = window.getLocalPoint(&picker->GetSwatch(), picker->GetSwatch().getLocalBounds().getCentre());
        const auto send = [&](juce::ModifierKeys mods) {
            juce::Desktop::setMousePosition(window.localPointToGlobal(at));
            window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                               juce::MouseInputSource::defaultPressure, 0.0f,
                                               juce::Time::currentTimeMillis());
        };
        const auto before = juce::Desktop::getInstance().getNumComponents();
        send(juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        send({});
        EXPECT_TRUE(
            RunMessageLoopUntil([&] { return juce::Desktop::getInstance().getNumComponents() > before; }, 2000));
        return Newest();
    }

    // The selector of the newest call-out box on the desktop.
    Selector Newest()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*>(desktop.getComponent(i)))
                for (auto* child : box->getChildren())
                    if (auto* selector = dynamic_cast<Rows::ColourSelectorWithSwatches*>(child))
                    {
                        selectors.emplace_back(selector);
                        return Selector(selector);
                    }
        return {};
    }

    static void Dismiss(Selector& selector)
    {
        if (selector == nullptr)
            return;
        if (auto* box = selector->findParentComponentOfClass<juce::CallOutBox>())
            box->dismiss();
        EXPECT_TRUE(RunMessageLoopUntil([&] { return selector == nullptr; }, 3000));
    }

    juce::ValueTree tree;
    juce::Array<juce::Colour> palette{juce::Colour(0xffd04a2a), juce::Colour(0xffe8c547), juce::Colour(0xff3fa34d)};
    RowRecorder recorder;
    Window window;
    std::unique_ptr<Rows::ColorPicker> picker;
    std::vector<Selector> selectors;
};

TEST_F(ColourWindow, OpensAtTheSwatchWithThePropertyAndThePaletteAndSavesAScreenshot)
{
    auto selector = ClickSwatch();
    ASSERT_NE(selector, nullptr);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return selector->isShowing(); }, 2000));

    EXPECT_EQ(selector->getName(), "Label Color");
    EXPECT_EQ(selector->getCurrentColour(), juce::Colour(0xffd04a2a));
    EXPECT_EQ(selector->getWidth(), 300);
    EXPECT_EQ(selector->getHeight(), 400);
    EXPECT_EQ(selector->findColour(juce::ColourSelector::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ(selector->GetPalette(), &palette);
    EXPECT_EQ(selector->getNumSwatches(), 3);
    EXPECT_EQ(CountSwatches(*selector), 3);

    // The box is a desktop window of its own.
    auto* box = selector->findParentComponentOfClass<juce::CallOutBox>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isOnDesktop());

    // Opening reports nothing; setting swatch 5 appends a fourth palette colour.
    Orn::Test::RunMessageLoopFor(100);
    EXPECT_TRUE(recorder.log.empty());
    selector->setSwatchColour(5, juce::Colour(0xff2a6fd0));
    ASSERT_EQ(palette.size(), 4);
    EXPECT_EQ(palette[3], juce::Colour(0xff2a6fd0));
    static_cast<juce::Component&>(*selector).resized(); // lays the swatches out again
    EXPECT_EQ(CountSwatches(*selector), 4);

    // The row and its window side by side, for a person to look at.
    Orn::Test::RunMessageLoopFor(100);
    const auto rowShot = window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f);
    const auto boxShot = box->createComponentSnapshot(box->getLocalBounds(), true, 1.0f);
    juce::Image shot(juce::Image::ARGB, rowShot.getWidth() + boxShot.getWidth() + 30,
                     std::max(rowShot.getHeight(), boxShot.getHeight()) + 20, true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colour(0xff1b1d21));
        g.drawImageAt(rowShot, 10, 10);
        g.drawImageAt(boxShot, rowShot.getWidth() + 20, 10);
    }
    const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile("colour-window.png");
    ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
    RecordProperty("screenshot", file.getFullPathName().toStdString());

    Dismiss(selector);
}

TEST_F(ColourWindow, EveryColourChangeIsReportedAsTextAndTheTreeIsLeftAlone)
{
    auto selector = ClickSwatch();
    ASSERT_NE(selector, nullptr);

    selector->setCurrentColour(juce::Colour(0x80123456));
    ASSERT_TRUE(RunMessageLoopUntil([&] { return recorder.values.size() == 1; }, 2000));
    EXPECT_EQ(recorder.values[0].toString(), "80123456");
    EXPECT_EQ(recorder.sources[0], picker.get());
    selector->setCurrentColour(juce::Colour(0xff00ff00));
    ASSERT_TRUE(RunMessageLoopUntil([&] { return recorder.values.size() == 2; }, 2000));
    EXPECT_EQ(recorder.values[1].toString(), "ff00ff00");
    EXPECT_EQ(tree["StartColor"].toString(), "ffd04a2a");

    // A listener that writes the value: the swatch shows it.
    tree.setProperty("StartColor", recorder.values[1], nullptr);
    EXPECT_EQ(picker->GetSwatch().findColour(juce::Label::backgroundColourId), juce::Colour(0xff00ff00));

    // A second window reports too; both close.
    auto second = Selector(picker->ShowWindow());
    ASSERT_NE(second, nullptr);
    selectors.push_back(second);
    EXPECT_EQ(second->getCurrentColour(), juce::Colour(0xff00ff00));
    second->setCurrentColour(juce::Colour(0xff0000ff));
    ASSERT_TRUE(RunMessageLoopUntil([&] { return recorder.values.size() == 3; }, 2000));
    EXPECT_EQ(recorder.values[2].toString(), "ff0000ff");
    Dismiss(second);
    Dismiss(selector);
}

TEST_F(ColourWindow, ARowDestroyedWithItsWindowOpenStopsListeningAndDismissesIt)
{
    auto first = ClickSwatch();
    auto second = Selector(picker->ShowWindow());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    selectors.push_back(second);
    ASSERT_TRUE(RunMessageLoopUntil([&] { return first->isShowing() && second->isShowing(); }, 2000));

    picker.reset();
    // Until the boxes close, changes in them reach nobody.
    if (first != nullptr)
        first->setCurrentColour(juce::Colour(0xff101010));
    if (second != nullptr)
        second->setCurrentColour(juce::Colour(0xff202020));
    EXPECT_TRUE(RunMessageLoopUntil([&] { return first == nullptr && second == nullptr; }, 3000));
    Orn::Test::RunMessageLoopFor(50);
    EXPECT_TRUE(recorder.log.empty());
}
} // namespace
