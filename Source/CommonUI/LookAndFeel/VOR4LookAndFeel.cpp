/*
 * The product's shared look-and-feel singleton: colours for popup menus, combo boxes and tooltips,
 * fonts that the program hands in, and custom drawing for those widgets. SetFonts stores three
 * fonts and rebuilds the derived menu and combo box fonts from them. Typeface lookups for the
 * product's family are routed to those stored fonts. Popup items are sized through SizeItem and
 * drawn with centred text, an optional submenu arrow and an optional tick icon. A tooltip's text
 * is laid out once to size the tooltip and again to draw it.
 */
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"

#include "Common/Constants.h"

#include <algorithm>

namespace Orn::Products::VOR4::Common::LookAndFeel
{
namespace
{
// Point height for menu items, combo box text and section headers; tooltips use their own height.
constexpr float kMenuFontPoints = 12.0f;
// Amount of brightening for highlighted backgrounds and texts, and for ticked items under the
// highlight.
constexpr float kBrighter = 0.2f;
const juce::Colour kItemText{192, 192, 192};
// Separator lines use the item text's grey at 30% alpha.
const juce::Colour kSeparator = juce::Colour(192, 192, 192).withAlpha(0.3f);
} // namespace

JUCE_IMPLEMENT_SINGLETON(VOR4LookAndFeel)

VOR4LookAndFeel::VOR4LookAndFeel()
    : mMenuFont(mRegularFont.withPointHeight(kMenuFontPoints)),
      mComboBoxFont(mDefaultFont.withPointHeight(kMenuFontPoints))
{
    // Starts on the dark entries of the palette pairs. The settings page's mode switch rewrites
    // only the popup background; the other colours stay dark.
    const auto popup = ColourPalette::backGroundPopup[0];
    const auto text = ColourPalette::mainText[0];
    setColour(juce::PopupMenu::backgroundColourId, popup.withAlpha(0.99f));
    setColour(juce::PopupMenu::highlightedBackgroundColourId, popup.brighter(kBrighter));
    setColour(juce::PopupMenu::textColourId, text);
    setColour(juce::PopupMenu::highlightedTextColourId, text.brighter(kBrighter));
    setColour(juce::PopupMenu::headerTextColourId, ColourPalette::secondaryText);
    setColour(juce::ComboBox::arrowColourId, text);
    setColour(juce::ComboBox::textColourId, text);
    setColour(juce::TooltipWindow::textColourId, ColourPalette::secondaryText);
    setColour(juce::TooltipWindow::backgroundColourId, ColourPalette::backGroundCombo);
    setColour(juce::TooltipWindow::outlineColourId, ColourPalette::backGroundCombo);
}

VOR4LookAndFeel::~VOR4LookAndFeel()
{
    // Clears the singleton pointer so that getInstance cannot return a deleted object.
    clearSingletonInstance();
}

void VOR4LookAndFeel::SetFonts(const juce::Font& defaultFont, const juce::Font& regularFont, const juce::Font& boldFont)
{
    mDefaultFont = defaultFont;
    mRegularFont = regularFont;
    mBoldFont = boldFont;
    // The derived fonts are rebuilt here because they copied the old fonts when they were made.
    mMenuFont = mRegularFont.withPointHeight(kMenuFontPoints);
    mComboBoxFont = mDefaultFont.withPointHeight(kMenuFontPoints);
}

void VOR4LookAndFeel::SetIcon(std::unique_ptr<juce::Drawable> icon)
{
    // Takes ownership. Ticked items draw recoloured copies of it, so the stored icon keeps its own
    // colours.
    mIcon = std::move(icon);
}

juce::TextLayout VOR4LookAndFeel::layoutTooltipText(const juce::String& text, juce::Colour colour) const
{
    juce::AttributedString string;
    string.setJustification(juce::Justification::centred);
    // Tooltips use the menu font at the tooltip height, centred.
    string.append(text, mMenuFont.withPointHeight(scTooltipFontHeight), colour);

    juce::TextLayout layout;
    // Wraps at scTooltipMaxWidth into lines of similar length rather than filling each line to the
    // limit.
    layout.createLayoutWithBalancedLineLengths(string, scTooltipMaxWidth);
    return layout;
}

juce::Typeface::Ptr VOR4LookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Fonts of other families go to the base class. Within the product family, the style picks a
    // stored font, and any style other than Regular or Bold gets the default font.
    if (font.getTypefaceName() != scFontFamily)
        return juce::LookAndFeel_V4::getTypefaceForFont(font);

    const auto style = font.getTypefaceStyle();
    if (style == "Regular")
        return mRegularFont.getTypefacePtr();
    if (style == "Bold")
        return mBoldFont.getTypefacePtr();
    return mDefaultFont.getTypefacePtr();
}

