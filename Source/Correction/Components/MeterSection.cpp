/*
 * Builds the meter column from its layout and binds its controls to state properties. Once every
 * bar, hold mark and clip button is found, it also adds three painted dB scales and a meter timer.
 * MeterType chooses which Refresh method the timer calls on each tick; each one reads the
 * processor's metering engine, converts levels with ToDb and pushes them into the layout's meter
 * widgets by id. CreateScaleRange gives the scales and the meters the same mapping, so a tick and
 * a bar at the same level line up. LightMode drives UpdateLook, which is registered even when the
 * layout is missing.
 */
#include "Correction/Components/MeterSection.h"

#include "Common/Constants.h"
#include "Correction/AppContext.h"
#include "Correction/AudioProcessor.h"
#include "Correction/AudioProcessorEditor.h"
#include "Correction/Components/PopupLook.h"
#include "Correction/State/Properties.h"
#include "VexaLogger.h"
#include "Widgets/DynamicSlider.h"
#include "Widgets/LambdaSlider.h"
#include "Widgets/SliderResetToDefault.h"

#include <cmath>
#include <tuple>
#include <vector>

namespace Orn::Products::VOR4::Correction::Components
{
namespace P = State::Properties;
namespace Palette = Common::ColourPalette;
using VexaLogger::Severity;

namespace
{
// Painter names under which the layout keeps the modifier trees of buttons and plain components;
// UpdateLook writes its colours into those trees.
const juce::String kButtonPainter{"LambdaButtonTextPainter"};
const juce::String kComponentPainter{"LambdaComponentPainter"};

// The six widgets without which there is no metering.
const juce::StringArray kMeterIds{"MeterL", "MeterR", "MeterTickL", "MeterTickR"};
// The clip indicators: RefreshPeak latches them on and ResetClips clears them.
const juce::StringArray kClipIds{"LButton", "RButton"};

// Null when the context has no editor or the editor is not this plug-in's editor; the controller
// is then built with a null queue.
Common::State::UpdateQueue* GUIQueueOf(AppContext& context)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
    return editor != nullptr ? editor->GetGUIUpdateQueue() : nullptr;
}

// Null under the same conditions; SetUpMeters then leaves the meter timer stopped.
Zinc::Timer* MasterTimerOf(AppContext& context)
{
    auto* editor = dynamic_cast<AudioProcessorEditor*>(context.GetEditor());
    return editor != nullptr ? editor->GetAnimationTimer() : nullptr;
}

// Index into the palette arrays: any non-zero LightMode gives 1 (light), otherwise 0 (dark).
size_t LookOf(const Common::State::Node& root)
{
    return static_cast<int>(root.Get(P::LightMode)) != 0 ? 1 : 0;
}

// Which edge of a scale component the ticks start from; centre draws full-width ticks and no
// numbers.
enum class Side
{
    left,
    right,
    centre
};

// Ticks every 2 dB below −10 dB and every dB above, longer on multiples of 10 (below) and 5
// (above); numbers on the side scales. The 0 dB tick and number stand out in the look's contrast
// colour. y (v) = h + 13 − h · height (v) puts heights 1 and 0 at 3 px inside the meter's ends.
void PaintScale(const juce::Component& scale, juce::Graphics& g, Side side, float h, const Zinc::NonlinearRange& range,
                const std::vector<float>& values, size_t look, const juce::Font& font)
{
    // Worked: for a 206 px meter, h = 200, so +5 dB (height 1) lands at y = 13 and −70 dB (height
    // 0) at y = 213, in a scale that starts 10 px above the meter.
    const auto w = static_cast<float>(scale.getWidth());
    const auto zero = look == 0 ? juce::Colours::white : juce::Colours::black;
    const auto y = [&](float v) { return h + 13.0f - h * static_cast<float>(range.getValue(v)); };
    // Left-scale ticks start at the right edge and right-scale ticks at the left edge, the edges
    // facing the meters; they are 13 px when long and 7 px when short.
    const auto tick = [&](float v, bool isLong, juce::Colour colour) {
        const float length = isLong ? 13.0f : 7.0f;
        const float yv = y(v);
        g.setColour(colour);
        switch (side)
        {
            case Side::left: g.drawLine(w, yv, w - length, yv, 1.0f); break;
            case Side::right: g.drawLine(length, yv, 0.0f, yv, 1.0f); break;
            case Side::centre: g.drawLine(w, yv, 0.0f, yv, 1.0f); break;
        }
    };

    // Sixteen ticks from −10 to +5 dB: long at −10, −5, 0 and +5, and only 0 takes the contrast
    // colour.
    for (int v = -10; v <= 5; ++v)
        tick(static_cast<float>(v), v % 5 == 0, v == 0 ? zero : Palette::meterScale[look]);
    // Thirty ticks from −70 to −12 dB in 2 dB steps, long at −70, −60 … −20; −10 comes from the
    // loop above, so no tick is drawn twice.
    for (int v = -70; v <= -12; v += 2)
        tick(static_cast<float>(v), v % 10 == 0, Palette::meterScale[look]);

    // The narrow centre strip between the meters has no room for numbers.
    if (side == Side::centre)
        return;
    g.setFont(font.withHeight(11.0f));
    for (const float v : values)
    {
        // Numbers are rounded and positive ones get a sign: 5 gives "+5", −70 gives "-70" and 0
        // gives "0".
        const auto text = (v > 0.0f ? "+" : "") + juce::String(juce::roundToInt(v));
        g.setColour(v == 0.0f ? zero : Palette::meterScalePoint[look]);
        // Seven px above the tick line (h + 6 rather than h + 13), so the 14 px text box is
        // centred on the tick.
        const int top = static_cast<int>(h + 6.0f - h * static_cast<float>(range.getValue(v)));
        // Left numbers sit in a 35 px box ending 15 px before the scale's right edge, clear of the
        // 13 px long ticks; right numbers start 15 px in.
        if (side == Side::left)
            g.drawText(text, static_cast<int>(w) - 50, top, 35, 14, juce::Justification::right, true);
        else
            g.drawText(text, 15, top, std::max(static_cast<int>(w) - 5, 0), 14, juce::Justification::left, true);
    }
}
} // namespace

