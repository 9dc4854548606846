#pragma once

#include "platform/uikit/kit/Kit.h"

#include <string>

class FlashFXResource;

namespace hxFlashUI {

class FUIContainerRegistry;

// The kit's file over a container's movie data. Positions stay within 0..size: a seek or skip that
// would leave the data stops at its edge.
class FlashFXFile final : public hxUiKit::File {
public:
    FlashFXFile() = default;
    // Registers the container, which takes over the caller's reference.
    FlashFXFile(FUIContainerRegistry& registry, FlashFXResource& resource) { Open(registry, resource); }
    void Open(FUIContainerRegistry& registry, FlashFXResource& resource);

    bool IsValid() const override { return mOpen; }
    std::int32_t GetErrorCode() const override { return 0; }
    std::int32_t GetLength() const override { return mSize; }
    std::int32_t Tell() const override { return mPosition; }
    std::int32_t Read(void* buffer, std::int32_t count) override;
    std::int32_t Seek(std::int32_t offset, std::int32_t origin) override;
    std::int32_t Skip(std::int32_t count);
    std::int32_t GetBytesAvailable() const { return mSize - mPosition; }
    bool Close();
    const std::string& GetPath() const { return mPath; }

private:
    std::string mPath;
    const std::uint8_t* mpData = nullptr;
    std::int32_t mSize = 0;
    std::int32_t mPosition = 0;
    bool mOpen = false;
};

} // namespace hxFlashUI