juce::Path VOR4LookAndFeel::getTickShape(float height)
{
    // The tick shape is a unit circle scaled to height by height, keeping its proportions.
    juce::Path circle;
    circle.addEllipse(0.0f, 0.0f, 1.0f, 1.0f);
    circle.applyTransform(circle.getTransformToScaleToFit(0.0f, 0.0f, height, height, true));
    return circle;
}

void VOR4LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height), scCornerSize);
}

void VOR4LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                        bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                        const juce::String& text, const juce::String&, const juce::Drawable*,
                                        const juce::Colour*)
{
    const int x = area.getX();
    const int y = area.getY();
    const int w = area.getWidth();
    const int h = area.getHeight();

    if (isSeparator)
    {
        // Draws a one-pixel line at the vertical middle, inset 5 pixels on each side. For example,
        // h = 8 gives offset 4 and a line at y + 4. h = 0 gives a line of zero height, and a width
        // below 10 gives zero width.
        const int height = std::max(h, 0);
        const int offset = std::min(juce::roundToInt(static_cast<float>(height) * 0.5f - 0.5f), height);
        g.setColour(kSeparator);
        g.fillRect(x + 5, y + offset, std::max(w, 10) - 10, height - offset > 0 ? 1 : 0);
        return;
    }

    // Drops one pixel on each side; a height below 3 gives an empty area.
    const juce::Rectangle<int> inner(x + 1, y + 1, std::max(w, 2) - 2, h < 3 ? 0 : h - 2);

    juce::Colour colour;
    // The highlight is drawn only for active items. Ticked items are orange, brightened under the
    // highlight, and inactive unticked items are grey at half alpha.
    if (isHighlighted && isActive)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(inner);
        colour = isTicked ? ColourPalette::mainOrange.brighter(kBrighter)
                          : findColour(juce::PopupMenu::highlightedTextColourId);
    }
    else if (isTicked)
        colour = ColourPalette::mainOrange;
    else
        colour = kItemText.withMultipliedAlpha(isActive ? 1.0f : 0.5f);

    // The text inset is 5 pixels, or a twentieth of the width for items narrower than 100; for
    // example, w = 60 gives 3.
    const int inset = std::min(5, w / 20);
    const juce::Rectangle<int> textArea(x + 1 + inset, inner.getY(), std::max(0, inner.getWidth() - 2 * inset),
                                        inner.getHeight());

    auto font = mMenuFont;
    // Caps the font height against the inner height; for example, an inner height of 26 caps the
    // font at 20.
    const float maxHeight = static_cast<float>(inner.getHeight()) * 0.7692308f;
    if (font.getHeight() > maxHeight)
        font.setHeight(maxHeight);

    g.setColour(colour);

    if (hasSubMenu)
    {
        // The arrow's size follows the popup menu font's ascent a, not the item font. The chevron
        // is 0.36a wide and 0.6a tall, and its tip ends 0.24a short of the text area's right edge.
        const float a = getPopupMenuFont().getAscent();
        const float x0 = static_cast<float>(textArea.getRight()) - 0.6f * a;
        const float yc = static_cast<float>(inner.getY() + inner.getHeight() / 2);
        juce::Path arrow;
        arrow.startNewSubPath(x0, yc - 0.3f * a);
        arrow.lineTo(x0 + 0.36f * a, yc);
        arrow.lineTo(x0, yc + 0.3f * a);
        g.strokePath(arrow, juce::PathStrokeType(2.0f));
    }

    if (isTicked && mIcon != nullptr)
    {
        // The copy has its black replaced by orange, brighter when highlighted.
        auto tick = mIcon->createCopy();
        tick->replaceColour(juce::Colours::black,
                            isHighlighted ? ColourPalette::mainOrange.brighter(kBrighter) : ColourPalette::mainOrange);
        // The icon sits 8 pixels in from the item's top left, in a box at most 19 wide and h - 16
        // tall. It is only ever scaled down.
        const juce::Rectangle<int> iconArea(x + 8, y + 8, std::max(0, std::min(w, 35) - 16), std::max(0, h - 16));
        tick->drawWithin(g, iconArea.toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    }

    g.setColour(colour);
    g.setFont(font);
    // Draws on one line, centred, squeezed to fit the text area.
    g.drawFittedText(text, textArea, juce::Justification::centred, 1);
}

void VOR4LookAndFeel::drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                 const juce::String& sectionName)
{
    const juce::Rectangle<int> reduced(area.getX() + 1, area.getY() + 1, std::max(0, area.getWidth() - 2),
                                       std::max(0, area.getHeight() - 2));
    // Section headers always draw white in bold; they do not read the header text colour set in
    // the constructor.
    g.setFont(mBoldFont.withPointHeight(kMenuFontPoints));
    g.setColour(juce::Colours::white);
    g.drawFittedText(sectionName, reduced, juce::Justification::centred, 1);
}

