#include "CommonUI/Components/InfoTabComponent.h"

#include "CompileTime/BuildInfo.h"
#include "VexaLogger.h"

#include <juce_events/juce_events.h>

namespace Orn::Products::VOR4::Common::Components
{
InfoTabComponent::InfoTabComponent(AppContext& context) : mContext(context)
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder != nullptr)
    {
        mBuilder->Rebuild();
        if (auto* label = dynamic_cast<juce::Label*>(mBuilder->GetWidget(scVersionLabel)))
            label->setText(mContext.GetAppInfo().isApplication ? GetApplicationVersionText() : GetVersionText(),
                           juce::dontSendNotification);
    }
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "GUI: Information panel '" + scLayoutName + "' missing or unreadable");
    setSize(scWidth, scHeight);
}

InfoTabComponent::~InfoTabComponent() = default;

juce::String InfoTabComponent::GetVersionText()
{
    return scVersion + " " + Zinc::BuildInfo::scBuildVersionPostfixArch;
}

juce::String InfoTabComponent::GetApplicationVersionText()
{
    auto* application = juce::JUCEApplicationBase::getInstance();
    if (application == nullptr)
        return GetVersionText();
    return application->getApplicationVersion() + " " + Zinc::BuildInfo::scBuildVersionPostfixArch;
}
} // namespace Orn::Products::VOR4::Common::Components
