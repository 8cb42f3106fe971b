// The wrappers of the toolkit's image buttons, drag button and centred label: which look each
// image attribute fills, the fallbacks staying live across image changes, the hit-test threshold
// surviving image changes in either attribute order, opacities, images from the cache or the
// image loader (and fetched again when it is ready), state images of the multiple-states button,
// and the typed defaults, fonts and colours of the drag button and the label. Painting is off
// screen.
#include "ZincWrapperTestSupport.h"

#include "ZincLayout/Wrappers/Zinc/CentredLabel.h"
#include "ZincLayout/Wrappers/Zinc/DragButton.h"
#include "ZincLayout/Wrappers/Zinc/ImageButton.h"
#include "ZincLayout/Wrappers/Zinc/MultipleStatesImageButton.h"

#include "HeadlessWindow.h"
#include "MessageLoop.h"
#include "Widgets/CentredLabel.h"
#include "Widgets/DragButton.h"
#include "Widgets/ImageButton.h"
#include "Widgets/MultipleStatesImageButton.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <utility>

namespace
{
using Orn::Test::InkBounds;
using Orn::Test::Render;
using Orn::Test::SolidPng;
using Orn::Test::ZincPanel;
namespace Wrapped = Orn::ZincLayout::Wrappers::Zinc;

// The eight looks in the toolkit's order and the getter that reads each back.
const char* const kImageAttributes[] = {"ButtonOffPath", "ButtonOverOff", "ButtonDownOff", "ButtonDisabledOff",
                                        "ButtonOnPath",  "ButtonOverOn",  "ButtonDownOn",  "ButtonDisabledOn"};

// Returns the eight looks in the same order as kImageAttributes, so index i of the result always
// pairs with attribute i; every loop below relies on that pairing.
std::array<juce::Image, 8> Looks(const Orn::Zinc::ImageButton& b)
{
    return {b.GetButtonOffImage(), b.GetButtonOverOffImage(), b.GetButtonDownOffImage(), b.GetButtonDisabledOffImage(),
            b.GetButtonOnImage(),  b.GetButtonOverOnImage(),  b.GetButtonDownOnImage(),  b.GetButtonDisabledOnImage()};
}

// Reads the middle pixel, for a 20 by 10 image the one at (10, 5); the test images are solid, so
// this one pixel stands for the whole look that was painted.
juce::Colour Centre(const juce::Image& image)
{
    return image.getPixelAt(image.getWidth() / 2, image.getHeight() / 2);
}

// The state is set before rendering so that the painted look belongs to that state; it stays set
// after the call, so later calls must name their own state.
juce::Colour CentreIn(juce::Button& button, juce::Button::ButtonState state)
{
    button.setState(state);
    return Centre(Render(button));
}

// ---------------------------------------------------------------------------------------------
// Image button: looks

class ZincImageButtons : public ZincPanel
{
protected:
    // Eight distinct solid images, one per look.
    void AddLookImages()
    {
        // Hues i / 8 at full saturation and value give eight different colours, so an equality
        // check on an image tells which attribute it came from.
        for (int i = 0; i < 8; ++i)
            paths[static_cast<size_t>(i)] = AddPng("look" + juce::String(i) + ".png",
                                                   SolidPng(20, 10, juce::Colour::fromHSV(i / 8.0f, 1.0f, 1.0f, 1.0f)));
    }

    // The button is 20 by 10, the size of every test image, and always has the id "b" so Get and
    // Tree can find it.
    juce::String Element(const juce::String& attributes)
    {
        return R"(<Panel><ZincImageButton Id="b" X="0" Y="0" Width="20" Height="10" Visible="1" )" + attributes
               + "/></Panel>";
    }

