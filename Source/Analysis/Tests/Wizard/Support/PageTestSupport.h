#pragma once

// Shared by the tests of the accuracy, room analysis and correction-alert pages: a fixture with
// a modal holder of the main window's size, a recorder of root-node property writes, real mouse
// clicks on named widgets, and shipped panels with one widget removed or replaced.
// Message thread only.

#include "Analysis/App/Steps/VOR4WizardStepComponent.h"
#include "Analysis/State/AnalysisVocabulary.h"
#include "WidgetTestSupport.h"
#include "Windows/ModalHolder.h"
#include "WizardTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace WizardTest
{
constexpr int kMainWidth = 1140;
constexpr int kMainHeight = 700;

// Every property write that changed a value of the node, in order.
class PropertyRecorder : public Orn::Products::VOR4::Common::State::Node::Listener
{
public:
    explicit PropertyRecorder(const Orn::Products::VOR4::Common::State::Node& node) : mNode(node)
    {
        mNode.AddListener(this);
    }

    void PropertyChanged(Orn::Products::VOR4::Common::State::Node& node, juce::Identifier property) override
    {
        writes.emplace_back(property, node.Get(property));
    }

    std::vector<std::pair<juce::Identifier, juce::var>> writes;

private:
    Orn::Products::VOR4::Common::State::Node mNode;
};

// The widget `name` of a page's (or window's) panel as a T, or null.
template <typename T>
T* WidgetOf(const Orn::ZincLayout::Interface::Builder* builder, const juce::String& name)
{
    return builder == nullptr ? nullptr : dynamic_cast<T*>(builder->GetWidget(name));
}

// A press and release of the left mouse button at the centre of the component.
inline void LeftClick(juce::Component& component)
{
    Orn::Test::Click(component, juce::ModifierKeys::leftButtonModifier);
}

// The shipped panel "Panels/<name>.xml" as it is in the build's resources.
inline std::unique_ptr<juce::XmlElement> ShippedPanel(const juce::String& name)
{
    return juce::XmlDocument::parse(RoomTest::ResourceFolder().getChildFile("Panels/" + name + ".xml"));
}

// The shipped panel with the element of id `widget` removed (an empty `replacementTag`) or
// turned into an element of another type with the same id and bounds.
inline juce::String PanelWithout(const juce::String& name, const juce::String& widget,
                                 const juce::String& replacementTag = {})
{
    auto panel = ShippedPanel(name);
    if (panel == nullptr)
    {
        ADD_FAILURE() << "no shipped panel " << name;
        return {};
    }
    auto* element = panel->getChildByAttribute("Id", widget);
    if (element == nullptr)
    {
        ADD_FAILURE() << name << " has no " << widget;
        return panel->toString();
    }
    if (replacementTag.isEmpty())
    {
        panel->removeChildElement(element, true);
    }
    else
    {
        element->setTagName(replacementTag);
        element->deleteAllChildElements();
    }
    return panel->toString();
}

// A context (WizardFixture) and a modal holder of the main window's size for the pages.
class PageFixture : public WizardFixture
{
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        holder = std::make_unique<Orn::Zinc::ModalHolder>();
        holder->setSize(kMainWidth, kMainHeight);
    }

    void TearDown() override
    {
        holder.reset();
        WizardFixture::TearDown();
    }

    // Puts the page into the holder at the holder's size, shown.
    template <typename Page>
    Page& Host(std::unique_ptr<Page>& page)
    {
        page->setVisible(false);
        holder->addChildComponent(*page);
        page->setBounds(holder->getLocalBounds());
        page->setVisible(true);
        return *page;
    }

    // The windows of type T among the holder's children.
    template <typename T>
    std::vector<T*> WindowsOf() const
    {
        std::vector<T*> found;
        for (auto* child : holder->getChildren())
            if (auto* window = dynamic_cast<T*>(child))
                found.push_back(window);
        return found;
    }

    juce::String Viewed()
    {
        return Root().Get(Orn::Products::VOR4::Analysis::State::Properties::ViewedStepId).toString();
    }

    std::unique_ptr<Orn::Zinc::ModalHolder> holder;
};
} // namespace WizardTest
