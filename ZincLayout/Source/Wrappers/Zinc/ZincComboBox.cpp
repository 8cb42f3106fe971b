/*
 * Drives a juce::ComboBox from a ZincComboBox element through a look-and-feel that keeps a pointer
 * to the element's tree and rereads its attributes each time it draws, picks a font or sizes a
 * popup item. The wrapper sets defaults and then applies the element. Its property handler refills
 * the items, sets justification, rebuilds icons, copies colours into the look-and-feel, or
 * repaints. The look-and-feel is created before the first property is applied, because the handler
 * dereferences it. Icons sit in the look-and-feel in item order and are drawn for the selected
 * index. Popup rows show display texts looked up by item text.
 */
#include "ZincLayout/Wrappers/Zinc/ZincComboBox.h"

#include "ZincLayout/ListText.h"
#include "ZincLayout/Values.h"

#include "Resources/SafeDrawingReader.h"

#include <algorithm>
#include <cmath>

namespace Orn::ZincLayout::Wrappers::Zinc
{
namespace
{
// Text colour of a ticked popup item, highlighted or not; no tick mark is drawn, so this colour is
// the only sign of the tick.
const juce::Colour kTickedTextColour(255, 130, 46);
} // namespace

//==============================================================================
// Look-and-feel

ZincComboBox::ComboBoxLookAndFeel::ComboBoxLookAndFeel(juce::ComboBox& box, juce::ValueTree& tree,
                                                       ResourceManager* resourceManager)
    : mBox(box), mTree(&tree), mResourceManager(resourceManager)
{
    // Starting colours; a TextColor or PopupBackgroundColor edit later overwrites them through the
    // property handler.
    setColour(juce::ComboBox::textColourId, juce::Colours::darkgrey);
    setColour(juce::ComboBox::arrowColourId, juce::Colours::darkgrey);
    setColour(juce::PopupMenu::backgroundColourId, juce::Colours::black);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::grey.withAlpha(0.3f));
}

juce::StringArray ZincComboBox::ComboBoxLookAndFeel::GetCustomSVGPaths()
{
    return ListText::Parse((*mTree)[ComboSVGOptions].toString());
}

juce::StringArray ZincComboBox::ComboBoxLookAndFeel::GetCustomTexts()
{
    return ListText::Parse((*mTree)[PopupCustomTexts].toString());
}

void ZincComboBox::ComboBoxLookAndFeel::RebuildSVGIcons()
{
    mIcons.clear();
    // Without a resource manager, or without resources, every non-empty path still adds a null
    // entry.
    const auto resources = mResourceManager != nullptr ? mResourceManager->GetResourcesPtr() : nullptr;
    for (const auto& path : GetCustomSVGPaths())
    {
        // Empty entries are skipped and add no slot, so they do not count toward the item index.
        if (path.isEmpty())
            continue;
        std::unique_ptr<juce::InputStream> stream(resources != nullptr ? resources->GetFile(path) : nullptr);
        // The stream is owned here and freed at the end of each pass; a path with no file gives a
        // null icon.
        mIcons.add(stream != nullptr ? Orn::Zinc::ReadSvgDrawing(*stream).release() : nullptr);
    }
}

juce::String ZincComboBox::ComboBoxLookAndFeel::GetPopupItemText(const juce::String& itemText)
{
    const auto texts = GetCustomTexts();
    // The first entry equal to the item's text is taken. Example: with texts parsed as ["Low",
    // "Quiet", "High", "Loud"], item "Low" gives index 0 and the popup shows "Quiet".
    const int index = texts.indexOf(itemText);
    if (index < 0)
        return itemText;
    return texts[index + 1]; // empty past the end
}

juce::Font ZincComboBox::ComboBoxLookAndFeel::SizedLikeTheBoxFont(juce::Font font, juce::ComboBox& box)
{
    // A positive TextFontSize wins as a point height. Otherwise the height follows the box: a
    // 30-pixel box gives min(16, 25.5) = 16, and a 14-pixel box gives 11.9.
    const float size = Values::ToFloat((*mTree)[TextFontSize]);
    if (size > 0.0f)
        return font.withPointHeight(size);
    return font.withHeight(std::min(16.0f, 0.85f * static_cast<float>(box.getHeight())));
}

