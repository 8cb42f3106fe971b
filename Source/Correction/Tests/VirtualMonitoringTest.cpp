// Virtual monitoring: the response table (grid, finiteness, telling values, model ranges),
// CreateResponse, the choices the correction node offers and the combo-box arrangement.
#include "Correction/VirtualMonitoring/VirtualMonitoring.h"
#include "Correction/VirtualMonitoring/VirtualMonitoringResponses.h"
#include "Correction/VirtualMonitoring/VirtualMonitoringType.h"

#include "Common/State/Node.h"
#include "Common/State/NodeTypeDB.h"
#include "Correction/State/Properties.h"
#include "Correction/State/VOR4CorrectionNode.h"
#include "MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
namespace VM = Orn::Products::VOR4::Correction::VirtualMonitoring;
namespace S = Orn::Products::VOR4::Common::State;
using Orn::Products::VOR4::Common::VMResponse;
using VM::gcVirtualMonitoringResponses;

// The row of a type (position 1 … 31).
const float (&Row(const juce::String& type))[VM::kNumResponsePoints][2]
{
    // Position 0 in gcTypes is "off", which has no row, so position p reads row p - 1. The type
    // must be listed.
    const auto it = std::find(VM::gcTypes.begin(), VM::gcTypes.end(), type);
    return gcVirtualMonitoringResponses[(it - VM::gcTypes.begin()) - 1];
}

int NearestPoint(double frequency)
{
    int best = 0;

    // Distance is compared as the absolute log of the frequency ratio, so nearness is measured in
    // octaves. On a tie the lower index stays. Row 0's frequencies stand for every row because all
    // rows share one grid.
    for (int i = 1; i < VM::kNumResponsePoints; ++i)
        if (std::abs(std::log(gcVirtualMonitoringResponses[0][i][0] / frequency))
            < std::abs(std::log(gcVirtualMonitoringResponses[0][best][0] / frequency)))
            best = i;

    return best;
}

// The level at the grid point nearest to the frequency, with no interpolation.
float LevelAt(const juce::String& type, double frequency)
{
    return Row(type)[NearestPoint(frequency)][1];
}

// Largest (sign 1) or smallest (sign -1) level and its frequency.
std::pair<float, float> Extreme(const juce::String& type, float sign)
{
    // The sign turns the comparison around. With -1, the largest of -level is the smallest level.
    // The strict > keeps the first point on ties. The pair is returned as level, then frequency.
    const auto& row = Row(type);
    int best = 0;

    for (int i = 1; i < VM::kNumResponsePoints; ++i)
        if (sign * row[i][1] > sign * row[best][1])
            best = i;

    return {row[best][1], row[best][0]};
}

//==============================================================================
TEST(VirtualMonitoringTable, OneFiniteGridSharedByEveryRow)
{
    const auto& grid = gcVirtualMonitoringResponses[0];
    // The grid runs from 20 Hz to 24 kHz.
    EXPECT_EQ(grid[0][0], 20.0f);
    EXPECT_EQ(grid[VM::kNumResponsePoints - 1][0], 24000.0f);
    // The middle point: 20 × 1200^(512/1024) = 20 × √1200 ≈ 692.82 Hz.
    EXPECT_NEAR(grid[512][0], 692.82f, 0.005f);

    for (int i = 0; i < VM::kNumResponsePoints; ++i)
    {
        // A geometric grid, 20 × 1200^(i/1024), checked to a relative 1e-6. With i from 0 to 1024
        // it has 1025 points and ends at 20 × 1200 = 24000.
        const auto expected = static_cast<float>(20.0 * std::pow(1200.0, i / 1024.0));
        ASSERT_NEAR(grid[i][0], expected, expected * 1.0e-6f) << i;

        if (i > 0)
            ASSERT_GT(grid[i][0], grid[i - 1][0]) << i;
    }

    for (int row = 0; row < VM::kNumResponses; ++row)
        for (int i = 0; i < VM::kNumResponsePoints; ++i)
        {
            // Every row carries a copy of the same frequency column, and every level is finite.
            ASSERT_EQ(gcVirtualMonitoringResponses[row][i][0], grid[i][0]) << row << " " << i;
            ASSERT_TRUE(std::isfinite(gcVirtualMonitoringResponses[row][i][1])) << row << " " << i;
        }
}

