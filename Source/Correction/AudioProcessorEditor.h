#pragma once

// The plug-in's editor: the top bar with the PLAY and EDIT tabs and the six sections laid out in
// a content area of 1140 x 700 that the scale manager scales to the window, drawn through an
// OpenGL context (or JUCE's software renderer: where no usable GLX exists, or when the
// environment variable scSoftwareRendererVariable is set). A 60 Hz master timer drives every
// periodic task of the interface: it drains the GUI update queue, pumps the analyser, then
// ticks its slaves (the sections' timers, the 0.25 s fade between the play and edit sections,
// the spinner shown while a filter is calculated). An alert over the content tells the user to
// measure the room first while no analysis result exists.
//
// Message thread: construction, destruction, the timers and the update functions. The renderer
// callbacks and the painting run on the OpenGL context's render thread (painting under the
// message manager lock). Construction allocates and reads the context's resources.

#include "Common/State/UpdateQueue.h"
#include "CommonUI/AnimatedValue.h"
#include "CommonUI/Components/GenericAlertWindow.h"
#include "CommonUI/Components/TopBar.h"
#include "CommonUI/State/ValueTreeWidgetController.h"
#include "Correction/Components/Background.h"
#include "Correction/Components/BottomSection.h"
#include "Correction/Components/EditSection.h"
#include "Correction/Components/GraphSection.h"
#include "Correction/Components/MeterSection.h"
#include "Correction/Components/PlaySection.h"
#include "Graphics/GammaOpenGLContext.h"
#include "Graphics/OpenGLFramebufferWatchdog.h"
#include "Utils/Timer.h"
#include "Widgets/LambdaComponent.h"
#include "Windows/ModalHolder.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace Orn::Products::VOR4::Correction
{
class AudioProcessor;
class AppContext;

class AudioProcessorEditor : public juce::AudioProcessorEditor, public juce::OpenGLRenderer
{
public:
    static constexpr int scContentWidth = 1140;
    static constexpr int scContentHeight = 700;
    static constexpr int scMasterTimerHz = 60;
    static constexpr double scPanelFadeSeconds = 0.25;
    // 3 pi / 1000 per millisecond: 1.5 turns a second, so three whole turns every 2000 ms.
    static constexpr double scSpinnerRadiansPerMs = 0.00942477796076938;
    static constexpr double scSpinnerPeriodMs = 2000.0;
    static inline const juce::Rectangle<int> scSpinnerBounds{490, 490, 20, 20};

    static inline const juce::String scSpinnerImagePath{"Images/SpinningWheel.png"};
    static inline const juce::String scIconPath{"SVG/DoneNoCircle.svg"};
    static inline const juce::String scOpenAlertLayout{"OpenAlert.xml"};
    static inline const juce::Identifier scPlayTab{"PanelPlay"};
    static inline const juce::Identifier scEditTab{"PanelEdit"};
    static inline const juce::String scPlayTabWidget{"PLAY"};
    static inline const juce::String scEditTabWidget{"EDIT"};
    // Set (to anything but "0") to leave the OpenGL context detached: everything paints through
    // JUCE's software renderer.
    static constexpr const char* scSoftwareRendererVariable = "VOR4_SOFTWARE_RENDERER";

    explicit AudioProcessorEditor(AudioProcessor& processor);
    ~AudioProcessorEditor() override;

    // The master of every timer of the interface. Sections attach their timers to it while they
    // are built (before it is set to 60 Hz and started).
    Zinc::Timer* GetAnimationTimer() noexcept { return &mMasterTimer; }
    // Drained on every master tick; sections build their widget controllers on it.
    Common::State::UpdateQueue* GetGUIUpdateQueue() noexcept { return &mGUIUpdateQueue; }

    // Draws nothing: checks the OpenGL framebuffer (the background covers the content).
    void paint(juce::Graphics& g) override;
    // The fixed bounds of the sections in content coordinates.
    void resized() override;

    // juce::OpenGLRenderer, render thread.
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    // Whether the OpenGL context was attached (false: the software renderer paints).
    bool IsUsingOpenGL() const noexcept { return mUsingOpenGL; }
    // Whether scSoftwareRendererVariable asks for the software renderer.
    static bool IsSoftwareRendererRequested();

    // Test access.
    Zinc::GammaOpenGLContext& GetOpenGLContext() noexcept { return mOpenGLContext; }
    Common::AnimatedValue& GetPanelFade() noexcept { return mPanelFade; }
    Zinc::ModalHolder& GetContentHolder() noexcept { return mContentHolder; }
    Common::Components::TopBar& GetTopBar() noexcept { return *mTopBar; }
    Components::Background& GetBackground() noexcept { return *mBackground; }
    Components::GraphSection& GetGraphSection() noexcept { return *mGraphSection; }
    Components::BottomSection& GetBottomSection() noexcept { return *mBottomSection; }
    Components::PlaySection& GetPlaySection() noexcept { return *mPlaySection; }
    Components::EditSection& GetEditSection() noexcept { return *mEditSection; }
    Components::MeterSection& GetMeterSection() noexcept { return *mMeterSection; }
    Zinc::Timer& GetSpinnerTimer() noexcept { return mSpinnerTimer; }
    Zinc::LambdaComponent& GetSpinner() noexcept { return mSpinner; }

    // The spinner's angle in radians, 0 to 2 pi, at a millisecond counter: the counter is reduced
    // to one period in double precision first, so the wheel turns as smoothly after weeks of
    // uptime as after seconds.
    static float SpinnerAngle(double milliseconds) noexcept;
    // The image turned by SpinnerAngle(milliseconds) about its centre, fitted into a square at the
    // component's top left.
    static void PaintSpinner(const juce::Component& spinner, const juce::Image& image, juce::Graphics& g,
                             double milliseconds);
    // The alert shown while no analysis result exists, null once closed or when none was shown.
    Common::Components::GenericAlertWindow* GetOpenAlert() const noexcept { return mOpenAlert.getComponent(); }

private:
    void MasterTick();
    void SwitchPanel();
    void SwitchSpinner();
    void UpdateGamma();
    void ShowOpenAlertWhenNoResults();

    AudioProcessor& mProcessor;
    AppContext& mContext;
    Zinc::GammaOpenGLContext mOpenGLContext;
    Zinc::Timer mMasterTimer;
    Common::AnimatedValue mPanelFade;
    Common::State::UpdateQueue mGUIUpdateQueue;
    Common::State::ValueTreeWidgetController mWidgetController;
    Zinc::ModalHolder mContentHolder;
    std::unique_ptr<Common::Components::TopBar> mTopBar;
    std::unique_ptr<Components::Background> mBackground;
    std::unique_ptr<Components::GraphSection> mGraphSection;
    std::unique_ptr<Components::BottomSection> mBottomSection;
    std::unique_ptr<Components::PlaySection> mPlaySection;
    std::unique_ptr<Components::EditSection> mEditSection;
    std::unique_ptr<Components::MeterSection> mMeterSection;
    Zinc::Timer mSpinnerTimer;
    Zinc::LambdaComponent mSpinner;
    Zinc::OpenGLFramebufferWatchdog mFramebufferWatchdog;

    bool mUsingOpenGL = false;
    juce::Component::SafePointer<Common::Components::GenericAlertWindow> mOpenAlert;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioProcessorEditor)
};
} // namespace Orn::Products::VOR4::Correction
