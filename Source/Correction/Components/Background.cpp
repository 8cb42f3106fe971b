#include "Correction/Components/Background.h"

#include "Correction/AppContext.h"
#include "VexaLogger.h"

namespace Orn::Products::VOR4::Correction::Components
{
Background::Background(AppContext& context) : mContext(context)
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder == nullptr)
    {
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: panel " + scLayoutName + " missing");
        return;
    }
    mBuilder->Rebuild();
}

// The builder deletes the layout's widgets before the component goes.
Background::~Background() = default;
} // namespace Orn::Products::VOR4::Correction::Components
