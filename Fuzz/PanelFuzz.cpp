// Panels: a panel description is read by the panel reader and, when read, built by the layout
// engine with the product's widgets into a host, laid out and painted; whatever the bytes, no
// crash, no undefined behaviour and no JUCE assertion. Images and drawings the panel names come
// from the shipped resources folder.
#include "FuzzSupport.h"

#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"
#include "Resources/FontCache.h"
#include "Resources/ImageCache.h"
#include "Resources/Resources.h"
#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/PanelReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct Context
{
    Context() { resources->AddPath(juce::File(ORN_FUZZ_RESOURCES_DIR)); }

    Orn::Zinc::Resources::Ptr resources{new Orn::Zinc::Resources()};
    Orn::Zinc::ImageCache::Ptr imageCache{new Orn::Zinc::ImageCache(resources)};
    Orn::Zinc::FontCache::Ptr fontCache{new Orn::Zinc::FontCache(resources)};
};

Context& GetContext()
{
    static Context context;
    return context;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Widgets are made on the message thread; the product's widget types are known to the engine.
    juce::MessageManager::getInstance();
    Orn::Tools::InterfaceBuilder::SetupCustomWidgets();
    GetContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    juce::String error;
    auto panel = Orn::ZincLayout::Interface::PanelReader::Read(data, size, &error);
    ORN_FUZZ_CHECK(panel.isValid() == error.isEmpty());
    if (!panel.isValid())
        return 0;

    auto& context = GetContext();
    juce::Component host;
    {
        Orn::ZincLayout::Interface::Builder builder(&host, panel);
        builder.SetResources(context.resources);
        builder.SetImageCache(context.imageCache.get());
        builder.SetFontCache(context.fontCache.get());
        builder.Rebuild();

        juce::Image image(juce::Image::ARGB, 48, 48, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        host.paintEntireComponent(g, false);
    }
    return 0;
}
