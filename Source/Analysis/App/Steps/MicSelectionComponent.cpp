/*
 * Builds the microphone selection page from the GetMics table. Each row becomes a painted toggle
 * card in a scroll strip, radio-bound to its root property, and the fourth card is repainted as
 * the generic card and carries the calibration icons. A load goes from LoadCalibration through the
 * chooser to CalibrationChosen, which size-checks and parses the file, writes the response into
 * the root node and shows an alert whose OK swaps the icons. DeleteCalibration resets those
 * properties after its own confirmation. Callbacks that can outlive the page hold a SafePointer
 * and do nothing once it is gone.
 */
#include "Analysis/App/Steps/MicSelectionComponent.h"

#include "Analysis/App/Window/AlertCustomMicWindow.h"
#include "Analysis/App/Window/DeleteCustomMicFileWindow.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"
#include "CommonUI/Components/AlertWindow.h"
#include "CommonUI/Components/GenericAlertWindow.h"
#include "VexaLogger.h"
#include "Windows/ModalWindowCollector.h"

#include <algorithm>

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;
namespace ColourPalette = Common::ColourPalette;
using Orn::Zinc::LambdaButton;

const juce::String kGeneric{"Generic"};
const juce::String kPlusPath{"SVG/Plus.svg"};
const juce::String kTickPath{"SVG/ProcessDone.svg"};
const juce::String kDeletePath{"SVG/Delete1.svg"};
constexpr float kCardFontHeight = 16.0f;

// Negative widths and heights are clamped to zero, so a card smaller than its margins paints an
// empty area instead of an inverted one. For example, Area(40, 45, 50 - 80, 60 - 80) gives 40, 45,
// 0 x 0.
juce::Rectangle<float> Area(int x, int y, int w, int h)
{
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(std::max(w, 0)),
            static_cast<float>(std::max(h, 0))};
}

// The rounded face of a card, dark when on; returns the text colour of the state.
juce::Colour PaintCardFace(LambdaButton& card, juce::Graphics& g)
{
    const bool on = card.getToggleState();
    g.setColour(on ? MicSelectionComponent::scCardOnColour : MicSelectionComponent::scCardOffColour);
    g.fillRoundedRectangle(card.getLocalBounds().toFloat(), MicSelectionComponent::scCardCornerSize);
    // Callers decide when to apply the returned colour: the plain painter sets it for its texts at
    // once, and the generic painter sets it after drawing the picture.
    return on ? ColourPalette::mainOrange : ColourPalette::secondaryText;
}

void PaintCardOutline(LambdaButton& card, juce::Graphics& g)
{
    // Only the selected card gets the orange ring. It is inset by 2 px so the 2 px stroke stays
    // inside the card.
    if (!card.getToggleState())
        return;
    g.setColour(ColourPalette::mainOrange);
    const auto area = Area(2, 2, card.getWidth() - 4, card.getHeight() - 4);
    g.drawRoundedRectangle(area, MicSelectionComponent::scCardCornerSize, 2.0f);
}

void PaintPicture(const juce::Image& picture, LambdaButton& card, juce::Graphics& g)
{
    // An invalid image is skipped, so the card still shows its face, texts and ring.
    if (!picture.isValid())
        return;
    g.setOpacity(1.0f);
    // The picture keeps 40 px on each side, starts 45 px from the top and ends 35 px above the
    // bottom. On a 270 px card that is a 190 x 190 area at (40, 45).
    g.drawImage(picture, Area(40, 45, card.getWidth() - 80, card.getHeight() - 80), juce::RectanglePlacement::centred);
}

void PaintTexts(juce::Graphics& g, LambdaButton& card, const juce::Font& nameFont, const juce::Font& labelFont,
                const MicData& mic)
{
    const int w = card.getWidth();
    const int h = card.getHeight();
    g.setFont(nameFont.withHeight(kCardFontHeight));
    // The name is centred at the top of a full-card box moved 20 px down, and the label at the
    // bottom of a box moved 20 px up, so both keep 20 px from the edges. The colour is whatever
    // the caller set.
    g.drawText(mic.name, 0, 20, w, h, juce::Justification::centredTop, true);
    g.setFont(labelFont.withHeight(kCardFontHeight));
    g.drawText(mic.label, 0, -20, w, h, juce::Justification::centredBottom, true);
}

Orn::Zinc::ModalWindowCollector* CollectorAbove(juce::Component& page)
{
    // Dialogs are only shown when some ancestor is a modal window collector; the callers return
    // early when this is null.
    return page.findParentComponentOfClass<Orn::Zinc::ModalWindowCollector>();
}
} // namespace