TEST(VirtualMonitoringTable, TonalRowsHitTheirTellingValues)
{
    struct Level
    {
        // A reference to the static type identifiers, which outlive the table.
        const juce::String& type;
        double frequency;
        float level;
    };
    const Level levels[] = {
        {VM::Type::comfort, 20, -0.83f},
        {VM::Type::comfort, 1000, 1.24f},
        {VM::Type::comfort, 24000, -0.74f},
        {VM::Type::hfpresence, 20, 0.00005f},
        {VM::Type::hfpresence, 5000, 1.56f},
        {VM::Type::hfpresence, 24000, 1.12f},
        {VM::Type::wideDispersionP5, 20, 0.00002f},
        {VM::Type::wideDispersionP5, 24000, 0.17f},
        {VM::Type::wideDispersionP6, 20, 0.00004f},
        {VM::Type::wideDispersionP6, 5000, 2.96f},
        {VM::Type::wideDispersionP6, 24000, 0.21f},
        {VM::Type::wideDispersionPmtm, 20, 0.00007f},
        {VM::Type::wideDispersionPmtm, 20000, 1.22f},
        {VM::Type::wideDispersionPmtm, 24000, 1.13f},
    };

    // Levels are read at the nearest grid point and must be within 0.01 dB.
    for (const auto& l : levels)
        EXPECT_NEAR(LevelAt(l.type, l.frequency), l.level, 0.01f) << l.type << " at " << l.frequency;

    struct Peak
    {
        const juce::String& type;
        float sign;
        float level;
        float frequency;
    };
    const Peak peaks[] = {
        {VM::Type::comfort, 1, 1.28f, 865},
        {VM::Type::comfort, -1, -1.87f, 3970},
        {VM::Type::hfpresence, 1, 2.55f, 10200},
        {VM::Type::wideDispersionP5, -1, -3.01f, 2600},
        {VM::Type::wideDispersionP5, 1, 5.49f, 5490},
        {VM::Type::wideDispersionP6, 1, 3.51f, 6310},
        {VM::Type::wideDispersionPmtm, 1, 3.15f, 6140},
    };

    for (const auto& p : peaks)
    {
        const auto [level, frequency] = Extreme(p.type, p.sign);
        EXPECT_NEAR(level, p.level, 0.01f) << p.type;
        // The peak frequency must be within 0.01 octave of the expected one, since log2 of the
        // ratio is the distance in octaves.
        EXPECT_NEAR(std::log2(frequency / p.frequency), 0.0, 0.01) << p.type << " at " << frequency;
    }

    // "hfpresence" stays at about 0 dB up to 500 Hz.
    for (int i = 0; gcVirtualMonitoringResponses[0][i][0] <= 500.0f; ++i)
        EXPECT_NEAR(Row(VM::Type::hfpresence)[i][1], 0.0f, 0.05f) << i;
}

TEST(VirtualMonitoringTable, ModelRowsStayWithinTheirRanges)
{
    // Only the model positions, from kFirstModel up to kNumTypes, are checked. The tonal types
    // before them are checked above.
    for (int position = VM::kFirstModel; position < VM::kNumTypes; ++position)
    {
        const auto& type = VM::gcTypes[static_cast<size_t>(position)];
        const auto& row = Row(type);
        const auto maximum = Extreme(type, 1).first;

        // row[0][1] is the level at 20 Hz, the grid's first point.
        EXPECT_GE(row[0][1], -82.5f) << type;
        EXPECT_LE(row[0][1], -0.05f) << type;
        EXPECT_GE(LevelAt(type, 1000), -8.4f) << type;
        EXPECT_LE(LevelAt(type, 1000), 5.2f) << type;
        EXPECT_GE(maximum, 1.0f) << type;
        EXPECT_LE(maximum, 8.6f) << type;
    }

    // Identifiers are letters and digits, distinct; the groups have their sizes.
    for (const auto& type : VM::gcTypes)
    {
        EXPECT_TRUE(type.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) << type;
        EXPECT_EQ(std::count(VM::gcTypes.begin(), VM::gcTypes.end(), type), 1) << type;
    }

    // The positions before kFirstModel are "off" and the tonal types, and the three model groups
    // fill the rest.
    EXPECT_EQ(VM::kFirstModel + VM::kNumStudioModels + VM::kNumHiFiModels + VM::kNumConsumerModels, VM::kNumTypes);
    EXPECT_EQ(VM::gcTypes[0], "off");
    EXPECT_EQ(VM::gcTypes[5], "wideDispersionPmtm");
}

//==============================================================================
TEST(CreateResponse, UnknownTypesGiveTheEmptyResponse)
{
    // "off" has no row, and matching is exact, so case variants and a trailing space fall through
    // to the empty response too.
    for (const char* type : {"off", "", "Comfort", "comfort ", "nearfield"})
    {
        const auto response = VM::CreateResponse(type);
        ASSERT_NE(response, nullptr) << type;
        EXPECT_EQ(response->referenceLevel, 0.0f) << type;
        EXPECT_EQ(response->irWidth, 1.0f) << type;
        EXPECT_TRUE(response->frequencies.empty()) << type;
        EXPECT_TRUE(response->gains.empty()) << type;
    }
}