// The background starts in the dark colour; the LightMode updater sets the actual look.
MeterSection::MeterSection(AppContext& context)
    : mContext(context), mController(GUIQueueOf(context), context.rootNode), mBackground(Palette::backGroundGraph[0])
{
    mBuilder = mContext.CreatePanelBuilder(this, scLayoutName);
    // With no layout none of the bindings can be made; only the look updater is kept, so the
    // background still follows LightMode.
    if (mBuilder == nullptr)
    {
        ORN_DEBUG_LOG(Severity::Error, "GUI: panel " + scLayoutName + " missing");
        mController.CreateUpdater(
            {P::LightMode}, [this] { UpdateLook(); }, false, true);
        return;
    }
    mBuilder->Rebuild();

    // Each control is optional: a widget that is absent from the layout or of another type is left
    // unbound.
    if (auto* correction = Find<Zinc::LambdaButton>("CorrectionButton"))
        mController.BindButtonOnOff(correction, P::CorrectionEnabled);

    if (auto* trim = Find<Zinc::LambdaSlider>("TrimKnob"))
    {
        trim->setVisible(true);
        mController.BindSlider(trim, P::Trim);
        // After the binding, so that the reset value is the limit and not the property's default.
        mController.CreateUpdater(
            {P::MaxAllowableTrim}, [this] { UpdateTrimLimit(); }, false, true);
    }

    if (auto* mode = Find<juce::ComboBox>("Peak"))
        mController.BindComboBoxEnum(mode, P::MeterType);
    if (auto* pre = Find<juce::ComboBox>("PreComboBox"))
        mController.BindComboBoxEnum(pre, P::MeterPreOrPost);

    // Metering needs all four bars and hold marks and both clip buttons, because SetUpMeters reads
    // the bars' bounds without checking them for null.
    bool complete = true;
    for (const auto& id : kMeterIds)
        complete = complete && Find<Zinc::LambdaMeter>(id) != nullptr;
    for (const auto& id : kClipIds)
        complete = complete && Find<Zinc::LambdaButton>(id) != nullptr;
    if (complete)
        SetUpMeters();

    // Registered in both paths, so the look follows LightMode with or without a layout.
    mController.CreateUpdater(
        {P::LightMode}, [this] { UpdateLook(); }, false, true);
}

