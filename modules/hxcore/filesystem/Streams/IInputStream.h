#pragma once

#include <cstdint>

// Returned by a typed read that found fewer bytes than the value's width (the missing bytes read
// as 0). It is non-zero, so callers that only test for the end still stop there.
inline constexpr std::int32_t kStreamTruncated = -1;

// Typed sequential reads. Typed reads return 0 while more data follows, non-zero at the end, and
// kStreamTruncated when the value was cut short.
class IInputStream {
public:
    virtual ~IInputStream() = default;

    virtual std::int32_t ReadFloat(float& value) = 0;
    virtual std::int32_t ReadU32(std::uint32_t& value) = 0;
    virtual std::int32_t ReadS32(std::int32_t& value) = 0;
    virtual std::int32_t ReadS16(std::int16_t& value) = 0;
    virtual std::int32_t ReadU16(std::uint16_t& value) = 0;
    virtual std::int32_t ReadU8(std::uint8_t& value) = 0;
    // Copies up to count bytes and stores how many came through bytesRead (when given); returns the
    // end flag of the storage.
    virtual std::int32_t Read(void* destination, std::uint32_t count, std::uint32_t* bytesRead) = 0;
};