    // Filled by AddLookImages and indexed like kImageAttributes, so paths[i] is the file given to
    // attribute i.
    std::array<juce::String, 8> paths;
};

// Each attribute alone: its own look takes the image; a look without an image of its own shows
// the plain image of its state (so the plain attribute reaches all four looks of its state).
TEST_F(ZincImageButtons, EachImageAttributeAloneFillsOnlyItsOwnLook)
{
    AddLookImages();
    for (int attribute = 0; attribute < 8; ++attribute)
    {
        // Each round builds from markup that holds only this one attribute, so any look that is
        // not null must have come from it.
        Build(
            Element(juce::String(kImageAttributes[attribute]) + "=\"" + paths[static_cast<size_t>(attribute)] + "\""));
        const auto looks = Looks(Get<Orn::Zinc::ImageButton>("b"));
        const auto image = Cached(paths[static_cast<size_t>(attribute)]);
        // Without this check, two null images would compare equal and a look that failed to load
        // could still pass as filled.
        ASSERT_TRUE(image.isValid());

        // Attributes 0 (ButtonOffPath) and 4 (ButtonOnPath) are the plain images, and attribute /
        // 4 gives the state: 0 is off, 1 is on. For attribute 4 the looks 4 to 7 are expected to
        // match; for attribute 5 only look 5 is.
        const bool plain = attribute % 4 == 0;
        const int state = attribute / 4;
        for (int look = 0; look < 8; ++look)
        {
            const bool expected = look == attribute || (plain && look / 4 == state);
            EXPECT_EQ(looks[static_cast<size_t>(look)] == image, expected)
                << kImageAttributes[attribute] << " read through look " << look;
            // A look that does not take the image must be null rather than hold some other image.
            if (!expected)
                EXPECT_TRUE(looks[static_cast<size_t>(look)].isNull()) << kImageAttributes[attribute] << ", " << look;
        }
    }
}

TEST_F(ZincImageButtons, AChangeOfOneAttributeReplacesOnlyItsLook)
{
    AddLookImages();
    juce::String all;
    for (int i = 0; i < 8; ++i)
        all << kImageAttributes[i] << "=\"" << paths[static_cast<size_t>(i)] << "\" ";
    // All eight attributes are set, so every look starts with an image of its own and no fallback
    // to the plain image is involved.
    Build(Element(all));
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    for (int look = 0; look < 8; ++look)
        EXPECT_EQ(Looks(button)[static_cast<size_t>(look)], Cached(paths[static_cast<size_t>(look)])) << look;

    const auto fresh = AddPng("fresh.png", SolidPng(20, 10, juce::Colours::white));
    for (int attribute = 0; attribute < 8; ++attribute)
    {
        // The wrapper reacts to a live change of a tree property; no rebuild happens between these
        // checks.
        Tree("b").setProperty(kImageAttributes[attribute], fresh, nullptr);
        const auto looks = Looks(button);
        for (int look = 0; look < 8; ++look)
            EXPECT_EQ(looks[static_cast<size_t>(look)] == Cached(fresh), look == attribute)
                << kImageAttributes[attribute] << ", look " << look;
        // Restoring the old path means each round starts again from eight distinct images, so only
        // the current attribute's look can match the white image.
        Tree("b").setProperty(kImageAttributes[attribute], paths[static_cast<size_t>(attribute)], nullptr);
    }
}

// The hover look of a state without a hover image follows the plain image as it changes.
TEST_F(ZincImageButtons, TheHoverLookFollowsANewPlainImage)
{
    const auto a = AddPng("a.png", SolidPng(20, 10, juce::Colours::red));
    const auto b = AddPng("b.png", SolidPng(20, 10, juce::Colours::blue));
    const auto on = AddPng("on.png", SolidPng(20, 10, juce::Colours::green));
    Build(Element("ButtonOffPath=\"" + a + "\""));
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    // Only ButtonOffPath is set, so the hover look of the off state is red through the fallback to
    // the plain image.
    EXPECT_EQ(CentreIn(button, juce::Button::buttonOver), juce::Colours::red);

    Tree("b").setProperty("ButtonOffPath", b, nullptr);
    EXPECT_EQ(button.GetButtonOverOffImage(), Cached(b));
    EXPECT_EQ(CentreIn(button, juce::Button::buttonOver), juce::Colours::blue);

    // Another image change does not freeze it either.
    Tree("b").setProperty("ButtonOnPath", on, nullptr);
    Tree("b").setProperty("ButtonOffPath", a, nullptr);
    EXPECT_EQ(CentreIn(button, juce::Button::buttonOver), juce::Colours::red);
    EXPECT_EQ(CentreIn(button, juce::Button::buttonDown), juce::Colours::red);
    // Once toggled on, the hover look falls back to ButtonOnPath, which is green, rather than to
    // the off image.
    button.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(CentreIn(button, juce::Button::buttonOver), juce::Colours::green);
}

TEST_F(ZincImageButtons, AnEmptiedPathChangesNothing)
{
    const auto a = AddPng("a.png", SolidPng(20, 10, juce::Colours::red));
    Build(Element("ButtonOffPath=\"" + a + "\" ButtonDownOff=\"" + a + "\""));
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    // An empty value is ignored, so the look keeps the image it already has instead of being
    // cleared.
    Tree("b").setProperty("ButtonOffPath", "", nullptr);
    Tree("b").setProperty("ButtonDownOff", "", nullptr);
    ASSERT_TRUE(Cached(a).isValid());
    EXPECT_EQ(button.GetButtonOffImage(), Cached(a));
    EXPECT_EQ(button.GetButtonDownOffImage(), Cached(a));

    // Later image changes still use the emptied looks' last paths. A path naming nothing
    // empties its own look: the plain image shows instead.
    const auto b = AddPng("b.png", SolidPng(20, 10, juce::Colours::blue));
    // This path points to no file, so ButtonOverOff has no image of its own and falls back to the
    // plain off image, which is still a.
    Tree("b").setProperty("ButtonOverOff", "Tests/none.png", nullptr);
    Tree("b").setProperty("ButtonOnPath", b, nullptr);
    // A threshold change sets the images again as well. The asserts below show that the looks
    // emptied earlier are rebuilt from their last non-empty paths.
    Tree("b").setProperty("AlphaThreshold", "0.5", nullptr);
    EXPECT_EQ(button.GetButtonOffImage(), Cached(a));
    EXPECT_EQ(button.GetButtonDownOffImage(), Cached(a));
    EXPECT_EQ(button.GetButtonOverOffImage(), Cached(a));
    EXPECT_EQ(button.GetButtonOnImage(), Cached(b));
}

// name labels the instance in test names and in failure output; thresholdFirst decides whether
// AlphaThreshold comes before or after the image attributes in the markup.
struct ThresholdCase
{
    const char* name;
    bool thresholdFirst;
};

// googletest calls this to print the parameter, so failure messages show the case name instead of
// raw bytes.
void PrintTo(const ThresholdCase& c, std::ostream* os)
{
    *os << c.name;
}

class ZincImageButtonThreshold : public ZincImageButtons, public ::testing::WithParamInterface<ThresholdCase>
{
protected:
    // Left half alpha 129, right half 128.
    static juce::Image Halves()
    {
        juce::Image image(juce::Image::ARGB, 20, 10, true);
        // 0.5 becomes a threshold of 128. Alpha 129 is the first value above it and 128 is equal
        // to it, so the two halves sit on either side of the edge that a hit needs to pass.
        image.clear({0, 0, 10, 10}, juce::Colours::white.withAlpha(static_cast<juce::uint8>(129)));
        image.clear({10, 0, 10, 10}, juce::Colours::white.withAlpha(static_cast<juce::uint8>(128)));
        return Orn::Test::ThroughPng(image);
    }

