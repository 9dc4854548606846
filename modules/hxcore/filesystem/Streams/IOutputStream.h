#pragma once

#include <cstdint>

// Typed sequential writes; each returns 0 when the bytes could not be written.
class IOutputStream {
public:
    virtual ~IOutputStream() = default;

    virtual std::int32_t WriteFloat(const float& value) = 0;
    virtual std::int32_t WriteU32(const std::uint32_t& value) = 0;
    virtual std::int32_t WriteS32(const std::int32_t& value) = 0;
    virtual std::int32_t WriteS16(const std::int16_t& value) = 0;
    virtual std::int32_t WriteU16(const std::uint16_t& value) = 0;
    virtual std::int32_t WriteU8(const std::uint8_t& value) = 0;
    virtual std::int32_t Write(const void* source, std::uint32_t count) = 0;
};