MicSelectionComponent::MicSelectionComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(juce::Identifier("MicSelection")))
{
    // Cards are built in table order, so mMicButtons[i] matches GetMics()[i]. The strip takes
    // ownership of each card, and mMicButtons keeps non-owning pointers.
    for (const auto& mic : GetMics())
    {
        auto card = std::make_unique<LambdaButton>(juce::String());
        juce::Drawable* drawing = nullptr;
        // A drawing that is made becomes an owned child of the card, so the raw pointer captured
        // by the painter lives as long as the card. Its black is recoloured to bright gray.
        if (mic.svgPath.endsWith("svg"))
            if (auto made = mAppContext.CreateSVG(mic.svgPath))
            {
                made->replaceColour(juce::Colour(0, 0, 0), ColourPalette::brightGray);
                drawing = made.release();
                card->AttachOwnedComponent(drawing);
            }
        card->SetPaint(MakeCardPainter(mic, drawing));
        // A row with an empty property id stays an unbound button that writes nothing.
        if (!mic.propertyId.isNull())
            mController.BindButtonRadio(card.get(), mic.propertyId, juce::var(mic.propertyValue));
        mMicButtons.push_back(card.get());
        mScrollView.AddItem(std::move(card));
    }
    addAndMakeVisible(mScrollView);

    // The generic card is found by position. With fewer than four rows no icons are placed, though
    // the click handlers below are still set.
    auto* generic = mMicButtons.size() > 3 ? mMicButtons[3] : nullptr;
    if (generic != nullptr)
    {
        // This replaces the painter set in the loop. The generic painter draws the picture before
        // the texts, in the state colour, and fetches its image from the loader on every paint.
        generic->SetPaint(MakeGenericCardPainter(GetMics()[3]));
        mLoadCalibrationButton.SetPaint(MakeIconPainter(kPlusPath, juce::Colours::white, true));
        // Only the plus icon starts visible. The tick and delete icons are added hidden until a
        // calibration is confirmed.
        generic->addAndMakeVisible(mLoadCalibrationButton);
        mCalibrationLoadedIcon.SetPaint(MakeIconPainter(kTickPath, ColourPalette::okGreen, false));
        mDeleteCalibrationButton.SetPaint(MakeIconPainter(kDeletePath, ColourPalette::brightGray, false));
        generic->addChildComponent(mCalibrationLoadedIcon);
        generic->addChildComponent(mDeleteCalibrationButton);
    }
    mLoadCalibrationButton.SetButtonClicked([this](LambdaButton*) { LoadCalibration(); });
    mDeleteCalibrationButton.SetButtonClicked([this](LambdaButton*) { DeleteCalibration(); });

    BindArrows();
    // Panel buttons are optional, and each is wired only when it is found with the right type.
    if (auto* info = Find<LambdaButton>("InfoGenericMic"))
        info->SetButtonClicked([this](LambdaButton*) { ShowInfo(); });

    auto* labelMic = Find<juce::Label>("LabelMic");
    auto* labelMic2 = Find<juce::Label>("LabelMic2");
    auto* info = Find<LambdaButton>("InfoGenericMic");
    // The label swap needs all three widgets. When they are present, LabelMic and the info button
    // show for the other types and LabelMic2 shows for the generic one.
    if (labelMic != nullptr && labelMic2 != nullptr && info != nullptr)
        mController.CreateUpdater(
            {Properties::SelectedMicType},
            [this, labelMic, labelMic2, info] {
                const bool generic = mAppContext.GetRootNode().Get(Properties::SelectedMicType).toString() == kGeneric;
                labelMic->setVisible(!generic);
                info->setVisible(!generic);
                labelMic2->setVisible(generic);
            },
            false, true);

    // The panel sized the page already; later sizes lay out again.
    resized();

    // The default chooser keeps the FileChooser in a member so it lives through the asynchronous
    // dialog. It passes the chooser's result to done, which is juce::File() when the user cancels.
    mChooseFile = [this](FileChosenFunction done) {
        mChooser = std::make_unique<juce::FileChooser>(scChooserTitle, juce::File(), scChooserPattern, true, false);
        mChooser->launchAsync(
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            [done = std::move(done)](const juce::FileChooser& chooser) { done(chooser.getResult()); });
    };
}

// The chooser goes first (its callback is never called afterwards), then the icons leave the
// generic card before the strip deletes the cards.
MicSelectionComponent::~MicSelectionComponent()
{
    mChooser.reset();
}

