// The application context's first share: its description, the root node it builds, the update
// queue drained by the 30 Hz update timer, and node types registered once per process.
#include "Analysis/Widgets/AppContext.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Common/Locations.h"
#include "Common/State/NodeTypeDB.h"
#include "Common/State/ValueTreeController.h"

#include "RoomCanvasTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using Orn::Products::VOR4::Analysis::AppContext;
using Orn::Products::VOR4::Analysis::CreateAppInfo;
using Orn::Products::VOR4::Common::State::NodeTypeDB;
using Orn::Products::VOR4::Common::State::UpdateFunction;
using Orn::Products::VOR4::Common::State::ValueTreeController;
namespace Properties = Orn::Products::VOR4::Analysis::State::Properties;

TEST(AnalysisAppContext, DescribesTheApplication)
{
    // Points resource lookup at the build's folder. The application's resource path must then
    // match RoomTest::ResourceFolder.
    RoomTest::UseBuildResources();
    const auto info = CreateAppInfo();

    EXPECT_EQ(info.name, "VOR4 Analysis");
    EXPECT_EQ(info.defaultWidth, 1140);
    EXPECT_EQ(info.defaultHeight, 700);
    EXPECT_EQ(info.minimumScale, 0.8f);
    EXPECT_EQ(info.maximumScale, 3.0f);
    EXPECT_EQ(info.resources, Orn::Products::VOR4::Common::Locations::GetResPath());
    EXPECT_EQ(info.resources, RoomTest::ResourceFolder());
    EXPECT_EQ(info.rootNodeType, juce::Identifier("VOR4AnalysisNode"));
    // By the time the description exists, the root node type is registered in NodeTypeDB.
    EXPECT_NE(NodeTypeDB::GetDescriptor("VOR4AnalysisNode"), nullptr);
}

TEST(AnalysisAppContext, BuildsTheAnalysisRootWithItsLayers)
{
    RoomTest::UseBuildResources();
    AppContext context(RoomTest::FakeDevices());

    EXPECT_EQ(context.GetRootNode().GetNode().getType(), juce::Identifier("VOR4AnalysisNode"));
    // The root has three children, and the first of them has seven.
    ASSERT_EQ(context.GetRootNode().GetNumChildren(), 3);
    EXPECT_EQ(context.GetRootNode().GetChild(0).GetNumChildren(), 7);
    EXPECT_NE(context.CreateSVG("SVG/Scenarios/Studio1Chair.svg"), nullptr);
}

TEST(AnalysisAppContext, MarkedUpdatesRunAtTheNextTickOfTheThirtyHertzTimer)
{
    RoomTest::UseBuildResources();
    AppContext context(RoomTest::FakeDevices());
    auto& timer = context.GetMasterTimer();
    EXPECT_TRUE(timer.IsRunning());
    // Integer division: 1000 / 30 gives a 33 ms interval.
    EXPECT_EQ(timer.GetInterval(), 1000 / 30);
    // No master means this timer is the top-level one that others attach to.
    EXPECT_EQ(timer.GetMaster(), nullptr);

    // ManualClock lets the test drive ticks instead of waiting on the real timer.
    RoomTest::ManualClock clock(context);
    ValueTreeController controller(&context.GetUpdateQueue(), context.GetRootNode());
    int runs = 0;
    UpdateFunction update;
    update.SetUpdate([&runs] { ++runs; });
    update.SetTriggerProperties({Properties::BufferSize});
    update.AttachTo(&controller, false);

    context.GetRootNode().Set(Properties::BufferSize, 128);
    context.GetRootNode().Set(Properties::BufferSize, 256);
    EXPECT_EQ(runs, 0);
    // Both changes are queued and neither runs the update yet.
    EXPECT_FALSE(context.GetUpdateQueue().IsEmpty());

    clock.Tick();
    // Two changes to the trigger property give one run per tick, not one per change.
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(context.GetUpdateQueue().IsEmpty());

    // A tick with an empty queue runs nothing.
    clock.Tick();
    EXPECT_EQ(runs, 1);
}

TEST(AnalysisAppContext, SlavesTickAfterTheQueueIsDrained)
{
    RoomTest::UseBuildResources();
    AppContext context(RoomTest::FakeDevices());
    RoomTest::ManualClock clock(context);
    ValueTreeController controller(&context.GetUpdateQueue(), context.GetRootNode());

    juce::StringArray order;
    UpdateFunction update;
    update.SetUpdate([&order] { order.add("queue"); });
    update.SetTriggerProperties({Properties::EasyMode});
    update.AttachTo(&controller, false);

    Orn::Zinc::Timer slave;
    slave.SetTimerCallback([&order] { order.add("slave"); });
    // The slave attaches to the context's master timer. Its callback is then ordered against the
    // queue drain within the same tick.
    slave.AttachToMaster(&context.GetMasterTimer());
    slave.StartTimer();

    context.GetRootNode().Set(Properties::EasyMode, true);
    clock.Tick();
    EXPECT_EQ(order.joinIntoString(","), "queue,slave");
}

TEST(AnalysisAppContext, TwoContextsRegisterTheNodeTypesOnce)
{
    RoomTest::UseBuildResources();
    AppContext first(RoomTest::FakeDevices());
    // Kept to show that building a second context leaves the first descriptor in place.
    const auto* descriptor = NodeTypeDB::GetDescriptor("VOR4AnalysisNode");
    AppContext second(RoomTest::FakeDevices());

    const auto& types = NodeTypeDB::GetTypes();
    for (const char* type : {"VOR4AnalysisNode", "MeasureStep", "SingleSweepData", "Layer"})
        EXPECT_EQ(std::count(types.begin(), types.end(), juce::Identifier(type)), 1) << type;
    EXPECT_EQ(NodeTypeDB::GetDescriptor("VOR4AnalysisNode"), descriptor);
    EXPECT_EQ(first.GetRootNode().GetNumChildren(), 3);
    EXPECT_EQ(second.GetRootNode().GetNumChildren(), 3);
}
} // namespace