    // Paints (which places the image) and tries both halves.
    static void ExpectHitsAt129Only(Orn::Zinc::ImageButton& button, const std::string& when)
    {
        // Both the construction path and every later image change must give 0.5 × 255, rounded to
        // 128.
        EXPECT_EQ(button.GetAlphaThreshold(), 128) << when;
        Render(button);
        EXPECT_TRUE(button.hitTest(5, 5)) << when;
        EXPECT_FALSE(button.hitTest(15, 5)) << when;
    }
};

TEST_P(ZincImageButtonThreshold, SurvivesEveryImageChange)
{
    const auto off = AddPng("off.png", Halves());
    const auto on = AddPng("on.png", Halves());
    const auto over = AddPng("over.png", Halves());
    for (const auto* name : {"off@3x.png", "on@3x.png", "over@3x.png"}) // what the loader serves
        AddPng(name, Halves());
    const auto threshold = juce::String("AlphaThreshold=\"0.5\"");
    const auto images = "ButtonOffPath=\"" + off + "\" ButtonOnPath=\"" + on + "\"";
    // The second argument gives the builder the image loader, which is why the @3x files above are
    // the ones that get read.
    Build(Element(GetParam().thresholdFirst ? threshold + " " + images : images + " " + threshold), true);
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    ExpectHitsAt129Only(button, "after construction");

    // Each of these changes makes the wrapper pass the images again. The threshold has to go along
    // with them each time, or hitTest(15, 5) would start to hit.
    Tree("b").setProperty("ButtonOnPath", off, nullptr);
    ExpectHitsAt129Only(button, "after a change of ButtonOnPath");
    Tree("b").setProperty("ButtonOverOff", over, nullptr);
    ExpectHitsAt129Only(button, "after a change of ButtonOverOff");
    Tree("b").setProperty("ButtonOffPath", on, nullptr);
    ExpectHitsAt129Only(button, "after a change of ButtonOffPath");

    // The images are fetched again when the loader is ready; the threshold stays.
    button.SetImages(false, true, true, {}, {}, {}, {}, {}, {}, {}, {}, 0.0f);
    // Tells the loader it is ready, and the wrapper listening to it fetches its images again; the
    // loop then waits until the off image is valid.
    Loader().ResizeEnded();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return button.GetButtonOffImage().isValid(); }, 10000));
    ExpectHitsAt129Only(button, "after the loader was ready");

    // A text that is no number reads as 0: the whole button is clickable.
    Tree("b").setProperty("AlphaThreshold", "half", nullptr);
    // With a threshold of 0 every point hits, including the right half with alpha 128.
    EXPECT_EQ(button.GetAlphaThreshold(), 0);
    EXPECT_TRUE(button.hitTest(15, 5));
}

// Runs the same test twice, once for each attribute order, because a threshold parsed before the
// images must not be lost when the images are set.
INSTANTIATE_TEST_SUITE_P(Order, ZincImageButtonThreshold,
                         ::testing::Values(ThresholdCase{"ThresholdBeforeImages", true},
                                           ThresholdCase{"ThresholdAfterImages", false}),
                         [](const ::testing::TestParamInfo<ThresholdCase>& info) {
                             // The case name becomes the suffix of the test name, so it must stay
                             // a valid identifier without spaces.
                             return std::string(info.param.name);
                         });

