#pragma once

// Golden-image comparison shared by the widget tests. Message thread (images are painted there).
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace Orn::Test
{
// Compares `image` with the named PNG in `folder`: a pixel differs when any channel differs by
// more than `channelTolerance`; at most `maxDifferingShare` of the pixels may differ. With
// ORN_UPDATE_GOLDEN=1 in the environment the reference is written instead.
inline ::testing::AssertionResult MatchesGoldenIn(const juce::Image& image, const juce::File& folder,
                                                  const juce::String& name, int channelTolerance,
                                                  double maxDifferingShare)
{
    const auto file = folder.getChildFile(name + ".png");

    if (std::getenv("ORN_UPDATE_GOLDEN") != nullptr)
    {
        folder.createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream(file);
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream(image, stream))
            return ::testing::AssertionFailure() << "cannot write " << file.getFullPathName();
        return ::testing::AssertionSuccess();
    }

    const auto golden = juce::ImageFileFormat::loadFrom(file);
    if (!golden.isValid())
        return ::testing::AssertionFailure() << "missing reference " << file.getFullPathName();
    if (golden.getBounds() != image.getBounds())
        return ::testing::AssertionFailure() << "size " << image.getWidth() << "x" << image.getHeight()
                                             << ", reference " << golden.getWidth() << "x" << golden.getHeight();

    int differing = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto a = image.getPixelAt(x, y);
            const auto b = golden.getPixelAt(x, y);
            const int delta = std::max({std::abs(a.getAlpha() - b.getAlpha()), std::abs(a.getRed() - b.getRed()),
                                        std::abs(a.getGreen() - b.getGreen()), std::abs(a.getBlue() - b.getBlue())});
            differing += delta > channelTolerance ? 1 : 0;
        }

    const double share = static_cast<double>(differing) / (image.getWidth() * image.getHeight());
    if (share > maxDifferingShare)
        return ::testing::AssertionFailure() << differing << " pixels differ from " << name << ".png";
    return ::testing::AssertionSuccess();
}
} // namespace Orn::Test