juce::Font ZincComboBox::ComboBoxLookAndFeel::getComboBoxFont(juce::ComboBox& box)
{
    return SizedLikeTheBoxFont(Values::ToFont(mResourceManager, (*mTree)[TextFont].toString()), box);
}

juce::Font ZincComboBox::ComboBoxLookAndFeel::GetPopupFont(juce::ComboBox& box)
{
    const auto description = (*mTree)[PopupTextFont].toString();
    // Falls back to the box font when the custom popup is off or no popup font is described.
    if (!Values::ToBool((*mTree)[CustomPopup]) || description.isEmpty())
        return getComboBoxFont(box);
    return SizedLikeTheBoxFont(Values::ToFont(mResourceManager, description), box);
}

juce::Label* ZincComboBox::ComboBoxLookAndFeel::createComboBoxTextBox(juce::ComboBox& box)
{
    // With icons configured, the label draws nothing, so only the icon from drawComboBox shows.
    // This is decided only when the box creates its label.
    if ((*mTree)[ComboSVGOptions].toString().isNotEmpty())
        return new FakeLabel();

    auto* label = juce::LookAndFeel_V2::createComboBoxTextBox(box);
    // A scale of 1 forbids horizontal squeezing, so a long text is shortened instead.
    label->setMinimumHorizontalScale(1.0f);
    return label;
}

void ZincComboBox::ComboBoxLookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // The label covers the whole box and leaves no strip for a button; the arrow is drawn over it
    // and the text is kept clear of it in DrawBoxText.
    label.setBounds(0, 0, box.getWidth(), box.getHeight());
    label.setFont(getComboBoxFont(box));
}

void ZincComboBox::ComboBoxLookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                                                     juce::ComboBox& box)
{
    const auto& tree = *mTree;
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);

    // With DrawBackground off, neither fill nor outline is drawn; the arrow and icon still are.
    if (Values::ToBool(tree[DrawBackground]))
    {
        const auto fill = Values::ToColour(tree[ComboBoxColor]);
        const auto outline = Values::ToColour(tree[OutLineColor]);
        const float corner = Values::ToFloat(tree[CornerRadius]);
        if (corner > 0.0f)
        {
            const bool top = Values::ToBool(tree[RoundedAtTop]);
            const bool bottom = Values::ToBool(tree[RoundedAtBottom]);
            juce::Path body;
            // Inset by 1 pixel so that the 2-pixel stroke, centred on the path, stays inside the
            // component; the flags round only the top corners, only the bottom corners, or both.
            body.addRoundedRectangle(1.0f, 1.0f, w - 2.0f, h - 2.0f, corner, corner, top, top, bottom, bottom);
            g.setColour(fill);
            g.fillPath(body);
            g.setColour(outline);
            g.strokePath(body, juce::PathStrokeType(2.0f), juce::AffineTransform());
        }
        else
        {
            g.setColour(fill);
            g.fillRect(0.0f, 0.0f, w, h);
            g.setColour(outline);
            // Sizes are held at zero or above for boxes narrower or lower than one pixel.
            g.drawRect(0.5f, 0.5f, std::max(w - 1.0f, 0.0f), std::max(h - 1.0f, 0.0f), 2.0f);
        }
    }

    const float arrowX = Values::ToFloat(tree[ArrowX]);
    const float arrowY = Values::ToFloat(tree[ArrowY]);
    const float arrowW = Values::ToFloat(tree[ArrowWidth]);
    const float arrowH = Values::ToFloat(tree[ArrowHeight]);
    // No arrow unless both sizes are positive; the zero defaults leave it out.
    if (arrowW > 0.0f && arrowH > 0.0f)
    {
        juce::Path arrow;
        // A downward triangle: its top edge runs from (ArrowX, ArrowY) to the right by ArrowWidth,
        // and its apex sits at the middle, ArrowHeight lower. Example: 80, 10, 10, 6 gives
        // (80,10), (90,10) and (85,16).
        arrow.addTriangle(arrowX, arrowY, arrowX + arrowW, arrowY, arrowX + arrowW / 2.0f, arrowY + arrowH);
        // Multiplied, so that a transparent text colour hides the arrow too.
        g.setColour(box.findColour(juce::ComboBox::arrowColourId).withMultipliedAlpha(box.isEnabled() ? 0.9f : 0.2f));
        g.fillPath(arrow);
    }

    const int selected = box.getSelectedItemIndex();
    // Skipped when nothing is selected (index -1), when there are fewer icons than items, or when
    // the slot is null.
    if (selected >= 0 && selected < mIcons.size() && mIcons[selected] != nullptr)
    {
        const float inset = Values::ToFloat(tree[ComboSVGInset]);
        // A copy is recoloured, so the stored icon keeps its black for the next colour change.
        auto icon = mIcons[selected]->createCopy();
        icon->replaceColour(juce::Colours::black, findColour(juce::ComboBox::textColourId));
        // Centred within the box less the inset on every side. Example: 100 by 30 with inset 4
        // gives {4, 4, 92, 22}.
        icon->drawWithin(g, {inset, inset, std::max(0.0f, w - 2.0f * inset), std::max(0.0f, h - 2.0f * inset)},
                         juce::RectanglePlacement::centred, 1.0f);
    }
}