TEST(CreateResponse, EveryTypeGivesANewCopyOfItsRow)
{
    const auto first = VM::CreateResponse("comfort");
    const auto second = VM::CreateResponse("comfort");
    ASSERT_NE(first, nullptr);
    // Two calls give distinct objects with equal contents.
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->frequencies, second->frequencies);
    EXPECT_EQ(first->gains, second->gains);
    ASSERT_EQ(first->frequencies.size(), 1025u);
    EXPECT_EQ(first->frequencies.front(), 20.0f);
    EXPECT_EQ(first->frequencies.back(), 24000.0f);
    EXPECT_NEAR(first->gains[static_cast<size_t>(NearestPoint(1000))], 1.24f, 0.01f);

    // Position 0 is skipped because it is "off". Every other position gives its own row, read
    // through position - 1.
    for (int position = 1; position < VM::kNumTypes; ++position)
    {
        const auto& type = VM::gcTypes[static_cast<size_t>(position)];
        const auto response = VM::CreateResponse(type);
        ASSERT_EQ(response->frequencies.size(), static_cast<size_t>(VM::kNumResponsePoints)) << type;
        ASSERT_EQ(response->gains.size(), response->frequencies.size()) << type;
        EXPECT_EQ(response->referenceLevel, 0.0f) << type;
        EXPECT_EQ(response->irWidth, 1.0f) << type;
        EXPECT_EQ(response->frequencies, first->frequencies) << type;

        for (int i = 0; i < VM::kNumResponsePoints; ++i)
            ASSERT_EQ(response->gains[static_cast<size_t>(i)], gcVirtualMonitoringResponses[position - 1][i][1])
                << type << " " << i;
    }
}

TEST(VirtualMonitoringChoices, TheNodeOffersOffAndTheModels)
{
    // The correction node type is registered so the node can be built by its type name.
    S::NodeTypeDB::RegisterType<Orn::Products::VOR4::Correction::State::VOR4CorrectionNode>();
    S::Node node(Orn::Products::VOR4::Correction::State::VOR4CorrectionNode::GetTypeName());
    const auto& desc = node.GetDesc(Orn::Products::VOR4::Correction::State::Properties::VirtualMonitoring);
    const auto* values = desc.mAttributes[S::Attributes::AllowedValues].getArray();
    const auto* names = desc.mAttributes[S::Attributes::AllowedValuesNames].getArray();
    ASSERT_NE(values, nullptr);
    ASSERT_NE(names, nullptr);
    // 27 choices: "off", then the models, leaving out the tonal types.
    ASSERT_EQ(values->size(), 27);
    ASSERT_EQ(names->size(), 27);
    EXPECT_EQ((*values)[0].toString(), "off");
    EXPECT_EQ((*names)[0].toString(), "Off");

    for (int i = 1; i < 27; ++i)
    {
        // Choice i is model i - 1, counting from kFirstModel.
        EXPECT_EQ((*values)[i].toString(), VM::gcTypes[static_cast<size_t>(VM::kFirstModel + i - 1)]);
        EXPECT_FALSE((*names)[i].toString().isEmpty());
        // indexOf returns the first match, so any duplicate name would report an earlier index.
        EXPECT_EQ(names->indexOf((*names)[i]), i) << "names are distinct";
    }
}

//==============================================================================
// A combo box filled as the binding fills it, with a counter of every notification.
class VMComboBox : public ::testing::Test, public juce::ComboBox::Listener
{
protected:
    // Both the listener and onChange are counted, so a test can show that customizing the box
    // sends neither kind of notification.
    void SetUp() override
    {
        mBox.addListener(this);
        mBox.onChange = [this] { ++mOnChange; };
    }

    void comboBoxChanged(juce::ComboBox*) override { ++mChanges; }

    // The node's display names are added with ids i + 1, because a ComboBox item id must be
    // non-zero. "Off" therefore gets id 1.
    void Fill(int count)
    {
        S::NodeTypeDB::RegisterType<Orn::Products::VOR4::Correction::State::VOR4CorrectionNode>();
        S::Node node(Orn::Products::VOR4::Correction::State::VOR4CorrectionNode::GetTypeName());
        const auto* names = node.GetDesc(Orn::Products::VOR4::Correction::State::Properties::VirtualMonitoring)
                                .mAttributes[S::Attributes::AllowedValuesNames]
                                .getArray();

        for (int i = 0; i < count; ++i)
            mBox.addItem((*names)[i].toString(), i + 1);
    }

