#pragma once

// Shared by the wizard's page and progress-bar tests: page panels written into the process's
// resource folder for a while, the progress bar in its standard configuration, and a fixture
// with a context under the timer test clock. Message thread only.

#include "Analysis/Widgets/WizardProgressBar.h"
#include "DebugLogCapture.h"
#include "RoomCanvasTestSupport.h"
#include "TemporaryUserFolders.h"

#include <gtest/gtest.h>

#include <memory>

namespace WizardTest
{
namespace Analysis = Orn::Products::VOR4::Analysis;
using Analysis::Widgets::WizardProgressBar;

// The standard bar: full width of the main component, 77 pixels high, a 668-pixel line.
constexpr int kBarWidth = 1140;
constexpr int kBarHeight = 77;
constexpr int kBarLength = 668;

struct Milestone
{
    int number;
    float position;
    const char* title;
};
inline constexpr Milestone kMilestones[] = {
    {1, 0.0f, "Welcome"},       {2, 0.2f, "Hardware Setup"}, {3, 0.4f, "Mic Setup"},
    {4, 0.6f, "Room Analysis"}, {5, 0.8f, "Save"},           {6, 1.0f, "Done"},
};

inline std::unique_ptr<WizardProgressBar> MakeStandardBar(Analysis::AppContext& context)
{
    auto bar = std::make_unique<WizardProgressBar>(context);
    bar->setSize(kBarWidth, kBarHeight);
    bar->SetBarLength(kBarLength);
    for (const auto& milestone : kMilestones)
        bar->AddFixedStep(milestone.number, milestone.position, milestone.title);
    return bar;
}

// A panel "Panels/<name>.xml" in the process's resource folder for the object's life; a file
// that was there before is put back afterwards.
class ScopedPanel
{
public:
    ScopedPanel(const juce::String& name, const juce::String& xml)
        : mFile(RoomTest::ResourceFolder().getChildFile("Panels/" + name + ".xml")),
          mAside(mFile.withFileExtension(".xml.aside"))
    {
        if (mFile.existsAsFile())
            EXPECT_TRUE(mFile.moveFileTo(mAside)) << name;
        EXPECT_TRUE(mFile.replaceWithText(xml)) << name;
    }
    ~ScopedPanel()
    {
        mFile.deleteFile();
        if (mAside.existsAsFile())
            mAside.moveFileTo(mFile);
    }

    ScopedPanel(const ScopedPanel&) = delete;
    ScopedPanel& operator=(const ScopedPanel&) = delete;

private:
    juce::File mFile;
    juce::File mAside;
};

// A page panel of 900 x 500 with the two navigation buttons (of the given widget types) and
// `extraLabels` further labels.
inline juce::String NavigationPanel(const juce::String& prevType = "ZincLambdaButton",
                                    const juce::String& nextType = "ZincLambdaButton", int extraLabels = 0)
{
    juce::String xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Panel Width=\"900\" Height=\"500\">\n";
    xml << "  <" << prevType << " Id=\"Prev\" X=\"20\" Y=\"440\" Width=\"120\" Height=\"36\" Visible=\"1\"/>\n";
    xml << "  <" << nextType << " Id=\"Next\" X=\"760\" Y=\"440\" Width=\"120\" Height=\"36\" Visible=\"1\"/>\n";
    for (int i = 0; i < extraLabels; ++i)
        xml << "  <Label Id=\"Text" << i << "\" X=\"" << 20 + (i % 5) * 170 << "\" Y=\"" << 20 + (i / 5) * 60
            << "\" Width=\"160\" Height=\"40\" Visible=\"1\" LabelText=\"Line " << i << "\"/>\n";
    xml << "</Panel>\n";
    return xml;
}

// A context under the test clock (RoomTest::RoomFixture) with a log file of the test's own.
class WizardFixture : public RoomTest::RoomFixture
{
protected:
    juce::File LogFile() const
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return Orn::Test::TemporaryUserFolders::GetHome().getChildFile(juce::String(info->test_suite_name()) + "."
                                                                       + info->name() + ".log");
    }
};
} // namespace WizardTest
