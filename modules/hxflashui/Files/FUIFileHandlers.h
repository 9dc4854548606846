#pragma once

#include "platform/uikit/kit/Kit.h"

namespace hxFlashUI {

class FUIContainerRegistry;

// Serves the kit's files from ".ffx" containers loaded as "flashfx" resources. There is no plain
// file fall-through: a movie reads nothing but its containers.
class FUIFileOpener final : public hxUiKit::FileOpener {
public:
    explicit FUIFileOpener(FUIContainerRegistry& registry) : mRegistry(registry) {}
    std::unique_ptr<hxUiKit::File> OpenFile(const char* url, std::int32_t flags, std::int32_t mode) override;

private:
    FUIContainerRegistry& mRegistry;
};

// An entry's image data (0 DDS, 1 TGA) decoded to RGBA; null for data the readers refuse.
std::shared_ptr<hxUiKit::Image> DecodeImage(std::uint32_t format, const std::uint8_t* data, std::uint32_t size);

// Imported images come out of the container registered under the image's container name: DDS and
// TGA entries are decoded, each once while the container is registered; other formats are absent.
std::unique_ptr<hxUiKit::ImageInfo> TakeImage(FUIContainerRegistry& registry, const char* url);

class FUIImageCreator final : public hxUiKit::ImageCreator {
public:
    explicit FUIImageCreator(FUIContainerRegistry& registry) : mRegistry(registry) {}
    std::unique_ptr<hxUiKit::ImageInfo> CreateImage(std::int32_t kind, const char* url, std::int32_t width,
                                                    std::int32_t height) override;

private:
    FUIContainerRegistry& mRegistry;
};

class FUIImageLoader final : public hxUiKit::ImageLoader {
public:
    explicit FUIImageLoader(FUIContainerRegistry& registry) : mRegistry(registry) {}
    std::unique_ptr<hxUiKit::ImageInfo> LoadImage(const char* url) override;

private:
    FUIContainerRegistry& mRegistry;
};

} // namespace hxFlashUI