// "OpacityOver" reaches the hover pair when there are hover images; without them the getter
// hands over the plain image, and the plain pair takes the opacity. (At construction the
// opacities apply in attribute order after the images, so later ones win on a shared pair.)
TEST_F(ZincImageButtons, OpacityGoesToThePairOfTheLooksImage)
{
    const auto plain = AddPng("plain.png", SolidPng(20, 10, juce::Colours::red));
    const auto over = AddPng("over.png", SolidPng(20, 10, juce::Colours::blue));

    Build(Element("ButtonOffPath=\"" + plain + "\""));
    auto& bare = Get<Orn::Zinc::ImageButton>("b");
    // No opacity attribute is set, so the plain look draws fully opaque.
    EXPECT_EQ(CentreIn(bare, juce::Button::buttonNormal).getAlpha(), 255);
    // There is no hover image, so the 0.5 goes to the plain pair. The normal look then draws at
    // 0.5 × 255 ≈ 128, while the hover look shows the same image with its own opacity of 1.
    Tree("b").setProperty("OpacityOver", "0.5", nullptr);
    EXPECT_NEAR(CentreIn(bare, juce::Button::buttonNormal).getAlpha(), 128, 1);
    EXPECT_NEAR(CentreIn(bare, juce::Button::buttonOver).getAlpha(), 255, 1);

    // The panel is rebuilt with a hover image, so OpacityOver now has a pair of its own and the
    // normal look stays at 255.
    Build(Element("ButtonOffPath=\"" + plain + "\" ButtonOverOff=\"" + over + "\""));
    auto& withOver = Get<Orn::Zinc::ImageButton>("b");
    // A number is accepted here as well as the string form used above.
    Tree("b").setProperty("OpacityOver", 0.5, nullptr);
    EXPECT_EQ(CentreIn(withOver, juce::Button::buttonNormal).getAlpha(), 255);
    EXPECT_NEAR(CentreIn(withOver, juce::Button::buttonOver).getAlpha(), 128, 1);

    // No pressed image: the plain pair again; the pressed look keeps its own opacity.
    Tree("b").setProperty("OpacityDown", "0.25", nullptr);
    EXPECT_NEAR(CentreIn(withOver, juce::Button::buttonNormal).getAlpha(), 64, 1);
    EXPECT_EQ(CentreIn(withOver, juce::Button::buttonDown).getAlpha(), 255);
    EXPECT_NEAR(CentreIn(withOver, juce::Button::buttonOver).getAlpha(), 128, 1);
}

TEST_F(ZincImageButtons, GetRightImageFollowsTheToggleState)
{
    const auto off = AddPng("off.png", SolidPng(20, 10, juce::Colours::red));
    const auto on = AddPng("on.png", SolidPng(20, 10, juce::Colours::blue));
    const auto downOn = AddPng("downOn.png", SolidPng(20, 10, juce::Colours::green));
    Build("<Panel/>");
    // The tree is built apart from the panel and the wrapper is built on it directly, so the test
    // holds the wrapper object and can call GetRightImage and SetImages itself.
    auto tree = Orn::Test::Panel("<ZincImageButton ButtonOffPath=\"" + off + "\" ButtonOnPath=\"" + on
                                 + "\" ButtonDownOn=\"" + downOn + "\"/>");
    Wrapped::ImageButton wrapper(tree, builder.get());
    auto& button = dynamic_cast<Orn::Zinc::ImageButton&>(*wrapper.GetWidget());

    // In the off state an opacity name maps to that state's image for the pair: OpacityDown finds
    // no ButtonDownOff and falls back to the plain off image.
    EXPECT_EQ(wrapper.GetRightImage(Wrapped::ImageButton::OpacityOnOff), Cached(off));
    EXPECT_EQ(wrapper.GetRightImage(Wrapped::ImageButton::OpacityDown), Cached(off));
    button.setToggleState(true, juce::dontSendNotification);
    // Toggled on, OpacityOver finds no ButtonOverOn and gives ButtonOnPath, while OpacityDown has
    // its own image, downOn.
    EXPECT_EQ(wrapper.GetRightImage(Wrapped::ImageButton::OpacityOnOff), Cached(on));
    EXPECT_EQ(wrapper.GetRightImage(Wrapped::ImageButton::OpacityOver), Cached(on));
    EXPECT_EQ(wrapper.GetRightImage(Wrapped::ImageButton::OpacityDown), Cached(downOn));
    // Asked for an image attribute name rather than an opacity name, it returns a null image.
    EXPECT_TRUE(wrapper.GetRightImage(Wrapped::ImageButton::ButtonOnPath).isNull());

    // SetImages with a name that is neither an image attribute nor the threshold does nothing.
    button.SetImages(false, true, true, {}, {}, {}, {}, {}, {}, {}, {}, 0.0f);
    wrapper.SetImages(Wrapped::ImageButton::OpacityOver);
    EXPECT_TRUE(button.GetButtonOffImage().isNull());
    // Any single image attribute name makes the wrapper pass the whole set again, so the off image
    // comes back even though ButtonDownOn was the name given.
    wrapper.SetImages(Wrapped::ImageButton::ButtonDownOn);
    EXPECT_EQ(button.GetButtonOffImage(), Cached(off));
}

