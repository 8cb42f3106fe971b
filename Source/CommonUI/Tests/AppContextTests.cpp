// The program context: panels, builders, drawings and fonts from a resource folder and from an
// archive of it, a missing location, the build's own VOR4.pak, drawings that would make JUCE's
// SVG parser read files or recurse without end, and the loader thread running while the
// message thread reads from the same archive and the context goes away.
#include "ContextTestSupport.h"

#include "CommonUI/AppContext.h"
#include "CustomWidgets/Components/LedMeter.h"
#include "CustomWidgets/LookAndFeel/VOR4_IB_MyCustomFactory.h"
#include "Resources/Pak.h"
#include "Resources/Resources.h"
#include "ZincLayout/Interface/Builder.h"
#include "ZincLayout/Interface/Factory.h"

#include "HostileDrawings.h"
#include "MessageLoop.h"
#include "TemporaryUserFolders.h"
#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>

namespace Orn::Test
{
// Defined in HostileDrawing's own namespace, so argument-dependent lookup finds it when gtest
// prints that parameter.
void PrintTo(const HostileDrawing& c, std::ostream* os)
{
    *os << c.name;
}
} // namespace Orn::Test

namespace
{
using Orn::Products::VOR4::Common::AppContext;
using Orn::Products::VOR4::Common::AppInfo;
using namespace Orn::Test::Context;

// A 200 by 120 panel whose label Title reads "Hello".
// BuilderGetsTheContextsServicesAndBuildsThePanel checks both after Rebuild.
const char* const kPanel = R"(<Panel Width="200" Height="120">
  <Label Id="Title" LabelText="Hello" X="10" Y="10" Width="100" Height="20"/>
</Panel>)";

// LedMeter is a product widget, so this panel builds only through the product's custom factory.
const char* const kMeterPanel = R"(<Panel Width="100" Height="40">
  <LedMeter Id="Meter" X="1" Y="2" Width="30" Height="10" Visible="1"/>
</Panel>)";

// A valid SVG, which CreateSVG should turn into a DrawableComposite with non-empty bounds.
const char* const kCross = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
  <path d="M2 2 L18 18 M18 2 L2 18" stroke="#ff0000" stroke-width="2"/>
</svg>)";

// Writes a resource folder with panels, drawings, an image and the fonts.
void FillResources(const juce::File& folder)
{
    WriteFile(folder.getChildFile("Panels/P.xml"), kPanel);
    WriteFile(folder.getChildFile("Panels/Meter.xml"), kMeterPanel);
    // Malformed XML: the Label is never closed, so GetPanelXml must refuse it.
    WriteFile(folder.getChildFile("Panels/Bad.xml"), "<Panel><Label></Panel>");
    WriteFile(folder.getChildFile("SVG/Cross.svg"), kCross);
    const auto png = PngBytes(6, 4, juce::Colours::green);
    WriteFile(folder.getChildFile("SVG/Dot.png"), png.getData(), png.getSize());
    // Text.txt is not a drawing, and NotSvg.xml is XML without an svg root. Both must give no
    // drawing.
    WriteFile(folder.getChildFile("SVG/Text.txt"), "not a drawing");
    WriteFile(folder.getChildFile("SVG/NotSvg.xml"), "<html/>");
    const auto knob = PngBytes(9, 6, juce::Colours::blue);
    // The knob exists only as its 9 by 6 "@3x" file. A request for "Images/Knob.png" must resolve
    // to it.
    WriteFile(folder.getChildFile("Images/Knob@3x.png"), knob.getData(), knob.getSize());
    ASSERT_TRUE(CopyRobotoFonts(folder));
}

AppInfo MakeInfo(const juce::File& resources, const juce::String& name)
{
    AppInfo info;
    info.name = name;
    info.defaultWidth = 640;
    info.defaultHeight = 400;
    // The scale bounds and default size are required fields but play no part in the checks here.
    info.minimumScale = 0.8f;
    info.maximumScale = 2.0f;
    info.resources = resources;
    info.rootNodeType = TestRoot::GetTypeName();
    return info;
}

