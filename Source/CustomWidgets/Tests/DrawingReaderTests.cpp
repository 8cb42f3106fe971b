// Every reader of drawings in the layout engine and the product's painters goes through the safe
// drawing reader: the hostile drawings come back as no drawing (or a drawing of what is valid,
// no larger than the reader's element and path-data caps allow) through the text painter's
// icons, the top button's icon, the SVG component painter and the combo box's item icons.
#include "PainterTestSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_Buttons.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_Components.h"

#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include "HostileDrawings.h"
#include "Resources/SafeDrawingReader.h"

#include <gtest/gtest.h>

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

    // Fails the test when the reader's drawing holds more than the safe reader's caps allow
    // (what bounds the work of painting it); no drawing passes.
    static void WithinTheCaps(const char* reader, const juce::Drawable* drawing)
    {
        if (drawing == nullptr)
            return;
        const Orn::Zinc::DrawingReadLimits limits;
        const auto work = Orn::Test::MeasureWork(*drawing);
        EXPECT_LE(work.drawables, limits.maxExpandedElements) << reader;
        EXPECT_LE(work.pathElements, limits.maxExpandedPathBytes) << reader;
    }

    TestResources resources;
    TestResourceManager manager{resources};
    const juce::String path{"Hostile/" + juce::String(GetParam().name) + ".svg"};
};

TEST_P(DrawingReaders, EveryReaderGivesNoDrawingOrADrawingOfWhatIsValid)
{
    const bool drawn = GetParam().drawn;

    {
        Painted<Orn::Zinc::LambdaButton, LambdaButtonTextPainterModifier> button(
            &manager, "LambdaButtonTextPainter", 60, 30, {{"SVGOffPath", path}, {"SVGOnPath", path}});
        EXPECT_EQ(button.painter->GetOffIcon() != nullptr, drawn);
        EXPECT_EQ(button.painter->GetOnIcon() != nullptr, drawn);
        WithinTheCaps("text painter", button.painter->GetOffIcon());
        WithinTheCaps("text painter", button.painter->GetOnIcon());
        button.Render(2.0f);
    }

    {
        Painted<Orn::Zinc::LambdaButton, LambdaTopButtonModifier> button(&manager, "LambdaTopButton", 60, 30,
                                                                         {{"SVGPath", path}});
        const auto image = button.Render();
        EXPECT_TRUE(image.isValid());
    }

    {
        Painted<Orn::Zinc::LambdaComponent, LambdaComponentSvgModifier> component(
            &manager, "LambdaComponentSvg", 40, 40, {{"SVGPath", path}, {"SVGWidth", "20"}, {"SVGHeight", "20"}});
        EXPECT_EQ(component.painter->GetDrawing() != nullptr, drawn);
        WithinTheCaps("SVG component", component.painter->GetDrawing());
        const auto image = component.Render();
        EXPECT_EQ(!Orn::Test::AllTransparent(image), drawn);
    }

    {
        juce::ValueTree tree("ZincComboBox");
        tree.setProperty("ComboOptions", "One", nullptr);
        tree.setProperty("ComboSVGOptions", path, nullptr);
        Orn::ZincLayout::Wrappers::Zinc::ZincComboBox box(tree, &manager);
        const auto& icons = box.GetLookAndFeel().GetIcons();
        ASSERT_EQ(icons.size(), 1);
        EXPECT_EQ(icons[0] != nullptr, drawn);
        WithinTheCaps("combo box", icons[0]);
    }
}

INSTANTIATE_TEST_SUITE_P(Hostile, DrawingReaders, ::testing::ValuesIn(Orn::Test::HostileDrawings()),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