TEST_F(ZincImageButtons, DefaultsTogglingAndRadioGroup)
{
    Build(Element("RadioGroupId=\"3\" RadioGroupValue=\"9\""));
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    const auto tree = Tree("b");
    // The wrapper writes these defaults into the tree. The isString check keeps their types apart,
    // so AlphaThreshold must be the empty string and not 0, and the opacities must be numbers.
    const std::pair<const char*, juce::var> defaults[] = {
        {"ButtonOffPath", ""}, {"ButtonOnPath", ""},     {"OpacityOnOff", 1.0},  {"OpacityOver", 1.0},
        {"OpacityDown", 1.0},  {"OpacityDisabled", 1.0}, {"AlphaThreshold", ""}, {"ClickingToggleState", 1},
    };
    for (const auto& [name, value] : defaults)
    {
        EXPECT_EQ(tree[name], value) << name;
        EXPECT_EQ(tree[name].isString(), value.isString()) << name;
    }
    // Only the two plain images get a default; the six other looks have no property until the
    // markup names them.
    for (const auto* name :
         {"ButtonOverOff", "ButtonDownOff", "ButtonDisabledOff", "ButtonOverOn", "ButtonDownOn", "ButtonDisabledOn"})
        EXPECT_FALSE(tree.hasProperty(name)) << name;

    EXPECT_EQ(button.getName(), "");
    EXPECT_TRUE(button.getClickingTogglesState());
    EXPECT_TRUE(button.getViewportIgnoreDragFlag());
    EXPECT_EQ(button.getRadioGroupId(), 3);
    // The radio value is kept in the component's properties under "Value" and not as a field of
    // the button.
    EXPECT_EQ(button.getProperties()["Value"], juce::var(9));
    EXPECT_FALSE(button.getToggleState());

    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    // These changes apply live, and changing the toggle-related attributes must not fire onClick.
    Tree("b").setProperty("RadioGroupId", "0", nullptr);
    Tree("b").setProperty("ClickingToggleState", "0", nullptr);
    Tree("b").setProperty("RadioGroupValue", "4", nullptr);
    EXPECT_EQ(button.getRadioGroupId(), 0);
    EXPECT_FALSE(button.getClickingTogglesState());
    EXPECT_EQ(button.getProperties()["Value"], juce::var(4));
    EXPECT_EQ(clicks, 0);
}

// ---------------------------------------------------------------------------------------------
// Image button: where the images come from

TEST_F(ZincImageButtons, WithALoaderTheHighResolutionVariantIsUsed)
{
    const auto path = AddPng("knob.png", SolidPng(20, 10, juce::Colours::red));
    AddPng("knob@3x.png", SolidPng(60, 30, juce::Colours::blue));
    // With the loader the @3x variant is read instead of the exact path: 60 wide rather than 20.
    Build(Element("ButtonOffPath=\"" + path + "\""), true);
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    EXPECT_EQ(button.GetButtonOffImage().getWidth(), 60);

    // Fetched again when the loader is ready.
    button.SetImages(false, true, true, {}, {}, {}, {}, {}, {}, {}, {}, 0.0f);
    Loader().ResizeEnded();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return button.GetButtonOffImage().getWidth() == 60; }, 10000));
}

TEST_F(ZincImageButtons, WithoutALoaderTheExactPathIsReadAndNothingListens)
{
    const auto path = AddPng("knob.png", SolidPng(20, 10, juce::Colours::red));
    AddPng("knob@3x.png", SolidPng(60, 30, juce::Colours::blue));
    Build(Element("ButtonOffPath=\"" + path + "\""));
    auto& button = Get<Orn::Zinc::ImageButton>("b");
    EXPECT_EQ(button.GetButtonOffImage(), Cached(path));

    // A loader given to the builder later does not reach the wrapper.
    builder->SetImageLoader(&Loader());
    button.SetImages(false, true, true, {}, {}, {}, {}, {}, {}, {}, {}, 0.0f);
    Loader().ResizeEnded();
    // This is a fixed wait rather than a condition, because the point is that nothing arrives
    // within it.
    Orn::Test::RunMessageLoopFor(400);
    EXPECT_TRUE(button.GetButtonOffImage().isNull());
}

TEST_F(ZincImageButtons, ADestroyedWrapperIsNoLongerTold)
{
    const auto path = AddPng("knob.png", SolidPng(20, 10, juce::Colours::red));
    Build(Element("ButtonOffPath=\"" + path + "\""), true);
    // Resetting the builder destroys the wrapper. There is no expectation: the test only fails if
    // the ready notice that follows aborts the run.
    builder.reset();
    Loader().ResizeEnded();
    Orn::Test::RunMessageLoopFor(300);
}

// ---------------------------------------------------------------------------------------------
// Multiple-states image button

class ZincMultipleStates : public ZincPanel
{
protected:
    // The plain images are 8 by 8 in these colours, and their @3x variants are 24 by 24 in the
    // colours of kHighRes, so a rendered colour tells which file was read.
    const juce::Colour kColours[3] = {juce::Colours::red, juce::Colours::green, juce::Colours::blue};
    const juce::Colour kHighRes[3] = {juce::Colours::yellow, juce::Colours::cyan, juce::Colours::magenta};

    // a.png, b.png, c.png and their @3x variants (in other colours) in one folder; returns the
    // folder.
    juce::String AddStates()
    {
        juce::String folder;
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
        {
            // All three files land in one folder, so keeping the part before the last slash of any
            // path gives that folder without a trailing slash.
            folder = AddPng(juce::String(names[i]) + ".png", SolidPng(8, 8, kColours[i]))
                         .upToLastOccurrenceOf("/", false, false);
            AddPng(juce::String(names[i]) + "@3x.png", SolidPng(24, 24, kHighRes[i]));
        }
        return folder;
    }

    // Four steps check states 0, 1, 2 and then 0 again, which proves the cycle wraps. The button
    // is clicked after each step, so it ends in state 1.
    static void ExpectCycle(Orn::Zinc::MultipleStatesImageButton& button, const juce::Colour (&colours)[3])
    {
        for (int step = 0; step < 4; ++step)
        {
            EXPECT_EQ(button.GetCurrentState(), step % 3);
            EXPECT_EQ(Centre(Render(button)), colours[step % 3]) << step;
            Orn::Test::Click(button, juce::ModifierKeys::leftButtonModifier);
        }
    }
};

