// The seven button painters on the virtual display: a gallery window with every painter in the
// four states (off, on, pressed but off, disabled), alone and as a connected pair, saved at
// scales 1 and 2 for a person to look at (build/screenshots/button-painters-gallery.png and
// button-painters-gallery@2x.png; no pixel is checked there). Also the next/back painter's hover
// highlight, which needs the pointer over the button.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"

#include "MessageLoop.h"
#include "Widgets/LambdaComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Test::ButtonState;
using Orn::Test::TestResourceManager;
using Orn::Test::TestResources;
using Orn::Zinc::LambdaButton;

// Fill colour of the gallery window behind every button and label.
const juce::Colour kBackground(0xff1b1e23);
// Space used as the window margin, between state columns, between the lone button and its pair,
// and between rows; each column is 2 × width + 3 × kGap wide.
constexpr int kGap = 12;
// Height of each row's title label, which sits above that row's state labels.
constexpr int kLabelHeight = 22;

// One painter's row: how to make its painter and the size of its buttons.
struct Row
{
    // Used as the type of each button's ValueTree and as the row's title.
    const char* type;
    int width;
    int height;
    // Copied one by one onto each cell's ValueTree as properties before the painter is made, so
    // the painter is built from a tree that already holds them.
    std::map<juce::String, juce::String> attributes;
    // Builds the row's painter from the button's tree and the resource manager; Maker fills it so
    // rows of different painter classes share one Row type.
    std::function<std::unique_ptr<Orn::ZincLayout::Modifiers::Base>(juce::ValueTree&,
                                                                    Orn::ZincLayout::ResourceManager*)>
        make;
};

// Wraps a painter class in a factory lambda that constructs it from the tree and manager, erasing
// the concrete class behind the Modifiers::Base pointer.
template <typename Painter>
std::function<std::unique_ptr<Orn::ZincLayout::Modifiers::Base>(juce::ValueTree&, Orn::ZincLayout::ResourceManager*)>
Maker()
{
    return [](juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager) {
        return std::make_unique<Painter>(tree, manager);
    };
}

class Gallery : public ::testing::Test
{
protected:
    // Registers the fonts, icons and images that the rows' attributes refer to by path, before any
    // painter is made.
    Gallery()
    {
        resources.AddRoboto();
        // The gear icon used by the LambdaTopButton row through SVGPath.
        resources.AddText("Gallery/gear.svg",
                          Orn::Test::BlackSvg("M5 1L6 3L8 2L7 4L9 5L7 6L8 8L6 7L5 9L4 7L2 8L3 6L1 5L3 4L2 2L4 3Z"));
        resources.AddText("Gallery/speaker.svg", Orn::Test::BlackSvg("M1 4H3L6 1V9L3 6H1Z M7 3H8V7H7Z"));
        // A 140 × 120 picture that the LambdaImageButtonVOR4 row finds through ImagesFolder
        // "Gallery" and ImageNames "room.png".
        resources.AddPng("Gallery/room.png", Orn::Test::DrawnPng(140, 120, [](juce::Graphics& g) {
                             g.setColour(juce::Colour(0xff8a93a0));
                             g.drawRect(10, 10, 100, 80, 3);
                             g.setColour(juce::Colour(0xffff822a));
                             g.fillEllipse(50.0f, 40.0f, 20.0f, 20.0f);
                         }));
        resources.AddPng("Gallery/led-off.png", Orn::Test::SolidPng(8, 8, juce::Colour(0xff2a2f36)));
        resources.AddPng("Gallery/led-on.png", Orn::Test::SolidPng(8, 8, juce::Colour(0xff3b5d3a)));
    }