// The scales go first, then the meter timer (leaving its master), the controller with its
// bindings and updaters, then the builder with the widgets.
MeterSection::~MeterSection() = default;

// Paints only the background; the scales and layout widgets are child components that paint
// themselves.
void MeterSection::paint(juce::Graphics& g)
{
    g.fillAll(mBackground);
}

// Ten points make nine equal segments of 1/9 each: 10 dB per step from −70 to −10 dB and 5 dB per
// step above, so −10 dB sits at 0.66667 and −5 dB at 0.77778.
Zinc::NonlinearRange MeterSection::CreateScaleRange()
{
    Zinc::NonlinearRange range(scFloorDb, scTopDb);
    const float points[][2] = {{-70.0f, 0.0f},     {-60.0f, 0.11112f}, {-50.0f, 0.22223f}, {-40.0f, 0.33334f},
                               {-30.0f, 0.44445f}, {-20.0f, 0.55556f}, {-10.0f, 0.66667f}, {-5.0f, 0.77778f},
                               {0.0f, 0.88889f},   {5.0f, 1.0f}};
    for (const auto& point : points)
        range.addPoint(point[0], point[1]);
    return range;
}

// Worked: 1.0 gives 0 dB, 0.5 gives −6.02 dB, and 1e-6 gives −120 dB, which is raised to −100;
// zero, negative, NaN and infinite levels return −100 before log10 is called.
float MeterSection::ToDb(float level) noexcept
{
    if (!std::isfinite(level) || level <= 0.0f)
        return scSilenceDb;
    return std::max(20.0f * std::log10(level), scSilenceDb);
}

// Null when there is no builder, no widget has this id, or the widget is of another type.
template <typename Widget>
Widget* MeterSection::Find(const juce::String& id) const
{
    return mBuilder != nullptr ? dynamic_cast<Widget*>(mBuilder->GetWidget(id)) : nullptr;
}