    // The root menu as text: items as "<id> <text>", "---" for separators, "[heading]".
    std::vector<std::string> Layout()
    {
        std::vector<std::string> entries;
        // Walks the top-level entries of the root menu, which is where customizing adds separators
        // and headings.
        juce::PopupMenu::MenuItemIterator it(*mBox.getRootMenu());

        while (it.next())
        {
            const auto& item = it.getItem();

            if (item.isSeparator)
                entries.push_back("---");
            else if (item.isSectionHeader)
                entries.push_back("[" + item.text.toStdString() + "]");
            else
                entries.push_back(std::to_string(item.itemID) + " " + item.text.toStdString());
        }

        return entries;
    }

    juce::ComboBox mBox;
    int mChanges = 0;
    int mOnChange = 0;
};

TEST_F(VMComboBox, TheNodesChoicesGetThreeHeadings)
{
    // The box is filled with all 27 choices, and id 23 falls in the Hi-Fi group.
    Fill(27);
    mBox.setSelectedId(23, juce::dontSendNotification); // "Tower 8"
    const auto before = Layout();
    // Pending messages from filling the box are delivered first, so the counters reflect only what
    // customizing does.
    Orn::Test::RunMessageLoopFor(50);

    VM::CustomizeVMComboBox(&mBox);
    Orn::Test::RunMessageLoopFor(50);

    const auto layout = Layout();
    std::vector<std::string> expected;
    // Expected: "Off", then 20 studio models, 3 Hi-Fi models and 3 consumer models. Each group is
    // preceded by a separator and its heading.
    expected.push_back(before[0]);
    expected.insert(expected.end(), {"---", "[STUDIO MONITORS]"});
    expected.insert(expected.end(), before.begin() + 1, before.begin() + 21);
    expected.insert(expected.end(), {"---", "[HI-FI]"});
    expected.insert(expected.end(), before.begin() + 21, before.begin() + 24);
    expected.insert(expected.end(), {"---", "[CONSUMER]"});
    expected.insert(expected.end(), before.begin() + 24, before.end());
    EXPECT_EQ(layout, expected);
    EXPECT_EQ(layout[0], "1 Off");

    EXPECT_EQ(mBox.getNumItems(), 27);
    // The selection and its text survive, and no notification was sent.
    EXPECT_EQ(mBox.getSelectedId(), 23);
    EXPECT_EQ(mBox.getText(), "Tower 8");
    EXPECT_EQ(mChanges, 0);
    EXPECT_EQ(mOnChange, 0);
}

TEST_F(VMComboBox, TwoItemsGetOneHeadingAndAnEmptyBoxStaysEmpty)
{
    Fill(2);
    mBox.setSelectedItemIndex(0, juce::dontSendNotification);
    VM::CustomizeVMComboBox(&mBox);
    Orn::Test::RunMessageLoopFor(50);
    // Headings are placed by item position. With only two items, just the first group's heading
    // appears.
    EXPECT_EQ(Layout(), (std::vector<std::string>{"1 Off", "---", "[STUDIO MONITORS]", "2 Ornwell N5"}));
    EXPECT_EQ(mBox.getSelectedId(), 1);

    juce::ComboBox empty;
    // An empty box gets no headings and stays unselected.
    VM::CustomizeVMComboBox(&empty);
    EXPECT_EQ(empty.getNumItems(), 0);
    EXPECT_EQ(empty.getRootMenu()->getNumItems(), 0);
    EXPECT_EQ(empty.getSelectedItemIndex(), -1);
    EXPECT_EQ(mChanges, 0);
    EXPECT_EQ(mOnChange, 0);
}

TEST_F(VMComboBox, ItemsComeInIdOrder)
{
    // Items are added out of id order to show that customizing rebuilds the menu sorted by id.
    mBox.addItem("third", 3);
    mBox.addItem("first", 1);
    mBox.addItem("second", 2);
    mBox.setSelectedId(2, juce::dontSendNotification);
    VM::CustomizeVMComboBox(&mBox);
    Orn::Test::RunMessageLoopFor(50);
    EXPECT_EQ(Layout(), (std::vector<std::string>{"1 first", "---", "[STUDIO MONITORS]", "2 second", "3 third"}));
    // The selected item stays selected, though its index changed.
    EXPECT_EQ(mBox.getSelectedId(), 2);
    // "second" moves from index 2 to index 1, but its id stays selected.
    EXPECT_EQ(mBox.getSelectedItemIndex(), 1);
    EXPECT_EQ(mChanges, 0);
    EXPECT_EQ(mOnChange, 0);
}
} // namespace
