// GCC 12 reports a false dangling pointer inside juce::ListenerList::call (the list registers
// its iterator on the stack); the diagnostic is off where that template is parsed.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "Layout/ScaleManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace Orn::Zinc
{
namespace
{
// A resize that leaves the component 128 pixels wide or narrower is ignored, so the ratios, the
// transform and the listeners stay as they were.
constexpr int kIgnoredWidth = 128;
// In a plug-in, this many pixels of the display's usable height stay free. Both the display fit in
// UpdateConstrainerParameters and the clamp in checkBounds use it; the application uses a margin
// of 0 in the fit.
constexpr int kPluginDisplayMargin = 100;
// Passed for all four edges to setMinimumOnscreenAmounts, so at least this much of the window
// stays on screen when it is dragged.
constexpr int kMinimumOnscreen = 100;

// Nearest integer, halves to even.
int Round(double value)
{
    // Every pixel size derived from a ratio goes through this. For example, 800 * 1.25 gives 1000
    // exactly, 3 * 0.5 = 1.5 gives 2, and 5 * 0.5 = 2.5 also gives 2.
    return static_cast<int>(std::nearbyint(value));
}

// The user area excludes system bars; a display that reports an empty user area falls back to its
// whole area.
int UsableHeight(const juce::Displays::Display& display)
{
    return display.userArea.isEmpty() ? display.totalArea.getHeight() : display.userArea.getHeight();
}

// Rejects NaN, both infinities, zero and negative ratios.
bool IsUsableRatio(float ratio)
{
    return std::isfinite(ratio) && ratio > 0.0f;
}
} // namespace

// Unregisters so a main component that outlives this object never calls back into it.
ScaleManager::~ScaleManager()
{
    if (mMainComponent != nullptr)
        mMainComponent->removeComponentListener(this);
}

bool ScaleManager::IsApplication() noexcept
{
    return juce::JUCEApplicationBase::isStandaloneApp();
}

// Both axes get the same ratio, but no component is resized here. UpdateConstrainerParameters may
// still lower the ratios when that size would not fit the display.
void ScaleManager::SetDefaultSize(int width, int height, float scale)
{
    mDefaultWidth = width;
    mDefaultHeight = height;
    mWidthRatio.store(scale, std::memory_order_relaxed);
    mHeightRatio = scale;
    UpdateConstrainerParameters();
}

void ScaleManager::SetMinimumScale(float scale)
{
    mMinimumScale = scale;
    UpdateConstrainerParameters();
}

void ScaleManager::SetMaximumScale(float scale)
{
    mMaximumScale = scale;
    UpdateConstrainerParameters();
}

// The editor is always laid out at the default size and only scaled by a transform. A synthetic
// resize of an existing main component computes that transform and the ratios at once.
void ScaleManager::SetPluginEditor(juce::Component* editor)
{
    mPluginEditor = editor;
    if (editor == nullptr)
        return;

    editor->setSize(mDefaultWidth, mDefaultHeight);
    if (mMainComponent != nullptr)
        componentMovedOrResized(*mMainComponent, false, true);
}

// The old component stops reporting to this object before the pointer moves, so two components
// never feed the same ratios.
void ScaleManager::SetMainComponent(juce::Component* mainComponent)
{
    if (mMainComponent != nullptr)
        mMainComponent->removeComponentListener(this);

    mMainComponent = mainComponent;
    if (mainComponent == nullptr)
        return;

    mainComponent->addComponentListener(this);
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(mainComponent))
    {
        editor->setConstrainer(this);
        editor->setResizable(true, true);
        SizeMainComponentToRatios();
    }
    UpdateConstrainerParameters();
}

// An unusable pair keeps the current ratios. The component itself is not resized here.
void ScaleManager::RestoreWidthHeightRatios(float widthRatio, float heightRatio)
{
    // A ratio of 0 or less (or not a number) would size the editor to nothing.
    if (IsUsableRatio(widthRatio) && IsUsableRatio(heightRatio))
    {
        mWidthRatio.store(widthRatio, std::memory_order_relaxed);
        mHeightRatio = heightRatio;
    }
    UpdateConstrainerParameters();

    const float width = GetWidthRatio();
    const float height = mHeightRatio;
    mListeners.call([width, height](Listener& l) { l.ScaleChanged(width, height); });
}

