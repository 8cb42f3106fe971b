// Every reader of drawings in the layout engine and the product's painters goes through the safe
// drawing reader: the hostile drawings come back as no drawing (or a drawing of what is valid)
// well within a second through the text painter's icons, the top button's icon, the SVG
// component painter and the combo box's item icons.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"

#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include "HostileDrawings.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>

namespace Orn::Test
{
void PrintTo(const HostileDrawing& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace Orn::Test

namespace
{
using namespace Orn::Tools::InterfaceBuilder;
using Orn::Test::Painted;
using Orn::Test::TestResourceManager;
using Orn::Test::TestResources;

class DrawingReaders : public ::testing::TestWithParam<Orn::Test::HostileDrawing>
{
protected:
    DrawingReaders()
    {
        const auto& c = GetParam();
        const auto file = resources.GetFolder().getChildFile(path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
    }

    // Runs the step and fails the test when it takes a second or more.
    template <typename Step>
    void WithinASecond(const char* reader, Step&& step)
    {
        const auto start = std::chrono::steady_clock::now();
        step();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0) << reader;
    }

    TestResources resources;
    TestResourceManager manager{resources};
    const juce::String path{"Hostile/" + juce::String(GetParam().name) + ".svg"};
};

TEST_P(DrawingReaders, EveryReaderGivesNoDrawingOrADrawingOfWhatIsValid)
{
    const bool drawn = GetParam().drawn;

    WithinASecond("text painter", [&] {
        Painted<Orn::Zinc::LambdaButton, LambdaButtonTextPainterModifier> button(
            &manager, "LambdaButtonTextPainter", 60, 30, {{"SVGOffPath", path}, {"SVGOnPath", path}});
        EXPECT_EQ(button.painter->GetOffIcon() != nullptr, drawn);
        EXPECT_EQ(button.painter->GetOnIcon() != nullptr, drawn);
        button.Render(2.0f);
    });

    WithinASecond("top button", [&] {
        Painted<Orn::Zinc::LambdaButton, LambdaTopButtonModifier> button(&manager, "LambdaTopButton", 60, 30,
                                                                         {{"SVGPath", path}});
        const auto image = button.Render();
        EXPECT_TRUE(image.isValid());
    });

    WithinASecond("SVG component", [&] {
        Painted<Orn::Zinc::LambdaComponent, LambdaComponentSvgModifier> component(
            &manager, "LambdaComponentSvg", 40, 40, {{"SVGPath", path}, {"SVGWidth", "20"}, {"SVGHeight", "20"}});
        EXPECT_EQ(component.painter->GetDrawing() != nullptr, drawn);
        const auto image = component.Render();
        EXPECT_EQ(!Orn::Test::AllTransparent(image), drawn);
    });

    WithinASecond("combo box", [&] {
        juce::ValueTree tree("ZincComboBox");
        tree.setProperty("ComboOptions", "One", nullptr);
        tree.setProperty("ComboSVGOptions", path, nullptr);
        Orn::ZincLayout::Wrappers::Zinc::ZincComboBox box(tree, &manager);
        const auto& icons = box.GetLookAndFeel().GetIcons();
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons[0] != nullptr, drawn);
    });
}

INSTANTIATE_TEST_SUITE_P(Hostile, DrawingReaders, ::testing::ValuesIn(Orn::Test::HostileDrawings()),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
