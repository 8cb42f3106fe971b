/*
 * Builds the accuracy page for step "ChooseAccuracy". It paints the two choice cards and seeds
 * their toggles from the root's EasyMode, then writes EasyMode back from the advanced card. Next
 * and Prev are routed by writing ViewedStepId. The root node is the only shared state, and each
 * painter holds its own copy of the fonts and texts.
 */
#include "Analysis/App/Steps/ChooseAccuracyComponent.h"

#include "Analysis/State/AnalysisVocabulary.h"
#include "Analysis/Steps/StepLookup.h"
#include "Common/Constants.h"

namespace Orn::Products::VOR4::Analysis::Steps
{
namespace
{
namespace Properties = State::Properties;
namespace ColourPalette = Common::ColourPalette;

const juce::String kQuickMode{"QuickMode"};
const juce::String kAdvancedMode{"AdvancedMode"};
const juce::Identifier kEasyModeStep{"RoomAnalysisEasyMode"};
const juce::Identifier kLevelTestingStep{"LevelTesting"};
const juce::Identifier kOwnStep{"ChooseAccuracy"};
} // namespace

ChooseAccuracyComponent::ChooseAccuracyComponent(AppContext& context)
    : VOR4WizardStepComponent(context, FindStep(kOwnStep))
{
    auto& root = mAppContext.GetRootNode();
    // Read once, at construction; a later change of EasyMode elsewhere does not re-toggle the
    // cards.
    const bool easyMode = root.Get(Properties::EasyMode);

    if (auto* quick = GetChoiceButton(kQuickMode))
    {
        quick->SetPaint(MakeChoicePainter(context, {"Quick Mode", "7", "POINTS", "Less accurate"}));
        quick->setToggleState(easyMode, juce::dontSendNotification);
    }

    if (auto* advanced = GetChoiceButton(kAdvancedMode))
    {
        advanced->SetPaint(MakeChoicePainter(context, {"Advanced Mode", "21", "POINTS", "More accurate"}));
        // The opposite of the quick card, so exactly one card starts on; the silent toggle leaves
        // EasyMode as read.
        advanced->setToggleState(!easyMode, juce::dontSendNotification);
        // Runs on a click on this button and when the radio group switches it off for "QuickMode".
        advanced->SetButtonClicked([this](Orn::Zinc::LambdaButton* button) {
            // Off means the quick card was chosen, so EasyMode becomes true; on makes it false.
            mAppContext.GetRootNode().Set(Properties::EasyMode, !button->getToggleState());
        });
    }

    if (auto* next = GetNextButton())
        next->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            auto& node = mAppContext.GetRootNode();
            // The default is the step after this one in the step list; EasyMode true swaps in
            // "RoomAnalysisEasyMode".
            auto step = GetNextStep(GetStepData().id).id;
            if (static_cast<bool>(node.Get(Properties::EasyMode)))
                step = kEasyModeStep;
            node.Set(Properties::ViewedStepId, step.toString());
        });

    if (auto* prev = GetPrevButton())
        prev->SetButtonClicked([this](Orn::Zinc::LambdaButton*) {
            // A fixed target, not the step list's previous step.
            mAppContext.GetRootNode().Set(Properties::ViewedStepId, kLevelTestingStep.toString());
        });
}

Orn::Zinc::LambdaButton* ChooseAccuracyComponent::GetChoiceButton(const juce::String& name) const
{
    if (mBuilder == nullptr)
        return nullptr;
    // Null when the panel was not built, or when the widget is absent or not a LambdaButton.
    return dynamic_cast<Orn::Zinc::LambdaButton*>(mBuilder->GetWidget(name));
}

Orn::Zinc::LambdaButton::PaintFunction ChooseAccuracyComponent::MakeChoicePainter(const AppContext& context,
                                                                                  ChoiceTexts texts)
{
    const auto regular = context.GetRegularFont();
    const auto medium = context.GetMediumFont();
    // Fonts and texts are copied into the closure, so the painter keeps working after this call,
    // and the font getters run only once per card.
    return [texts = std::move(texts), regular, medium](Orn::Zinc::LambdaButton* button, juce::Graphics& g) {
        const auto bounds = button->getLocalBounds().toFloat();
        const auto w = button->getWidth();
        juce::Colour textColour;
        if (button->getToggleState())
        {
            g.setColour(scChoiceOnColour);
            g.fillRoundedRectangle(bounds, scChoiceCornerSize);
            g.setColour(ColourPalette::mainOrange);
            // The outline is inset 2 px per side with a 2 px stroke, so it stays inside the filled
            // card; width and height clamp at 0 for cards under 4 px.
            g.drawRoundedRectangle(bounds.getX() + 2.0f, bounds.getY() + 2.0f, std::max(0.0f, bounds.getWidth() - 4.0f),
                                   std::max(0.0f, bounds.getHeight() - 4.0f), scChoiceCornerSize, 2.0f);
            textColour = ColourPalette::mainOrange;
        }
        else
        {
            g.setColour(scChoiceOffColour);
            g.fillRoundedRectangle(bounds, scChoiceCornerSize);
            textColour = ColourPalette::secondaryText;
        }

        g.setColour(textColour);
        g.setFont(regular.withHeight(16.0f));
        // Fixed bands down the full width of the card: title 0–33, count 33–183, unit 171–186 and
        // note 198–258. The unit band overlaps the last 12 px of the count band.
        g.drawText(texts.title, 0, 0, w, 33, juce::Justification::centredBottom, true);
        g.setFont(medium.withHeight(110.0f));
        g.drawText(texts.count, 0, 33, w, 150, juce::Justification::centredBottom, true);
        g.setFont(regular.withHeight(16.0f));
        g.drawText(texts.unit, 0, 171, w, 15, juce::Justification::centredTop, true);
        g.drawText(texts.note, 0, 198, w, 60, juce::Justification::centredBottom, true);
    };
}
} // namespace Orn::Products::VOR4::Analysis::Steps
