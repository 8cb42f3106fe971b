// OpenGL image converter: request ids, the bounded ring (full, freed again), several producers
// against one consumer, the listeners, and the image component wrapper that queues its image
// and takes the converted one back (the builder's converter setter).
#include "LayoutTestSupport.h"

#include "ZincLayout/OpenGLImageConverter.h"
#include "ZincLayout/Wrappers/Juce/ImageComponent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
using Orn::Test::Panel;
using Orn::Test::SolidPng;
using Orn::Test::TestResources;
using Orn::ZincLayout::OpenGLImageConverter;
using Orn::ZincLayout::Interface::Builder;
namespace Juce = Orn::ZincLayout::Wrappers::Juce;

constexpr auto kCapacity = static_cast<int>(OpenGLImageConverter::scCapacity);

// A 1 x 1 image whose pixel carries a number.
juce::Image Numbered(std::uint32_t number)
{
    juce::Image image(juce::Image::ARGB, 1, 1, false, juce::SoftwareImageType());
    image.setPixelAt(0, 0, juce::Colour(0xff000000u | number));
    return image;
}

std::uint32_t NumberOf(const juce::Image& image)
{
    return image.getPixelAt(0, 0).getARGB() & 0x00ffffffu;
}

TEST(OpenGLImageConverter, NullImagesAreNotQueued)
{
    OpenGLImageConverter converter;
    EXPECT_EQ(converter.Convert(juce::Image()), 0);
    OpenGLImageConverter::Request request;
    EXPECT_FALSE(converter.TakeRequest(request));
    EXPECT_EQ(converter.Convert(Numbered(1)), 1); // the first id is 1
}

