/*
 * Binds one node's properties to toolkit widgets in both directions, keyed by each widget's
 * address. Every Bind call goes through InitWidgetBinding, then SetShowFunction, then installs a
 * UserChange functor on the widget. Combo boxes are the exception: they use this controller as
 * their listener plus a getter kept in mComboBoxGetters. A user action ends in UserChanged, which
 * runs the getter, stores the value in the node, re-shows the value and calls the node's
 * after-user-change function. Every widget has a shared BailOutChecker in mBailOutCheckers, and
 * the show functions, IsAlive, ForgetDeletedWidget and the destructor consult it before touching a
 * widget.
 */
#include "CommonUI/State/ValueTreeWidgetController.h"

#include "Common/State/StateVocabulary.h"
#include "Widgets/SliderResetToDefault.h"

#include <iterator>
#include <utility>

namespace Orn::Products::VOR4::Common::State
{
// The function installed on a widget for the user's actions. It carries its controller, so that
// the destructor recognises its own functions; it copies what it needs before running, because
// the run may replace it.
template <typename Widget>
struct ValueTreeWidgetController::UserChange
{
    // ClearIfOwn compares this field with the destroyed controller's this, so only functors
    // installed by that controller are cleared.
    ValueTreeWidgetController* owner;
    Widget* widget;
    juce::Identifier property;
    Getter<Widget> getter;

    void operator()() const { Run(); }
    void operator()(Zinc::LambdaButton*) const { Run(); }

    // Everything is copied into locals first because UserChanged may rebind the widget, which
    // replaces the std::function holding this functor and destroys *this mid-call; the locals,
    // including the getter passed by reference, stay valid.
    void Run() const
    {
        auto* controller = owner;
        auto* target = widget;
        const auto name = property;
        const auto get = getter;
        controller->UserChanged(target, name, get);
    }
};

namespace
{
// A label editor's limits; carries its controller for the same reason.
struct EditorRestriction
{
    // This is a const void* so that ClearIfOwn can compare it with any controller's address.
    const void* owner;
    juce::Label* label;
    int maxNumChars;
    juce::String allowedCharacters;

