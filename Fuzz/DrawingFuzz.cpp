// Drawings (icons, ticks, SVG components): the safe drawing reader either refuses with a reason
// or gives a drawing that paints into an image, whatever the bytes.
#include "FuzzSupport.h"
#include "Resources/SafeDrawingReader.h"

#include <juce_gui_basics/juce_gui_basics.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Drawings are components: made on the message thread.
    juce::MessageManager::getInstance();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orn::Zinc::DrawingReadLimits limits;
    limits.maxBytes = 1 << 20;

    auto read = Orn::Zinc::ReadDrawing(data, size, limits);
    ORN_FUZZ_CHECK((read.drawable == nullptr) != read.error.isEmpty());
    if (read.drawable == nullptr)
        return 0;

    juce::Image image(juce::Image::ARGB, 32, 32, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    read.drawable->drawWithin(g, image.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    return 0;
}
