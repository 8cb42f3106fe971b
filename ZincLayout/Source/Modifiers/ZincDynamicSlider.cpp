/*
 * Applies an element's label properties to the widget it is given, but only when that widget is a
 * Zinc::DynamicSlider over Slider, LambdaSlider or Knob. SetWidget registers as the widget's
 * component listener and keeps pointers to the slider's label handler and label-visible flag. It
 * then replays every property through valueTreePropertyChanged, which routes each property to one
 * setter that reads the tree and calls the handler. Most setters change the label's size or
 * content, so the offset is applied again after them, and so it is when a visible widget changes
 * parent. Without a handler every call returns at once.
 */
#include "ZincLayout/Modifiers/ZincDynamicSlider.h"

#include "ZincLayout/Values.h"

#include "Widgets/DynamicSlider.h"

namespace Orn::ZincLayout::Modifiers
{
namespace
{
// Casts the widget to the dynamic slider over Control; on success points both out-parameters at
// that slider's own members and returns true, otherwise leaves them untouched and returns false.
// The pointers are only usable while that slider exists.
template <typename Control>
bool FindDynamicSlider(juce::Component* widget, Zinc::DynamicLabelHandler*& handler, bool*& labelVisible)
{
    if (auto* slider = dynamic_cast<Zinc::DynamicSlider<Control>*>(widget))
    {
        handler = &slider->labelHandler;
        labelVisible = &slider->labelVisible;
        return true;
    }
    return false;
}
} // namespace

ZincDynamicSlider::ZincDynamicSlider(juce::ValueTree& tree, ResourceManager* resourceManager)
    : Base(tree, resourceManager)
{
    // The offsets, colour, font and font size are stored as strings and the rest as numbers or
    // bools; every setter reads them through the Values conversions, so either form works.
    SetDefaultPropertyValue(KnobLabelOffsetX, "0");
    SetDefaultPropertyValue(KnobLabelOffsetY, "40");
    SetDefaultPropertyValue(KnobLabelColor, "ffffffff");
    SetDefaultPropertyValue(KnobLabelFont, "");
    SetDefaultPropertyValue(KnobLabelFontSize, "12");
    SetDefaultPropertyValue(KnobLabelImage, "");
    SetDefaultPropertyValue(KnobLabelText, "");
    SetDefaultPropertyValue(KnobLabelWidth, 60);
    SetDefaultPropertyValue(KnobLabelHeight, 0);
    SetDefaultPropertyValue(KnobLabelTextNumLines, 1);
    SetDefaultPropertyValue(KnobLabelTextJustification, 8);
    SetDefaultPropertyValue(KnobLabelIsVisible, true);
    SetDefaultPropertyValue(KnobLabelAlternatesWithValue, true);
    SetDefaultPropertyValue(KnobLabelOnTop, false);
}

ZincDynamicSlider::~ZincDynamicSlider()
{
    // mWidget is a SafePointer, so a widget that was already deleted reads as null here and is not
    // touched.
    if (auto* widget = mWidget.getComponent())
        widget->removeComponentListener(this);
}

void ZincDynamicSlider::SetWidget(juce::Component* widget)
{
    // Unregisters from the previous widget before switching, so the modifier listens to at most
    // one widget at a time.
    if (auto* previous = mWidget.getComponent())
        previous->removeComponentListener(this);

    mWidget = widget;
    // Cleared before the search so that a widget of any other type leaves the modifier doing
    // nothing.
    mHandler = nullptr;
    mLabelVisible = nullptr;
    if (widget == nullptr)
        return;

    widget->addComponentListener(this);
    // The || chain stops at the first type that matches; with no match both pointers stay null,
    // while the component listener stays registered.
    FindDynamicSlider<Zinc::Slider>(widget, mHandler, mLabelVisible)
        || FindDynamicSlider<Zinc::LambdaSlider>(widget, mHandler, mLabelVisible)
        || FindDynamicSlider<Zinc::Knob>(widget, mHandler, mLabelVisible);

    // Replaying every property of mTree applies the whole element to the new widget; properties
    // this class does not know fall to the final else and are ignored.
    for (int i = 0; i < mTree.getNumProperties(); ++i)
        valueTreePropertyChanged(mTree, mTree.getPropertyName(i));
}

void ZincDynamicSlider::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property)
{
    if (mHandler == nullptr || mWidget == nullptr)
        return;

    // Except after offset, colour and font changes and unknown properties, the offset is applied
    // again at the end. For example, a LabelWidth change to 80 calls SetLabelWidth and then
    // SetLabelOffset with the stored X and Y (0 and 40 by default).
    bool reapplyOffset = true;
    if (property == KnobLabelOffsetX || property == KnobLabelOffsetY)
    {
        SetLabelOffset();
        reapplyOffset = false;
    }
    else if (property == KnobLabelIsVisible)
        ShowLabel();
    else if (property == KnobLabelAlternatesWithValue)
        SetLabelAlternatesWithValue();
    else if (property == KnobLabelOnTop)
        SetOnTop();
    else if (property == KnobLabelColor)
    {
        SetLabelColor();
        reapplyOffset = false;
    }
    else if (property == KnobLabelFont || property == KnobLabelFontSize)
    {
        SetLabelFont();
        reapplyOffset = false;
    }
    else if (property == KnobLabelImage)
        SetLabelImage();
    else if (property == KnobLabelText || property == KnobLabelTextNumLines)
        SetLabelText();
    else if (property == KnobLabelWidth)
        SetLabelWidth();
    else if (property == KnobLabelHeight)
        SetLabelHeight();
    else if (property == KnobLabelTextJustification)
        SetLabelJustification();
    else
        reapplyOffset = false;

    if (reapplyOffset)
        SetLabelOffset();
}

