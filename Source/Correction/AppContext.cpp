/*
 * Builds the correction plug-in's program description and the per-instance context made from it.
 */
#include "Correction/AppContext.h"

#include "Common/Locations.h"
#include "Common/State/NodeTypeDB.h"
#include "Correction/State/VOR4CorrectionNode.h"

namespace Orn::Products::VOR4::Correction
{
Common::AppInfo CreateAppInfo()
{
    Common::AppInfo info;
    info.name = "VOR4 Correction";
    info.defaultWidth = 1140;
    info.defaultHeight = 700;
    info.minimumScale = 0.8f;
    info.maximumScale = 3.0f;
    info.resources = Common::Locations::GetResPath();
    info.rootNodeType = State::VOR4CorrectionNode::GetTypeName();

    // Registered before returning, because the base context built from this info creates a root
    // node of this type.
    Common::State::NodeTypeDB::RegisterType<State::VOR4CorrectionNode>();
    return info;
}

// CreateAppInfo runs in the base initialiser, so the node type is registered before
// Common::AppContext is built.
AppContext::AppContext(AudioProcessor& processor) : Common::AppContext(CreateAppInfo()), mProcessor(processor) {}
} // namespace Orn::Products::VOR4::Correction
