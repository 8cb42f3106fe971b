#pragma once

// Shared by the alert and dimmed-window tests: a program context over a resource folder of the
// test's own (the five Roboto faces and the shipped "Panels/Alert.xml" and "SVG/Cross.svg"
// copied in, further panels written by the test), a component tree with a modal holder to show
// windows in, and a stand-in for the layout's "ZincLambdaButton" elements: a lambda button whose
// paint function draws a face and the "Text" of its "LambdaButtonTextPainter" element at every
// paint, and records the label it drew in the button's component property "PaintedLabel".
// Message thread only.

#include "Common/AppContext.h"
#include "Common/State/NodeTypeDB.h"
#include "Widgets/LambdaButton.h"
#include "Windows/ModalHolder.h"
#include "ZincLayout/Wrappers/Base.h"

#include "LayoutTestSupport.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Test::Alert
{
namespace VOR4 = Orn::Products::VOR4::Common;

// The program's resource folder in the source tree.
inline juce::File SourceResources()
{
    return juce::File(ORN_SOURCE_RESOURCES);
}

// A root node type without properties.
struct AlertTestRoot
{
    static juce::Identifier GetTypeName() { return "AlertTestRoot"; }
    static void FillDescriptor(VOR4::State::NodeDescriptor&) {}
};

inline const juce::Identifier kPaintedLabel{"PaintedLabel"};

// Stands in for the layout engine's lambda-button element with the text painter.
class StandInButtonWrapper : public Orn::ZincLayout::Wrappers::Base
{
public:
    StandInButtonWrapper(juce::ValueTree& tree, Orn::ZincLayout::ResourceManager* manager) : Base(tree, manager)
    {
        auto* fonts = manager != nullptr ? manager->GetFontCache() : nullptr;
        const auto font = fonts != nullptr ? fonts->GetFont(VOR4::AppContext::scMediumFontPath) : juce::Font();
        mButton.SetPaint([this, font](Orn::Zinc::LambdaButton* button, juce::Graphics& g) {
            const auto label = mTree.getChildWithName("LambdaButtonTextPainter").getProperty("Text").toString();
            button->getProperties().set(kPaintedLabel, label);
            const auto face = button->getLocalBounds().toFloat().reduced(1.0f);
            g.setColour(button->isDown() ? juce::Colour(0xff505050) : juce::Colour(0xff3c3c3c));
            g.fillRoundedRectangle(face, 4.0f);
            g.setColour(juce::Colour(0xffe6e6e6));
            g.setFont(font.withHeight(15.0f));
            g.drawText(label, face, juce::Justification::centred, true);
        });
        UpdatePropertiesAndChildren();
    }

    juce::Component* GetWidget() override { return &mButton; }

private:
    Orn::Zinc::LambdaButton mButton{{}};
};

// A custom factory that builds "ZincLambdaButton" elements as stand-ins and leaves everything
// else to the engine's table; installed for its lifetime.
class StandInButtons
{
public:
    StandInButtons() : mScope(MakeFactory()) {}

private:
    static std::unique_ptr<Orn::ZincLayout::Interface::CustomFactory> MakeFactory()
    {
        auto factory = std::make_unique<Orn::Test::TestCustomFactory>();
        factory->makeWrapper =
            [](juce::ValueTree& tree,
               Orn::ZincLayout::ResourceManager* manager) -> std::unique_ptr<Orn::ZincLayout::Wrappers::Base> {
            if (!tree.hasType("ZincLambdaButton"))
                return nullptr;
            return std::make_unique<StandInButtonWrapper>(tree, manager);
        };
        return factory;
    }

    Orn::Test::ScopedCustomFactory mScope;
};

// A resource folder (removed afterwards) with fonts, the shipped alert layout and cross, and a
// context over it.
class AlertResources
{
public:
    AlertResources() : mFolder(Orn::Test::MakeTemporaryFolder("alert-resources"))
    {
        VOR4::State::NodeTypeDB::RegisterType<AlertTestRoot>();
        const juce::File fonts("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF");
        for (const auto* face : {"Regular", "Bold", "Light", "Italic", "Medium"})
        {
            const auto name = "Roboto-" + juce::String(face) + ".ttf";
            const auto target = mFolder.getChildFile("Fonts/Roboto/" + name);
            target.getParentDirectory().createDirectory();
            EXPECT_TRUE(fonts.getChildFile(name).copyFileTo(target)) << name;
        }
        for (const auto* path : {"Panels/Alert.xml", "SVG/Cross.svg"})
            Copy(path);
    }

    ~AlertResources() { mFolder.deleteRecursively(); }

    AlertResources(const AlertResources&) = delete;
    AlertResources& operator=(const AlertResources&) = delete;

    void Write(const juce::String& path, const juce::String& text) const
    {
        const auto file = mFolder.getChildFile(path);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE(file.replaceWithText(text)) << path;
    }

    void Remove(const juce::String& path) const { EXPECT_TRUE(mFolder.getChildFile(path).deleteFile()) << path; }

    // A context over the folder as it is now (its resources are read when needed).
    std::unique_ptr<VOR4::AppContext> MakeContext() const
    {
        VOR4::AppInfo info;
        info.name = "AlertTests";
        info.resources = mFolder;
        info.rootNodeType = AlertTestRoot::GetTypeName();
        return std::make_unique<VOR4::AppContext>(info);
    }

    const juce::File& GetFolder() const noexcept { return mFolder; }

private:
    void Copy(const juce::String& path) const
    {
        const auto target = mFolder.getChildFile(path);
        target.getParentDirectory().createDirectory();
        EXPECT_TRUE(SourceResources().getChildFile(path).copyFileTo(target)) << path;
    }

    juce::File mFolder;
};

// A plain component holding a modal holder over its whole area, as the programs host alerts.
struct HostTree
{
    explicit HostTree(int width = 800, int height = 500)
    {
        root.setSize(width, height);
        root.addAndMakeVisible(holder);
        holder.setBounds(root.getLocalBounds());
    }

    juce::Component root;
    Orn::Zinc::ModalHolder holder;
};
} // namespace Orn::Test::Alert
