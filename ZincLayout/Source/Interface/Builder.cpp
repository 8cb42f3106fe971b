// GCC 12 reports a false dangling pointer inside juce::ListenerList::call (the list registers
// its iterator on the stack); the diagnostic is off where that template is parsed.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "ZincLayout/Interface/Builder.h"

#include "ZincLayout/Interface/Factory.h"
#include "ZincLayout/Properties.h"
#include "ZincLayout/Values.h"

#include <utility>

namespace Orn::ZincLayout::Interface
{
// mPanel is a juce::ValueTree copy, which shares the caller's tree rather than cloning it, so
// edits made through either handle are seen by both.
Builder::Builder(juce::Component* host, juce::ValueTree& panel) : mHost(host), mPanel(panel) {}

Builder::~Builder()
{
    // Popping from the back destroys the wrappers in reverse creation order, whatever order the
    // vector's own destructor would use.
    while (!mWrappers.empty())
        mWrappers.pop_back();
    // Resources and the tree handle are let go here, while the other members are still alive.
    mResources = nullptr;
    mPanel = juce::ValueTree();
}

void Builder::SetImageLoader(Zinc::ImageLoader* imageLoader)
{
    mImageLoader = imageLoader;
}

void Builder::SetResources(Zinc::Resources::Ptr resources)
{
    mResources = std::move(resources);
}

void Builder::SetImageCache(Zinc::ImageCache* imageCache)
{
    mImageCache = imageCache;
}

void Builder::SetFontCache(Zinc::FontCache* fontCache)
{
    mFontCache = fontCache;
}

void Builder::SetOpenGLImageConverter(OpenGLImageConverter* converter)
{
    mOpenGLImageConverter = converter;
}

void Builder::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.add(listener);
}

void Builder::RemoveListener(Listener* listener)
{
    mListeners.remove(listener);
}

void Builder::Rebuild()
{
    for (int i = 0; i < mPanel.getNumChildren(); ++i)
    {
        auto child = mPanel.getChild(i);
        // Factory returns null for a type no factory knows. Such a child is skipped but still
        // counts for the z-order index: for Label, Unknown, Slider, the slider is attached at
        // index 2.
        auto wrapper = Factory::CreateWrapper(child, this);
        if (wrapper == nullptr)
            continue;
        mWrappers.push_back(std::move(wrapper));
        mWrappers.back()->AttachTo(mHost, i);
    }

    // Only the sizing needs the host here; the wrappers are created either way.
    if (mHost != nullptr)
        mHost->setSize(Values::ToSize(mPanel[Properties::Width]), Values::ToSize(mPanel[Properties::Height]));

    mListeners.call([this](Listener& listener) { listener.BuilderRebuilt(this); });
}

// A linear search over the wrappers in creation order, with the Id compared as case-sensitive
// text. After a second Rebuild, a widget from the first build with the same Id is found first.
Wrappers::Base* Builder::FindWrapper(const juce::String& name) const
{
    for (const auto& wrapper : mWrappers)
        if (wrapper->GetTree()[Properties::Id].toString() == name)
            return wrapper.get();
    return nullptr;
}

juce::Component* Builder::GetWidget(const juce::String& name) const
{
    auto* wrapper = FindWrapper(name);
    return wrapper != nullptr ? wrapper->GetWidget() : nullptr;
}

juce::Array<juce::Component*> Builder::GetAllWidgets() const
{
    juce::Array<juce::Component*> widgets;
    for (const auto& wrapper : mWrappers)
        widgets.add(wrapper->GetWidget());
    return widgets;
}

juce::ValueTree Builder::GetTreeForWidget(const juce::String& name) const
{
    auto* wrapper = FindWrapper(name);
    return wrapper != nullptr ? wrapper->GetTree() : juce::ValueTree();
}

juce::ValueTree Builder::GetModifierTreeForWidget(const juce::String& name, const juce::String& modifierType) const
{
    auto* wrapper = FindWrapper(name);
    // An empty type is refused before a juce::Identifier is built from it, because JUCE does not
    // allow an empty identifier.
    if (wrapper == nullptr || modifierType.isEmpty())
        return {};
    return wrapper->GetTree().getChildWithName(juce::Identifier(modifierType));
}
} // namespace Orn::ZincLayout::Interface
