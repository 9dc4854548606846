#pragma once

#include "hxcore/filesystem/Streams/IInputStream.h"
#include "hxcore/filesystem/Streams/IOutputStream.h"

namespace hxCore {

// A stream that reads and writes. The typed operations are the same for every storage: values are
// moved through Read and Write and byte-reversed when the stream holds big-endian data.
class IOStream : public IInputStream, public IOutputStream {
public:
    std::int32_t ReadFloat(float& value) final;
    std::int32_t ReadU32(std::uint32_t& value) final;
    std::int32_t ReadS32(std::int32_t& value) final;
    std::int32_t ReadS16(std::int16_t& value) final;
    std::int32_t ReadU16(std::uint16_t& value) final;
    std::int32_t ReadU8(std::uint8_t& value) final;

    std::int32_t WriteFloat(const float& value) final;
    std::int32_t WriteU32(const std::uint32_t& value) final;
    std::int32_t WriteS32(const std::int32_t& value) final;
    std::int32_t WriteS16(const std::int16_t& value) final;
    std::int32_t WriteU16(const std::uint16_t& value) final;
    std::int32_t WriteU8(const std::uint8_t& value) final;

    // Origins: 0 from the start, 1 from the current position, 2 back from the end.
    virtual std::int32_t Seek(std::int32_t offset, std::int32_t origin) = 0;
    // Writes the whole formatted text (no terminator) through Write and returns its result.
    std::int32_t Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    virtual std::int32_t IsOpen() = 0;
    virtual std::int32_t Tell() = 0;

protected:
    template <class T>
    std::int32_t ReadValue(T& value);
    template <class T>
    std::int32_t WriteValue(T value);

    std::int32_t mBigEndian = 0;
};

} // namespace hxCore
