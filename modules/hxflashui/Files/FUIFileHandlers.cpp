/*
 * Serves a movie's files and imported images out of loaded containers. Opening a file loads a
 * container and registers it; a later image request derives the container's name from the image
 * url, finds the entry there and decodes it to RGBA. Decoded images are cached in the container's
 * record, so the containers must be registered before their images are asked for.
 */
#include "hxflashui/Files/FUIFileHandlers.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/TexFile.h"
#include "hxflashui/Files/FUIContainerRegistry.h"
#include "hxflashui/Files/FlashFXFile.h"
#include "hxflashui/Resource/FlashFXResource.h"
#include "tools/texture/ImageReader.h"

namespace hxFlashUI {

namespace {

constexpr std::uint64_t kMaxImageSide = 4096;

// Level 0 of an uncompressed 32-bit DDS image (B, G, R, A in memory) as RGBA.
std::shared_ptr<hxUiKit::Image> DecodeDds(const std::uint8_t* data, std::uint32_t size)
{
    DdsImage dds;
    std::string error;
    // Only flat textures in the two four-byte formats pass; the copy loop below relies on four
    // bytes per pixel.
    if (!ParseDds(data, size, dds, &error) || dds.kind != hxGpu::TextureKind::Plane ||
        (dds.format != hxGpu::Format::A8R8G8B8 && dds.format != hxGpu::Format::X8R8G8B8))
        return nullptr;
    const DdsImage::Level& level = dds.At(0, 0);
    const std::size_t pixels = static_cast<std::size_t>(dds.width) * static_cast<std::size_t>(dds.height);
    // A 64 by 32 image needs 8192 bytes; a shorter level is refused so the loop never reads past
    // it.
    if (level.size < pixels * 4)
        return nullptr;
    auto image = std::make_shared<hxUiKit::Image>();
    image->width = dds.width;
    image->height = dds.height;
    image->rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* p = level.data + i * 4;
        // Swaps red and blue: bytes 10, 20, 30 in memory become 30, 20, 10. The X8 format carries
        // no alpha, so its pixels are made opaque.
        image->rgba[i * 4 + 0] = p[2];
        image->rgba[i * 4 + 1] = p[1];
        image->rgba[i * 4 + 2] = p[0];
        image->rgba[i * 4 + 3] = dds.format == hxGpu::Format::X8R8G8B8 ? 255 : p[3];
    }
    return image;
}

// The reader checks the header against the bytes; movies also keep to images of at most 4096 a side.
bool PlausibleTga(const std::uint8_t* data, std::uint32_t size)
{
    // A TGA header takes 18 bytes, and the sizes are read from bytes 12 to 15.
    if (size < 18)
        return false;
    // The sizes are stored low byte first: bytes 0 and 2 give 512.
    const std::uint32_t width = data[12] | (data[13] << 8), height = data[14] | (data[15] << 8);
    return width <= kMaxImageSide && height <= kMaxImageSide;
}

std::shared_ptr<hxUiKit::Image> DecodeTga(const std::uint8_t* data, std::uint32_t size)
{
    if (!PlausibleTga(data, size))
        return nullptr;
    hxTools::RgbaImage rgba;
    std::string error;
    if (!hxTools::ReadTga(std::vector<std::uint8_t>(data, data + size), rgba, &error)) {
        hxCore::Print("ERROR!  Movie image refused: %s\n", error.c_str());
        return nullptr;
    }
    auto image = std::make_shared<hxUiKit::Image>();
    image->width = rgba.width;
    image->height = rgba.height;
    image->rgba = std::move(rgba.pixels);
    return image;
}

} // namespace

std::shared_ptr<hxUiKit::Image> DecodeImage(std::uint32_t format, const std::uint8_t* data, std::uint32_t size)
{
    if (format == FlashFXResource::eFormat_DDS)
        return DecodeDds(data, size);
    return format == FlashFXResource::eFormat_TGA ? DecodeTga(data, size) : nullptr;
}