void VOR4LookAndFeel::SizeItem(const juce::String& text, bool isSeparator, int baseWidth, int& idealWidth,
                               int& idealHeight) const
{
    if (isSeparator)
    {
        // Separators take the base width and a fixed height. Items grow to fit their text plus the
        // margin but never get narrower than the base width.
        idealWidth = baseWidth;
        idealHeight = scSeparatorHeight;
        return;
    }
    idealWidth = std::max(baseWidth, mMenuFont.getStringWidth(text) + scItemTextMargin);
    idealHeight = scItemHeight;
}

void VOR4LookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int, int& idealWidth,
                                                int& idealHeight)
{
    SizeItem(text, isSeparator, scDefaultMenuWidth, idealWidth, idealHeight);
}

void VOR4LookAndFeel::getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int,
                                                           int& idealWidth, int& idealHeight,
                                                           const juce::PopupMenu::Options& options)
{
    const auto* target = options.getTargetComponent();
    // With a target component, items are at least as wide as the target, so a combo box's menu is
    // as wide as the box.
    SizeItem(text, isSeparator, target != nullptr ? target->getWidth() : scDefaultMenuWidth, idealWidth, idealHeight);
}

juce::Component* VOR4LookAndFeel::getParentComponentForMenuOptions(const juce::PopupMenu::Options& options)
{
    return options.getParentComponent();
}

void VOR4LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int, juce::ComboBox&)
{
    // No background or arrow is drawn; the transparent fill leaves whatever lies behind the box
    // visible.
    g.setColour(juce::Colours::transparentBlack);
    g.fillRect(0, 0, width, height);
}

juce::Font VOR4LookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return mComboBoxFont;
}

juce::Label* VOR4LookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    auto* label = juce::LookAndFeel_V2::createComboBoxTextBox(box);
    // A scale of 1.0 keeps the label from squashing its text horizontally to fit.
    label->setMinimumHorizontalScale(1.0f);
    return label;
}

void VOR4LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    const int w = box.getWidth();
    const int h = box.getHeight();
    // Centres a label of width w - scComboTextMargin. For example, w = 100 with a margin of 20
    // gives x = 10 and width 80.
    label.setBounds(w / 2 - (w - scComboTextMargin) / 2, 0, w - scComboTextMargin, h);
    label.setFont(getComboBoxFont(box));
}

void VOR4LookAndFeel::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    // A disabled box draws its placeholder at 30% alpha.
    g.setColour(findColour(juce::ComboBox::textColourId).withMultipliedAlpha(box.isEnabled() ? 1.0f : 0.3f));
    const auto font = label.getLookAndFeel().getLabelFont(label);
    g.setFont(font);

    const auto text = label.getLookAndFeel().getLabelBorderSize(label).subtractedFrom(label.getLocalBounds());
    const juce::Rectangle<int> area(text.getX() + scPlaceholderIndent, text.getY(),
                                    std::max(0, text.getWidth() - scPlaceholderIndent), text.getHeight());
    // At least one line, plus as many whole font heights as fit; for example, an area 40 high with
    // a 12-pixel font gives 3 lines.
    const int lines = std::max(1, static_cast<int>(static_cast<float>(area.getHeight()) / font.getHeight()));
    g.drawFittedText(box.getTextWhenNothingSelected(), area, label.getJustificationType(), lines,
                     label.getMinimumHorizontalScale());
}

juce::Rectangle<int> VOR4LookAndFeel::getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText(tipText, findColour(juce::TooltipWindow::textColourId));
    // The box is the text plus 50 pixels in width and 10 in height, capped to the parent area.
    const int w = std::min(static_cast<int>(layout.getWidth() + 50.0f), parentArea.getWidth());
    const int h = std::min(static_cast<int>(layout.getHeight() + 10.0f), parentArea.getHeight());

    // Placed 15 pixels right of and 16 below the mouse, then clamped inside the parent area. For
    // example, with a parent from 0 to 800, a 200-wide box and the mouse at x = 700, x becomes
    // 600.
    const int x =
        juce::jlimit(parentArea.getX(), parentArea.getX() + std::max(0, parentArea.getWidth() - w), screenPos.x + 15);
    const int y =
        juce::jlimit(parentArea.getY(), parentArea.getY() + std::max(0, parentArea.getHeight() - h), screenPos.y + 16);
    return {x, y, w, h};
}

void VOR4LookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> bounds(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    g.setColour(findColour(juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle(bounds, scCornerSize);
    // Laid out again with the same font and width limit, so the drawn text matches the size
    // getTooltipBounds computed.
    layoutTooltipText(text, findColour(juce::TooltipWindow::textColourId)).draw(g, bounds);
}
} // namespace Orn::Products::VOR4::Common::LookAndFeel
