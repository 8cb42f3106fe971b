#pragma once

// Helpers of the toolkit's widget tests on top of the shared ones: the meters' unit range, the
// value-box colours of the knob and fader looks, and golden-image comparison. Message thread only.

#include "GoldenImage.h"
#include "WidgetTestSupport.h"

#include "DataStructures/NonlinearRange.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace Orn::Test
{
// The range 0..1 mapped straight through the points (0, 0) and (1, 1): the range the layout
// engine gives the meters.
inline Orn::Zinc::NonlinearRange UnitRange()
{
    Orn::Zinc::NonlinearRange range(0.0, 1.0);
    range.addPoint(0.0, 0.0);
    range.addPoint(1.0, 1.0);
    return range;
}

// Checks the value-box colours every knob and fader look-and-feel sets: white text on a clear
// box, grey selection, no outline or shadow.
inline void ExpectValueBoxColours(const juce::LookAndFeel& lookAndFeel)
{
    const auto white = juce::Colours::white;
    const auto clear = juce::Colours::transparentBlack;
    const std::pair<int, juce::Colour> expected[] = {
        {juce::Label::textColourId, white},
        {juce::Label::backgroundColourId, clear},
        {juce::Label::outlineColourId, clear},
        {juce::Label::textWhenEditingColourId, white},
        {juce::Label::backgroundWhenEditingColourId, clear},
        {juce::Label::outlineWhenEditingColourId, clear},
        {juce::TextEditor::backgroundColourId, clear},
        {juce::TextEditor::textColourId, white},
        {juce::TextEditor::highlightColourId, juce::Colours::grey},
        {juce::TextEditor::highlightedTextColourId, white},
        {juce::TextEditor::outlineColourId, clear},
        {juce::TextEditor::focusedOutlineColourId, clear},
        {juce::TextEditor::shadowColourId, clear},
    };
    for (const auto& [id, colour] : expected)
        EXPECT_EQ(lookAndFeel.findColour(id), colour) << std::hex << id;
}

// Compares `image` with the named PNG in the golden folder: a pixel differs when any channel
// differs by more than `channelTolerance`; at most `maxDifferingShare` of the pixels may
// differ. With ORN_UPDATE_GOLDEN=1 in the environment the reference is written instead.
inline ::testing::AssertionResult MatchesGolden(const juce::Image& image, const juce::String& name,
                                                int channelTolerance = 40, double maxDifferingShare = 0.01)
{
    return MatchesGoldenIn(image, juce::File(ORN_ZINC_GOLDEN_DIR), name, channelTolerance, maxDifferingShare);
}
} // namespace Orn::Test