// Called once from the constructor, and only when all bars, hold marks and clip buttons exist,
// which is why MeterL and MeterR are dereferenced directly.
void MeterSection::SetUpMeters()
{
    // Click areas beside the meters: a click on either one clears both latched clip indicators.
    for (const auto* id : {"FakebuttonL", "FakebuttonR"})
        if (auto* fake = Find<Zinc::LambdaButton>(id))
            fake->SetButtonClicked([this](Zinc::LambdaButton*) { ResetClips(); });

    const auto range = CreateScaleRange();
    const std::vector<float> values{-70.0f, -60.0f, -50.0f, -40.0f, -30.0f, -20.0f, -10.0f, -5.0f, 0.0f, 5.0f};
    const auto left = Find<Zinc::LambdaMeter>("MeterL")->getBounds();
    const auto right = Find<Zinc::LambdaMeter>("MeterR")->getBounds();
    // Three px are left at each end of the meter, matching the +13 and +6 offsets in PaintScale.
    const auto h = static_cast<float>(left.getHeight() - 6);
    const auto font = mContext.GetRegularFont();
    auto& root = mContext.rootNode;

    // Places a scale, gives it a painter holding copies of the range, values, height, side, font
    // and root, and adds it as a child of the section.
    const auto setUp = [&](Zinc::LambdaComponent& scale, juce::Rectangle<int> bounds, Side side) {
        scale.setBounds(bounds);
        scale.SetPaint([range, values, h, side, font, root](Zinc::LambdaComponent* c, juce::Graphics& g) {
            PaintScale(*c, g, side, h, range, values, LookOf(root), font);
        });
        addAndMakeVisible(scale);
    };
    // Each scale reaches 10 px above and below its meter. The left scale ends 5 px before MeterL,
    // and the right scale begins 18 px after MeterR's left edge.
    setUp(mLeftScale, {left.getX() - 45, left.getY() - 10, 40, left.getHeight() + 20}, Side::left);
    setUp(mRightScale, {right.getX() + 18, left.getY() - 10, 40, left.getHeight() + 20}, Side::right);
    // The centre strip is 20 px wide, starting at x = MeterL's width + 47.
    setUp(mCentreScale, {left.getWidth() + 47, left.getY() - 10, 20, left.getHeight() + 20}, Side::centre);

    // DRMeter gets the same range when present, although metering does not require it.
    for (const auto* id : {"MeterL", "MeterR", "DRMeter", "MeterTickL", "MeterTickR"})
        if (auto* meter = Find<Zinc::LambdaMeter>(id))
        {
            meter->SetRange(range);
            // Starting at the floor, the bars show empty until the first tick.
            meter->SetValue(scFloorDb);
        }

    // The dynamic-range painter draws along the meter's width: turned upright over its place, so
    // that its bar runs along the scale like the level bars.
    if (auto* dr = Find<Zinc::LambdaMeter>("DRMeter"))
    {
        // Worked: for a 10 × 200 place at (x, y), the meter is laid out 200 × 10 at the origin,
        // and the transform maps its point (u, v) to (x + v, bottom − u). So u = 0 lands at the
        // bottom and u = 200 at the top, and the painter's width axis runs upward over the
        // original place.
        const auto place = dr->getBounds();
        dr->setBounds(0, 0, place.getHeight(), place.getWidth());
        dr->setTransform(juce::AffineTransform(0.0f, 1.0f, static_cast<float>(place.getX()), -1.0f, 0.0f,
                                               static_cast<float>(place.getBottom())));
    }

    // The timer callback depends on MeterType, so the mode updater exists only once the meters are
    // set up.
    mController.CreateUpdater(
        {P::MeterType}, [this] { UpdateMeterMode(); }, false, true);

    // With no master timer the meter timer never starts and the bars stay at the floor.
    if (auto* master = MasterTimerOf(mContext))
    {
        mMeterTimer.AttachToMaster(master);
        mMeterTimer.StartTimer();
    }
}

// Reached only through the MaxAllowableTrim updater, which exists only when TrimKnob is found.
void MeterSection::UpdateTrimLimit()
{
    auto* knob = Find<Zinc::LambdaSlider>("TrimKnob");
    if (knob == nullptr)
        return;
    const auto limit = static_cast<float>(mContext.rootNode.Get(P::MaxAllowableTrim));
    // The knob painter marks the range from the limit to 0.
    auto painter = mBuilder->GetModifierTreeForWidget("TrimKnob", scKnobPainter);
    if (painter.isValid())
    {
        painter.setProperty("LimitValue1", limit, nullptr);
        painter.setProperty("LimitValue2", 0.0, nullptr);
    }
    // Ctrl-click on Linux.
    Zinc::SetResetToDefaultParameters(*knob, static_cast<double>(limit), true, false,
                                      juce::ModifierKeys::commandModifier);
    knob->repaint();
}

void MeterSection::ResetClips()
{
    for (const auto& id : kClipIds)
        if (auto* clip = Find<Zinc::LambdaButton>(id))
            clip->setToggleState(false, juce::dontSendNotification);
}

