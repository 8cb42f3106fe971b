#pragma once

// Builds a panel's widgets from its tree (a parsed XML panel description) inside a host
// component and finds them, and their elements, by "Id". The tree stays the live model of the
// panel: an edit of a widget's element, its "CustomProperties" child or a modifier element
// reaches the widget at once. Also the resource manager of its wrappers and modifiers.
//
// Message thread only. Allocates.

#include "ZincLayout/OpenGLImageConverter.h"
#include "ZincLayout/ResourceManager.h"
#include "ZincLayout/Wrappers/Base.h"

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

namespace Orn::ZincLayout::Interface
{
class Builder : public ResourceManager
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After every Rebuild.
        virtual void BuilderRebuilt(Builder* builder) = 0;
    };

    // Keeps the host (not owned) and a handle on the panel tree; creates no widgets.
    Builder(juce::Component* host, juce::ValueTree& panel);
    // Deletes the wrappers, the last created first; their widgets leave the host.
    ~Builder() override;

    // Called before Rebuild; wrappers fetch these whenever they load something.
    void SetImageLoader(Zinc::ImageLoader* imageLoader);
    void SetResources(Zinc::Resources::Ptr resources);
    void SetImageCache(Zinc::ImageCache* imageCache);
    void SetFontCache(Zinc::FontCache* fontCache);
    // Not owned; must outlive the builder. Wrappers made afterwards use it.
    void SetOpenGLImageConverter(OpenGLImageConverter* converter);

    // Null and a listener already registered are ignored. Listeners hear the last added first.
    void AddListener(Listener* listener);
    void RemoveListener(Listener* listener);

    // One wrapper per child of the root whose type a factory knows, attached to the host in
    // element order at z-order index = the child's index; then the host is sized from the
    // root's "Width" and "Height" (0 when absent) and the listeners are told. A second call
    // adds a second set of widgets.
    void Rebuild();

    // The widget of the first wrapper whose element's "Id" equals name (exact); null if none.
    juce::Component* GetWidget(const juce::String& name) const;
    // The widgets of all wrappers in creation order.
    juce::Array<juce::Component*> GetAllWidgets() const;
    // The element of the first wrapper whose "Id" equals name; an invalid tree if none.
    juce::ValueTree GetTreeForWidget(const juce::String& name) const;
    // That element's first child of the modifier type; an invalid tree if either is missing.
    juce::ValueTree GetModifierTreeForWidget(const juce::String& name, const juce::String& modifierType) const;

    // ResourceManager
    Zinc::ImageLoader* GetImageLoader() override { return mImageLoader; }
    Zinc::Resources::Ptr GetResourcesPtr() override { return mResources; }
    Zinc::ImageCache* GetImageCache() override { return mImageCache; }
    Zinc::FontCache* GetFontCache() override { return mFontCache; }
    OpenGLImageConverter* GetOpenGLImageConverter() override { return mOpenGLImageConverter; }

    juce::ValueTree& GetPanelTree() noexcept { return mPanel; }

private:
    Wrappers::Base* FindWrapper(const juce::String& name) const;

    juce::Component* mHost;
    juce::ValueTree mPanel;
    std::vector<std::unique_ptr<Wrappers::Base>> mWrappers;
    juce::ListenerList<Listener> mListeners;
    Zinc::ImageLoader* mImageLoader = nullptr;
    Zinc::Resources::Ptr mResources;
    Zinc::ImageCache* mImageCache = nullptr;
    Zinc::FontCache* mFontCache = nullptr;
    OpenGLImageConverter* mOpenGLImageConverter = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Builder)
};
} // namespace Orn::ZincLayout::Interface