// Null when there is no main component or its parent is not a ResizableWindow.
juce::ResizableWindow* ScaleManager::GetParentWindow() const
{
    if (mMainComponent == nullptr)
        return nullptr;
    return dynamic_cast<juce::ResizableWindow*>(mMainComponent->getParentComponent());
}

juce::BorderSize<int> ScaleManager::GetFrameSize() const
{
    if (auto* window = GetParentWindow())
        if (auto* peer = window->getPeer())
            if (const auto frame = peer->getFrameSizeIfPresent())
                return *frame;
    // No frame, or one the window manager has not reported yet.
    return {};
}

const juce::Displays::Display* ScaleManager::GetMainComponentDisplay() const
{
    if (mMainComponent == nullptr)
        return nullptr;
    return juce::Desktop::getInstance().getDisplays().getDisplayForPoint(mMainComponent->getBounds().getCentre());
}

void ScaleManager::SizeMainComponentToRatios()
{
    // Default 800x600 with both ratios at 1.5 gives 1200x900.
    mMainComponent->setSize(Round(mDefaultWidth * static_cast<double>(GetWidthRatio())),
                            Round(mDefaultHeight * static_cast<double>(mHeightRatio)));
}

// The limits include the window frame because a window constrainer works on the window's bounds.
// With a default of 800x600, a scale range of 0.5 to 2 and no frame, the limits are 400x300 to
// 1600x1200 at an aspect of 4/3.
void ScaleManager::UpdateConstrainerParameters()
{
    const auto frame = GetFrameSize();
    const int frameWidth = frame.getLeftAndRight();
    const int frameHeight = frame.getTopAndBottom();

    int minWidth = Round(static_cast<double>(mMinimumScale) * mDefaultWidth) + frameWidth;
    int minHeight = Round(static_cast<double>(mMinimumScale) * mDefaultHeight) + frameHeight;
    // An empty default size or scale leaves the previous limits (and no aspect of 0 or infinity).
    if (minWidth <= 0 || minHeight <= 0 || mDefaultWidth <= 0 || mDefaultHeight <= 0)
        return;
    // Kept only when the limits are really recomputed, so a frame that differs keeps triggering a
    // recompute from componentMovedOrResized.
    mLimitsFrame = frame;

    int maxWidth = Round(static_cast<double>(mMaximumScale) * mDefaultWidth) + frameWidth;
    int maxHeight = Round(static_cast<double>(mMaximumScale) * mDefaultHeight) + frameHeight;
    // The aspect covers the frame as well, matching the window bounds that setFixedAspectRatio
    // constrains.
    const double aspect = static_cast<double>(mDefaultWidth + frameWidth) / (mDefaultHeight + frameHeight);

    bool changed = false;
    if (mMainComponent != nullptr && !IsFullScreen(mMainComponent))
    {
        const int margin = IsApplication() ? 0 : -kPluginDisplayMargin;
        const auto centre = mMainComponent->getScreenBounds().getCentre();
        // Without a display (or with one too small for the margin) there is nothing to fit into.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint(centre))
        {
            const int height = UsableHeight(*display) + margin;
            if (height > 0)
            {
                // Caps the maximum at the available height and sets both ratios to the size that
                // fits. With a default of 800x600, no frame and a plug-in display height of 1000,
                // the height is 900 and the width Round(4/3 * 900) = 1200, so both ratios become
                // 1.5.
                const auto fitToHeight = [&] {
                    const int width = Round(aspect * height);
                    mWidthRatio.store(static_cast<float>(width) / static_cast<float>(mDefaultWidth),
                                      std::memory_order_relaxed);
                    mHeightRatio = static_cast<float>(height) / static_cast<float>(mDefaultHeight);
                    maxWidth = width;
                    maxHeight = height;
                    changed = true;
                    return width;
                };

                // When even the minimum is too tall, the minimum also becomes the fitted size, so
                // the minimum and maximum limits are equal.
                if (minHeight > height)
                {
                    minWidth = fitToHeight();
                    minHeight = height;
                }
                // The current scale would overflow the display, so it is reduced to the fitted
                // height.
                if (Round(static_cast<double>(mHeightRatio) * mDefaultHeight) > height)
                    fitToHeight();
            }
        }
    }

    setSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    setFixedAspectRatio(aspect);
    setMinimumOnscreenAmounts(kMinimumOnscreen, kMinimumOnscreen, kMinimumOnscreen, kMinimumOnscreen);

    // Only when the ratios were lowered are the existing bounds re-checked against the new limits,
    // on the window when there is one, otherwise on the main component.
    if (mMainComponent != nullptr && changed)
    {
        if (auto* window = GetParentWindow())
            checkComponentBounds(window);
        else
            checkComponentBounds(mMainComponent);
    }
}