// A program name of the test's own, so that no two tests share a settings file.
juce::String UniqueName()
{
    // Parameterised suite and test names contain '/'. Left in, it would be a path separator in the
    // settings folder, and names with '/' get no settings file at all.
    // "Sources/ContextOverResources" plus "X/Folder" becomes
    // "Sources-ContextOverResources-X-Folder".
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return juce::String(test->test_suite_name()).replaceCharacter('/', '-') + "-"
           + juce::String(test->name()).replaceCharacter('/', '-');
}

juce::String StyleOf(const juce::Font& font)
{
    auto typeface = font.getTypefacePtr();
    // An empty string when the font has no typeface, so comparisons fail instead of dereferencing
    // null.
    return typeface != nullptr ? typeface->getStyle() : juce::String();
}

//==============================================================================
enum class Source
{
    folder,
    archive
};

void PrintTo(Source source, std::ostream* os)
{
    *os << (source == Source::folder ? "Folder" : "Archive");
}

// Runs every test twice: over the plain folder and over a pak built from it. In the archive case
// the folder is deleted, so the archive alone serves.
class ContextOverResources : public ::testing::TestWithParam<Source>
{
protected:
    void SetUp() override
    {
        RegisterTestRoot();
        mRoot = Orn::Test::MakeTemporaryFolder("context-resources");
        const auto folder = mRoot.getChildFile("VOR4");
        FillResources(folder);
        if (GetParam() == Source::folder)
            mLocation = folder;
        else
        {
            mLocation = mRoot.getChildFile("VOR4.pak");
            ASSERT_TRUE(Orn::Zinc::Pak::Build(folder, mLocation));
            // Only the archive serves from now on.
            folder.deleteRecursively();
        }
        mContext = std::make_unique<AppContext>(MakeInfo(mLocation, UniqueName()));
    }

    void TearDown() override
    {
        // The context goes before the folder and archive it reads from are deleted.
        mContext.reset();
        mRoot.deleteRecursively();
    }

    juce::File mRoot;
    juce::File mLocation;
    std::unique_ptr<AppContext> mContext;
};

// Lookup is by exact name. No ".xml" is appended, case matters ("p.xml" fails), and malformed XML
// gives null. CreatePanelBuilder refuses every name that GetPanelXml refuses.
TEST_P(ContextOverResources, PanelLayoutsAreFoundByTheirExactName)
{
    const auto xml = mContext->GetPanelXml("P.xml");
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "Panel");
    EXPECT_EQ(xml->getIntAttribute("Width"), 200);
    ASSERT_NE(xml->getChildByName("Label"), nullptr);
    EXPECT_EQ(xml->getChildByName("Label")->getStringAttribute("LabelText"), "Hello");

    // Nothing is added to the name; malformed XML is refused.
    for (const auto* name : {"P", "p.xml", "Missing.xml", "", "Bad.xml"})
    {
        EXPECT_EQ(mContext->GetPanelXml(name), nullptr) << name;
        juce::Component host;
        EXPECT_EQ(mContext->CreatePanelBuilder(&host, name), nullptr) << name;
    }
}

// The builder shares the context's image loader and reads the same resources. Its image cache
// returns the 9-wide "@3x" knob, and its font cache maps the bold font path to Roboto.
TEST_P(ContextOverResources, BuilderGetsTheContextsServicesAndBuildsThePanel)
{
    juce::Component host;
    auto builder = mContext->CreatePanelBuilder(&host, "P.xml");
    ASSERT_NE(builder, nullptr);
    EXPECT_EQ(builder->GetImageLoader(), &mContext->GetImageLoader());
    ASSERT_NE(builder->GetImageCache(), nullptr);
    ASSERT_NE(builder->GetFontCache(), nullptr);
    const auto resources = builder->GetResourcesPtr();
    ASSERT_NE(resources, nullptr);
    EXPECT_NE(std::unique_ptr<juce::InputStream>(resources->GetFile("Panels/P.xml")), nullptr);
    // The image cache reads the same resources: the loader's "@3x" variant of an image.
    EXPECT_EQ(builder->GetImageCache()->getImage("Images/Knob@3x.png").getWidth(), 9);
    EXPECT_EQ(builder->GetFontCache()->GetFont(AppContext::scBoldFontPath).getTypefaceName(), "Roboto");

    // Nothing built until Rebuild.
    EXPECT_EQ(host.getNumChildComponents(), 0);
    // Rebuild creates the widgets and sizes the host to the panel's 200 by 120.
    builder->Rebuild();
    EXPECT_EQ(host.getWidth(), 200);
    EXPECT_EQ(host.getHeight(), 120);
    auto* label = dynamic_cast<juce::Label*>(builder->GetWidget("Title"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), "Hello");
    EXPECT_EQ(label->getParentComponent(), &host);
}