TEST(OpenGLImageConverter, IdsCountUpAndRequestsComeOutInOrderOnce)
{
    OpenGLImageConverter converter;
    for (std::uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(converter.Convert(Numbered(100 + i)), static_cast<long long>(i + 1));

    OpenGLImageConverter::Request request;
    for (std::uint32_t i = 0; i < 5; ++i)
    {
        ASSERT_TRUE(converter.TakeRequest(request));
        EXPECT_EQ(request.id, static_cast<long long>(i + 1));
        EXPECT_EQ(NumberOf(request.image), 100 + i);
    }
    EXPECT_FALSE(converter.TakeRequest(request));
}

TEST(OpenGLImageConverter, AFullRingDropsTheImageUntilASlotIsTakenOut)
{
    OpenGLImageConverter converter;
    const auto image = Numbered(7);
    for (int i = 0; i < kCapacity; ++i)
        ASSERT_NE(converter.Convert(image), 0) << i;

    EXPECT_EQ(converter.Convert(image), 0);
    EXPECT_EQ(converter.Convert(image), 0);
    // Only the ring holds the image (and this test): dropped ones are not kept.
    EXPECT_EQ(image.getReferenceCount(), kCapacity + 1);

    OpenGLImageConverter::Request request;
    ASSERT_TRUE(converter.TakeRequest(request));
    EXPECT_EQ(request.id, 1);
    const auto next = converter.Convert(image);
    EXPECT_EQ(next, kCapacity + 3); // the two refused requests used up their ids

    for (int i = 0; i < kCapacity; ++i)
        ASSERT_TRUE(converter.TakeRequest(request));
    EXPECT_EQ(request.id, next);
    EXPECT_FALSE(converter.TakeRequest(request));
    request = {};
    EXPECT_EQ(image.getReferenceCount(), 1); // taken-out slots let go of their images
}

// Four producers push 10 000 images each while one consumer takes them out. Every accepted
// image gets its own non-zero id and comes out exactly once with that id; a producer is refused
// only while the ring is full, so retrying gets every image through.
TEST(OpenGLImageConverter, ProducersAndAConsumerRunConcurrently)
{
    constexpr int kProducers = 4;
    constexpr int kImagesEach = 10000;
    OpenGLImageConverter converter;

    std::vector<std::vector<juce::Image>> images(kProducers);
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kImagesEach; ++i)
            images[p].push_back(Numbered(static_cast<std::uint32_t>(p * kImagesEach + i)));

    std::vector<std::vector<long long>> ids(kProducers);
    std::atomic<int> refusals{0};
    std::atomic<int> producersDone{0};
    std::atomic<bool> go{false};

    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            while (!go.load())
                std::this_thread::yield();
            for (const auto& image : images[p])
            {
                long long id = 0;
                while ((id = converter.Convert(image)) == 0)
                {
                    ++refusals;
                    std::this_thread::yield();
                }
                ids[p].push_back(id);
            }
            ++producersDone;
        });

    std::vector<OpenGLImageConverter::Request> taken;
    taken.reserve(kProducers * kImagesEach);
    std::thread consumer([&] {
        OpenGLImageConverter::Request request;
        while (!go.load())
            std::this_thread::yield();
        for (;;)
        {
            if (converter.TakeRequest(request))
            {
                taken.push_back(request);
                request = {};
                // Now and then let the ring fill up.
                if (taken.size() % 5000 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            else if (producersDone.load() == kProducers)
            {
                if (!converter.TakeRequest(request))
                    break;
                taken.push_back(request);
                request = {};
            }
        }
    });

    go = true;
    for (auto& producer : producers)
        producer.join();
    consumer.join();

    ASSERT_EQ(static_cast<int>(taken.size()), kProducers * kImagesEach);

    std::set<long long> unique;
    std::vector<long long> idOfNumber(kProducers * kImagesEach, 0);
    for (int p = 0; p < kProducers; ++p)
        for (int i = 0; i < kImagesEach; ++i)
        {
            const long long id = ids[p][static_cast<std::size_t>(i)];
            EXPECT_NE(id, 0);
            unique.insert(id);
            idOfNumber[static_cast<std::size_t>(p * kImagesEach + i)] = id;
        }
    EXPECT_EQ(static_cast<int>(unique.size()), kProducers * kImagesEach);

    // Each image came out once, with the id its producer got for it.
    std::vector<int> seen(kProducers * kImagesEach, 0);
    for (const auto& request : taken)
    {
        const auto number = NumberOf(request.image);
        ASSERT_LT(number, seen.size());
        ++seen[number];
        EXPECT_EQ(request.id, idOfNumber[number]);
    }
    for (std::size_t n = 0; n < seen.size(); ++n)
        ASSERT_EQ(seen[n], 1) << n;

    // Refused requests used up ids: every id is below the counter's next value.
    EXPECT_LE(*unique.rbegin(), static_cast<long long>(kProducers * kImagesEach + refusals.load()));
    OpenGLImageConverter::Request request;
    EXPECT_FALSE(converter.TakeRequest(request));
}

class RecordingConverterListener : public OpenGLImageConverter::Listener
{
public:
    RecordingConverterListener(std::vector<int>& log, int name) : mLog(log), mName(name) {}
    void ImageConverted(juce::Image, long long id) override { mLog.push_back(mName * 1000 + static_cast<int>(id)); }

private:
    std::vector<int>& mLog;
    int mName;
};

TEST(OpenGLImageConverter, ListenersHearConvertedImagesTheLastAddedFirst)
{
    OpenGLImageConverter converter;
    std::vector<int> log;
    RecordingConverterListener a(log, 1), b(log, 2);
    converter.AddListener(&a);
    converter.AddListener(&b);
    converter.AddListener(&a);
    converter.AddListener(nullptr);

    converter.NotifyConverted(Numbered(1), 5);
    EXPECT_EQ(log, (std::vector<int>{2005, 1005}));

    converter.RemoveListener(&b);
    log.clear();
    converter.NotifyConverted(Numbered(1), 6);
    EXPECT_EQ(log, std::vector<int>{1006});
}

// ---------------------------------------------------------------------------------------------
// The image component with a converter

class ConvertingImageComponent : public ::testing::Test
{
protected:
    ConvertingImageComponent()
    {
        resources.AddPng("Images/conv-source.png", SolidPng(4, 4, juce::Colours::red));
        resources.Equip(builder);
        builder.SetOpenGLImageConverter(&converter);
        builder.Rebuild();
        component = dynamic_cast<juce::ImageComponent*>(builder.GetWidget("i"));
    }

    TestResources resources;
    OpenGLImageConverter converter;
    juce::Component host;
    juce::ValueTree panel = Panel(R"(<Panel><ImageComponent Id="i" Width="4" Height="4" Visible="1"
                                                              ImagePath="Images/conv-source.png"/></Panel>)");
    Builder builder{&host, panel};
    juce::ImageComponent* component = nullptr; // the builder's widget, conversion off
};

TEST_F(ConvertingImageComponent, QueuesItsImageOnlyWithConversionOnAndTakesBackOnlyItsRequest)
{
    auto element = builder.GetTreeForWidget("i");
    Juce::ImageComponent direct(element, &builder);
    auto* widget = dynamic_cast<juce::ImageComponent*>(direct.GetWidget());
    ASSERT_NE(widget, nullptr);

    // Conversion off: the image is set directly, nothing is queued.
    OpenGLImageConverter::Request request;
    EXPECT_FALSE(converter.TakeRequest(request));
    EXPECT_EQ(direct.GetPendingRequestId(), 0);
    const auto loaded = widget->getImage();
    ASSERT_TRUE(loaded.isValid());

    direct.SetOpenGLConversionEnabled(true);
    const auto pending = direct.GetPendingRequestId();
    ASSERT_NE(pending, 0);
    ASSERT_TRUE(converter.TakeRequest(request));
    EXPECT_EQ(request.id, pending);
    EXPECT_EQ(request.image, loaded);
    EXPECT_EQ(widget->getImage(), loaded); // shown until the converted one arrives

    const auto converted = SolidPng(4, 4, juce::Colours::blue);
    converter.NotifyConverted(converted, pending + 1000); // someone else's
    EXPECT_EQ(widget->getImage(), loaded);
    converter.NotifyConverted(converted, pending);
    EXPECT_EQ(widget->getImage(), converted);

    // The builder's own wrapper (conversion off) has no request: no id replaces its image.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getImage(), loaded);

    // A new path makes a new request; the old id no longer counts.
    builder.GetTreeForWidget("i").setProperty("ImagePath", "Images/conv-missing.png", nullptr);
    converter.NotifyConverted(converted, pending);
    EXPECT_FALSE(widget->getImage().isValid());
}

TEST_F(ConvertingImageComponent, DestroyedWrappersLeaveTheConvertersListeners)
{
    std::vector<int> log;
    RecordingConverterListener other(log, 1);
    converter.AddListener(&other);
    auto element = builder.GetTreeForWidget("i");
    long long pending = 0;
    {
        Juce::ImageComponent temporary(element, &builder);
        temporary.SetOpenGLConversionEnabled(true);
        pending = temporary.GetPendingRequestId();
        ASSERT_NE(pending, 0);
    }
    // Under AddressSanitizer a listener left behind would be a use after free here.
    converter.NotifyConverted(SolidPng(1, 1, juce::Colours::blue), pending);
    EXPECT_EQ(log, std::vector<int>{1000 + static_cast<int>(pending)});
    converter.RemoveListener(&other);
}
} // namespace