TEST_F(ZincMultipleStates, NamesSeparatedByRunsOfBlanksGiveOneStateEach)
{
    const auto folder = AddStates();
    Build(R"(<Panel><ZincMultipleStatesImageButton Id="m" X="0" Y="0" Width="8" Height="8" Visible="1"
                 ImagesFolder=")"
          + folder + R"(" ImageNames="  a.png   b.png	c.png  "/></Panel>)");
    auto& button = Get<Orn::Zinc::MultipleStatesImageButton>("m");
    EXPECT_EQ(button.getName(), "");
    ASSERT_EQ(button.GetNumStates(), 3);
    ExpectCycle(button, kColours);

    // Both attributes act live.
    Tree("m").setProperty("ImageNames", "c.png a.png", nullptr);
    EXPECT_EQ(button.GetNumStates(), 2);
    // The names are kept but looked up in a folder that does not have them, so there are still two
    // states but nothing to paint.
    Tree("m").setProperty("ImagesFolder", "Elsewhere", nullptr);
    EXPECT_EQ(button.GetNumStates(), 2);
    EXPECT_TRUE(Orn::Test::AllTransparent(Render(button))); // nothing there
}

TEST_F(ZincMultipleStates, AQuotedNameIsOneNameAndAnEmptyListGivesNoState)
{
    const auto folder = AddStates();
    Build(R"(<Panel><ZincMultipleStatesImageButton Id="m" ImagesFolder=")" + folder
          + R"(" ImageNames="a.png &quot;two words.png&quot; c.png"/></Panel>)");
    auto& button = Get<Orn::Zinc::MultipleStatesImageButton>("m");
    EXPECT_EQ(button.GetNumStates(), 3);

    Tree("m").setProperty("ImageNames", "", nullptr);
    EXPECT_EQ(button.GetNumStates(), 0);
    // A bare element gets both attributes as empty strings and no states at all.
    Build(R"(<Panel><ZincMultipleStatesImageButton Id="m"/></Panel>)");
    EXPECT_EQ(Get<Orn::Zinc::MultipleStatesImageButton>("m").GetNumStates(), 0);
    EXPECT_EQ(Tree("m")["ImagesFolder"], juce::var(""));
    EXPECT_EQ(Tree("m")["ImageNames"], juce::var(""));
}

TEST_F(ZincMultipleStates, WithALoaderTheStatesAreReloadedWhenItIsReady)
{
    const auto folder = AddStates();
    Build(R"(<Panel><ZincMultipleStatesImageButton Id="m" X="0" Y="0" Width="8" Height="8" Visible="1"
                 ImagesFolder=")"
              + folder + R"(" ImageNames="a.png b.png c.png"/></Panel>)",
          true);
    auto& button = Get<Orn::Zinc::MultipleStatesImageButton>("m");
    ASSERT_EQ(button.GetNumStates(), 3);
    // With the loader the states show the @3x colours.
    ExpectCycle(button, kHighRes);

    // After the states are emptied and fetched again, the button keeps the state it had reached
    // instead of going back to 0.
    button.SetImages({});
    Loader().ResizeEnded();
    ASSERT_TRUE(Orn::Test::RunMessageLoopUntil([&] { return button.GetNumStates() == 3; }, 10000));
    EXPECT_EQ(button.GetCurrentState(), 1); // four clicks went round once
    EXPECT_EQ(Centre(Render(button)), kHighRes[1]);
}

TEST_F(ZincMultipleStates, WithoutALoaderTheStatesComeFromTheCache)
{
    juce::String folder;
    const char* names[] = {"a", "b", "c"};
    // Without the high-resolution files, the plain colours can only have come from the exact
    // paths.
    for (int i = 0; i < 3; ++i) // no @3x variants at all
        folder = AddPng(juce::String(names[i]) + ".png", SolidPng(8, 8, kColours[i]))
                     .upToLastOccurrenceOf("/", false, false);
    Build(R"(<Panel><ZincMultipleStatesImageButton Id="m" X="0" Y="0" Width="8" Height="8" Visible="1"
                 ImagesFolder=")"
          + folder + R"(" ImageNames="a.png b.png c.png"/></Panel>)");
    auto& button = Get<Orn::Zinc::MultipleStatesImageButton>("m");
    ASSERT_EQ(button.GetNumStates(), 3);
    ExpectCycle(button, kColours);
}

// ---------------------------------------------------------------------------------------------
// Drag button and centred label

class ZincTextWidgets : public ZincPanel
{
};

