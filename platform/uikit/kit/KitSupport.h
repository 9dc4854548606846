#pragma once

#include "platform/uikit/kit/Kit.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>

namespace hxUiKit {

// A kit file over bytes the caller keeps alive; positions stay within them.
class MemoryFile final : public File {
public:
    MemoryFile(const std::uint8_t* data, std::size_t size)
        : mData(data), mSize(static_cast<std::int32_t>(std::min<std::size_t>(size, INT32_MAX)))
    {
    }
    bool IsValid() const override { return true; }
    std::int32_t GetErrorCode() const override { return 0; }
    std::int32_t GetLength() const override { return mSize; }
    std::int32_t Tell() const override { return mPosition; }
    std::int32_t Read(void* buffer, std::int32_t count) override
    {
        const std::int32_t copied = std::clamp(count, 0, mSize - mPosition);
        if (copied > 0)
            std::memcpy(buffer, mData + mPosition, static_cast<std::size_t>(copied));
        mPosition += copied;
        return copied;
    }
    std::int32_t Seek(std::int32_t offset, std::int32_t) override { return mPosition = std::clamp(offset, 0, mSize); }

private:
    const std::uint8_t* mData;
    std::int32_t mSize;
    std::int32_t mPosition = 0;
};

// Formats a line for the kit's log; nothing without a log.
void PrintTo(Log* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
void VPrintTo(Log* log, const char* format, va_list args);

} // namespace hxUiKit