// spCustomFactory is a shared static hook. A later context leaves an installed factory in place
// and installs one only when the hook is empty.
TEST_P(ContextOverResources, PanelsKnowTheProductWidgetsAndLaterContextsKeepTheFactoryInUse)
{
    using Orn::ZincLayout::Interface::Factory;
    const auto* installed = Factory::spCustomFactory.get();
    EXPECT_NE(dynamic_cast<const Orn::Tools::InterfaceBuilder::MyCustomFactory*>(installed), nullptr);

    // A second context (a second plug-in instance) leaves the factory of the first in place.
    AppContext second(MakeInfo(mLocation, UniqueName() + "-second"));
    EXPECT_EQ(Factory::spCustomFactory.get(), installed);

    // With the hook emptied, the next context installs one again.
    Factory::spCustomFactory.reset();
    AppContext third(MakeInfo(mLocation, UniqueName() + "-third"));
    EXPECT_NE(dynamic_cast<const Orn::Tools::InterfaceBuilder::MyCustomFactory*>(Factory::spCustomFactory.get()),
              nullptr);

    juce::Component host;
    auto builder = mContext->CreatePanelBuilder(&host, "Meter.xml");
    ASSERT_NE(builder, nullptr);
    builder->Rebuild();
    EXPECT_NE(dynamic_cast<Orn::Products::VOR4::Common::Components::LedMeter*>(builder->GetWidget("Meter")), nullptr);
}

// SVG text becomes a DrawableComposite and a PNG becomes a DrawableImage 6 pixels wide. A panel
// XML has no svg root, so it gives null like the missing file and the empty path.
TEST_P(ContextOverResources, DrawingsAreSvgDocumentsOrImages)
{
    auto cross = mContext->CreateSVG("SVG/Cross.svg");
    ASSERT_NE(cross, nullptr);
    EXPECT_NE(dynamic_cast<juce::DrawableComposite*>(cross.get()), nullptr);
    EXPECT_FALSE(cross->getDrawableBounds().isEmpty());

    auto dot = mContext->CreateSVG("SVG/Dot.png");
    ASSERT_NE(dot, nullptr);
    auto* image = dynamic_cast<juce::DrawableImage*>(dot.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getImage().getWidth(), 6);

    for (const auto* path : {"SVG/Missing.svg", "SVG/Text.txt", "SVG/NotSvg.xml", "Panels/P.xml", ""})
        EXPECT_EQ(mContext->CreateSVG(path), nullptr) << path;
}

// Each face is Roboto in its own style at a height of 10.
TEST_P(ContextOverResources, FontsAreRobotoFacesAndTheLoaderServesThreeTimesImages)
{
    const std::pair<juce::Font, const char*> fonts[] = {{mContext->GetRegularFont(), "Regular"},
                                                        {mContext->GetBoldFont(), "Bold"},
                                                        {mContext->GetLightFont(), "Light"},
                                                        {mContext->GetMediumFont(), "Medium"}};
    for (const auto& [font, style] : fonts)
    {
        EXPECT_EQ(font.getTypefaceName(), "Roboto") << style;
        EXPECT_EQ(StyleOf(font), style);
        EXPECT_FLOAT_EQ(font.getHeight(), 10.0f) << style;
    }

    // "Images/Knob.png" is stored as its "@3x" file.
    EXPECT_EQ(mContext->GetImageLoader().GetImage("Images/Knob.png").getWidth(), 9);
}

