/*
 * Builds the settings window's content from a named layout and wires its buttons. The close button
 * goes to the enclosing SettingsWindow, the two page buttons switch pages through RefreshWindow,
 * and the manual button reads a preference path, vets it through ResolveOpenableManual and hands
 * the result to a launcher. The builder is created in the constructor before the pages are added
 * as children. The destructor resets the builder first.
 */
#include "CommonUI/Components/ContentComponent.h"

#include "Common/Constants.h"
#include "CommonUI/Components/SettingsWindow.h"
#include "VexaLogger.h"

#include "Config.h"

#include <cstdlib>
#include <memory>
#include <string>

#include <sys/stat.h>

namespace Orn::Products::VOR4::Common::Components
{
ContentComponent::ContentComponent(AppContext& context, const juce::String& layoutName)
    : mContext(context), mInfoPage(context), mSettingsPage(context), mLauncher(&Zinc::Launcher::GetDefault())
{
    // A missing or unreadable layout leaves mBuilder null. Every later FindButton then returns
    // null, so the button wiring is skipped and RefreshWindow shows the information page.
    mBuilder = mContext.CreatePanelBuilder(this, layoutName);
    if (mBuilder != nullptr)
        mBuilder->Rebuild();
    else
        ORN_DEBUG_LOG(VexaLogger::Severity::Error, "GUI: Settings panel '" + layoutName + "' missing or unreadable");

    if (auto* close = FindButton(scCloseButton))
    {
        // Keeps the cross above the pages added below, which would otherwise go on top of it in
        // the sibling order.
        close->setAlwaysOnTop(true);
        // The window (and this panel with it) is gone when closeButtonPressed returns.
        close->SetButtonClicked([this](Zinc::LambdaButton*) {
            if (auto* window = findParentComponentOfClass<SettingsWindow>())
                window->closeButtonPressed();
        });
    }
    // A radio pair: the toggle states have changed when the click function runs.
    for (const auto& name : {scSettingsButton, scInfoButton})
        if (auto* button = FindButton(name))
            button->SetButtonClicked([this](Zinc::LambdaButton*) { RefreshWindow(); });
    if (auto* manual = FindButton(scManualButton))
        manual->SetButtonClicked([this](Zinc::LambdaButton*) { OpenUserManual(); });
    // The information button is reshaped before the pages are added. RefreshWindow then finds the
    // hidden settings button off and shows the information page.
    if (mContext.GetAppInfo().isApplication)
        ShowInformationOnly();

    addChildComponent(mSettingsPage);
    mSettingsPage.setBounds(scPageBounds);
    addChildComponent(mInfoPage);
    mInfoPage.setBounds(scPageBounds);

    // Picks the first page from the toggle state the layout (or ShowInformationOnly) left.
    RefreshWindow();
}

ContentComponent::~ContentComponent()
{
    // The layout's widgets go before the pages they lie under.
    mBuilder.reset();
}

Zinc::LambdaButton* ContentComponent::FindButton(const juce::String& name) const
{
    // The dynamic_cast yields null for a widget of that name that is not a LambdaButton, so
    // callers treat it like a missing one.
    return mBuilder != nullptr ? dynamic_cast<Zinc::LambdaButton*>(mBuilder->GetWidget(name)) : nullptr;
}

void ContentComponent::ShowInformationOnly()
{
    if (auto* settings = FindButton(scSettingsButton))
        settings->setVisible(false);
    if (auto* info = FindButton(scInfoButton))
    {
        info->setBounds(scApplicationHeaderBounds);
        // Turns the settings button of its radio group off as well.
        info->setToggleState(true, juce::dontSendNotification);
        // The painter reads its text when it paints.
        auto painter = mBuilder->GetModifierTreeForWidget(scInfoButton, scTextPainter);
        if (painter.isValid())
            painter.setProperty(scTextProperty, juce::String(), nullptr);
        info->repaint();
    }
}

void ContentComponent::RefreshWindow()
{
    const auto* settings = FindButton(scSettingsButton);
    // A missing settings button counts as off, so the information page is the fallback.
    const bool showSettings = settings != nullptr && settings->getToggleState();
    mSettingsPage.setVisible(showSettings);
    mInfoPage.setVisible(!showSettings);
}

juce::File ContentComponent::ResolveOpenableManual(const juce::File& file)
{
    const auto path = file.getFullPathName();
    // A relative path is refused before realpath, which would resolve it against the process's
    // current directory.
    if (!juce::File::isAbsolutePath(path))
        return {};

    // Checked and launched as what the path finally names: a link's own name says nothing.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.toRawUTF8(), nullptr), &std::free);
    if (resolved == nullptr)
        return {};
    const juce::File target(juce::String::fromUTF8(resolved.get()));
    // Checked on the resolved name, so a link named "a.pdf" leading to "a.sh" is refused.
    if (!target.hasFileExtension(".pdf;.html;.htm"))
        return {};

    struct stat info
    {
    };
    // The path is already resolved, so S_ISREG refuses directories, devices and sockets. Any one
    // of the three execute bits refuses the file: mode 0644 passes, 0744 does not.
    if (::lstat(resolved.get(), &info) != 0 || !S_ISREG(info.st_mode)
        || (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0)
        return {};
    return target;
}

bool ContentComponent::OpenUserManual()
{
    const Orn::Tessel::Utils::Config preferences(0, Config::productId, Config::vendorName.toStdString());
    std::string value;
    // A missing key and an empty value both leave the manual button doing nothing.
    if (!preferences.GetString(scHelpFileKey, value) || value.empty())
        return false;

    // Takes the stored bytes as UTF-8 with their explicit length.
    const auto text = juce::String::fromUTF8(value.c_str(), static_cast<int>(value.size()));
    if (!juce::File::isAbsolutePath(text))
        return false;
    const auto manual = ResolveOpenableManual(juce::File(text));
    // Refusal comes back as a default-constructed File.
    if (manual == juce::File())
        return false;
    // The manual button's click function discards this result.
    return mLauncher->OpenDocument(manual);
}
} // namespace Orn::Products::VOR4::Common::Components