std::unique_ptr<hxUiKit::File> FUIFileOpener::OpenFile(const char* url, std::int32_t, std::int32_t)
{
    // The reference gained here passes through FlashFXFile to the registry, so it is not released
    // in this method.
    auto* resource = static_cast<FlashFXResource*>(ResourceManager::GetInstance().Load("flashfx", url));
    if (!resource) {
        hxCore::Print("Error: GFxLoader failed to open '%s'\n", url);
        return nullptr;
    }
    return std::make_unique<FlashFXFile>(mRegistry, *resource);
}

// For "ui/hud_icon.tga" the container is "hud", while the entry is looked up under the full base
// name "hud_icon".
std::unique_ptr<hxUiKit::ImageInfo> TakeImage(FUIContainerRegistry& registry, const char* url)
{
    const std::string baseName = FUIContainerRegistry::BaseName(url);
    const std::string container = FUIContainerRegistry::ContainerName(baseName);
    FUIContainerRegistry::Record* record = registry.GetRecord(container.c_str());
    if (!record) {
        hxCore::Print("Failed to load the texture as the containing file has not been loaded..\n");
        return nullptr;
    }
    const FlashFXResource::Entry entry = record->resource->FindEntry(baseName.c_str());
    if (!entry.data) {
        hxCore::Print("Failed.. Texture could not be found in FFX file..\n");
        return nullptr;
    }
    std::shared_ptr<hxUiKit::Image> image;
    switch (entry.format) {
    case FlashFXResource::eFormat_DDS:
    case FlashFXResource::eFormat_TGA: {
        // A new slot starts out null and is filled only on the first request. A refused image
        // leaves the null in place, so later requests fail without decoding again. The key is the
        // address of the entry's bytes, which is why the cache lives in the record that holds the
        // resource.
        const auto [decoded, fresh] = record->images.try_emplace(entry.data);
        if (fresh)
            decoded->second = DecodeImage(entry.format, entry.data, entry.size);
        image = decoded->second;
        break;
    }
    case FlashFXResource::eFormat_JPEG:
        hxCore::Print("Error!  FFX texture source format (eFFXSrcFormat_JPEG) not yet support..\n");
        return nullptr;
    case FlashFXResource::eFormat_PNG:
        hxCore::Print("Error!  FFX texture source format (eFFXSrcFormat_PNG) not yet support..\n");
        return nullptr;
    default: hxCore::Print("Error!  FFX texture source format (enumFFXSrcFormat) not support..\n"); return nullptr;
    }
    // Reached when a DDS or TGA entry was refused, now or on an earlier request.
    if (!image) {
        hxCore::Print("Failed to load texture as the format was not DDS..\n");
        return nullptr;
    }
    auto info = std::make_unique<hxUiKit::ImageInfo>();
    // The size is read before the pointer is moved into the info.
    info->width = image->width;
    info->height = image->height;
    info->image = std::move(image);
    return info;
}

std::unique_ptr<hxUiKit::ImageInfo> FUIImageCreator::CreateImage(std::int32_t kind, const char* url, std::int32_t width,
                                                                 std::int32_t height)
{
    // Kind 0 gets an empty info without touching the registry; kinds other than 0 and 2 get null.
    if (kind == 0)
        return std::make_unique<hxUiKit::ImageInfo>();
    if (kind != 2)
        return nullptr;
    std::unique_ptr<hxUiKit::ImageInfo> info = TakeImage(mRegistry, url);
    if (info) {
        // Only a successful take counts as a use. The name is derived just as in TakeImage, so it
        // reaches the same record.
        mRegistry.CountUse(FUIContainerRegistry::ContainerName(FUIContainerRegistry::BaseName(url)).c_str());
        // The requested size replaces the decoded one in the info alone: a 64 by 64 image asked
        // for at 128 by 32 reports 128 by 32 while its pixels stay as they are.
        info->width = width;
        info->height = height;
    }
    return info;
}

std::unique_ptr<hxUiKit::ImageInfo> FUIImageLoader::LoadImage(const char* url)
{
    if (!url)
        return nullptr;
    std::unique_ptr<hxUiKit::ImageInfo> info = TakeImage(mRegistry, url);
    // Unlike CreateImage, the info keeps the decoded size.
    if (info)
        mRegistry.CountUse(FUIContainerRegistry::ContainerName(FUIContainerRegistry::BaseName(url)).c_str());
    return info;
}

} // namespace hxFlashUI
