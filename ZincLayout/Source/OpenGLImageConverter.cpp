// GCC 12 reports a false dangling pointer inside juce::ListenerList::call (the list registers
// its iterator on the stack); the diagnostic is off where that template is parsed.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include "ZincLayout/OpenGLImageConverter.h"

#include "Graphics/GraphicsUtils.h"

namespace Orn::ZincLayout
{
// Slot i starts with sequence i, which marks it free for producer position i.
OpenGLImageConverter::OpenGLImageConverter()
{
    for (std::size_t i = 0; i < scCapacity; ++i)
        mSlots[i].sequence.store(i);
}

OpenGLImageConverter::~OpenGLImageConverter() = default;

void OpenGLImageConverter::AddListener(Listener* listener)
{
    if (listener != nullptr)
        mListeners.add(listener);
}

void OpenGLImageConverter::RemoveListener(Listener* listener)
{
    mListeners.remove(listener);
}

long long OpenGLImageConverter::Convert(juce::Image image)
{
    if (!image.isValid() || Zinc::GraphicsUtils::IsOpenGLImage(image))
        return 0;

    // The id is taken before a slot is found, so a call that finds the ring full still uses up an
    // id.
    const long long id = mRequestCounter.fetch_add(1);

    auto position = mProducerPosition.load();
    for (;;)
    {
        auto& slot = mSlots[position & scMask];
        const auto sequence = slot.sequence.load();
        // A lead of 0 means the slot is free for this position, a negative lead means it still
        // holds an item one lap older, and a positive lead means another producer has moved past,
        // so the position is read again.
        const auto lead = static_cast<std::int64_t>(sequence - position);
        if (lead == 0)
        {
            // On failure compare_exchange_weak reloads position, and the loop retries with it.
            if (mProducerPosition.compare_exchange_weak(position, position + 1))
            {
                slot.id = id;
                slot.image = std::move(image);
                // Publishing position + 1 makes the slot readable by the consumer.
                slot.sequence.store(position + 1);
                return id;
            }
        }
        else if (lead < 0)
        {
            return 0; // the consumer has not freed this slot yet: full
        }
        else
        {
            position = mProducerPosition.load();
        }
    }
}

bool OpenGLImageConverter::TakeRequest(Request& request)
{
    auto& slot = mSlots[mConsumerPosition & scMask];
    if (slot.sequence.load() != mConsumerPosition + 1)
        return false;

    request.id = slot.id;
    request.image = std::move(slot.image);
    // Resetting the moved-from image leaves the slot holding no reference to it.
    slot.image = juce::Image();
    // Storing position + capacity frees the slot for the next lap; with capacity 1024, consumer
    // position 5 frees it for producer position 1029.
    slot.sequence.store(mConsumerPosition + scCapacity);
    ++mConsumerPosition;
    return true;
}

void OpenGLImageConverter::NotifyConverted(const juce::Image& image, long long requestId)
{
    mListeners.call([&](Listener& listener) { listener.ImageConverted(image, requestId); });
}
} // namespace Orn::ZincLayout
