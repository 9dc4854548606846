/*
 * Validates the offsets in a resource image: a table named by the header lists slots, and each
 * slot must hold an offset no greater than the size or the all-ones value. The offsets stay as
 * they are; only the flag byte is written.
 */
#include "hxcore/resource/Resource.h"

#include <cstring>

namespace hxCore {

namespace {

constexpr uint32_t kFixedUpFlag = 6;
constexpr uint32_t kSlotCount = 8;
constexpr uint32_t kSlotTable = 12;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kAbsent = 0xFFFFFFFF;

uint32_t WordAt(const uint8_t* image, uint64_t offset)
{
    uint32_t value;
    // Copied bytewise because the offset may not be aligned for a 32-bit read.
    std::memcpy(&value, image + offset, sizeof value);
    return value;
}

} // namespace

Resource::~Resource() = default;

bool Resource::FixUpPointers(void* image, uint32_t size)
{
    auto* bytes = static_cast<uint8_t*>(image);
    if (!bytes || size < kHeaderSize)
        return false;
    if (bytes[kFixedUpFlag])
        return true;
    const uint32_t count = WordAt(bytes, kSlotCount);
    const uint32_t table = WordAt(bytes, kSlotTable);
    // Summed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass.
    if (uint64_t{table} + uint64_t{count} * 4 > size)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = WordAt(bytes, uint64_t{table} + uint64_t{i} * 4);
        if (uint64_t{slot} + 4 > size)
            return false;
        const uint32_t target = WordAt(bytes, slot);
        if (target > size && target != kAbsent)
            return false;
    }
    // Set only after every slot has passed, so a rejected image is checked again on the next call.
    bytes[kFixedUpFlag] = 1;
    return true;
}

} // namespace hxCore