    // Seven rows, one per painter, in the top-to-bottom order of the gallery; the 7 × 4 × 3 button
    // count checked in the test follows from this list.
    std::vector<Row> Rows() const
    {
        // The same font path AddLabel loads, so labels and button text share one typeface.
        const juce::String regular = "Fonts/Roboto/Roboto-Regular.ttf";
        return {
            {"LambdaButtonGlowPainter", 120, 36, {{"Text", "Bypass"}}, Maker<LambdaButtonGlowPainterModifier>()},
            {"LambdaButtonArrowVOR4",
             120,
             36,
             {{"Text", "Play"},
              {"Font", regular},
              {"FontSize", "13"},
              {"ArrowX", "12"},
              {"ArrowY", "11"},
              {"ArrowWidth", "14"},
              {"ArrowHeight", "14"}},
             Maker<LambdaButtonArrowModifierVOR4>()},
            {"LambdaButtonNextBackVOR4",
             120,
             46,
             {{"Text", "Next"},
              {"Font", regular},
              {"FontSize", "14"},
              {"TextX", "-8"},
              {"TextY", "0"},
              {"ArrowX", "78"},
              {"ArrowY", "12"},
              {"ArrowWidth", "20"},
              {"ArrowHeight", "16"},
              {"CornersRadius", "8"}},
             Maker<LambdaButtonNextBackModifierVOR4>()},
            {"LambdaImageButtonVOR4",
             180,
             150,
             {{"Text", "Quick Mode"},
              {"TextBelow", "7 positions"},
              {"Font", regular},
              {"FontSize", "15"},
              {"ImagesFolder", "Gallery"},
              {"ImageNames", "room.png"}},
             Maker<LambdaImageButtonModifierVOR4>()},
            {"LambdaButton",
             120,
             36,
             {{"Text", "Cancel"}, {"Font", regular}, {"FontSize", "14"}},
             Maker<LambdaButtonModifier>()},
            {"LambdaTopButton",
             120,
             36,
             {{"Text", "Settings"},
              {"InsertText2", "Close"},
              {"Text2", "1"},
              {"Font", regular},
              {"FontSize", "13"},
              {"SVGPath", "Gallery/gear.svg"},
              {"SVGWidth", "16"},
              {"SVGHeight", "16"},
              {"SVGOffsetX", "-40"},
              {"TextPositionX", "10"},
              {"ButtonOffColor", "ff2a2f36"},
              {"ButtonOnColor", "ffff822a"},
              {"SVGAndTextOffColor", "ffb1b1b1"},
              {"SVGAndTextOnColor", "ff141414"},
              {"RoundedRectangle", "6"}},
             Maker<LambdaTopButtonModifier>()},
            {"LambdaButtonTextPainter",
             120,
             36,
             {{"Text", "Monitor"},
              {"Text2", "Monitoring"},
              {"InsertText2", "1"},
              {"TextFont", regular},
              {"TextFontSize", "13"},
              {"TextInsectFromCentre", "18"},
              {"BackgroundOffColor", "ff2a2f36"},
              {"BackgroundOnColor", "ff3a4048"},
              {"TextOffColor", "ff8c9096"},
              {"SVGOffPath", "Gallery/speaker.svg"},
              {"SVGOnPath", "Gallery/speaker.svg"},
              {"SVGOffColor", "ff8c9096"},
              {"SVGOnColor", "ffff822a"},
              {"SVGWidth", "14"},
              {"SVGHeight", "14"},
              {"ComboSVGInset", "-42"},
              {"ArrowX", "-16"},
              {"ArrowY", "16"},
              {"ArrowWidth", "8"},
              {"ArrowHeight", "5"},
              {"CornerRadius", "6"}},
             Maker<LambdaButtonTextPainterModifier>()},
        };
    }

    // A button painted by a painter of the row, owned with its painter.
    struct Cell
    {
        // Held in the cell because the painter is built from a reference to it, keeping the tree
        // alive as long as the painter.
        juce::ValueTree tree;
        std::unique_ptr<LambdaButton> button;
        std::unique_ptr<Orn::ZincLayout::Modifiers::Base> painter;
        ButtonState state = ButtonState::off;
        // Clears the button's paint callback before dropping the painter, so nothing left on the
        // button can reach the painter once it is destroyed; the button goes after.
        ~Cell()
        {
            if (button != nullptr)
                button->SetPaint({});
            painter.reset();
        }
    };

