/*
 * Reads a container's movie data as a file, straight from the resource's memory. Open takes the
 * data pointer and size and hands the resource to the registry, whose reference keeps those bytes
 * alive for later reads.
 */
#include "hxflashui/Files/FlashFXFile.h"

#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Resource/FlashFXResource.h"

#include <algorithm>
#include <cstring>

namespace hxFlashUI {

void FlashFXFile::Open(FUIContainerRegistry& registry, FlashFXResource& resource)
{
    mPath = resource.GetName();
    mpData = resource.GetData();
    // Positions are signed 32-bit, so a larger size is capped.
    mSize = static_cast<std::int32_t>(std::min<std::uint32_t>(resource.GetSize(), INT32_MAX));
    mPosition = 0;
    mOpen = true;
    // Add may release the resource at once when the name is already held, so everything is read
    // from it first.
    registry.Add(&resource);
}

std::int32_t FlashFXFile::Read(void* buffer, std::int32_t count)
{
    // At position 90 of 100, asking for 20 copies 10. A negative count or the end of the data
    // gives 0.
    const std::int32_t copied = std::min(count, mSize - mPosition);
    if (copied <= 0)
        return 0;
    std::memcpy(buffer, mpData + mPosition, static_cast<std::size_t>(copied));
    mPosition += copied;
    return copied;
}

std::int32_t FlashFXFile::Skip(std::int32_t count)
{
    // Summed in 64 bits so a large skip cannot overflow before the clamp.
    const std::int64_t target = static_cast<std::int64_t>(mPosition) + count;
    mPosition = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, mSize));
    return mPosition;
}

std::int32_t FlashFXFile::Seek(std::int32_t offset, std::int32_t origin)
{
    // Origin 1 adds to the current position, and origin 2 counts back from the end: offset 10 in
    // 100 bytes lands on 90. Other origins count from the start.
    std::int64_t target = offset;
    if (origin == 1)
        target += mPosition;
    else if (origin == 2)
        target = static_cast<std::int64_t>(mSize) - offset;
    mPosition = static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, mSize));
    return mPosition;
}

bool FlashFXFile::Close()
{
    mOpen = false;
    return false;
}

} // namespace hxFlashUI
