#pragma once

// What wrappers and modifiers load their images, fonts and files through. Implemented by the
// panel builder; it must outlive every wrapper and modifier made with it. Message thread only.

#include "Resources/FontCache.h"
#include "Resources/ImageCache.h"
#include "Resources/ImageLoader.h"
#include "Resources/Resources.h"

namespace Orn::ZincLayout
{
class OpenGLImageConverter;

class ResourceManager
{
public:
    virtual ~ResourceManager() = default;

    virtual Zinc::ImageLoader* GetImageLoader() = 0;             // may be null
    virtual Zinc::Resources::Ptr GetResourcesPtr() = 0;          // a new reference; may be null
    virtual Zinc::ImageCache* GetImageCache() = 0;               // may be null
    virtual Zinc::FontCache* GetFontCache() = 0;                 // may be null
    virtual OpenGLImageConverter* GetOpenGLImageConverter() = 0; // may be null
};
} // namespace Orn::ZincLayout
