#include "CommonUI/Components/InfoTabComponent.h"

#include "CompileTime/BuildInfo.h"

namespace Orn::Products::VOR4::Common::Components
{
InfoTabComponent::InfoTabComponent(AppContext& context) : mContext(context)
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    if (mBuilder != nullptr)
    {
        mBuilder->Rebuild();
        if (auto* label = dynamic_cast<juce::Label*>(mBuilder->GetWidget(scVersionLabel)))
            label->setText(GetVersionText(), juce::dontSendNotification);
    }
    setSize(scWidth, scHeight);
}

InfoTabComponent::~InfoTabComponent() = default;

juce::String InfoTabComponent::GetVersionText()
{
    return scVersion + " " + Zinc::BuildInfo::scBuildVersionPostfixArch;
}
} // namespace Orn::Products::VOR4::Common::Components
