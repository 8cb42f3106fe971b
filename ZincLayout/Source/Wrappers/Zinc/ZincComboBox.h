#pragma once

// Wrapper of "ZincComboBox" elements: a juce::ComboBox (no keyboard focus) drawn by a
// look-and-feel of its own that reads the element's attributes whenever it draws: items from a
// list text, optional item icons (SVG drawings from the resources, recoloured to the text
// colour, shown instead of the box text), box shape and colours, arrow, fonts and a popup menu
// with display texts of its own. Program code finds the box by "Id" and fills or selects it.
//
// The box lets go of the look-and-feel before either is destroyed. Message thread only;
// allocates.

#include "ZincLayout/Wrappers/Base.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orn::ZincLayout::Wrappers::Zinc
{
class ZincComboBox : public Base
{
public:
    static inline const juce::Identifier ComboOptions{"ComboOptions"};
    static inline const juce::Identifier LabelTextJustification{"LabelTextJustification"};
    static inline const juce::Identifier ComboSVGOptions{"ComboSVGOptions"};
    static inline const juce::Identifier ComboSVGInset{"ComboSVGInset"};
    static inline const juce::Identifier ArrowX{"ArrowX"};
    static inline const juce::Identifier ArrowY{"ArrowY"};
    static inline const juce::Identifier ArrowWidth{"ArrowWidth"};
    static inline const juce::Identifier ArrowHeight{"ArrowHeight"};
    static inline const juce::Identifier CornerRadius{"CornerRadius"};
    static inline const juce::Identifier RoundedAtTop{"RoundedAtTop"};
    static inline const juce::Identifier RoundedAtBottom{"RoundedAtBottom"};
    static inline const juce::Identifier TextFont{"TextFont"};
    static inline const juce::Identifier TextFontSize{"TextFontSize"};
    static inline const juce::Identifier TextColor{"TextColor"};
    static inline const juce::Identifier DrawBackground{"DrawBackground"};
    static inline const juce::Identifier CustomPopup{"CustomPopup"};
    static inline const juce::Identifier PopupTextFont{"PopupTextFont"};
    static inline const juce::Identifier PopupBackgroundColor{"PopupBackgroundColor"};
    static inline const juce::Identifier PopupTextColor{"PopupTextColor"};
    static inline const juce::Identifier ComboBoxColor{"ComboBoxColor"};
    static inline const juce::Identifier OutLineColor{"OutLineColor"};
    static inline const juce::Identifier PopupCustomTexts{"PopupCustomTexts"};

    // The box's text label while the box shows icons: draws nothing.
    class FakeLabel : public juce::Label
    {
    public:
        FakeLabel() : juce::Label(juce::String(), juce::String()) {}
        void paint(juce::Graphics&) override {}
    };

    // Draws the box, its text label and its popup menu from the element's attributes, read at
    // every call. Holds the item icons. The box's text (the item's, or the text shown while
    // nothing is selected, in half its alpha) takes one line; where it would reach the arrow it
    // ends scTextGapBeforeArrow pixels before it, in an ellipsis when it is too long.
    // Message thread (and where JUCE paints).
    class ComboBoxLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        static constexpr int scTextGapBeforeArrow = 5;

        // The element must outlive the look-and-feel (it is the wrapper's own).
        ComboBoxLookAndFeel(juce::ComboBox& box, juce::ValueTree& tree, ResourceManager* resourceManager);

        void drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                               bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                               const juce::String& shortcutKeyText, const juce::Drawable* icon,
                               const juce::Colour* textColour) override;
        void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                       int& idealWidth, int& idealHeight) override;
        void drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                          int buttonW, int buttonH, juce::ComboBox& box) override;
        juce::Font getComboBoxFont(juce::ComboBox& box) override;
        juce::Label* createComboBoxTextBox(juce::ComboBox& box) override;
        void positionComboBoxText(juce::ComboBox& box, juce::Label& label) override;
        void drawComboBoxTextWhenNothingSelected(juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;
        void drawLabel(juce::Graphics& g, juce::Label& label) override;

        // One icon per "ComboSVGOptions" path that is not empty, in order: the drawing when the
        // path names an SVG drawing, else a null entry (so icon i stays with item i).
        void RebuildSVGIcons();
        // The popup's font: "PopupTextFont" when "CustomPopup" is on and it is set, else the box
        // font's description; sized as the box font.
        juce::Font GetPopupFont(juce::ComboBox& box);
        // The text the popup shows for an item: the entry after the item's text in
        // "PopupCustomTexts" (empty after the last entry), else the item's own text.
        juce::String GetPopupItemText(const juce::String& itemText);
        juce::StringArray GetCustomTexts();
        juce::StringArray GetCustomSVGPaths();

        // Entries may be null.
        const juce::OwnedArray<juce::DrawableComposite>& GetIcons() const noexcept { return mIcons; }

    private:
        juce::Font SizedLikeTheBoxFont(juce::Font font, juce::ComboBox& box);
        // The box's text in `area` on one line, in the graphics' colour, kept clear of the arrow.
        void DrawBoxText(juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, const juce::Font& font,
                         juce::Justification justification, float minimumHorizontalScale);

        juce::ComboBox& mBox;
        juce::ValueTree* mTree;
        ResourceManager* mResourceManager;
        juce::OwnedArray<juce::DrawableComposite> mIcons;
    };

    ZincComboBox(juce::ValueTree& tree, ResourceManager* resourceManager);
    ~ZincComboBox() override;

    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    juce::Component* GetWidget() override { return &mBox; }

    ComboBoxLookAndFeel& GetLookAndFeel() noexcept { return *mLookAndFeel; }

private:
    std::unique_ptr<ComboBoxLookAndFeel> mLookAndFeel; // destroyed after the box
    juce::ComboBox mBox;
};
} // namespace Orn::ZincLayout::Wrappers::Zinc