// The size test ignores position and uses the main component's display even for another component.
bool ScaleManager::IsFullScreen(const juce::Component* component) const
{
    if (mMainComponent == nullptr || component == nullptr)
        return false;

    if (auto* window = GetParentWindow())
        if (auto* peer = window->getPeer())
            if (peer->isFullScreen())
                return true;

    const auto* display = GetMainComponentDisplay();
    if (display == nullptr)
        return false;

    const auto size = component->getLocalBounds().withZeroOrigin();
    return size == display->userArea.withZeroOrigin() || size == display->totalArea.withZeroOrigin();
}

void ScaleManager::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.add(listener);
}

void ScaleManager::RemoveListener(Listener* listener)
{
    mListeners.remove(listener);
}

// Derives the ratios and the content transform from the component's new size, then tells
// listeners.
void ScaleManager::componentMovedOrResized(juce::Component& component, bool wasMoved, bool wasResized)
{
    juce::ignoreUnused(wasMoved);
    if (!wasResized || component.getHeight() == 0 || component.getWidth() <= kIgnoredWidth || mPluginEditor == nullptr
        || mDefaultWidth <= 0 || mDefaultHeight <= 0)
        return;

    // The window manager reported a frame after the limits were computed, so they are computed
    // again with it.
    if (&component == mMainComponent && GetFrameSize() != mLimitsFrame)
        UpdateConstrainerParameters();

    const int width = component.getWidth();
    const int height = component.getHeight();
    const double aspect = static_cast<double>(mDefaultWidth) / mDefaultHeight;
    const auto defaultWidth = static_cast<float>(mDefaultWidth);
    const auto defaultHeight = static_cast<float>(mDefaultHeight);

    float widthRatio = 1.0f;
    float heightRatio = 1.0f;
    juce::AffineTransform transform;

    if (IsFullScreen(&component))
    {
        // The content is letterboxed in whichever direction is needed and centred. A 1920x1080
        // screen with an 800x600 default gives fittedHeight 1440 > 1080, so the content is
        // 1440x1080 at ratio 1.8, offset (1920 - 1440) / 2 = 240 pixels.
        const int fittedHeight = Round(width / aspect);
        const int fittedWidth = Round(height * aspect);
        const int contentWidth = height < fittedHeight ? fittedWidth : width;
        const int contentHeight = height < fittedHeight ? height : fittedHeight;
        widthRatio = static_cast<float>(contentWidth) / defaultWidth;
        heightRatio = static_cast<float>(contentHeight) / defaultHeight;
        transform = juce::AffineTransform::scale(widthRatio, heightRatio)
                        .translated(static_cast<float>((width - contentWidth) / 2),
                                    static_cast<float>((height - contentHeight) / 2));
    }
    else
    {
        const double shape = static_cast<double>(width) / height;
        // A plug-in always keeps the default aspect. The application keeps it only for shapes
        // wider than the aspect or taller than wide; in between it stretches unevenly.
        if (height > width || (shape < aspect && !IsApplication()))
        {
            // Fit the width, bars above and below.
            const int contentHeight = Round(width / aspect);
            widthRatio = static_cast<float>(width) / defaultWidth;
            heightRatio = static_cast<float>(contentHeight) / defaultHeight;
            transform = juce::AffineTransform::scale(widthRatio, heightRatio)
                            .translated(0.0f, static_cast<float>((height - contentHeight) / 2));
        }
        else if (shape > aspect)
        {
            // Fit the height, bars left and right.
            const int contentWidth = Round(aspect * height);
            widthRatio = static_cast<float>(contentWidth) / defaultWidth;
            heightRatio = static_cast<float>(height) / defaultHeight;
            transform = juce::AffineTransform::scale(widthRatio, heightRatio)
                            .translated(static_cast<float>((width - contentWidth) / 2), 0.0f);
        }
        else
        {
            // The exact aspect, or the application narrower than it: stretch.
            widthRatio = static_cast<float>(width) / defaultWidth;
            heightRatio = static_cast<float>(height) / defaultHeight;
            transform = juce::AffineTransform::scale(widthRatio, heightRatio);
        }
    }

    // The ratios are stored before the transform and the notification, so a listener that calls
    // GetWidthRatio already reads the new value.
    mWidthRatio.store(widthRatio, std::memory_order_relaxed);
    mHeightRatio = heightRatio;
    mPluginEditor->setTransform(transform);
    mListeners.call([widthRatio, heightRatio](Listener& l) { l.ScaleChanged(widthRatio, heightRatio); });
}

