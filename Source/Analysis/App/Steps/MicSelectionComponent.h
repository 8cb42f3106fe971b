#pragma once

// The wizard page "MicSelection": four microphone cards in a paged strip, each a radio choice of
// "SelectedMicType"; the generic card carries a plus icon that loads a calibration text file into
// "CustomMicResponse" / "CustomMicResponseName" (confirmed by the points alert, which switches
// the icons to the tick and the delete icon) and a delete icon that removes it again after a
// confirmation. The panel's "RightArrow" / "LeftArrow" page the strip and show only while they
// can, "InfoGenericMic" opens the calibration file help, and "LabelMic" / "LabelMic2" swap with
// the generic choice. Panel widgets that are missing or of another type are skipped.
//
// Message thread only; allocates. The file chooser runs asynchronously (the page may go away
// meanwhile); tests replace it through SetChooseFileFunction.

#include "Analysis/App/Steps/MicData.h"
#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/Widgets/HorizontalComponentScrollView.h"
#include "Common/MicResponse.h"
#include "Widgets/LambdaButton.h"

#include <functional>
#include <memory>
#include <vector>

namespace Orn::Products::VOR4::Analysis::Steps
{
class MicSelectionComponent : public VOR4WizardStepComponent
{
public:
    // Called with the chosen file, or with juce::File() when the user cancelled.
    using FileChosenFunction = std::function<void(const juce::File&)>;
    // Asks the user for a calibration file and calls `done` once, now or later.
    using ChooseFileFunction = std::function<void(FileChosenFunction done)>;

    static constexpr int scItemSize = 270;
    static constexpr int scItemSpacing = 42;
    static inline const juce::Rectangle<int> scStripBounds{121, 335, 900, 300};
    static inline const juce::Rectangle<int> scLoadIconBounds{218, 233, 20, 20};
    static inline const juce::Rectangle<int> scLoadedIconBounds{31, 233, 20, 20};
    static constexpr float scCardCornerSize = 8.0f;
    static inline const juce::Colour scCardOnColour{juce::Colour::fromRGB(0x1B, 0x1B, 0x1B)};
    static inline const juce::Colour scCardOffColour{juce::Colour::fromRGB(0x32, 0x32, 0x32)};
    // Larger calibration files are refused before they are read.
    static constexpr juce::int64 scMaxCalibrationFileBytes = 1 << 20;
    static inline const juce::String scChooserTitle{"Choose ECF txt file"};
    static inline const juce::String scChooserPattern{"*.txt"};
    static inline const juce::String scReadErrorTitle{"Could not read calibration file"};
    static inline const juce::String scInfoLayoutName{"MicSelectionInfo.xml"};

    explicit MicSelectionComponent(AppContext& context);
    ~MicSelectionComponent() override;

    // Places the strip and the generic card's icons.
    void resized() override;

    // Replaces the file chooser (the default opens an asynchronous juce::FileChooser).
    void SetChooseFileFunction(ChooseFileFunction function);

    Widgets::HorizontalComponentScrollView& GetScrollView() noexcept { return mScrollView; }
    const std::vector<Orn::Zinc::LambdaButton*>& GetMicButtons() const noexcept { return mMicButtons; }
    Orn::Zinc::LambdaButton& GetLoadCalibrationButton() noexcept { return mLoadCalibrationButton; }
    Orn::Zinc::LambdaButton& GetDeleteCalibrationButton() noexcept { return mDeleteCalibrationButton; }
    Orn::Zinc::LambdaButton& GetCalibrationLoadedIcon() noexcept { return mCalibrationLoadedIcon; }

private:
    template <typename Widget>
    Widget* Find(const char* name) const
    {
        return mBuilder != nullptr ? dynamic_cast<Widget*>(mBuilder->GetWidget(name)) : nullptr;
    }

    Orn::Zinc::LambdaButton::PaintFunction MakeCardPainter(const MicData& mic, juce::Drawable* drawing);
    Orn::Zinc::LambdaButton::PaintFunction MakeGenericCardPainter(const MicData& mic);
    // An icon drawn from `path` with its black in `colour`, optionally framed.
    Orn::Zinc::LambdaButton::PaintFunction MakeIconPainter(const juce::String& path, juce::Colour colour, bool framed);
    void BindArrows();
    void ShowInfo();
    void LoadCalibration();
    void CalibrationChosen(const juce::File& file);
    void ShowReadError(const juce::File& file);
    void DeleteCalibration();
    void ShowCalibrationIcons(bool loaded);

    Widgets::HorizontalComponentScrollView mScrollView;
    std::vector<Orn::Zinc::LambdaButton*> mMicButtons;
    Orn::Zinc::LambdaButton mLoadCalibrationButton{{}};
    Orn::Zinc::LambdaButton mDeleteCalibrationButton{{}};
    Orn::Zinc::LambdaButton mCalibrationLoadedIcon{{}};
    ChooseFileFunction mChooseFile;
    std::unique_ptr<juce::FileChooser> mChooser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MicSelectionComponent)
};
} // namespace Orn::Products::VOR4::Analysis::Steps