void ZincComboBox::ComboBoxLookAndFeel::DrawBoxText(juce::Graphics& g, const juce::String& text,
                                                    juce::Rectangle<int> area, const juce::Font& font,
                                                    juce::Justification justification, float minimumHorizontalScale)
{
    // Trimmed before measuring and drawing, so surrounding spaces neither push the text toward the
    // arrow nor show.
    const auto trimmed = text.trim();

    // A text that would reach the arrow where the justification puts it ends a gap before it.
    const auto& tree = *mTree;
    if (Values::ToFloat(tree[ArrowWidth]) > 0.0f && Values::ToFloat(tree[ArrowHeight]) > 0.0f)
    {
        // Example: ArrowX 80.6 gives an end of 80 - 5 = 75. A centred 60-pixel text in a 0..100
        // area is placed at 20..80, which passes 75, so the area is cut to 0..75.
        const int end = static_cast<int>(std::floor(Values::ToFloat(tree[ArrowX]))) - scTextGapBeforeArrow;
        // Measures where the text would fall under the label's own justification, not just its
        // width.
        const auto placed = justification.appliedToRectangle(
            juce::Rectangle<float>(font.getStringWidthFloat(trimmed), font.getHeight()), area.toFloat());
        if (placed.getRight() > static_cast<float>(end))
            area.setRight(std::max(area.getX(), end));
    }

    // One line: a text too long for it ends in an ellipsis.
    g.setFont(font);
    g.drawFittedText(trimmed, area, justification, 1, minimumHorizontalScale);
}

void ZincComboBox::ComboBoxLookAndFeel::drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box,
                                                                            juce::Label& label)
{
    // Half the look-and-feel's text colour, so it follows TextColor edits.
    g.setColour(findColour(juce::ComboBox::textColourId).withMultipliedAlpha(0.5f));
    // The label's bounds are in the box's coordinates, the same as the graphics this is given.
    DrawBoxText(g, box.getTextWhenNothingSelected(), getLabelBorderSize(label).subtractedFrom(label.getBounds()),
                label.getLookAndFeel().getLabelFont(label), label.getJustificationType(),
                label.getMinimumHorizontalScale());
}

