/*
 * Draws a single status message as a JUCE attributed string and manages the info button below it.
 * SetMessage stores the type, title and text, shows the button only for type 3, and asks for a
 * repaint. paint then builds a title line in the type's colour plus the text in the main text
 * colour, and draws it inside GetTextArea. For type 3 that area is shortened so the text stops
 * above the button, which resized keeps centred near the bottom edge.
 */
#include "Analysis/Widgets/AnalysisResultComponent.h"

#include "Common/Constants.h"

namespace Orn::Products::VOR4::Analysis::Widgets
{
namespace
{
namespace Palette = Common::ColourPalette;

// Title colour of a message type; transparent for a type without a title.
juce::Colour TitleColour(int type)
{
    // Types 2 and 4 share the green title; each type outside 0, 2, 3 and 4 gets transparent black.
    switch (type)
    {
        case 0: return juce::Colours::white;
        case 2:
        case 4: return Palette::textGreen;
        case 3: return Palette::errorRed;
        default: return juce::Colours::transparentBlack;
    }
}
} // namespace

AnalysisResultComponent::AnalysisResultComponent(AppContext& appContext) : context(appContext)
{
    // The raw pointer is taken before release() hands the drawable to the button, so paint can
    // still reach it. When CreateSVG yields nothing, infoIcon stays null and the button paints
    // nothing.
    if (auto icon = context.CreateSVG("SVG/Info2.svg"))
    {
        infoIcon = icon.get();
        infoButton.AttachOwnedComponent(icon.release());
    }
    infoButton.SetPaint([this](Orn::Zinc::LambdaButton* button, juce::Graphics& g) {
        if (infoIcon == nullptr)
            return;
        // Black parts of the icon are recoloured on every paint, before it is fitted centred into
        // the button.
        infoIcon->replaceColour(juce::Colours::black, Palette::brightGray);
        infoIcon->drawWithin(g, button->getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    });
    // Added hidden; only SetMessage with type 3 makes it visible.
    addChildComponent(infoButton, -1);
}

AnalysisResultComponent::~AnalysisResultComponent() = default;

void AnalysisResultComponent::SetMessage(int type, const juce::String& newTitle, const juce::String& newText)
{
    messageType = type;
    title = newTitle;
    text = newText;
    infoButton.setVisible(type == scErrorMessage);
    repaint();
}

void AnalysisResultComponent::SetButtonClickedFunc(const std::function<void(Orn::Zinc::LambdaButton*)>& function)
{
    infoButton.SetButtonClicked(function);
}

juce::Rectangle<float> AnalysisResultComponent::GetTextArea() const
{
    auto area = getLocalBounds();
    if (messageType == scErrorMessage)
        area.setHeight(juce::jmax(0, area.getHeight() - 2 * infoButton.getHeight()));
    return area.toFloat();
}

void AnalysisResultComponent::paint(juce::Graphics& g)
{
    // Types outside 0 to 4 draw nothing.
    if (messageType < 0 || messageType > 4)
        return;

    const auto font = context.GetRegularFont().withPointHeight(scFontPointHeight);
    const auto textColour = Common::ColourPalette::mainText[0];

    juce::AttributedString message;
    // Type 1 has no title, so its text starts on the first line.
    if (messageType != 1)
    {
        message.append(title, font, TitleColour(messageType));
        message.append("\n", font, TitleColour(messageType));
    }
    message.append(text, font, textColour);

    const auto area = GetTextArea();
    if (messageType == scErrorMessage)
    {
        // Long texts stop above the info button instead of running over it.
        message.setJustification(juce::Justification::centredTop);
        // The saved state restores the clip when this block returns.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(area.getSmallestIntegerContainer());
        message.draw(g, area);
        return;
    }

    message.setJustification(juce::Justification::centred);
    message.draw(g, area);
}

void AnalysisResultComponent::resized()
{
    // For a 200 x 120 panel: x = 100 - 9 = 91 and y = 120 - 11 - 18 = 91, so an 18 x 18 button
    // sits 11 px above the bottom.
    infoButton.setBounds(getWidth() / 2 - scInfoButtonSize / 2, getHeight() - scInfoButtonBottomGap - scInfoButtonSize,
                         scInfoButtonSize, scInfoButtonSize);
}
} // namespace Orn::Products::VOR4::Analysis::Widgets