// Once the main component sits in a ResizableWindow, that window gets this object as its
// constrainer.
void ScaleManager::componentParentHierarchyChanged(juce::Component& component)
{
    if (&component != mMainComponent)
        return;
    auto* window = GetParentWindow();
    if (window == nullptr)
        return;

    // Taken before the limits are recomputed, since that recompute may resize the window.
    const bool fullScreen = IsFullScreen(&component);
    UpdateConstrainerParameters();
    window->setConstrainer(this);
    if (fullScreen)
        componentMovedOrResized(component, false, true);
    else
        SizeMainComponentToRatios();
}

// Forwards the start of an interactive drag to the listeners.
void ScaleManager::resizeStart()
{
    mListeners.call([](Listener& l) { l.ResizeStarted(); });
}

// Forwards the end of an interactive drag to the listeners.
void ScaleManager::resizeEnd()
{
    mListeners.call([](Listener& l) { l.ResizeEnded(); });
}

void ScaleManager::checkBounds(juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                               const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                               bool isStretchingBottom, bool isStretchingRight)
{
    // No edge is dragged, so this is only a move.
    if (!(isStretchingTop || isStretchingLeft || isStretchingBottom || isStretchingRight))
    {
        // Only moved: the limits stay as they are.
        ComponentBoundsConstrainer::checkBounds(bounds, previousBounds, limits, false, false, false, false);
        return;
    }

    // Recomputed on every stretch step, so a frame or display change during the drag applies at
    // once.
    UpdateConstrainerParameters();
    ComponentBoundsConstrainer::checkBounds(bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                            isStretchingBottom, isStretchingRight);

    // The application is capped by the limits passed in. A plug-in is capped by its display's user
    // height minus the margin, and by 0, meaning no clamp, without a display.
    int maxHeight = limits.getHeight();
    if (!IsApplication() && mMainComponent != nullptr)
    {
        const auto* display = GetMainComponentDisplay();
        // No display: no clamp.
        maxHeight = display != nullptr ? juce::jmax(0, display->userArea.getHeight() - kPluginDisplayMargin) : 0;
    }

    // A height of 0 or less means there is nothing to fit into: never shrink the window to it.
    if (maxHeight > 0 && bounds.getHeight() > maxHeight)
    {
        bounds.setHeight(maxHeight);
        // The top-left corner stays put; at a maximum height of 900 and an aspect of 4/3 the width
        // becomes 1200.
        bounds.setWidth(Round(maxHeight * getFixedAspectRatio()));
    }
}
} // namespace Orn::Zinc