void ZincComboBox::ComboBoxLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    // While editing, the label's editor shows the text, so only the outline colour is chosen here.
    if (!label.isBeingEdited())
    {
        const float alpha = label.isEnabled() ? 1.0f : 0.5f;
        const juce::Font font(getLabelFont(label));
        g.setColour(label.findColour(juce::Label::textColourId).withMultipliedAlpha(alpha));
        DrawBoxText(g, label.getText(), getLabelBorderSize(label).subtractedFrom(label.getLocalBounds()), font,
                    label.getJustificationType(), label.getMinimumHorizontalScale());

        g.setColour(label.findColour(juce::Label::outlineColourId).withMultipliedAlpha(alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour(label.findColour(juce::Label::outlineColourId));
    }

    // The outline rectangle is drawn in every branch.
    g.drawRect(label.getLocalBounds());
}

void ZincComboBox::ComboBoxLookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area,
                                                          bool isSeparator, bool isActive, bool isHighlighted,
                                                          bool isTicked, bool hasSubMenu, const juce::String& text,
                                                          const juce::String& shortcutKeyText, const juce::Drawable*,
                                                          const juce::Colour*)
{
    // The base colour of popup text, used for separators and for unhighlighted rows.
    const auto base = Values::ToBool((*mTree)[CustomPopup]) ? Values::ToColour((*mTree)[PopupTextColor])
                                                            : findColour(juce::ComboBox::textColourId);

    if (isSeparator)
    {
        auto r = area.reduced(5, 0);
        // Moves down to about half the row. Example: a 21-pixel row removes round(10) = 10 pixels,
        // and the 1-pixel line is drawn at y 10.
        r.removeFromTop(std::max(0, juce::roundToInt(static_cast<float>(area.getHeight()) * 0.5f - 0.5f)));
        g.setColour(base.withAlpha(0.3f));
        g.fillRect(r.removeFromTop(1));
        return;
    }

    auto r = area.reduced(1);
    juce::Colour colour;
    // Inactive items are never highlighted; they fall to the branch below at half alpha.
    if (isHighlighted && isActive)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        colour = isTicked ? kTickedTextColour : findColour(juce::PopupMenu::highlightedTextColourId);
    }
    else
    {
        colour = isTicked ? kTickedTextColour : base.withMultipliedAlpha(isActive ? 1.0f : 0.5f);
    }
    g.setColour(colour);

    // The horizontal margin is at most 5 pixels and shrinks on narrow rows. Example: a 60-pixel
    // row gets 3.
    r.reduce(std::min(5, area.getWidth() / 20), 0);

    auto font = GetPopupFont(mBox);
    // Example: a 24-pixel row, reduced by 1 on each side to 22, caps the font at about 16.9
    // pixels.
    const float maxHeight = static_cast<float>(r.getHeight()) / 1.3f;
    if (font.getHeight() > maxHeight)
        font.setHeight(maxHeight);
    g.setFont(font);

    if (hasSubMenu)
    {
        // The chevron is sized from the default popup menu font's ascent, not from the popup font
        // chosen above.
        const float a = getPopupMenuFont().getAscent();
        const float x0 = static_cast<float>(r.getRight()) - 0.6f * a;
        const auto c = static_cast<float>(r.getCentreY());
        juce::Path chevron;
        chevron.startNewSubPath(x0, c - 0.3f * a);
        chevron.lineTo(x0 + 0.36f * a, c);
        chevron.lineTo(x0, c + 0.3f * a);
        g.strokePath(chevron, juce::PathStrokeType(2.0f));
    }

    // The row shows the display text from PopupCustomTexts and follows the box's justification.
    g.drawFittedText(GetPopupItemText(text), r, mBox.getJustificationType(), 1);

    if (shortcutKeyText.isNotEmpty())
    {
        // A smaller, slightly narrowed font, right-aligned over the same row.
        auto small = font.withHeight(font.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void ZincComboBox::ComboBoxLookAndFeel::getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator,
                                                                  int standardMenuItemHeight, int& idealWidth,
                                                                  int& idealHeight)
{
    const int s = standardMenuItemHeight;
    if (isSeparator)
    {
        idealWidth = 50;
        // A tenth of the standard height, or 10 when none is given.
        idealHeight = s > 0 ? s / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();
    if (s > 0)
    {
        idealHeight = s;
        // The same height-to-font ratio as drawPopupMenuItem, so the measured text fits the drawn
        // row.
        if (font.getHeight() > static_cast<float>(s) / 1.3f)
            font.setHeight(static_cast<float>(s) / 1.3f);
    }
    else
    {
        idealHeight = juce::roundToInt(font.getHeight() * 1.3f);
    }
    // Example: standard height 26 gives height 26, and a 80-pixel display text gives width 80 + 52
    // = 132. The display text is measured, not the item's own text.
    idealWidth = font.getStringWidth(GetPopupItemText(text)) + idealHeight * 2;
}

//==============================================================================
// Wrapper

ZincComboBox::ZincComboBox(juce::ValueTree& tree, ResourceManager* resourceManager) : Base(tree, resourceManager)
{
    // The box never takes keyboard focus, so key presses do not reach it.
    mBox.setWantsKeyboardFocus(false);
    // Created before any default is applied, because valueTreePropertyChanged dereferences
    // mLookAndFeel for icons and colours.
    mLookAndFeel = std::make_unique<ComboBoxLookAndFeel>(mBox, mTree, mResourceManager);
    mBox.setLookAndFeel(mLookAndFeel.get());

    const auto darkGrey = Values::ToText(juce::Colours::darkgrey);
    const auto black = Values::ToText(juce::Colours::black);
    // Zero arrow sizes mean no arrow, zero CornerRadius means a square box, and zero TextFontSize
    // makes the font follow the box height; see drawComboBox and SizedLikeTheBoxFont.
    SetDefaultPropertyValue(ComboOptions, "none");
    SetDefaultPropertyValue(LabelTextJustification, 0);
    SetDefaultPropertyValue(ComboSVGOptions, "");
    SetDefaultPropertyValue(ComboSVGInset, 4);
    SetDefaultPropertyValue(ArrowX, 0);
    SetDefaultPropertyValue(ArrowY, 0);
    SetDefaultPropertyValue(ArrowWidth, 0);
    SetDefaultPropertyValue(ArrowHeight, 0);
    SetDefaultPropertyValue(CornerRadius, 0);
    SetDefaultPropertyValue(RoundedAtTop, true);
    SetDefaultPropertyValue(RoundedAtBottom, true);
    SetDefaultPropertyValue(TextFont, "");
    SetDefaultPropertyValue(TextFontSize, 0);
    SetDefaultPropertyValue(TextColor, darkGrey);
    SetDefaultPropertyValue(DrawBackground, true);
    SetDefaultPropertyValue(CustomPopup, false);
    SetDefaultPropertyValue(PopupTextFont, "");
    SetDefaultPropertyValue(PopupBackgroundColor, black);
    SetDefaultPropertyValue(PopupTextColor, darkGrey);
    SetDefaultPropertyValue(ComboBoxColor, black);
    SetDefaultPropertyValue(OutLineColor, darkGrey);
    SetDefaultPropertyValue(PopupCustomTexts, "");
    // Applies the element, defaults included, through the property handler below.
    UpdatePropertiesAndChildren();
}

ZincComboBox::~ZincComboBox()
{
    mBox.setLookAndFeel(nullptr);
}

void ZincComboBox::valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property)
{
    Base::valueTreePropertyChanged(tree, property);
    if (tree != mTree)
        return;

    const auto& value = mTree[property];
    // Items are replaced from the list text.
    if (property == ComboOptions)
        ListText::FillComboBox(mBox, value.toString());
    else if (property == LabelTextJustification)
        mBox.setJustificationType(Values::ToJustification(Values::ToInt(value)));
    else if (property == ComboSVGOptions)
    {
        // The icons are rebuilt first, so the label the box recreates, and the next paint, see the
        // new set.
        mLookAndFeel->RebuildSVGIcons();
        // Makes the box ask createComboBoxTextBox again, so it switches between FakeLabel and a
        // real label as the paths become set or empty.
        mBox.lookAndFeelChanged();
    }
    else if (property == TextColor)
    {
        const auto colour = Values::ToColour(value);
        // One attribute colours both the text and the arrow.
        mLookAndFeel->setColour(juce::ComboBox::textColourId, colour);
        mLookAndFeel->setColour(juce::ComboBox::arrowColourId, colour);
        // The box copies the text colour into its label only when its look-and-feel is applied.
        mBox.lookAndFeelChanged();
    }
    else if (property == TextFont || property == TextFontSize)
    {
        // The label takes the box font when it is placed.
        mBox.resized();
        mBox.repaint();
    }
    else if (property == PopupBackgroundColor)
    {
        mLookAndFeel->setColour(juce::PopupMenu::backgroundColourId, Values::ToColour(value));
        // The popup reads this colour from the look-and-feel when it opens.
        mBox.repaint();
    }
    else if (property == ComboSVGInset || property == ArrowX || property == ArrowY || property == ArrowWidth
             || property == ArrowHeight || property == CornerRadius || property == RoundedAtTop
             || property == RoundedAtBottom || property == DrawBackground)
        mBox.repaint();
}
} // namespace Orn::ZincLayout::Wrappers::Zinc
