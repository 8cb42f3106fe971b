#pragma once

// Shared by the alert and dimmed-window tests: a program context over a resource folder of the
// test's own (the five Roboto faces and the shipped "Panels/Alert.xml" and "SVG/Cross.svg"
// copied in, further panels written by the test) and a component tree with a modal holder to show
// windows in. The context installs the product's widget factory, so the alert's buttons are the
// shipped lambda buttons with their text painter. Message thread only.

#include "Common/State/NodeTypeDB.h"
#include "CommonUI/AppContext.h"
#include "Windows/ModalHolder.h"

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