    // Builds one cell: a tree from the row's attributes, a button at the given bounds and
    // connected edges, and the row's painter attached to it, then shows it and sets its state. The
    // returned reference stays valid because each Cell lives on the heap and only its pointer
    // moves into the vector.
    LambdaButton& AddButton(const Row& row, juce::Rectangle<int> bounds, int edges, ButtonState state)
    {
        auto cell = std::make_unique<Cell>();
        cell->tree = juce::ValueTree(row.type);
        for (const auto& [name, value] : row.attributes)
            cell->tree.setProperty(juce::Identifier(name), value, nullptr);
        cell->button = std::make_unique<LambdaButton>(juce::String());
        cell->button->setBounds(bounds);
        cell->button->setConnectedEdges(edges);
        cell->state = state;
        // Made after the tree is filled and the button exists, then tied to the button by
        // SetWidget.
        cell->painter = row.make(cell->tree, &manager);
        cell->painter->SetWidget(cell->button.get());
        window.addAndMakeVisible(*cell->button);
        // After it is shown: showing a button resets its pressed state.
        Orn::Test::Apply(*cell->button, state);
        auto& button = *cell->button;
        // The reference was taken before the move; moving the unique_ptr leaves the Cell where it
        // is.
        cells.push_back(std::move(cell));
        return button;
    }

    // Adds a grey Roboto label the window owns through labels, at the given point size.
    void AddLabel(const juce::String& text, juce::Rectangle<int> bounds, float size)
    {
        auto label = std::make_unique<juce::Label>(juce::String(), text);
        label->setFont(resources.GetFontCache().GetFont("Fonts/Roboto/Roboto-Regular.ttf").withPointHeight(size));
        label->setColour(juce::Label::textColourId, juce::Colour(0xff9aa0a8));
        label->setBounds(bounds);
        window.addAndMakeVisible(*label);
        labels.push_back(std::move(label));
    }

    // Lays every row out: a title, then per state the button alone and a connected pair below.
    void Build()
    {
        // The four states, one column each, left to right.
        const ButtonState states[] = {ButtonState::off, ButtonState::on, ButtonState::pressedOff,
                                      ButtonState::disabled};
        int y = kGap;
        int widest = 0;
        for (const auto& row : Rows())
        {
            AddLabel(row.type, {kGap, y, 400, kLabelHeight}, 13.0f);
            y += kLabelHeight;
            int x = kGap;
            // For a 120-wide row this is 2 × 120 + 3 × 12 = 276: the connected pair's 240 plus
            // gaps.
            const int cellWidth = 2 * row.width + 3 * kGap;
            for (const auto state : states)
            {
                AddLabel(Orn::Test::NameOf(state), {x, y, cellWidth, 18}, 11.0f);
                const int top = y + 18;
                // The lone button, with no connected edges, below the state label.
                AddButton(row, {x, top, row.width, row.height}, 0, state);
                // The pair one gap below: the left button connected on its right, the right one
                // starting at x + width so their connected edges meet.
                AddButton(row, {x, top + row.height + kGap, row.width, row.height}, juce::Button::ConnectedOnRight,
                          state);
                AddButton(row, {x + row.width, top + row.height + kGap, row.width, row.height},
                          juce::Button::ConnectedOnLeft, state);
                x += cellWidth;
            }
            widest = std::max(widest, x);
            // Advances past the state label, two button rows and two gaps; for a 36-high row, 18 +
            // 72 + 24 = 114, plus the 22 of the title, gives 136 per row.
            y += 18 + 2 * row.height + 2 * kGap;
        }
        // x after the last column already includes the trailing gaps of that column, so the right
        // margin needs no extra term.
        window.setSize(widest, y);
    }

    TestResources resources;
    TestResourceManager manager{resources};
    Orn::Zinc::LambdaComponent window;
    std::vector<std::unique_ptr<Cell>> cells;
    std::vector<std::unique_ptr<juce::Label>> labels;
};

