#include "Analysis/Widgets/AppContext.h"

#include "Analysis/State/VOR4AnalysisNode.h"
#include "Common/Locations.h"

namespace Orn::Products::VOR4::Analysis
{
Common::AppInfo CreateAppInfo()
{
    Common::AppInfo info;
    info.name = "VOR4 Analysis";
    info.defaultWidth = 1140;
    info.defaultHeight = 700;
    info.minimumScale = 0.8f;
    info.maximumScale = 3.0f;
    info.resources = Common::Locations::GetResPath();
    info.rootNodeType = State::VOR4AnalysisNode::GetTypeName();

    State::RegisterAnalysisNodeTypes();
    return info;
}

AppContext::AppContext() : Common::AppContext(CreateAppInfo())
{
    mUpdateTimer.SetTimerCallback([this] { mUpdateQueue.RunQueue(); });
    mUpdateTimer.SetFrequencyHz(scUpdateFrequencyHz);
    mUpdateTimer.StartTimer();
}

AppContext::~AppContext()
{
    mUpdateTimer.StopTimer();
}
} // namespace Orn::Products::VOR4::Analysis