    void operator()() const
    {
        // Runs from onEditorShow; if no editor exists at call time, nothing happens. JUCE treats a
        // limit of 0 as no length limit and empty characters as any character.
        if (auto* editor = label->getCurrentTextEditor())
            editor->setInputRestrictions(maxNumChars, allowedCharacters);
    }
};

// Clears `function` when it is the controller's own `Installed` function.
template <typename Installed, typename Function>
void ClearIfOwn(Function& function, const void* owner)
{
    // std::function::target returns null when the stored callable is of another type. A function
    // installed by other code, or another controller's functor, is therefore left in place.
    if (const auto* installed = function.template target<Installed>();
        installed != nullptr && installed->owner == owner)
        function = nullptr;
}
} // namespace

ValueTreeWidgetController::ValueTreeWidgetController(UpdateQueue* queue, const Node& node)
    : ValueTreeController(queue, node), mNode(node)
{
}

// The loops run before the maps are cleared because each one needs IsAlive, which reads
// mBailOutCheckers.
ValueTreeWidgetController::~ValueTreeWidgetController()
{
    // Widgets outlive their controller often (a panel torn down in another order): nothing of
    // this controller may run from them afterwards.
    for (auto& [button, binding] : mButtonBindings)
        if (IsAlive(button))
            ClearIfOwn<UserChange<Zinc::LambdaButton>>(button->clickedFunc, this);
    for (auto& [slider, binding] : mSliderBindings)
        if (IsAlive(slider))
            ClearIfOwn<UserChange<juce::Slider>>(slider->onValueChange, this);
    for (auto& [label, binding] : mLabelBindings)
    {
        if (!IsAlive(label))
            continue;
        ClearIfOwn<UserChange<juce::Label>>(label->onTextChange, this);
        // The editor restriction is cleared as well, since it is also installed by this controller
        // on the label.
        ClearIfOwn<EditorRestriction>(label->onEditorShow, this);
    }
    // Only live boxes are touched; a deleted box has no listener list left to remove from.
    for (auto& [comboBox, binding] : mComboBoxBindings)
        if (IsAlive(comboBox))
            comboBox->removeListener(this);

    mComboBoxGetters.clear();
    mLabelBindings.clear();
    mComboBoxBindings.clear();
    mSliderBindings.clear();
    mButtonBindings.clear();
    mBailOutCheckers.clear();
}

//==============================================================================
bool ValueTreeWidgetController::IsAlive(const void* widget) const
{
    // An address never bound gives false, and so does a bound widget whose checker reports it
    // deleted.
    const auto found = mBailOutCheckers.find(widget);
    return found != mBailOutCheckers.end() && !found->second->shouldBailOut();
}

namespace
{
template <typename Map>
void EraseAddress(Map& map, const void* widget)
{
    // Each key is cast to const void* so maps of different widget kinds can be matched against one
    // address; erase returns the next iterator.
    for (auto it = map.begin(); it != map.end();)
        it = static_cast<const void*>(it->first) == widget ? map.erase(it) : std::next(it);
}
} // namespace

// Example: a bound slider is deleted and a label is later made at the same address. BindLabel
// calls this, the old checker reports the slider deleted, and every binding at that address is
// erased. InitWidgetBinding then starts fresh.
void ValueTreeWidgetController::ForgetDeletedWidget(const void* widget)
{
    const auto found = mBailOutCheckers.find(widget);
    // A live widget being rebound, or an unknown address, keeps everything.
    if (found == mBailOutCheckers.end() || !found->second->shouldBailOut())
        return;

    // The address may hold a widget of another kind now; the old bindings go, of every kind.
    EraseAddress(mButtonBindings, widget);
    EraseAddress(mSliderBindings, widget);
    EraseAddress(mLabelBindings, widget);
    EraseAddress(mComboBoxGetters, widget);
    EraseAddress(mComboBoxBindings, widget);
    // The checker goes last; InitWidgetBinding puts a new one in for the new widget.
    mBailOutCheckers.erase(widget);
}

template <typename Widget>
UpdateFunction* ValueTreeWidgetController::InitWidgetBinding(BindingMap<Widget>& map, Widget* widget,
                                                             const juce::Identifier& property)
{
    // This must come before the find below, or a stale binding of a deleted widget would be
    // reused.
    ForgetDeletedWidget(widget);

    if (const auto found = map.find(widget); found != map.end())
    {
        // Rebinding a widget from property A to B keeps one binding, now triggered by B only. The
        // caller then replaces its show function.
        found->second->SetTriggerProperties({property});
        return found->second.get();
    }

    auto binding = std::make_unique<UpdateFunction>();
    binding->SetTriggerProperties({property});
    binding->AttachTo(this, true);
    // The checker is built while the widget is alive. It is shared so that show functions can hold
    // it after ForgetDeletedWidget drops the map entry.
    mBailOutCheckers[widget] = std::make_shared<juce::Component::BailOutChecker>(widget);
    return (map[widget] = std::move(binding)).get();
}

// The template is public but defined here, so callers in other files can use it only for these
// four widget kinds.
template UpdateFunction* ValueTreeWidgetController::InitWidgetBinding(BindingMap<Zinc::LambdaButton>&,
                                                                      Zinc::LambdaButton*, const juce::Identifier&);
template UpdateFunction* ValueTreeWidgetController::InitWidgetBinding(BindingMap<juce::Slider>&, juce::Slider*,
                                                                      const juce::Identifier&);
template UpdateFunction* ValueTreeWidgetController::InitWidgetBinding(BindingMap<juce::ComboBox>&, juce::ComboBox*,
                                                                      const juce::Identifier&);
template UpdateFunction* ValueTreeWidgetController::InitWidgetBinding(BindingMap<juce::Label>&, juce::Label*,
                                                                      const juce::Identifier&);

template <typename Widget>
void ValueTreeWidgetController::SetShowFunction(UpdateFunction* binding, Widget* widget,
                                                const juce::Identifier& property, Setter<Widget> setter)
{
    // The lambda holds its own copy of the checker, so it still sees the deletion after the map
    // entry is erased. mBailOutCheckers[widget] already exists from InitWidgetBinding.
    binding->SetUpdate([this, widget, property, setter = std::move(setter), checker = mBailOutCheckers[widget]] {
        // With a null setter the binding runs but shows nothing.
        if (checker->shouldBailOut() || setter == nullptr)
            return;
        setter(widget, mNode.Get(property));
    });
}

// These overloads are chosen by pointer type, so the UserChanged template reaches the right map.
ValueTreeWidgetController::BindingMap<Zinc::LambdaButton>& ValueTreeWidgetController::Bindings(Zinc::LambdaButton*)
{
    return mButtonBindings;
}

ValueTreeWidgetController::BindingMap<juce::Slider>& ValueTreeWidgetController::Bindings(juce::Slider*)
{
    return mSliderBindings;
}

ValueTreeWidgetController::BindingMap<juce::ComboBox>& ValueTreeWidgetController::Bindings(juce::ComboBox*)
{
    return mComboBoxBindings;
}

ValueTreeWidgetController::BindingMap<juce::Label>& ValueTreeWidgetController::Bindings(juce::Label*)
{
    return mLabelBindings;
}

template <typename Widget>
void ValueTreeWidgetController::UserChanged(Widget* widget, const juce::Identifier& property,
                                            const Getter<Widget>& getter)
{
    // The getter sees the stored value before the action. Example: BindButtonOnOff with true
    // stored gets true and stores false. A null getter stores the old value unchanged.
    const auto before = mNode.Get(property);
    mNode.Set(property, getter != nullptr ? getter(widget, before) : before);

    // Shows what the node stored, also when the value did not change; leaves the queue.
    auto& bindings = Bindings(widget);
    if (const auto found = bindings.find(widget); found != bindings.end())
        found->second->ForceUpdate();

    if (const auto afterUserChange = mNode.GetAfterUserChangeFunc())
        afterUserChange(property);
}

//==============================================================================
void ValueTreeWidgetController::BindButton(Zinc::LambdaButton* button, const juce::Identifier& property,
                                           Setter<Zinc::LambdaButton> setter, Getter<Zinc::LambdaButton> getter)
{
    // A null widget is ignored and nothing is bound.
    if (button == nullptr)
        return;
    auto* binding = InitWidgetBinding(mButtonBindings, button, property);
    SetShowFunction(binding, button, property, std::move(setter));
    // UserChange has an overload taking the button, so it fits a click function that passes the
    // clicked button.
    button->SetButtonClicked(UserChange<Zinc::LambdaButton>{this, button, property, std::move(getter)});
    // The current value is shown at once instead of waiting for a property change.
    binding->ForceUpdate();
}

void ValueTreeWidgetController::BindSlider(juce::Slider* slider, const juce::Identifier& property,
                                           Setter<juce::Slider> setter, Getter<juce::Slider> getter)
{
    if (slider == nullptr)
        return;
    auto* binding = InitWidgetBinding(mSliderBindings, slider, property);
    SetShowFunction(binding, slider, property, std::move(setter));

    const auto& descriptor = mNode.GetDesc(property);
    const auto& attributes = descriptor.mAttributes;
    const auto type = descriptor.GetType();
    const bool hasRange = attributes.contains(Attributes::Min) && attributes.contains(Attributes::Max);
    // A missing attribute reads as a void var here; these values are used only when hasRange is
    // true.
    const auto min = static_cast<double>(attributes[Attributes::Min]);
    const auto max = static_cast<double>(attributes[Attributes::Max]);

    // A range the slider cannot map (empty, reversed) is left alone.
    if (hasRange && min < max)
        slider->setRange(min, max, 0.0);

    if (type == PropertyTypes::Int32)
        slider->setNumDecimalPlacesToDisplay(0);
    else if ((type == PropertyTypes::Float32 || type == PropertyTypes::Float64)
             && attributes.contains(Attributes::MidPoint))
    {
        const auto midPoint = static_cast<double>(attributes[Attributes::MidPoint]);
        // The midpoint must lie strictly inside the slider's current range. Example: for 20 to
        // 20000, 1000 sets the skew, but 20 does not.
        if (slider->getMinimum() < midPoint && midPoint < slider->getMaximum())
            slider->setSkewFactorFromMidPoint(midPoint);
    }

    // Ctrl-click: the command flag is Ctrl on Linux.
    Zinc::SetResetToDefaultParameters(*slider, static_cast<double>(descriptor.GetDefault()), true, false,
                                      juce::ModifierKeys::commandModifier);

    // Installing this before ForceUpdate causes no store, because the setter shows values with
    // dontSendNotification.
    slider->onValueChange = UserChange<juce::Slider>{this, slider, property, std::move(getter)};
    binding->ForceUpdate();
    // Refreshes the text box from the current value using the text functions now in place.
    slider->updateText();
}

void ValueTreeWidgetController::BindComboBox(juce::ComboBox* comboBox, const juce::Identifier& property,
                                             Setter<juce::ComboBox> setter, Getter<juce::ComboBox> getter)
{
    if (comboBox == nullptr)
        return;
    auto* binding = InitWidgetBinding(mComboBoxBindings, comboBox, property);
    // JUCE's listener list ignores a listener that is already added, so rebinding does not double
    // the notices.
    comboBox->addListener(this);
    // A combo box has no installed functor; comboBoxChanged looks its getter up here.
    mComboBoxGetters[comboBox] = std::move(getter);
    SetShowFunction(binding, comboBox, property, std::move(setter));
    binding->ForceUpdate();
}

void ValueTreeWidgetController::BindLabel(juce::Label* label, const juce::Identifier& property,
                                          Setter<juce::Label> setter, Getter<juce::Label> getter)
{
    if (label == nullptr)
        return;
    auto* binding = InitWidgetBinding(mLabelBindings, label, property);
    SetShowFunction(binding, label, property, std::move(setter));

    const auto& attributes = mNode.GetDesc(property).mAttributes;
    // A missing attribute gives an empty string or 0, both meaning no restriction.
    const auto allowedCharacters = attributes.getWithDefault(Attributes::AllowedCharacters, juce::String()).toString();
    const auto maxNumChars = static_cast<int>(attributes.getWithDefault(Attributes::MaxNumChars, 0));

    label->onTextChange = UserChange<juce::Label>{this, label, property, std::move(getter)};
    // The restriction is reapplied each time the editor appears.
    label->onEditorShow = EditorRestriction{this, label, maxNumChars, allowedCharacters};
    binding->ForceUpdate();
}

//==============================================================================
void ValueTreeWidgetController::BindButtonOnOff(Zinc::LambdaButton* button, const juce::Identifier& property)
{
    BindButton(
        button, property,
        [](Zinc::LambdaButton* b, const juce::var& value) {
            b->setToggleState(static_cast<bool>(value), juce::dontSendNotification);
        },
        [](Zinc::LambdaButton*, const juce::var& current) { return juce::var(!static_cast<bool>(current)); });
}

void ValueTreeWidgetController::BindButtonRadio(Zinc::LambdaButton* button, const juce::Identifier& property,
                                                const juce::var& value)
{
    BindButton(
        button, property,
        [value](Zinc::LambdaButton* b, const juce::var& shown) {
            // The toggle comes on only when the var stored equals this button's value.
            b->setToggleState(shown == value, juce::dontSendNotification);
        },
        [value](Zinc::LambdaButton*, const juce::var&) { return value; });
}

void ValueTreeWidgetController::BindSlider(juce::Slider* slider, const juce::Identifier& property)
{
    if (slider == nullptr)
        return;

    // The text hooks capture a copy of the descriptor, since the lambdas outlive this call.
    const auto descriptor = mNode.GetDesc(property);
    if (descriptor.mValToTextFunc != nullptr)
        slider->textFromValueFunction = [descriptor](double value) {
            return descriptor.mValToTextFunc(juce::var(value));
        };
    if (descriptor.mTextToValFunc != nullptr)
        slider->valueFromTextFunction = [descriptor](const juce::String& text) {
            return static_cast<double>(descriptor.mTextToValFunc(text));
        };

    BindSlider(
        slider, property,
        [](juce::Slider* s, const juce::var& value) {
            s->setValue(static_cast<double>(value), juce::dontSendNotification);
        },
        [](juce::Slider* s, const juce::var&) { return juce::var(s->getValue()); });
}

void ValueTreeWidgetController::BindComboBoxEnum(juce::ComboBox* comboBox, const juce::Identifier& property)
{
    if (comboBox == nullptr)
        return;

    const auto& descriptor = mNode.GetDesc(property);
    const auto& attributes = descriptor.mAttributes;
    if (!attributes.contains(Attributes::AllowedValues))
        return;

    juce::Array<juce::var> allowedValues;
    // A non-array AllowedValues leaves the list empty, so every choice stores the default.
    if (const auto* values = attributes[Attributes::AllowedValues].getArray())
        allowedValues = *values;
    const auto defaultValue = descriptor.GetDefault();

    // Refilling is no user action: no change notice may follow.
    comboBox->clear(juce::dontSendNotification);
    // The names take priority. If there are more names than values, choosing an extra name stores
    // the default: with 3 names and 2 values, id 3 gives position 2, which is not below 2.
    if (const auto* names = attributes[Attributes::AllowedValuesNames].getArray())
    {
        for (int i = 0; i < names->size(); ++i)
            comboBox->addItem(names->getReference(i).toString(), i + 1);
    }
    else
    {
        for (int i = 0; i < allowedValues.size(); ++i)
            comboBox->addItem(allowedValues.getReference(i).toString(), i + 1);
    }

    // Items are found by their ids (position + 1).
    BindComboBox(
        comboBox, property,
        [allowedValues](juce::ComboBox* box, const juce::var& value) {
            // A value not in the list gives indexOf -1 and so id 0, which matches no item because
            // ids start at 1.
            box->setSelectedId(allowedValues.indexOf(value) + 1, juce::dontSendNotification);
        },
        [allowedValues, defaultValue](juce::ComboBox* box, const juce::var&) {
            // Example: id 2 gives position 1, the second allowed value.
            const auto position = box->getSelectedId() - 1;
            return juce::isPositiveAndBelow(position, allowedValues.size()) ? allowedValues[position] : defaultValue;
        });
}

void ValueTreeWidgetController::BindLabel(juce::Label* label, const juce::Identifier& property)
{
    if (label == nullptr)
        return;

    const auto descriptor = mNode.GetDesc(property);
    // These plain-text forms are the defaults; the descriptor's hooks replace them below when
    // present.
    Setter<juce::Label> setter = [](juce::Label* l, const juce::var& value) {
        l->setText(value.toString(), juce::dontSendNotification);
    };
    Getter<juce::Label> getter = [](juce::Label* l, const juce::var&) { return juce::var(l->getText()); };

    if (descriptor.mValToTextFunc != nullptr)
        setter = [descriptor](juce::Label* l, const juce::var& value) {
            l->setText(descriptor.mValToTextFunc(value), juce::dontSendNotification);
        };
    if (descriptor.mTextToValFunc != nullptr)
        getter = [descriptor](juce::Label* l, const juce::var&) { return descriptor.mTextToValFunc(l->getText()); };

    BindLabel(label, property, std::move(setter), std::move(getter));
}

//==============================================================================
void ValueTreeWidgetController::ForceUpdateComboBox(juce::ComboBox* comboBox)
{
    // A box that was never bound here is left as it is.
    if (const auto found = mComboBoxBindings.find(comboBox); found != mComboBoxBindings.end())
        found->second->ForceUpdate();
}

void ValueTreeWidgetController::comboBoxChanged(juce::ComboBox* comboBox)
{
    const auto found = mComboBoxBindings.find(comboBox);
    // A box reported after its deletion, or one not bound here, stores nothing.
    if (found == mComboBoxBindings.end() || !IsAlive(comboBox))
        return;

    const auto& triggers = found->second->GetTriggerProperties();
    if (triggers.empty())
        return;

    // InitWidgetBinding sets exactly one trigger, so the first one is the property the box is
    // bound to now.
    const auto property = triggers.front();
    // The getter is copied because a rebinding during the change would replace the map entry. A
    // box bound only through InitWidgetBinding gets an empty getter, which stores the old value
    // unchanged.
    const auto getter = mComboBoxGetters[comboBox];
    UserChanged(comboBox, property, getter);
}
} // namespace Orn::Products::VOR4::Common::State