void ZincDynamicSlider::componentParentHierarchyChanged(juce::Component& component)
{
    // Only a visible widget gets the offset again here; a hidden one gets it from the next
    // property change.
    if (component.isVisible())
        SetLabelOffset();
}

void ZincDynamicSlider::SetLabelOffset()
{
    if (mHandler != nullptr)
        mHandler->SetLabelOffset(Values::ToInt(mTree[KnobLabelOffsetX]), Values::ToInt(mTree[KnobLabelOffsetY]));
}

void ZincDynamicSlider::ShowLabel()
{
    if (mHandler == nullptr)
        return;
    // mLabelVisible is dereferenced unguarded because FindDynamicSlider sets it together with
    // mHandler. True attaches the label to the widget, false takes it out of its parent.
    const bool visible = Values::ToBool(mTree[KnobLabelIsVisible]);
    *mLabelVisible = visible;
    if (visible)
        mHandler->AttachTo(mWidget.getComponent());
    else
        mHandler->RemoveFromParent();
}

void ZincDynamicSlider::SetLabelAlternatesWithValue()
{
    if (mHandler != nullptr)
        mHandler->SetLabelAlternatesWithValue(Values::ToBool(mTree[KnobLabelAlternatesWithValue]));
}

void ZincDynamicSlider::SetOnTop()
{
    if (mHandler != nullptr)
        mHandler->SetLabelAlwaysOnTop(Values::ToBool(mTree[KnobLabelOnTop]));
}

void ZincDynamicSlider::SetLabelColor()
{
    if (mHandler != nullptr)
        mHandler->SetLabelColour(Values::ToColour(mTree[KnobLabelColor]));
}

void ZincDynamicSlider::SetLabelFont()
{
    if (mHandler == nullptr)
        return;
    // The size is read as a float and applied as the point height of the font resolved from
    // LabelFont; the default "12" gives a 12-point font.
    const auto size = Values::ToFloat(mTree[KnobLabelFontSize]);
    mHandler->SetLabelFont(Values::ToFont(mResourceManager, mTree[KnobLabelFont].toString()).withPointHeight(size));
}

void ZincDynamicSlider::SetLabelImage()
{
    if (mHandler == nullptr)
        return;

    // An empty path or a missing resource manager leaves the image null, and that null image is
    // still passed to the handler.
    const auto path = mTree[KnobLabelImage].toString();
    juce::Image image;
    if (path.isNotEmpty() && mResourceManager != nullptr)
    {
        // A name with "@" already names a resolution variant: taken as it is.
        auto* loader = mResourceManager->GetImageLoader();
        // A name without "@" goes through Values::LoadImage. A name with "@" goes to the loader's
        // unscaled image, or to the image cache when there is no loader, and otherwise stays null.
        if (!path.contains("@"))
            image = Values::LoadImage(mResourceManager, path);
        else if (loader != nullptr)
            image = loader->GetUnscaledImage(path);
        else if (auto* cache = mResourceManager->GetImageCache())
            image = cache->getImage(path);
    }
    mHandler->SetLabelImage(image);
}

void ZincDynamicSlider::SetLabelText()
{
    // Text and line count are always sent together, so a change of either one reapplies both.
    if (mHandler != nullptr)
        mHandler->SetLabelText(mTree[KnobLabelText].toString(), Values::ToInt(mTree[KnobLabelTextNumLines]));
}

void ZincDynamicSlider::SetLabelWidth()
{
    if (mHandler != nullptr)
        mHandler->SetLabelWidth(Values::ToInt(mTree[KnobLabelWidth]));
}

void ZincDynamicSlider::SetLabelHeight()
{
    if (mHandler != nullptr)
        mHandler->SetLabelHeight(Values::ToInt(mTree[KnobLabelHeight]));
}

void ZincDynamicSlider::SetLabelJustification()
{
    // The stored number goes through ToInt and then ToJustification.
    if (mHandler != nullptr)
        mHandler->SetLabelJustification(Values::ToJustification(Values::ToInt(mTree[KnobLabelTextJustification])));
}
} // namespace Orn::ZincLayout::Modifiers
