#pragma once

#include "Common/State/Node.h"
#include "Common/State/UpdateFunction.h"
#include "Common/State/UpdateQueue.h"
#include "Common/State/ValueTreeController.h"
#include "Widgets/LambdaButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <unordered_map>

namespace Orn::Products::VOR4::Common::State
{
// Two-way bindings between the properties of one node and toolkit lambda buttons, sliders,
// combo boxes and labels. A binding is an update function triggered by its property that shows
// the property's value in the widget (at once, or when the queue is drained). A user action
// takes one road: the getter turns the widget's state into a value, Node::Set stores it, the
// binding shows what was stored, and the node's after-user-change function (as it was when the
// controller was made) hears the property. Showing a value never notifies the widget's own
// listeners, so it never counts as a user action.
//
// Widgets may be destroyed before the controller: their bindings then do nothing. A widget
// made where a deleted one was gets a fresh binding. The destructor clears the functions it
// installed on the widgets still alive and stops listening to their combo boxes.
// Every bound property must be declared by the node's type. Message thread only; allocates.
class ValueTreeWidgetController : public ValueTreeController, public juce::ComboBox::Listener
{
public:
    template <typename Widget>
    using Setter = std::function<void(Widget*, const juce::var&)>;
    // Receives the property's value before the action and returns the value to store.
    template <typename Widget>
    using Getter = std::function<juce::var(Widget*, const juce::var&)>;

    template <typename Widget>
    using BindingMap = std::unordered_map<Widget*, std::unique_ptr<UpdateFunction>>;

    // Null queue: bindings run inside the property change.
    ValueTreeWidgetController(UpdateQueue* queue, const Node& node);
    ~ValueTreeWidgetController() override;

    ValueTreeWidgetController(const ValueTreeWidgetController&) = delete;
    ValueTreeWidgetController& operator=(const ValueTreeWidgetController&) = delete;

    // Generic forms: the setter shows a value without notifications, the getter makes the value
    // to store. The widget's click function, onValueChange or onTextChange (and a label's
    // onEditorShow) are replaced.
    void BindButton(Zinc::LambdaButton* button, const juce::Identifier& property, Setter<Zinc::LambdaButton> setter,
                    Getter<Zinc::LambdaButton> getter);
    // Also sets the range from "Min" and "Max", no decimals for "Int32", the skew from
    // "MidPoint" for "Float32" and "Float64", and Ctrl-click (without drag) resets to the
    // property's default.
    void BindSlider(juce::Slider* slider, const juce::Identifier& property, Setter<juce::Slider> setter,
                    Getter<juce::Slider> getter);
    // The controller listens to the box; a change it reports stores the getter's value.
    void BindComboBox(juce::ComboBox* comboBox, const juce::Identifier& property, Setter<juce::ComboBox> setter,
                      Getter<juce::ComboBox> getter);
    // Also restricts the label's editor to "MaxNumChars" (0: no limit) of "AllowedCharacters"
    // (empty: any).
    void BindLabel(juce::Label* label, const juce::Identifier& property, Setter<juce::Label> setter,
                   Getter<juce::Label> getter);

    // Toggle on when the value is true; a click stores the inverse.
    void BindButtonOnOff(Zinc::LambdaButton* button, const juce::Identifier& property);
    // Toggle on when the value equals `value`; a click stores `value`.
    void BindButtonRadio(Zinc::LambdaButton* button, const juce::Identifier& property, const juce::var& value);
    // The slider's value as a double, with the property's text hooks as the slider's text
    // functions when it has them.
    void BindSlider(juce::Slider* slider, const juce::Identifier& property);
    // Refills the box (without notification) with the "AllowedValuesNames" (or the allowed
    // values' texts), item id = position + 1, and selects the allowed value equal to the
    // property. A selection beyond the allowed values stores the default. Nothing happens for a
    // property without "AllowedValues".
    void BindComboBoxEnum(juce::ComboBox* comboBox, const juce::Identifier& property);
    // The value as its value-to-text hook's text (or its own text); the edited text through the
    // text-to-value hook (or as text).
    void BindLabel(juce::Label* label, const juce::Identifier& property);

    // Runs the box's binding now, so that it shows the property after a refill; nothing for a
    // box not bound here.
    void ForceUpdateComboBox(juce::ComboBox* comboBox);

    // juce::ComboBox::Listener: the user's choice in a bound box.
    void comboBoxChanged(juce::ComboBox* comboBox) override;

    // The common first step of every binding: the widget's binding moved to `property`, or a
    // new one (with a new deletion checker) when the widget has none or its checker reports the
    // widget deleted.
    template <typename Widget>
    UpdateFunction* InitWidgetBinding(BindingMap<Widget>& map, Widget* widget, const juce::Identifier& property);

private:
    using Checker = std::shared_ptr<juce::Component::BailOutChecker>;

    template <typename Widget>
    void SetShowFunction(UpdateFunction* binding, Widget* widget, const juce::Identifier& property,
                         Setter<Widget> setter);

    // The user-change road for `widget` with its getter.
    template <typename Widget>
    void UserChanged(Widget* widget, const juce::Identifier& property, const Getter<Widget>& getter);

    // The bindings of the widget's kind.
    BindingMap<Zinc::LambdaButton>& Bindings(Zinc::LambdaButton*);
    BindingMap<juce::Slider>& Bindings(juce::Slider*);
    BindingMap<juce::ComboBox>& Bindings(juce::ComboBox*);
    BindingMap<juce::Label>& Bindings(juce::Label*);

    // Widgets are known by their address (a deleted widget's pointer is never converted): each
    // kind has juce::Component as its first base, so the address is the component's.
    // Forgets the bindings of a deleted widget at that address, of any kind.
    void ForgetDeletedWidget(const void* widget);
    bool IsAlive(const void* widget) const;

    template <typename Widget>
    struct UserChange;

    Node mNode;
    std::unordered_map<const void*, Checker> mBailOutCheckers;
    BindingMap<Zinc::LambdaButton> mButtonBindings;
    BindingMap<juce::Slider> mSliderBindings;
    BindingMap<juce::ComboBox> mComboBoxBindings;
    BindingMap<juce::Label> mLabelBindings;
    std::unordered_map<juce::ComboBox*, Getter<juce::ComboBox>> mComboBoxGetters;
};
} // namespace Orn::Products::VOR4::Common::State