TEST_F(ZincTextWidgets, ABareDragButtonGetsAndShowsTheTypedDefaults)
{
    Build(R"(<Panel><ZincDragButton Id="d" X="0" Y="0" Width="60" Height="24" Visible="1"/></Panel>)");
    auto& button = Get<Orn::Zinc::DragButton>("d");
    const auto tree = Tree("d");

    const std::pair<const char*, juce::var> defaults[] = {
        {"Editable", false},
        {"Sensibility", 0.3},
        {"DrawBackground", true},
        {"DrawBorder", true},
        {"DrawShadow", true},
        {"DrawLight", true},
        {"CornerRadius", 4.0},
        {"Font", ""},
        {"FontSize", 12},
        {"TextOffColour", "ff484848"},
        {"TextOnColour", "ffa9a9a9"},
        {"BackgroundOffColour1", "ff2c2c2c"},
        {"BackgroundOffColour2", "ff252525"},
        {"BackgroundOnColour1", "ff212121"},
        {"BackgroundOnColour2", "ff1f1f1f"},
    };
    // The six attributes of the markup, Id, X, Y, Width, Height and Visible, come first, and the
    // wrapper appends its defaults after them in table order.
    ASSERT_EQ(tree.getNumProperties(), 6 + static_cast<int>(std::size(defaults)));
    for (int i = 0; i < static_cast<int>(std::size(defaults)); ++i)
    {
        const auto& [name, value] = defaults[i];
        EXPECT_EQ(tree.getPropertyName(6 + i).toString(), name) << "table order";
        EXPECT_EQ(tree[name], value) << name;
        // The types are checked as well as the values: flags stay booleans, sizes stay numbers and
        // colours stay strings.
        EXPECT_EQ(tree[name].isString(), value.isString()) << name;
        EXPECT_EQ(tree[name].isBool(), value.isBool()) << name;
    }

    EXPECT_FALSE(button.IsEditable());
    EXPECT_FLOAT_EQ(button.GetSensibility(), 0.3f);
    EXPECT_FLOAT_EQ(button.GetCornerRadius(), 4.0f);
    EXPECT_FLOAT_EQ(button.GetFont().getHeightInPoints(), 12.0f);
    EXPECT_EQ(button.GetFont().getTypefaceName(), juce::Font().getTypefaceName());
    // "ff484848" is opaque with each channel at 0x48 = 72, which is how the table's string is
    // turned into a colour.
    EXPECT_EQ(button.GetTextOffColour(), juce::Colour(72, 72, 72));
    EXPECT_EQ(button.GetLabel().findColour(juce::Label::textColourId), juce::Colour(72, 72, 72));

    // Drawn exactly as a toolkit drag button set up by hand with the table's values.
    Orn::Zinc::DragButton reference;
    reference.setBounds(button.getBounds());
    reference.SetFont(juce::Font().withPointHeight(12.0f));
    reference.SetTextOffColour(juce::Colour(72, 72, 72));
    reference.SetBackgroundOffColour1(juce::Colour(44, 44, 44));
    reference.SetBackgroundOffColour2(juce::Colour(37, 37, 37));
    const auto shown = Render(button);
    EXPECT_TRUE(Orn::Test::SameImages(shown, Render(reference)));
    // The ink check makes sure the comparison above is not between two blank images.
    EXPECT_FALSE(InkBounds(shown).isEmpty());
}