TEST_F(Gallery, EveryPainterInEveryStateIsSavedAtScalesOneAndTwo)
{
    window.SetPaint([](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { g.fillAll(kBackground); });
    Build();
    window.setOpaque(true);
    window.setTopLeftPosition(0, 0);
    // Puts the window on the virtual display as a temporary window so snapshots and pointer events
    // reach it.
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    // Waits up to 2000 for the window to show, then lets pending paints and events settle.
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));
    Orn::Test::RunMessageLoopFor(100);

    // 84 buttons: seven rows × four states × three buttons per state.
    EXPECT_EQ(cells.size(), 7u * 4u * 3u);
    // The window's appearance updated the buttons' states from the pointer: set them again.
    for (const auto& cell : cells)
        Orn::Test::Apply(*cell->button, cell->state);
    for (const auto& [scale, name] : {std::pair<float, const char*>{1.0f, "button-painters-gallery.png"},
                                      std::pair<float, const char*>{2.0f, "button-painters-gallery@2x.png"}})
    {
        // Snapshot of the whole window at the given scale, so the 2× file holds twice the pixels
        // in each direction.
        const auto shot = window.createComponentSnapshot(window.getLocalBounds(), true, scale);
        EXPECT_EQ(shot.getWidth(), juce::roundToInt(window.getWidth() * scale));
        const auto file = juce::File(ORN_SCREENSHOT_DIR).getChildFile(name);
        ASSERT_TRUE(Orn::Test::WritePng(file, shot)) << file.getFullPathName();
        // Records the saved file's path in the test's output so the image can be found.
        RecordProperty(name, file.getFullPathName().toStdString());
    }
    window.removeFromDesktop();
}

TEST_F(Gallery, TheNextBackPainterHighlightsOnlyAnEnabledHoveredButton)
{
    window.setSize(200, 80);
    window.SetPaint([](Orn::Zinc::LambdaComponent*, juce::Graphics& g) { g.fillAll(juce::Colours::black); });
    // No text, so the sampled pixel shows only the background or the hover highlight.
    Row row{"LambdaButtonNextBackVOR4", 160, 56, {{"Text", ""}}, Maker<LambdaButtonNextBackModifierVOR4>()};
    // Spans 20–180 across and 10–66 down in the window, so (100, 35) is inside it and (5, 5) is
    // not.
    auto& button = AddButton(row, {20, 10, 160, 56}, 0, ButtonState::off);
    window.setOpaque(true);
    window.setTopLeftPosition(80, 80);
    window.addToDesktop(juce::ComponentPeer::windowIsTemporary);
    window.setVisible(true);
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return window.isShowing(); }, 2000));

    // Moves the desktop pointer and sends the same point, in window coordinates, to the window's
    // peer as a mouse event, then runs the loop so hover state and repaint take effect.
    const auto hover = [&](juce::Point<float> at) {
        juce::Desktop::setMousePosition((window.getScreenPosition().toFloat() + at).roundToInt());
        window.getPeer()->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                                           juce::MouseInputSource::defaultPressure, 0.0f,
                                           juce::Time::currentTimeMillis());
        Orn::Test::RunMessageLoopFor(50);
    };
    // The middle of the outline, inside it.
    const auto inside = [&] {
        // Reads the pixel at (100, 35), which lies inside the button.
        return window.createComponentSnapshot(window.getLocalBounds(), true, 1.0f).getPixelAt(100, 35);
    };

    hover({100.0f, 35.0f});
    ASSERT_TRUE(button.isMouseOver(false));
    const auto highlighted = inside();
    EXPECT_GT(highlighted.getRed(), 20); // light grey at 0.2 over black

    button.setEnabled(false);
    // A new point still over the button, so the button stays hovered while disabled and any
    // highlight at the sampled pixel must come from the enabled state alone.
    hover({101.0f, 36.0f});
    ASSERT_TRUE(button.isMouseOver(false));
    EXPECT_EQ(inside(), juce::Colours::black);

    button.setEnabled(true);
    // A point outside the button's bounds, so the enabled button is no longer hovered.
    hover({5.0f, 5.0f});
    ASSERT_FALSE(button.isMouseOver(false));
    EXPECT_EQ(inside(), juce::Colours::black);
    window.removeFromDesktop();
}
} // namespace