void MicSelectionComponent::resized()
{
    // Each layout pass applies the fixed sizes again: 270 px cards with 42 px gaps in a 900 x 300
    // strip. The load and delete icons share one spot because ShowCalibrationIcons never shows
    // both at once.
    mScrollView.SetItemSize(scItemSize, scItemSize);
    mScrollView.SetItemSpacing(scItemSpacing);
    mScrollView.setBounds(scStripBounds);
    mLoadCalibrationButton.setBounds(scLoadIconBounds);
    mDeleteCalibrationButton.setBounds(scLoadIconBounds);
    mCalibrationLoadedIcon.setBounds(scLoadedIconBounds);
}

void MicSelectionComponent::SetChooseFileFunction(ChooseFileFunction function)
{
    // This takes effect on the next LoadCalibration; a chooser that is already open keeps its own
    // callback.
    mChooseFile = std::move(function);
}

LambdaButton::PaintFunction MicSelectionComponent::MakeCardPainter(const MicData& mic, juce::Drawable* drawing)
{
    // The image and font are fetched once here and captured by value, unlike the generic painter,
    // which fetches its image on each paint.
    const auto picture = mAppContext.GetImageLoader().GetImage(mic.imagePath);
    const auto font = mAppContext.GetRegularFont();
    return [mic, drawing, picture, font](LambdaButton* card, juce::Graphics& g) {
        // The face is painted first and returns the text colour. The texts and ring go over it,
        // then the drawing and picture are drawn on top.
        g.setColour(PaintCardFace(*card, g));
        PaintTexts(g, *card, font, font, mic);
        PaintCardOutline(*card, g);
        if (drawing != nullptr)
            drawing->drawWithin(g, Area(190, 219, card->getWidth() - 230, card->getHeight() - 230),
                                juce::RectanglePlacement::centred, 1.0f);
        PaintPicture(picture, *card, g);
    };
}

LambdaButton::PaintFunction MicSelectionComponent::MakeGenericCardPainter(const MicData& mic)
{
    const auto light = mAppContext.GetLightFont();
    const auto regular = mAppContext.GetRegularFont();
    // The painter captures this to reach the image loader at paint time, so it relies on the page
    // outliving the card, which the page's strip owns.
    return [this, mic, light, regular](LambdaButton* card, juce::Graphics& g) {
        const auto textColour = PaintCardFace(*card, g);
        PaintPicture(mAppContext.GetImageLoader().GetImage(mic.imagePath), *card, g);
        g.setColour(textColour);
        PaintTexts(g, *card, light, regular, mic);
        PaintCardOutline(*card, g);
    };
}

LambdaButton::PaintFunction MicSelectionComponent::MakeIconPainter(const juce::String& path, juce::Colour colour,
                                                                   bool framed)
{
    // Each paint creates and recolours a new drawing from path. If none can be made, only the
    // frame is drawn, and only when framed is set.
    return [this, path, colour, framed](LambdaButton* icon, juce::Graphics& g) {
        const int w = icon->getWidth();
        const int h = icon->getHeight();
        auto area = Area(0, 0, w, h);
        if (framed)
        {
            g.setColour(juce::Colours::white);
            g.drawRoundedRectangle(Area(1, 1, w - 2, h - 2), 2.0f, 1.0f);
            // A framed icon draws a 1 px white outline inset by 1 px and fits the drawing 5 px
            // inside. On the 20 x 20 icon bounds this leaves 10 x 10 for the drawing.
            area = Area(5, 5, w - 10, h - 10);
        }
        if (auto drawing = mAppContext.CreateSVG(path))
        {
            drawing->replaceColour(juce::Colours::black, colour);
            drawing->drawWithin(g, area, juce::RectanglePlacement::centred, 1.0f);
        }
    };
}

void MicSelectionComponent::BindArrows()
{
    if (auto* right = Find<LambdaButton>("RightArrow"))
    {
        // The strip reports whether it can page forward, and the arrow is visible only while it
        // can; the left arrow below works the same way.
        right->SetButtonClicked([this](LambdaButton*) { mScrollView.ScrollForward(); });
        mScrollView.SetCanScrollForwardFunc([right](bool can) { right->setVisible(can); });
    }
    if (auto* left = Find<LambdaButton>("LeftArrow"))
    {
        left->SetButtonClicked([this](LambdaButton*) { mScrollView.ScrollBack(); });
        mScrollView.SetCanScrollBackFunc([left](bool can) { left->setVisible(can); });
    }
}

void MicSelectionComponent::ShowInfo()
{
    // The info window is shown only when the page sits below a modal window collector.
    if (CollectorAbove(*this) == nullptr)
        return;
    auto window = std::make_unique<Common::Components::GenericAlertWindow>(mAppContext, scInfoLayoutName);
    // The release hands the window over to Show, so the unique_ptr does not delete it at scope
    // end.
    window.release()->Show(this, true);
}