TEST_F(ZincTextWidgets, DragButtonAttributesReachTheirSetters)
{
    resources.AddRoboto();
    // Both "0" and "false" read as false for a flag.
    Build(R"(<Panel><ZincDragButton Id="d" Width="60" Height="24" Editable="1" Sensibility="1.5" DrawBackground="0"
                 DrawBorder="false" DrawShadow="0" DrawLight="0" CornerRadius="7.5" FontSize="14.5"
                 TextOffColour="ff010203" TextOnColour="ff040506" BackgroundOffColour1="ff070809"
                 BackgroundOffColour2="ff0a0b0c" BackgroundOnColour1="ff0d0e0f" BackgroundOnColour2="ff101112"/></Panel>)");
    auto& button = Get<Orn::Zinc::DragButton>("d");
    EXPECT_TRUE(button.IsEditable());
    EXPECT_FLOAT_EQ(button.GetSensibility(), 1.5f);
    EXPECT_FALSE(button.IsDrawingBackground());
    EXPECT_FALSE(button.IsDrawingBorder());
    EXPECT_FALSE(button.IsDrawingShadow());
    EXPECT_FALSE(button.IsDrawingLight());
    EXPECT_FLOAT_EQ(button.GetCornerRadius(), 7.5f);
    EXPECT_FLOAT_EQ(button.GetFont().getHeightInPoints(), 14.5f);
    EXPECT_EQ(button.GetFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ(button.GetTextOffColour(), juce::Colour(0xff010203));
    EXPECT_EQ(button.GetTextOnColour(), juce::Colour(0xff040506));
    EXPECT_EQ(button.GetBackgroundOffColour1(), juce::Colour(0xff070809));
    EXPECT_EQ(button.GetBackgroundOffColour2(), juce::Colour(0xff0a0b0c));
    EXPECT_EQ(button.GetBackgroundOnColour1(), juce::Colour(0xff0d0e0f));
    EXPECT_EQ(button.GetBackgroundOnColour2(), juce::Colour(0xff101112));

    // The font and its size are applied together, whichever changes.
    Tree("d").setProperty("Font", "Fonts/Roboto/Roboto-Bold.ttf", nullptr);
    EXPECT_EQ(button.GetFont().getTypefacePtr()->getName(), "Roboto");
    EXPECT_FLOAT_EQ(button.GetFont().getHeightInPoints(), 14.5f);
    Tree("d").setProperty("FontSize", "9", nullptr);
    EXPECT_EQ(button.GetFont().getTypefacePtr()->getName(), "Roboto");
    EXPECT_FLOAT_EQ(button.GetFont().getHeightInPoints(), 9.0f);
    // The inner label must get the same font as the button.
    EXPECT_EQ(button.GetLabel().getFont(), button.GetFont());
}

TEST_F(ZincTextWidgets, ABareCentredLabelShowsInsertTextCentredWhiteOnTransparent)
{
    Build(R"(<Panel><ZincCentredLabel Id="l" X="0" Y="0" Width="200" Height="24" Visible="1"/></Panel>)");
    auto& label = Get<Orn::Zinc::CentredLabel>("l");
    EXPECT_EQ(label.getName(), "");
    EXPECT_EQ(label.getText(), "Insert text");
    EXPECT_EQ(label.getJustificationType(), juce::Justification(juce::Justification::centred));
    EXPECT_FLOAT_EQ(label.getFont().getHeightInPoints(), 12.0f);
    EXPECT_EQ(label.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    // The label can be edited with a single click without any attribute asking for it.
    EXPECT_TRUE(label.isEditableOnSingleClick());

    const auto tree = Tree("l");
    const std::pair<const char*, juce::var> defaults[] = {
        {"LabelText", "Insert text"},
        {"LabelFont", ""},
        {"LabelFontSize", 12},
        {"LabelTextColor", "ffffffff"},
        {"LabelBackgroundColor", "0"},
        {"EditorTextColor", "ffffffff"},
        {"EditorHighlightedTextColor", "ff000000"},
        {"EditorHighlightColor", "ffffffff"},
        {"EditorBackgroundColor", "0"},
        {"EditorCaretColor", "ffffffff"},
    };
    for (int i = 0; i < static_cast<int>(std::size(defaults)); ++i)
    {
        // As with the drag button, the defaults follow the six layout attributes, in this order.
        EXPECT_EQ(tree.getPropertyName(6 + i).toString(), defaults[i].first) << "table order";
        EXPECT_EQ(tree[defaults[i].first], defaults[i].second) << defaults[i].first;
    }

    // White ink about the middle, nothing behind it.
    const auto image = Render(label);
    const auto ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // The label is 200 wide, so text that is centred has its ink around x = 100, with 3 pixels of
    // slack for glyph shapes.
    EXPECT_NEAR(ink.getCentreX(), 100, 3);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    int solid = 0;
    for (int y = ink.getY(); y < ink.getBottom(); ++y)
        for (int x = ink.getX(); x < ink.getRight(); ++x)
            if (const auto pixel = image.getPixelAt(x, y); pixel.getAlpha() >= 128)
            {
                ++solid;
                EXPECT_GE(std::min({pixel.getRed(), pixel.getGreen(), pixel.getBlue()}), 240);
            }
    EXPECT_GT(solid, 20);
}

TEST_F(ZincTextWidgets, CentredLabelFontsTextAndEditorColours)
{
    resources.AddRoboto();
    Build(R"(<Panel><ZincCentredLabel Id="l" X="0" Y="0" Width="120" Height="24" Visible="1" LabelFontSize="14.5"
                 LabelText="-3.0" EditorTextColor="ff112233" EditorHighlightedTextColor="ff445566"
                 EditorHighlightColor="ff778899" EditorBackgroundColor="ffaabbcc" EditorCaretColor="ffddeeff"
                 LabelTextColor="ff00ff00" LabelBackgroundColor="80ff0000"/></Panel>)");
    auto& label = Get<Orn::Zinc::CentredLabel>("l");
    EXPECT_FLOAT_EQ(label.getFont().getHeightInPoints(), 14.5f);
    EXPECT_EQ(label.getFont().getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ(label.getText(), "-3.0");
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colour(0xff00ff00));
    EXPECT_EQ(label.findColour(juce::Label::backgroundColourId), juce::Colour(0x80ff0000));

    int changes = 0;
    label.onTextChange = [&] { ++changes; };
    // The text is set without notification, so onTextChange does not fire.
    Tree("l").setProperty("LabelText", "12", nullptr);
    EXPECT_EQ(label.getText(), "12");
    EXPECT_EQ(changes, 0);

    // A new font file keeps the size already set, 14.5.
    Tree("l").setProperty("LabelFont", "Fonts/Roboto/Roboto-Regular.ttf", nullptr);
    EXPECT_EQ(label.getFont().getTypefacePtr()->getName(), "Roboto");
    EXPECT_FLOAT_EQ(label.getFont().getHeightInPoints(), 14.5f);

    // The default look-and-feel has an editing text colour of its own; the element's wins.
    ASSERT_TRUE(label.getLookAndFeel().isColourSpecified(juce::Label::textWhenEditingColourId));
    Orn::Test::HeadlessWindow window; // the editor takes the focus: the label must be showing
    window.Hold(host);
    // The editor only exists while it is shown; its colours are read from it here.
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->findColour(juce::TextEditor::textColourId), juce::Colour(0xff112233));
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightedTextColourId), juce::Colour(0xff445566));
    EXPECT_EQ(editor->findColour(juce::TextEditor::highlightColourId), juce::Colour(0xff778899));
    EXPECT_EQ(editor->findColour(juce::TextEditor::backgroundColourId), juce::Colour(0xffaabbcc));
    EXPECT_EQ(editor->findColour(juce::CaretComponent::caretColourId), juce::Colour(0xffddeeff));
    // Passing true discards the edit, so the label keeps its text and no change is reported.
    label.hideEditor(true);
}
} // namespace
