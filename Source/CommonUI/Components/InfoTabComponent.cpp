/*
 * Builds the information page from its layout through the context's panel builder and fills in the
 * version label: the running application's version in the measurement application, the fixed
 * version otherwise, each followed by the build's postfix. Only the application overwrites the
 * product label. A missing layout is logged, and the page keeps its fixed size with no widgets.
 */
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
        const bool application = mContext.GetAppInfo().isApplication;
        // A widget that is missing or is not a juce::Label is skipped without a message.
        if (auto* label = dynamic_cast<juce::Label*>(mBuilder->GetWidget(scVersionLabel)))
            label->setText(application ? GetApplicationVersionText() : GetVersionText(), juce::dontSendNotification);
        // The plug-in keeps the layout's own text.
        if (auto* label = dynamic_cast<juce::Label*>(mBuilder->GetWidget(scProductLabel));
            label != nullptr && application)
            label->setText(scApplicationProductText, juce::dontSendNotification);
    }
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                      "GUI: Information panel '" + scLayoutName + "' missing or unreadable");
    // Set even when the layout failed, so the page always reports the same size.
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
    // Tests and the plug-in run without a JUCEApplicationBase instance, so the fixed version
    // stands in there.
    if (application == nullptr)
        return GetVersionText();
    return application->getApplicationVersion() + " " + Zinc::BuildInfo::scBuildVersionPostfixArch;
}
} // namespace Orn::Products::VOR4::Common::Components