// Registered only by SetUpMeters, so the builder is not null here. A MeterType other than Peak,
// RMS and LUFSAndDR shows the bars as in RMS mode and sets the timer to hold everything at the
// floor.
void MeterSection::UpdateMeterMode()
{
    namespace Type = State::MeterType;
    const auto type = mContext.rootNode.Get(P::MeterType).toString();
    const bool peak = type == Type::Peak;
    const bool loudness = type == Type::LUFSAndDR;

    const auto show = [this](const char* id, bool visible) {
        if (auto* widget = mBuilder->GetWidget(id))
            widget->setVisible(visible);
    };
    show("MeterTickL", peak);
    show("MeterTickR", peak);
    // In loudness mode MeterR carries the short-term loudness, and DRMeter takes the place of
    // MeterL.
    show("MeterL", !loudness);
    show("MeterR", true);
    show("DRMeter", loudness);
    show("LButton", peak);
    show("RButton", peak);

    // These layout labels take their text from the "LabelText" property, which swaps to DR and
    // LUFS in loudness mode.
    for (const auto& [id, normal, inLoudness] : {std::tuple{"LLabel", "L", "DR"}, std::tuple{"RLabel", "R", "LUFS"}})
    {
        auto tree = mBuilder->GetTreeForWidget(id);
        if (tree.isValid())
            tree.setProperty("LabelText", loudness ? inLoudness : normal, nullptr);
    }

    // Only the tick callback is replaced here; the timer itself is not restarted.
    if (peak)
        mMeterTimer.SetTimerCallback([this] { RefreshPeak(); });
    else if (type == Type::RMS)
        mMeterTimer.SetTimerCallback([this] { RefreshRMS(); });
    else if (loudness)
        mMeterTimer.SetTimerCallback([this] { RefreshLoudness(); });
    else
        mMeterTimer.SetTimerCallback([this] { RefreshIdle(); });

    if (auto* label = Find<juce::Label>("LeftLabel"))
        label->setText(loudness ? "LUFS" : "Left", juce::dontSendNotification);
    if (auto* label = Find<juce::Label>("RightLabel"))
        label->setText(loudness ? "DR" : "Right", juce::dontSendNotification);
}

// A missing or non-meter widget is skipped silently.
void MeterSection::SetMeter(const juce::String& id, float value)
{
    if (auto* meter = Find<Zinc::LambdaMeter>(id))
        meter->SetValue(value);
}

void MeterSection::RefreshPeak()
{
    auto& engine = mContext.GetProcessor().GetMeteringEngine();
    // A level above 0 dB, meaning a linear value above 1.0 (for example 1.12 gives +0.98 dB),
    // latches that side's clip indicator.
    const float left = ToDb(engine.GetMeterPeakL()->Value());
    const float right = ToDb(engine.GetMeterPeakR()->Value());
    const float holdLeft = ToDb(engine.GetMeterPeakL()->Hold());
    const float holdRight = ToDb(engine.GetMeterPeakR()->Hold());
    // Latched: only a click on either click area turns them off.
    if (left > 0.0f)
        if (auto* clip = Find<Zinc::LambdaButton>("LButton"))
            clip->setToggleState(true, juce::dontSendNotification);
    if (right > 0.0f)
        if (auto* clip = Find<Zinc::LambdaButton>("RButton"))
            clip->setToggleState(true, juce::dontSendNotification);
    SetMeter("MeterL", left);
    SetMeter("MeterR", right);
    SetMeter("MeterTickL", holdLeft);
    SetMeter("MeterTickR", holdRight);
}

// Only the bars are updated; the hold marks and clip buttons are hidden in this mode.
void MeterSection::RefreshRMS()
{
    auto& engine = mContext.GetProcessor().GetMeteringEngine();
    SetMeter("MeterL", ToDb(engine.GetMeterRMSL()->Value()));
    SetMeter("MeterR", ToDb(engine.GetMeterRMSR()->Value()));
}

