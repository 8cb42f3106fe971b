#include "Graphics/GraphicsUtils.h"

#include <juce_opengl/juce_opengl.h>

namespace Orn::Zinc
{
bool GraphicsUtils::IsOpenGLImage(const juce::Image& image)
{
    auto* pixelData = image.getPixelData();
    if (pixelData == nullptr)
        return false;

    const auto type = pixelData->createType();
    return dynamic_cast<const juce::OpenGLImageType*>(type.get()) != nullptr;
}
} // namespace Orn::Zinc