void MicSelectionComponent::LoadCalibration()
{
    // The generic type is selected before the chooser opens, so a cancelled choice still leaves
    // Generic selected.
    mAppContext.GetRootNode().Set(Properties::SelectedMicType, kGeneric);
    juce::Component::SafePointer<MicSelectionComponent> page(this);
    // The SafePointer lets the chooser answer after the page is deleted without touching it.
    mChooseFile([page](const juce::File& file) {
        if (auto* alive = page.getComponent())
            alive->CalibrationChosen(file);
    });
}

void MicSelectionComponent::CalibrationChosen(const juce::File& file)
{
    // juce::File() means the chooser was cancelled, and it is ignored.
    if (file == juce::File())
        return;

    auto stream = file.createInputStream();
    // The size is checked on the stream's total length before any parsing. 1 << 20 is 1048576
    // bytes, so a file of 1048577 bytes is refused with the read error.
    if (stream == nullptr || stream->getTotalLength() > scMaxCalibrationFileBytes)
    {
        ShowReadError(file);
        return;
    }
    // A stream that CreateFromStream cannot turn into a response shows the same read error.
    const auto response = Common::MicResponse::CreateFromStream(*stream);
    if (response == nullptr)
    {
        ShowReadError(file);
        return;
    }

    // A file without a usable line loads nothing; its alert still tells so.
    const auto points = static_cast<int>(response->mFrequencies.size());
    // The alert receives the point count, so a file that parses with zero frequencies still tells
    // the user, while nothing is stored.
    auto window = std::make_unique<Window::AlertCustomMicWindow>(mAppContext, static_cast<float>(points));
    if (points > 0)
    {
        auto& root = mAppContext.GetRootNode();
        // The name stored is the file name without its extension; for example, "mic.txt" gives
        // "mic".
        root.Set(Properties::CustomMicResponseName, file.getFileNameWithoutExtension());
        root.Set(Properties::CustomMicResponse, juce::var(response.get()));
        juce::Component::SafePointer<MicSelectionComponent> page(this);
        // The icons swap only when the user confirms with OK, and only if the page still exists.
        window->GetContent().SetOkFunc([page] {
            if (auto* alive = page.getComponent())
                alive->ShowCalibrationIcons(true);
        });
    }
    window.release()->Show(this);
}

void MicSelectionComponent::ShowReadError(const juce::File& file)
{
    ORN_DEBUG_LOG(VexaLogger::Severity::Error,
                  "GUI: calibration file not read (missing, unreadable or larger than 1 MiB): "
                      + file.getFullPathName());
    // The failure is logged even when no collector is there to host the alert.
    if (CollectorAbove(*this) == nullptr)
        return;
    auto alert = std::make_unique<Common::Components::AlertWindow>(mAppContext);
    auto* window = alert.get();
    window->SetAlertColour(ColourPalette::mainOrange);
    window->SetCloseButtonEnabled(false);
    window->SetAlertTitle(scReadErrorTitle);
    window->SetAlertDescription("\"" + file.getFileName()
                                + "\" cannot be opened or is larger than 1 MiB. Nothing was loaded.");
    // Only the second button is used, and it closes the alert.
    window->SetButton1(false, {}, {});
    // The close deletes the alert.
    window->SetButton2(true, "OK", [window] { window->Close(window); });
    alert.release()->Show(this, true);
}

void MicSelectionComponent::DeleteCalibration()
{
    auto window = std::make_unique<Window::DeleteCustomMicFileWindow>(mAppContext);
    juce::Component::SafePointer<MicSelectionComponent> page(this);
    window->GetContent().SetOkFunc([page] {
        auto* alive = page.getComponent();
        if (alive == nullptr)
            return;
        auto& root = alive->mAppContext.GetRootNode();
        // The response goes back to the default that its property descriptor declares, and the
        // name is cleared.
        root.Set(Properties::CustomMicResponse, root.GetDesc(Properties::CustomMicResponse).GetDefault());
        root.Set(Properties::CustomMicResponseName, juce::String());
        alive->ShowCalibrationIcons(false);
    });
    window.release()->Show(this);
}

void MicSelectionComponent::ShowCalibrationIcons(bool loaded)
{
    // The tick and delete icons show together while a calibration is loaded; the plus icon shows
    // otherwise.
    mCalibrationLoadedIcon.setVisible(loaded);
    mDeleteCalibrationButton.setVisible(loaded);
    mLoadCalibrationButton.setVisible(!loaded);
}
} // namespace Orn::Products::VOR4::Analysis::Steps
