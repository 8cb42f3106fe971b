// Images (PNG, JPEG, GIF) from outside: the image reader either refuses with a reason or gives
// an image within its limits that paints, whatever the bytes.
#include "FuzzSupport.h"
#include "Resources/ImageReader.h"

#include <juce_graphics/juce_graphics.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Orn::Zinc::ImageReadLimits limits;
    const auto read = Orn::Zinc::ReadImage(data, size, limits);
    ORN_FUZZ_CHECK(read.image.isValid() != read.error.isNotEmpty());
    if (!read.image.isValid())
        return 0;
    ORN_FUZZ_CHECK(read.image.getWidth() <= limits.maxWidth && read.image.getHeight() <= limits.maxHeight);

    juce::Image canvas(juce::Image::ARGB, 16, 16, true, juce::SoftwareImageType());
    juce::Graphics g(canvas);
    g.drawImageWithin(read.image, 0, 0, 16, 16, juce::RectanglePlacement::centred);
    return 0;
}
