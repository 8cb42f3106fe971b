#pragma once

// The plug-in's application-wide look-and-feel: popup menus, the text part of combo boxes and
// tooltips in the product's colours, the product's font family ("Roboto") mapped onto the fonts
// the program loaded, and a drawing shown beside ticked menu items. Everything else is JUCE's
// LookAndFeel_V4. One instance per process (getInstance); JUCE's shutdown deletes it.
//
// Message thread only (creation of the instance is guarded). Allocates.

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::Products::VOR4::Common::LookAndFeel
{
class VOR4LookAndFeel : public juce::LookAndFeel_V4, public juce::DeletedAtShutdown
{
public:
    // Popup items: fixed height, separator height, width added to the text, width without a
    // target component.
    static constexpr int scItemHeight = 24;
    static constexpr int scSeparatorHeight = 5;
    static constexpr int scItemTextMargin = 60;
    static constexpr int scDefaultMenuWidth = 100;
    // Combo boxes: width kept free around the text, and how far the placeholder moves right.
    static constexpr int scComboTextMargin = 30;
    static constexpr int scPlaceholderIndent = 30;
    static constexpr float scCornerSize = 4.0f;
    static constexpr float scTooltipFontHeight = 13.0f;
    static constexpr float scTooltipMaxWidth = 400.0f;

    static inline const juce::String scFontFamily{"Roboto"};

    VOR4LookAndFeel();
    // Clears the instance pointer when it points here.
    ~VOR4LookAndFeel() override;

    // The default, "Regular" and "Bold" faces; the menu font (regular, 12 pt) and the combo-box
    // font (default, 12 pt) follow.
    void SetFonts(const juce::Font& defaultFont, const juce::Font& regularFont, const juce::Font& boldFont);
    // The drawing beside ticked menu items (its black is drawn in orange); null for none.
    void SetIcon(std::unique_ptr<juce::Drawable> icon);

    // The tooltip text centred in the menu font at 13 pt, balanced lines at most 400 wide.
    juce::TextLayout layoutTooltipText(const juce::String& text, juce::Colour colour) const;

    const juce::Font& GetMenuFont() const noexcept { return mMenuFont; }
    const juce::Font& GetComboBoxFont() const noexcept { return mComboBoxFont; }

    // juce::LookAndFeel
    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;
    juce::Path getTickShape(float height) override;
    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader(juce::Graphics& g, const juce::Rectangle<int>& area,
                                    const juce::String& sectionName) override;
    // Without options there is no target: the width is at least scDefaultMenuWidth.
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    // Items are at least as wide as the menu's target component.
    void getIdealPopupMenuItemSizeWithOptions(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                              int& idealWidth, int& idealHeight,
                                              const juce::PopupMenu::Options& options) override;
    juce::Component* getParentComponentForMenuOptions(const juce::PopupMenu::Options& options) override;
    void drawComboBox(juce::Graphics& g, int width, int height, bool isMouseButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont(juce::ComboBox& box) override;
    juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
    void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
    void drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;
    juce::Rectangle<int> getTooltipBounds(const juce::String& tipText, juce::Point<int> screenPos,
                                          juce::Rectangle<int> parentArea) override;
    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    JUCE_DECLARE_SINGLETON(VOR4LookAndFeel, false)

private:
    // Items of a menu whose target is baseWidth wide.
    void SizeItem(const juce::String& text, bool isSeparator, int baseWidth, int& idealWidth, int& idealHeight) const;

    juce::Font mDefaultFont;
    juce::Font mRegularFont;
    juce::Font mBoldFont;
    juce::Font mMenuFont;
    juce::Font mComboBoxFont;
    std::unique_ptr<juce::Drawable> mIcon;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VOR4LookAndFeel)
};
} // namespace Orn::Products::VOR4::Common::LookAndFeel
