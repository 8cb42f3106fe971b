/*
 * Construction stops mouse clicks reaching the backdrop or its children, then builds the named
 * panel only if the context supplies one.
 */
#include "Analysis/App/Background.h"

namespace Orn::Products::VOR4::Analysis
{
Background::Background(AppContext& context) : mAppContext(context)
{
    setInterceptsMouseClicks(false, false);
    mBuilder = mAppContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder != nullptr)
        mBuilder->Rebuild();
}
} // namespace Orn::Products::VOR4::Analysis
