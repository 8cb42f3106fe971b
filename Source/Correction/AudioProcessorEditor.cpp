/*
 * Builds and runs the plug-in's editor. The constructor registers the editor with the app context
 * and chooses OpenGL or software painting. It installs the shared look-and-feel, puts the sections
 * into a content holder and starts one master timer, whose callback drains the GUI update queue
 * and refreshes the analyser's listeners. Changes of state reach the editor through the widget
 * controller: updaters on the gamma, viewed-panel and filter-calculation properties call
 * UpdateGamma, SwitchPanel and SwitchSpinner, and the tab buttons write the viewed panel. The
 * destructor undoes each registration and detaches the OpenGL context before the members are torn
 * down.
 */
#include "Correction/AudioProcessorEditor.h"

#include "Common/MeasurementList.h"
#include "CommonUI/EasingFunctions.h"
#include "CommonUI/LookAndFeel/VOR4LookAndFeel.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/State/Properties.h"
#include "Graphics/OpenGLAvailability.h"
#include "VexaLogger.h"

#include <cmath>
#include <utility>

namespace Orn::Products::VOR4::Correction
{
namespace P = State::Properties;
using VexaLogger::Severity;

namespace
{
// Editors open in this process: the last one to close takes the look-and-feel off the desktop
// before JUCE's shutdown deletes it. Message thread only.
int gsOpenEditors = 0;

// Each reason for painting without OpenGL is logged once per process.
bool gsSoftwareRequestLogged = false;
bool gsNoOpenGLLogged = false;
} // namespace

AudioProcessorEditor::AudioProcessorEditor(AudioProcessor& processor)
    : juce::AudioProcessorEditor(processor), mProcessor(processor), mContext(processor.GetAppContext()),
      mWidgetController(&mGUIUpdateQueue, mContext.rootNode)
{
    mContext.SetEditor(this);
    // Paired with the decrement in the destructor, so several open editors can share one desktop
    // look-and-feel.
    ++gsOpenEditors;

    // A factor of 1 stops JUCE from squeezing text horizontally to fit its box.
    juce::Font::setDefaultMinimumHorizontalScaleFactor(1.0f);

    setOpaque(true);
    setFocusContainerType(juce::Component::FocusContainerType::none);

    // JUCE crashes attaching a context where the display has no usable GLX.
    if (IsSoftwareRendererRequested())
    {
        // std::exchange returns the old flag and sets it, so only the first editor of the process
        // logs this reason.
        if (!std::exchange(gsSoftwareRequestLogged, true))
            ORN_DEBUG_LOG(Severity::Info, juce::String("GUI: ") + scSoftwareRendererVariable
                                              + " is set: the editor paints through the software renderer");
    }
    else if (!Zinc::IsOpenGLUsable())
    {
        if (!std::exchange(gsNoOpenGLLogged, true))
            ORN_DEBUG_LOG(
                Severity::Warning,
                "GUI: no usable OpenGL (GLX) on this display: the editor paints through the software renderer");
    }
    else
    {
        // Component painting lets the ordinary component tree draw into the GL context; the
        // renderer is set before attachTo so its callbacks are in place once the context starts.
        mOpenGLContext.setComponentPaintingEnabled(true);
        mOpenGLContext.setRenderer(this);
        mOpenGLContext.attachTo(*this);
        mUsingOpenGL = true;
    }

    auto* lookAndFeel = Common::LookAndFeel::VOR4LookAndFeel::getInstance();
    lookAndFeel->SetIcon(mContext.CreateSVG(scIconPath));
    lookAndFeel->SetFonts(mContext.GetMediumFont(), mContext.GetRegularFont(), mContext.GetBoldFont());
    // The look-and-feel is a singleton: each new editor sets it again, and the destructor clears
    // it only when the count reaches zero.
    juce::Desktop::getInstance().setDefaultLookAndFeel(lookAndFeel);

    mTopBar = std::make_unique<Common::Components::TopBar>(mContext, mWidgetController);
    mTopBar->AddTabButton(scPlayTab, scPlayTabWidget);
    mTopBar->AddTabButton(scEditTab, scEditTabWidget);

    mBackground = std::make_unique<Components::Background>(mContext);
    mGraphSection = std::make_unique<Components::GraphSection>(mContext);
    mBottomSection = std::make_unique<Components::BottomSection>(mContext);
    mPlaySection = std::make_unique<Components::PlaySection>(mContext);
    mEditSection = std::make_unique<Components::EditSection>(mContext);
    mMeterSection = std::make_unique<Components::MeterSection>(mContext);

    mContentHolder.addAndMakeVisible(*mBackground);
    mContentHolder.addAndMakeVisible(*mGraphSection);
    mContentHolder.addAndMakeVisible(*mBottomSection);
    // The play and edit sections start hidden; SwitchPanel decides which one shows.
    mContentHolder.addChildComponent(*mPlaySection);
    mContentHolder.addChildComponent(*mEditSection);
    mContentHolder.addAndMakeVisible(*mMeterSection);
    mContentHolder.addAndMakeVisible(*mTopBar);
    addAndMakeVisible(mContentHolder);
    // The graph section stays above its siblings, but only its children take clicks, never the
    // section itself.
    mGraphSection->setInterceptsMouseClicks(false, true);
    mGraphSection->setAlwaysOnTop(true);

    // The timer is configured after the sections are built, because they attach their timers to it
    // while they are constructed.
    mMasterTimer.SetFrequencyHz(scMasterTimerHz);
    mMasterTimer.SetTimerCallback([this] { MasterTick(); });
    mMasterTimer.StartTimer();

    mPanelFade.easingFunction = Common::EasingFunctions::easeInOutCubic;
    // Attached after the sections, so the fade ticks after them on each master tick.
    mPanelFade.timer.AttachToMaster(&mMasterTimer);
    mPanelFade.duration = scPanelFadeSeconds;

    mWidgetController.CreateUpdater(
        {P::GammaCorrection}, [this] { UpdateGamma(); }, false, true);

    // Radio bindings: clicking PLAY writes PanelPlay to ViewedMainPanelId, and clicking EDIT
    // writes PanelEdit.
    mWidgetController.BindButtonRadio(mTopBar->GetTabButton(scPlayTab), P::ViewedMainPanelId,
                                      State::ViewedMainPanelId::PanelPlay);
    mWidgetController.BindButtonRadio(mTopBar->GetTabButton(scEditTab), P::ViewedMainPanelId,
                                      State::ViewedMainPanelId::PanelEdit);

    mWidgetController.CreateUpdater(
        {P::ViewedMainPanelId}, [this] { SwitchPanel(); }, false, true);

    const auto spinnerImage = mContext.GetImageLoader().GetUnscaledImage(scSpinnerImagePath);
    if (!spinnerImage.isValid())
        ORN_DEBUG_LOG(Severity::Error, "GUI: image " + scSpinnerImagePath + " missing");
    // The lambda captures the image by value. The angle comes from the wall-clock counter rather
    // than a tick count, so a late tick never slows the wheel.
    mSpinner.SetPaint([spinnerImage](Zinc::LambdaComponent* spinner, juce::Graphics& g) {
        PaintSpinner(*spinner, spinnerImage, g, juce::Time::getMillisecondCounterHiRes());
    });
    mContentHolder.addChildComponent(mSpinner);
    mSpinner.setBounds(scSpinnerBounds);
    mSpinner.setAlwaysOnTop(true);
    // The spinner timer repaints on each master tick, but only while SwitchSpinner has it started.
    mSpinnerTimer.SetTimerCallback([this] { mSpinner.repaint(); });
    mSpinnerTimer.AttachToMaster(&mMasterTimer);

    mWidgetController.CreateUpdater(
        {P::IsCalculatingFilter}, [this] { SwitchSpinner(); }, false, true);

    auto& scaleManager = mContext.GetScaleManager();
    scaleManager.SetPluginEditor(&mContentHolder);
    scaleManager.SetMainComponent(this);

    // Called last, so the alert sits above every child already in the content holder.
    ShowOpenAlertWhenNoResults();
}

AudioProcessorEditor::~AudioProcessorEditor()
{
    mContext.SetEditor(nullptr);

    auto& scaleManager = mContext.GetScaleManager();
    scaleManager.SetPluginEditor(nullptr);
    scaleManager.SetMainComponent(nullptr);

    // Ends rendering; openGLContextClosing frees the graph's OpenGL objects on the render thread.
    mOpenGLContext.detach();
    mOpenGLContext.setRenderer(nullptr);

    // The pre-decrement makes only the last editor to close take the look-and-feel off the
    // desktop.
    if (--gsOpenEditors == 0)
        juce::Desktop::getInstance().setDefaultLookAndFeel(nullptr);

    // The members go in reverse order: the sections while the master timer and the update queue
    // still exist, the alert with the content holder.
}

bool AudioProcessorEditor::IsSoftwareRendererRequested()
{
    const auto value = juce::SystemStats::getEnvironmentVariable(scSoftwareRendererVariable, {});
    // For example, "1" or "yes" asks for the software renderer, while an unset variable or "0"
    // does not.
    return value.isNotEmpty() && value != "0";
}

void AudioProcessorEditor::MasterTick()
{
    // Queued state updates are applied before the analyser's listeners refresh within the same
    // tick.
    mGUIUpdateQueue.RunQueue();
    mProcessor.GetMeteringEngine().GetFFTSource()->UpdateListeners();
    // The slaves (sections, panel fade, spinner) tick after this, in attach order.
}

void AudioProcessorEditor::SwitchPanel()
{
    // Any value other than PanelPlay, including an empty one, selects the edit section.
    const bool play = mContext.rootNode.Get(P::ViewedMainPanelId).toString() == State::ViewedMainPanelId::PanelPlay;
    juce::Component* incoming = play ? static_cast<juce::Component*>(mPlaySection.get()) : mEditSection.get();
    juce::Component* outgoing = play ? static_cast<juce::Component*>(mEditSection.get()) : mPlaySection.get();

    // Stopping first cancels a fade still running, so a quick second tab change restarts from
    // zero.
    mPanelFade.timer.StopTimer();
    incoming->setAlpha(0.0f);
    outgoing->setAlpha(1.0f);
    incoming->setVisible(true);
    outgoing->setVisible(true);
    // Both sections stay visible during the fade: the incoming one fades from 0 to 1 over the
    // outgoing one, which is held at full alpha underneath.
    outgoing->toBehind(incoming);

    mPanelFade.valueCallback = [incoming](double value) { incoming->setAlpha(static_cast<float>(value)); };
    mTopBar->ShowUnderline(play);
    // When the fade ends, the outgoing section is hidden. A later switch replaces this callback
    // with its own.
    mPanelFade.finishedCallback = [this, play] {
        mPlaySection->setVisible(play);
        mEditSection->setVisible(!play);
    };

    mPanelFade.timer.StopTimer();
    mPanelFade.startValue = 0.0;
    mPanelFade.progress = 0.0;
    mPanelFade.currentValue = 0.0;
    mPanelFade.endValue = 1.0;
    mPanelFade.timer.StartTimer();
}

void AudioProcessorEditor::SwitchSpinner()
{
    if (static_cast<bool>(mContext.rootNode.Get(P::IsCalculatingFilter)))
    {
        // The timer starts before the spinner is shown and stops after it is hidden, so it never
        // repaints while idle.
        mSpinnerTimer.StartTimer();
        mSpinner.setVisible(true);
    }
    else
    {
        mSpinner.setVisible(false);
        mSpinnerTimer.StopTimer();
    }
}

void AudioProcessorEditor::UpdateGamma()
{
    // The composite stays the identity, whatever the setting holds.
    mOpenGLContext.SetGammaCoefficient(1.0f);
    repaint();
}

float AudioProcessorEditor::SpinnerAngle(double milliseconds) noexcept
{
    // NaN or infinity would break fmod, so these inputs give angle 0.
    if (!std::isfinite(milliseconds))
        return 0.0f;
    // The period holds three whole turns; only the angle within one turn goes into the float.
    auto phase = std::fmod(milliseconds, scSpinnerPeriodMs);
    // fmod keeps the sign of its input, so for example -500 ms becomes 1500 ms. That gives 14.137
    // rad, which reduces to 1.571 rad (a quarter turn).
    if (phase < 0.0)
        phase += scSpinnerPeriodMs;
    const auto turn = juce::MathConstants<double>::twoPi;
    // For example, 2500 ms gives a phase of 500 ms, and 500 × 0.0094248 = 4.712 rad, three
    // quarters of a turn.
    return static_cast<float>(std::fmod(phase * scSpinnerRadiansPerMs, turn));
}

void AudioProcessorEditor::PaintSpinner(const juce::Component& spinner, const juce::Image& image, juce::Graphics& g,
                                        double milliseconds)
{
    if (!image.isValid())
        return;

    const auto angle = SpinnerAngle(milliseconds);
    const auto centre = image.getBounds().toFloat().getCentre();
    const auto side = static_cast<float>(spinner.getHeight());
    // The square's side comes from the component's height only. A 40 × 40 image in the 20-pixel
    // spinner is scaled by 0.5 and centred.
    const auto fit = juce::RectanglePlacement(juce::RectanglePlacement::xMid | juce::RectanglePlacement::yMid)
                         .getTransformToFit(image.getBounds().toFloat(), {0.0f, 0.0f, side, side});
    // The image is rotated about its own centre in image coordinates first, then fitted, so the
    // fit never moves the pivot.
    const auto transform = juce::AffineTransform::translation(-centre.x, -centre.y)
                               .rotated(angle)
                               .translated(centre.x, centre.y)
                               .followedBy(fit);
    g.drawImageTransformed(image, transform, false);
}

void AudioProcessorEditor::ShowOpenAlertWhenNoResults()
{
    // The alert appears only when the measurement list is empty.
    if (!Common::GetAllMeasurements().empty())
        return;

    auto* alert = new Common::Components::GenericAlertWindow(mContext, scOpenAlertLayout);
    alert->SetCloseButtonEnabled(true);
    // mOpenAlert is a SafePointer, so it becomes null once the holder deletes the closed alert.
    mOpenAlert = alert;
    // The content holder owns it from here on.
    alert->Show(&mContentHolder, true);
}

void AudioProcessorEditor::paint(juce::Graphics&)
{
    // Only the watchdog check runs here; the background section covers every pixel.
    mFramebufferWatchdog.checkAndResetIncompleteOpenGLFramebuffer();
}

void AudioProcessorEditor::resized()
{
    // The sections do not exist yet if resized is called before the constructor creates them.
    if (mTopBar == nullptr)
        return;
    mBackground->setBounds(0, 0, scContentWidth, scContentHeight);
    mGraphSection->setBounds(0, 50, 1000, 468);
    mBottomSection->setBounds(0, 518, 1000, 182);
    // The play and edit sections share one rectangle over the middle of the bottom strip, x 182 to
    // 818.
    mPlaySection->setBounds(182, 518, 636, 182);
    mEditSection->setBounds(182, 518, 636, 182);
    // The meter column fills the strip from x 1000 to the content width of 1140, at full height.
    mMeterSection->setBounds(1000, 0, 140, 700);
    mTopBar->setBounds(0, 0, 1000, 50);
}

void AudioProcessorEditor::newOpenGLContextCreated()
{
    // Before attachTo JUCE 7.0.5 ignores it; the result (whether the driver took it) is not used.
    mOpenGLContext.setSwapInterval(1);
}

void AudioProcessorEditor::renderOpenGL()
{
    using namespace juce::gl;
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Each frame starts from a buffer cleared to transparent black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void AudioProcessorEditor::openGLContextClosing()
{
    // Called on the render thread while the context is still current, so the graph can delete its
    // GL objects.
    mGraphSection->ReleaseGLResources();
}
} // namespace Orn::Products::VOR4::Correction