// The accessors return the public members themselves, and before any resize the width ratio is
// 1.0.
TEST_P(ContextOverResources, ScaleManagerAndRootNodeComeFromTheInfo)
{
    EXPECT_EQ(mContext->GetAppInfo().name, UniqueName());
    EXPECT_EQ(&mContext->GetScaleManager(), &mContext->scaleManager);
    EXPECT_EQ(&mContext->GetRootNode(), &mContext->rootNode);
    EXPECT_EQ(mContext->rootNode.GetNode().getType(), TestRoot::GetTypeName());
    EXPECT_EQ(static_cast<int>(mContext->rootNode.Get(kLevel)), 50);
    EXPECT_FLOAT_EQ(mContext->scaleManager.GetWidthRatio(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Sources, ContextOverResources, ::testing::Values(Source::folder, Source::archive),
                         [](const auto& info) { return info.param == Source::folder ? "Folder" : "Archive"; });

//==============================================================================
TEST(ContextWithoutResources, GivesNullsAndFontsNamedByTheirPathsAndStillKeepsSettings)
{
    RegisterTestRoot();
    const auto info = MakeInfo(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("NoSuchFolder"), UniqueName());
    const auto settings = AppContext::GetSettingsFileFor(info.name);
    WriteFile(settings, R"(<PROPERTIES><VALUE name="Level" val="42"/></PROPERTIES>)");
    {
        AppContext context(info);
        juce::Component host;
        EXPECT_EQ(context.GetPanelXml("P.xml"), nullptr);
        EXPECT_EQ(context.CreatePanelBuilder(&host, "P.xml"), nullptr);
        EXPECT_EQ(context.CreateSVG("SVG/Cross.svg"), nullptr);
        EXPECT_FALSE(context.GetImageLoader().GetImage("Images/Knob.png").isValid());

        EXPECT_EQ(context.GetRegularFont().getTypefaceName(), AppContext::scRegularFontPath);
        EXPECT_FALSE(context.GetRegularFont().isBold());
        EXPECT_EQ(context.GetBoldFont().getTypefaceName(), AppContext::scBoldFontPath);
        EXPECT_TRUE(context.GetBoldFont().isBold());
        EXPECT_EQ(context.GetMediumFont().getTypefaceName(), AppContext::scMediumFontPath);
        EXPECT_FLOAT_EQ(context.GetMediumFont().getHeight(), 10.0f);

        EXPECT_EQ(static_cast<int>(context.rootNode.Get(kLevel)), 42);
        context.rootNode.Set(kLevel, 43);
    }
    EXPECT_EQ(ReadSettings(settings)["Level"], "43");
}

// A program's context deleted through the common one: the program's own members go too, before
// the common part writes the settings.
TEST(ContextWithoutResources, ADerivedContextDeletedThroughTheCommonOneReleasesItsOwnMembers)
{
    // Records its destruction through the flag, which tells the test the derived context's members
    // were destroyed.
    struct Released
    {
        ~Released() { *flag = true; }
        bool* flag;
    };
    struct ProgramContext : AppContext
    {
        ProgramContext(const AppInfo& info, bool& flag) : AppContext(info), released{&flag} {}
        Released released;
    };

    RegisterTestRoot();
    const auto info = MakeInfo(Orn::Test::TemporaryUserFolders::GetHome().getChildFile("NoSuchFolder"), UniqueName());
    bool released = false;
    // Owned through the base type, so reset deletes a ProgramContext through an AppContext
    // pointer.
    std::unique_ptr<AppContext> context = std::make_unique<ProgramContext>(info, released);
    context->rootNode.Set(kLevel, 7);
    context.reset();
    EXPECT_TRUE(released);
    EXPECT_EQ(ReadSettings(AppContext::GetSettingsFileFor(info.name))["Level"], "7");
}

// The archive the build packs from Resources/ and the system's fonts.
TEST(BuiltResourceArchive, OpensAndServesTheFiveFonts)
{
    RegisterTestRoot();
    // ORN_RESOURCE_PAK is the archive path the build supplies.
    const juce::File pak(ORN_RESOURCE_PAK);
    ASSERT_TRUE(pak.existsAsFile()) << pak.getFullPathName();

    Orn::Zinc::Resources::Ptr resources(new Orn::Zinc::Resources());
    resources->AddPath(pak);
    // Each packed font must be byte-for-byte as long as the system file, load as a typeface, and
    // name Roboto with the face as its style.
    for (const auto* face : kRobotoFaces)
    {
        const std::unique_ptr<juce::InputStream> stream(
            resources->GetFile("Fonts/Roboto/Roboto-" + juce::String(face) + ".ttf"));
        ASSERT_NE(stream, nullptr) << face;
        juce::MemoryBlock bytes;
        stream->readIntoMemoryBlock(bytes);
        EXPECT_EQ(bytes.getSize(), static_cast<size_t>(SystemRobotoFile(face).getSize())) << face;
        const auto typeface = juce::Typeface::createSystemTypefaceFor(bytes.getData(), bytes.getSize());
        ASSERT_NE(typeface, nullptr) << face;
        EXPECT_EQ(typeface->getName(), "Roboto");
        EXPECT_EQ(typeface->getStyle(), face);
    }

    AppContext context(MakeInfo(pak, UniqueName()));
    EXPECT_EQ(context.GetRegularFont().getTypefaceName(), "Roboto");
    EXPECT_EQ(StyleOf(context.GetBoldFont()), "Bold");
    EXPECT_EQ(StyleOf(context.GetLightFont()), "Light");
    EXPECT_EQ(StyleOf(context.GetMediumFont()), "Medium");
}

//==============================================================================
// Drawings that JUCE's parser would mishandle.

class HostileDrawings : public ::testing::Test
{
protected:
    // Each test gets a fresh folder that the context reads, and Draw rewrites SVG/Test.svg in it
    // before every drawing.
    void SetUp() override
    {
        RegisterTestRoot();
        mFolder = Orn::Test::MakeTemporaryFolder("context-drawings");
        mContext = std::make_unique<AppContext>(MakeInfo(mFolder, UniqueName()));
    }

    void TearDown() override
    {
        mContext.reset();
        mFolder.deleteRecursively();
    }

    std::unique_ptr<juce::Drawable> Draw(const juce::String& svg)
    {
        WriteFile(mFolder.getChildFile("SVG/Test.svg"), svg);
        return mContext->CreateSVG("SVG/Test.svg");
    }

    // Counts DrawableImage nodes through the whole component tree, including the root itself.
    static int CountImages(const juce::Component& component)
    {
        int count = dynamic_cast<const juce::DrawableImage*>(&component) != nullptr ? 1 : 0;
        for (const auto* child : component.getChildren())
            count += CountImages(*child);
        return count;
    }

    juce::File mFolder;
    std::unique_ptr<AppContext> mContext;
};

TEST_F(HostileDrawings, ImagesAreOnlyTakenFromTheDrawingItself)
{
    const auto png = PngBytes(3, 3, juce::Colours::red);
    const auto outside = mFolder.getChildFile("outside.png");
    WriteFile(outside, png.getData(), png.getSize());
    const auto data = "data:image/png;base64," + juce::Base64::toBase64(png.getData(), png.getSize());

    const auto svg = [](const juce::String& link) {
        return R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="9" height="9">)"
               R"(<image width="3" height="3" xlink:href=")"
               + link + R"("/><rect width="1" height="1"/></svg>)";
    };

    auto embedded = Draw(svg(data));
    ASSERT_NE(embedded, nullptr);
    EXPECT_EQ(CountImages(*embedded), 1);

    for (const auto& link : {outside.getFullPathName(), juce::String("outside.png"), juce::String(" ") + data,
                             juce::String("file://") + outside.getFullPathName()})
    {
        auto linked = Draw(svg(link));
        ASSERT_NE(linked, nullptr) << link;
        EXPECT_EQ(CountImages(*linked), 0) << link;
    }
}