// DRMeter takes its main value from the RMS and its second value from the peak, both converted
// with ToDb.
void MeterSection::RefreshLoudness()
{
    auto& engine = mContext.GetProcessor().GetMeteringEngine();
    if (auto* dr = Find<Zinc::LambdaMeter>("DRMeter"))
    {
        dr->SetValue(ToDb(engine.GetMeterDR()->RMS()));
        dr->SetSecondValue(ToDb(engine.GetMeterDR()->Peak()));
    }
    // A non-finite loudness falls back to −100; a finite one is passed on as is, without ToDb.
    const float loudness = engine.GetMeterLUFS()->ShortTerm(-144.0f);
    SetMeter("MeterR", std::isfinite(loudness) ? loudness : scSilenceDb);
}

// Drives every meter, including both DRMeter values, to the −70 dB floor.
void MeterSection::RefreshIdle()
{
    for (const auto* id : {"MeterL", "MeterR", "MeterTickL", "MeterTickR"})
        SetMeter(id, scFloorDb);
    if (auto* dr = Find<Zinc::LambdaMeter>("DRMeter"))
    {
        dr->SetValue(scFloorDb);
        dr->SetSecondValue(scFloorDb);
    }
}

// Runs on each LightMode change; with no builder, only the background changes.
void MeterSection::UpdateLook()
{
    const auto look = LookOf(mContext.rootNode);
    mBackground = Palette::backGroundGraph[look];

    if (mBuilder != nullptr)
    {
        for (auto* widget : mBuilder->GetAllWidgets())
            if (auto* label = dynamic_cast<juce::Label*>(widget))
            {
                const auto id = label->getComponentID();
                // The two scale captions take the scale colour, and every other label takes the
                // main text colour.
                const bool scaleCaption = id == "LeftLabel" || id == "RightLabel";
                label->setColour(juce::Label::textColourId,
                                 scaleCaption ? Palette::meterScale[look] : Palette::mainText[look]);
            }

        auto separator = mBuilder->GetModifierTreeForWidget("Separator", kComponentPainter);
        if (separator.isValid())
        {
            separator.setProperty("StartColor", Palette::topBarSeparator[look].toString(), nullptr);
            separator.setProperty("EndColor", Palette::topBarSeparator[look].toString(), nullptr);
        }

        if (auto* knob = Find<Zinc::DynamicSlider<Zinc::LambdaSlider>>("TrimKnob"))
        {
            knob->labelHandler.SetLabelBackgroundColour(Palette::backGroundGraph[look]);
            knob->labelHandler.SetLabelColour(Palette::mainText[look]);
        }
        // There is one knob image per look, and exactly one of them is visible.
        if (auto* art = Find<Zinc::LambdaButton>("TrimKnobImage"))
            art->setVisible(look == 0);
        if (auto* art = Find<Zinc::LambdaButton>("TrimKnobImage_Light"))
            art->setVisible(look != 0);

        // The on/off switch: the light palette's button colours, as the other sections' buttons.
        auto correction = mBuilder->GetModifierTreeForWidget("CorrectionButton", kButtonPainter);
        if (correction.isValid())
        {
            correction.setProperty("BackgroundOffColor", Palette::ButtonOff[look].toString(), nullptr);
            correction.setProperty("BackgroundOnColor", Palette::Button1On[look].toString(), nullptr);
            correction.setProperty("TextOffColor", Palette::buttonTextOff[look].toString(), nullptr);
            correction.setProperty("TextOnColor", Palette::buttonTextOn[look].toString(), nullptr);
        }
        ApplyPopupLook(*mBuilder, look);

        // The boxes behind the Peak and PreComboBox choosers get the same colour whether on or
        // off.
        for (const auto* id : {"PeakBackground", "PreBackground"})
        {
            auto tree = mBuilder->GetModifierTreeForWidget(id, kButtonPainter);
            if (!tree.isValid())
                continue;
            tree.setProperty("BackgroundOffColor", Palette::BGCombo[look].toString(), nullptr);
            tree.setProperty("BackgroundOnColor", Palette::BGCombo[look].toString(), nullptr);
        }
    }
    // Repainting the section's area also redraws the scales in front of it.
    repaint();
}
} // namespace Orn::Products::VOR4::Correction::Components
