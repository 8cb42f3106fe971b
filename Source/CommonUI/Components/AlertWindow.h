#pragma once

// The titled message box of both programs: a generic alert built from "Alert.xml" that paints an
// optional icon, a coloured one-line title and a wrapped description over its panel, and offers
// the layout's two buttons ("Button0", "Button1") with labels and click functions of the caller.
// An icon pushes the texts down by scIconShift; the panel grows and the layout's widgets move
// down by as much, so the description box always ends above the buttons.
// It never closes itself on a button: the caller's function closes it with ModalWindow::Close
// when it wants the alert gone (the window is deleted during that click).
// Message thread only; setters repaint and may allocate.

#include "CommonUI/Components/GenericAlertWindow.h"

#include <functional>
#include <memory>

namespace Orn::Products::VOR4::Common::Components
{
class AlertWindow : public GenericAlertWindow
{
public:
    static inline const juce::String scLayoutName{"Alert.xml"};
    // The layout's buttons, their painter and the painter's label property.
    static inline const juce::String scButton1Id{"Button0"};
    static inline const juce::String scButton2Id{"Button1"};
    static inline const juce::String scTextPainterType{"LambdaButtonTextPainter"};
    static inline const juce::Identifier scTextProperty{"Text"};

    // Text layout, from the top of the panel.
    static constexpr float scIconTop = 18.0f;
    static constexpr float scIconSize = 45.0f;
    static constexpr float scTitleGap = 5.0f;
    static constexpr float scTitleHeight = 20.0f;
    static constexpr float scTitleFontHeight = 21.0f;
    static constexpr float scDescriptionGap = 32.0f;
    static constexpr float scDescriptionInset = 20.0f;
    static constexpr float scDescriptionHeight = 90.0f;
    static constexpr int scDescriptionMaxLines = 4;
    static constexpr float scDefaultDescriptionSize = 16.0f;
    // How far an icon moves the texts, the layout's widgets and the panel's bottom edge (the
    // icon's box less the one-pixel gap the texts keep without it).
    static constexpr int scIconShift = static_cast<int>(scIconSize) - 1;

    explicit AlertWindow(AppContext& context);
    ~AlertWindow() override;

    // Sets the label of the layout's "Button0" ("Button1"), shows or hides it and gives it the
    // function (an empty one makes it do nothing; a later call replaces it), then repaints it.
    // Nothing when the layout lacks the button or it is not a lambda button.
    void SetButton1(bool visible, const juce::String& label, std::function<void()> onClick);
    void SetButton2(bool visible, const juce::String& label, std::function<void()> onClick);

    void SetAlertColour(juce::Colour colour);
    // One line, shortened with an ellipsis when too long.
    void SetAlertTitle(const juce::String& title);
    // At most four lines, never squeezed.
    void SetAlertDescription(const juce::String& description);
    // The description's font height (its box keeps its height).
    void SetDescriptionSize(float size);
    // Takes the icon drawn centred above the title (deleting the previous one; null removes it),
    // re-runs the panel's layout and repaints. Going from no icon to one makes the panel
    // scIconShift taller and moves the layout's widgets (their elements' "Y") down by as much;
    // removing it undoes both.
    void SetAlertIcon(std::unique_ptr<juce::Drawable> icon);

    juce::Colour GetAlertColour() const noexcept { return mAlertColour; }
    const juce::String& GetAlertTitle() const noexcept { return mTitle; }
    const juce::String& GetAlertDescription() const noexcept { return mDescription; }
    float GetDescriptionSize() const noexcept { return mDescriptionSize; }
    const juce::Drawable* GetAlertIcon() const noexcept { return mIcon.get(); }
    const juce::Component& GetTextLayer() const noexcept { return mTextLayer; }

private:
    void SetButton(const juce::String& id, bool visible, const juce::String& label, std::function<void()> onClick);
    // Moves the layout's widgets and the panel's bottom edge down by dy (up when negative).
    void ShiftLayout(int dy);
    void PaintTexts(juce::Graphics& g);

    juce::Colour mAlertColour;
    Zinc::LambdaComponent mTextLayer;
    std::unique_ptr<juce::Drawable> mIcon;
    juce::String mTitle;
    juce::String mDescription;
    float mDescriptionSize = scDefaultDescriptionSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AlertWindow)
};
} // namespace Orn::Products::VOR4::Common::Components