struct ReferenceCase
{
    const char* name;
    juce::String body;
    bool drawn;
};

void PrintTo(const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// A chain of n "use" elements, each naming the next, ending in a rectangle.
juce::String UseChain(int n)
{
    juce::String body = R"(<rect id="u0" width="2" height="2"/>)";
    for (int i = 1; i <= n; ++i)
        body << "<use id=\"u" << i << "\" xlink:href=\"#u" << (i - 1) << "\"/>";
    return body;
}

class DrawingReferences : public HostileDrawings, public ::testing::WithParamInterface<ReferenceCase>
{
};

// A refused drawing must leave an ERROR line naming the file in the debug log. An accepted one
// must leave the log empty.
TEST_P(DrawingReferences, LoopsAndDeepChainsAreRefused)
{
    const auto& c = GetParam();
    DebugLog log(mFolder.getChildFile("debug.log"));
    auto drawing = Draw(
        R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="20" height="20">)"
        + c.body + "</svg>");
    EXPECT_EQ(drawing != nullptr, c.drawn);
    if (!c.drawn)
        EXPECT_NE(log.Text().indexOf("ERROR: GUI: Drawing 'SVG/Test.svg' refused"), -1) << log.Text();
    else
        EXPECT_EQ(log.Text(), "");
}

// Self, circular and clip-path loops (direct, through a style rule, through a style attribute) are
// refused. A chain at scMaxDrawingReferenceChain is drawn and a longer one is refused. A clip path
// or gradient named by two shapes is reuse, not a loop, and is drawn.
const ReferenceCase kReferenceCases[] = {
    {"UseOfItself", R"~(<use id="a" xlink:href="#a"/>)~", false},
    {"UsesInALoop", R"~(<use id="a" xlink:href="#b"/><use id="b" xlink:href="#c"/><use id="c" xlink:href="#a"/>)~",
     false},
    {"ClipPathThroughItsOwnContent",
     R"~(<clipPath id="c"><g><rect clip-path="url(#c)" width="5" height="5"/></g></clipPath>)~"
     R"~(<rect clip-path="url(#c)" width="9" height="9"/>)~",
     false},
    {"ClipPathLoopThroughAStyleRule",
     R"~(<style>.k{clip-path:url(#c);}</style><clipPath id="c"><g><rect class="k" width="5" height="5"/></g></clipPath>)~"
     R"~(<rect class="k" width="9" height="9"/>)~",
     false},
    {"ClipPathLoopThroughAStyleAttribute",
     R"~(<clipPath id="c"><g><rect style="fill:red;clip-path: url( #c )" width="5" height="5"/></g></clipPath>)~"
     R"~(<rect clip-path="url(#c)" width="9" height="9"/>)~",
     false},
    {"ChainAtTheLimit", UseChain(AppContext::scMaxDrawingReferenceChain), true},
    {"ChainBeyondTheLimit", UseChain(AppContext::scMaxDrawingReferenceChain + 2), false},
    {"ShortChain", UseChain(3), true},
    {"ClipPathUsedTwice",
     R"~(<defs><clipPath id="c"><rect width="5" height="5"/></clipPath></defs>)~"
     R"~(<rect clip-path="url(#c)" width="9" height="9"/><circle clip-path="url(#c)" r="4"/>)~",
     true},
    {"ClipPathByStyleRule",
     R"~(<style>.cls-1{fill:none;}.cls-2{clip-path:url(#clip-path);}</style>)~"
     R"~(<defs><clipPath id="clip-path"><rect class="cls-1" width="5" height="5"/></clipPath></defs>)~"
     R"~(<g class="cls-2"><rect width="9" height="9"/></g>)~",
     true},
    {"GradientNamedByTwoShapes",
     R"~(<linearGradient id="g"><stop offset="0" stop-color="#fff"/></linearGradient>)~"
     R"~(<rect fill="url(#g)" width="9" height="9"/><rect fill="url(#g)" x="9" width="9" height="9"/>)~",
     true},
};

INSTANTIATE_TEST_SUITE_P(Cases, DrawingReferences, ::testing::ValuesIn(kReferenceCases),
                         [](const auto& info) { return std::string(info.param.name); });

class HostileDrawingTable : public HostileDrawings, public ::testing::WithParamInterface<Orn::Test::HostileDrawing>
{
};

// The drawings JUCE's own parsers hang or recurse on: no drawing, with the reason in the debug
// log, or a drawing of what is valid; well within a second.
TEST_P(HostileDrawingTable, GiveNoDrawingOrADrawingOfWhatIsValid)
{
    // Each case either gives no drawing plus a logged reason, or a drawing, and must take under a
    // second of steady-clock time.
    const auto& c = GetParam();
    const auto file = mFolder.getChildFile("SVG/Hostile.svg");
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
    DebugLog log(mFolder.getChildFile("debug.log"));

    const auto start = std::chrono::steady_clock::now();
    const auto drawing = mContext->CreateSVG("SVG/Hostile.svg");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0);
    EXPECT_EQ(drawing != nullptr, c.drawn);
    if (!c.drawn)
        EXPECT_NE(log.Text().indexOf("ERROR: GUI: Drawing 'SVG/Hostile.svg' refused ("), -1) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileDrawingTable, ::testing::ValuesIn(Orn::Test::HostileDrawings()),
                         [](const auto& info) { return std::string(info.param.name); });

// One group deeper than scMaxDrawingDepth, a comment body of scMaxDrawingBytes plus the wrapper
// text, and a DOCTYPE declaring an entity are each refused.
TEST_F(HostileDrawings, OversizedAndDeeplyNestedDrawingsAreRefused)
{
    juce::String deep = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    for (int i = 0; i < AppContext::scMaxDrawingDepth + 1; ++i)
        deep << "<g>";
    for (int i = 0; i < AppContext::scMaxDrawingDepth + 1; ++i)
        deep << "</g>";
    EXPECT_EQ(Draw(deep + "</svg>"), nullptr);

    juce::String big = R"(<svg xmlns="http://www.w3.org/2000/svg"><!--)";
    big << juce::String::repeatedString("x", static_cast<int>(AppContext::scMaxDrawingBytes)) << "--></svg>";
    EXPECT_EQ(Draw(big), nullptr);

    EXPECT_EQ(Draw(R"(<!DOCTYPE svg [<!ENTITY a "b">]><svg xmlns="http://www.w3.org/2000/svg">&a;</svg>)"), nullptr);
}

//==============================================================================
// The loader decodes images from an archive while the message thread reads panels and
// drawings from it; the context then goes while the loader still has work.
TEST(ContextThreads, LoaderAndMessageThreadShareTheArchiveAndTheContextGoesWhileTheLoaderWorks)
{
    RegisterTestRoot();
    const auto root = Orn::Test::MakeTemporaryFolder("context-threads");
    const auto folder = root.getChildFile("VOR4");
    FillResources(folder);
    // 24 PNGs of different sizes (240+i by 180) give the loader decoding work that outlasts the
    // reads below.
    constexpr int kImages = 24;
    for (int i = 0; i < kImages; ++i)
    {
        const auto png =
            PngBytes(240 + i, 180, juce::Colour::fromHSV(static_cast<float>(i) / kImages, 1.0f, 1.0f, 1.0f));
        WriteFile(folder.getChildFile("Images/Photo" + juce::String(i) + ".png"), png.getData(), png.getSize());
    }
    const auto pak = root.getChildFile("VOR4.pak");
    ASSERT_TRUE(Orn::Zinc::Pak::Build(folder, pak));

    // Three rounds, each with a fresh context over the same pak. Every image is queued before the
    // message thread starts reading.
    for (int round = 0; round < 3; ++round)
    {
        auto context = std::make_unique<AppContext>(MakeInfo(pak, UniqueName()));
        auto& loader = context->GetImageLoader();
        for (int i = 0; i < kImages; ++i)
            loader.RequestScaledImage("Images/Photo" + juce::String(i) + ".png");

        // The message thread reads from the same archive while the loader decodes.
        int read = 0;
        for (int i = 0; i < 40; ++i)
        {
            juce::Component host;
            read += context->GetPanelXml("P.xml") != nullptr;
            read += context->CreateSVG("SVG/Cross.svg") != nullptr;
            auto builder = context->CreatePanelBuilder(&host, "P.xml");
            read += builder != nullptr;
            if (builder != nullptr)
                builder->Rebuild();
        }
        // 40 passes of three reads each: every read must succeed while the loader decodes.
        EXPECT_EQ(read, 120);

        // The first round sees an image through; the others end while the loader is busy.
        if (round == 0)
            EXPECT_TRUE(Orn::Test::RunMessageLoopUntil(
                [&] { return loader.GetScaledImage("Images/Photo0.png").isValid(); }, 20000));
        context.reset();
    }
    root.deleteRecursively();
}
} // namespace
