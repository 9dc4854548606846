/*
 * Turns texture files or creation requests into graphics-layer textures and plays frame animations
 * over them. Each way of making a texture calls Release, records the device and fills mImages. A
 * still texture uses the first image, while an animated one goes through mFrames with
 * mCurrentFrame; Current makes that choice for the getters. Update moves mCurrentFrame on with
 * time, and the animation properties can set it directly. The device must exist for as long as the
 * texture holds handles, since Release destroys them through it.
 */
#include "hxdisplay/Texture/PC/PCTexture.h"

#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/geometry/Rect.h"
#include "platform/gpu/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Counts the halvings of the longer side down to 1: 256x64 gives 9 levels, 5x3 gives 3 (5, 2, 1).
int FullChain(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size >>= 1) {
        ++levels;
    }
    return levels;
}

} // namespace

PCTexture::~PCTexture() { Release(); }

PCTexture::Image PCTexture::Upload(const DdsImage& image)
{
    hxGpu::Device& gpu = mDevice->GetGpu();
    // A single-level file gets its chain made here; block-compressed formats cannot be drawn into,
    // so they keep the one level they have.
    const bool generate =
        image.levels == 1 && !hxGpu::IsCompressed(image.format) && (image.width > 1 || image.height > 1);
    Image out;
    out.desc = {image.kind,
                image.format,
                image.width,
                image.height,
                generate ? FullChain(image.width, image.height) : image.levels,
                false};
    out.handle = gpu.CreateTexture(out.desc);
    const int faces = image.kind == hxGpu::TextureKind::Cube ? 6 : 1;
    for (int face = 0; face < faces; ++face) {
        for (int level = 0; level < image.levels; ++level) {
            // The shorter side reaches 1 first and stays there: 256x64 at level 7 is 2x1, not 2x0.
            const int w = std::max(1, image.width >> level);
            const int h = std::max(1, image.height >> level);
            gpu.UpdateTexture(out.handle, {face, level, 0, 0, w, h}, image.At(face, level).data);
        }
    }
    // Waits until level 0 of all faces is uploaded, because the smaller levels are computed from
    // it.
    if (generate) {
        gpu.GenerateMips(out.handle);
    }
    return out;
}

bool PCTexture::LoadFromMemory(DisplayDevice* device, const std::uint8_t* data, std::size_t size)
{
    HX_FATAL_CHECK(device != nullptr, "DisplayDevice is NULL");
    if (device == nullptr) {
        return false;
    }
    TexFile file;
    std::string error;
    // Parsed before Release, so a refused file leaves the current texture as it was.
    if (!ParseTex(data, size, file, &error)) {
        hxCore::Print("ERROR!  Texture refused: %s\n", error.c_str());
        return false;
    }
    Release();
    mDevice = device;
    mType = file.type;
    mRenderTarget = 0;
    for (std::size_t i = 0; i < file.images.size(); ++i) {
        // An absent image still takes a place, with an empty entry, because frames refer to images
        // by position.
        mImages.push_back(file.present[i] ? Upload(file.images[i]) : Image{});
    }
    mFormat = static_cast<std::int32_t>(file.images.front().format);
    if (IsAnimated()) {
        mFrames = file.frames;
        mAnimationHeader = file.animationHeader;
        mTime = 0.0f;
        mCurrentFrame = 0;
        // Playback starts on the first frame, running forwards and looping, as the hold flag is
        // not set.
        mFlags = eAnimFlag_Forward;
        mSpeed = 1.0f;
        mPlaying = 1;
    }
    return true;
}

void PCTexture::Create(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t levels,
                       std::int32_t format, std::uint8_t)
{
    HX_FATAL_CHECK(device != nullptr, "DisplayDevice is NULL");
    if (device == nullptr) {
        return;
    }
    // Comes before the format and size check, so a refused request leaves a texture with no image.
    Release();
    mDevice = device;
    mType = eTextureType_Texture;
    mRenderTarget = 0;
    mFormat = format;
    if (!hxGpu::IsValidFormat(format) || width < 1 || height < 1) {
        hxCore::Print("ERROR!  Texture %dx%d of format %d cannot be made\n", width, height, format);
        return;
    }
    // A request beyond the full chain is cut to it: 10 levels at 64x64 become 7.
    Image image;
    // Zero levels asks for the whole chain, as the engine's callers expect.
    image.desc = {hxGpu::TextureKind::Plane,
                  static_cast<hxGpu::Format>(format),
                  width,
                  height,
                  levels > 0 ? std::min(levels, FullChain(width, height)) : FullChain(width, height),
                  false};
    image.handle = device->GetGpu().CreateTexture(image.desc);
    mImages.push_back(image);
}

void PCTexture::CreateRenderTarget(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t format,
                                   std::int32_t depthFormat)
{
    HX_FATAL_CHECK(device != nullptr, "Invalid Display Device");
    if (device == nullptr) {
        return;
    }
    Release();
    mDevice = device;
    mType = eTextureType_Texture;
    mFormat = format;
    mDepthFormat = depthFormat;
    mRenderTarget = 1;
    if (!hxGpu::IsValidFormat(format) || hxGpu::IsCompressed(static_cast<hxGpu::Format>(format))) {
        hxCore::Print("ERROR!  Render target format %d cannot be drawn into\n", format);
        return;
    }
    Image image;
    image.desc = {hxGpu::TextureKind::Plane, static_cast<hxGpu::Format>(format), width, height, 1, true};
    image.handle = device->GetGpu().CreateTexture(image.desc);
    mImages.push_back(image);
    // Other depth formats make no depth buffer, and mDepthSurface stays at the 0 that Release
    // left.
    if (depthFormat == eDepthFormat_D16 || depthFormat == eDepthFormat_D24S8) {
        mDepthSurface = device->GetGpu().CreateDepthBuffer(
            width, height, depthFormat == eDepthFormat_D16 ? hxGpu::DepthFormat::D16 : hxGpu::DepthFormat::D24S8);
    }
}

void PCTexture::Release()
{
    if (mDevice != nullptr) {
        for (const Image& image : mImages) {
            mDevice->GetGpu().DestroyTexture(image.handle);
        }
        mDevice->GetGpu().DestroyDepthBuffer(mDepthSurface);
    }
    // The handles are forgotten once destroyed, so a second call, such as the destructor's, does
    // not destroy them twice.
    mImages.clear();
    mDepthSurface = 0;
    mFrames.clear();
}

const PCTexture::Image* PCTexture::Current() const
{
    if (IsAnimated()) {
        // The frame's texture number is a position in mImages and must lie within that list. A
        // frame number past the end gives null instead.
        return mCurrentFrame < mFrames.size() ? &mImages[mFrames[mCurrentFrame].texture] : nullptr;
    }
    return mImages.empty() ? nullptr : &mImages.front();
}

hxGpu::Handle PCTexture::GetSurface() const
{
    const Image* image = Current();
    return image != nullptr ? image->handle : 0;
}

std::int32_t PCTexture::GetWidth() const
{
    const Image* image = Current();
    // An image with handle 0, as for one absent from the file, reports 0. The size of an animated
    // texture can change from frame to frame.
    return image != nullptr && image->handle != 0 ? image->desc.width : 0;
}

std::int32_t PCTexture::GetHeight() const
{
    const Image* image = Current();
    return image != nullptr && image->handle != 0 ? image->desc.height : 0;
}

std::int32_t PCTexture::GetLevelCount() const
{
    const Image* image = Current();
    return image != nullptr && image->handle != 0 ? image->desc.levels : 0;
}

std::int32_t PCTexture::GetFormat() const
{
    // Frames can differ in format, so an animation answers for its current frame and a still
    // texture with the recorded format.
    if (!IsAnimated()) {
        return mFormat;
    }
    const Image* image = Current();
    return image != nullptr && image->handle != 0 ? static_cast<std::int32_t>(image->desc.format) : 0;
}

std::uint8_t PCTexture::GetTextureType() const
{
    if (!IsAnimated()) {
        return mType;
    }
    const Image* image = Current();
    return image != nullptr && image->desc.kind == hxGpu::TextureKind::Cube ? eTextureType_Cube : eTextureType_Texture;
}

void PCTexture::SetData(const void* data, std::size_t bytes, std::int32_t level, const Rect* rect)
{
    if (mType != eTextureType_Texture || mImages.empty() || data == nullptr || mImages.front().handle == 0) {
        return;
    }
    const hxGpu::TextureDesc& desc = mImages.front().desc;
    if (level < 0 || level >= desc.levels) {
        hxCore::Print("ERROR!  Texture level %d out of range\n", level);
        return;
    }
    // Starts as the whole level: level 3 of a 256x64 texture is 32x8.
    hxGpu::Region region{0, level, 0, 0, std::max(1, desc.width >> level), std::max(1, desc.height >> level)};
    if (rect != nullptr) {
        // Whole pixels, rows counted from the top, whichever way round the rectangle holds its edges.
        const int left = static_cast<int>(std::min(rect->GetLeft(), rect->GetRight()));
        const int right = static_cast<int>(std::max(rect->GetLeft(), rect->GetRight()));
        const int top = static_cast<int>(std::min(rect->GetTop(), rect->GetBottom()));
        const int bottom = static_cast<int>(std::max(rect->GetTop(), rect->GetBottom()));
        // Right and bottom are exclusive, so 32 is allowed on a level 32 wide; an empty rectangle
        // is refused.
        if (left < 0 || top < 0 || right > region.width || bottom > region.height || right <= left || bottom <= top) {
            hxCore::Print("ERROR!  Texture rectangle lies outside level %d\n", level);
            return;
        }
        region = {0, level, left, top, right - left, bottom - top};
    }
    // The data holds only the region's rows, so its size is compared with the region and not with
    // the whole level.
    if (bytes < hxGpu::LevelSize(desc.format, region.width, region.height)) {
        hxCore::Print("ERROR!  Texture data of %zu bytes is short of the rectangle\n", bytes);
        return;
    }
    mDevice->GetGpu().UpdateTexture(mImages.front().handle, region, data);
}

bool PCTexture::SetAnimationProperty(std::int32_t id, const void* value)
{
    if (!IsAnimated() || value == nullptr) {
        return false;
    }
    const auto last = static_cast<std::uint32_t>(mFrames.size() - 1);
    std::uint32_t word = 0;
    // Four bytes are read before id is looked at, so value must point to at least four even for an
    // unknown id. Copying them allows for a float behind the pointer.
    std::memcpy(&word, value, sizeof(word));
    switch (id) {
    case eAnimProp_Flags:
        mFlags = word;
        // Setting the flags also jumps to the first or last frame; the time already gathered in
        // mTime is kept.
        mCurrentFrame = (word & eAnimFlag_StartAtEnd) != 0 ? last : 0;
        return true;
    case eAnimProp_Speed: std::memcpy(&mSpeed, value, sizeof(mSpeed)); return true;
    // Clamped to an existing frame: 20 in an animation of 8 frames becomes 7.
    case eAnimProp_CurrentFrame: mCurrentFrame = std::min(word, last); return true;
    case eAnimProp_Playing: mPlaying = word; return true;
    default: return false;
    }
}

bool PCTexture::GetAnimationProperty(std::int32_t id, void* value) const
{
    if (!IsAnimated() || value == nullptr) {
        return false;
    }
    switch (id) {
    case eAnimProp_Flags: std::memcpy(value, &mFlags, 4); return true;
    case eAnimProp_Speed: std::memcpy(value, &mSpeed, 4); return true;
    case eAnimProp_CurrentFrame: std::memcpy(value, &mCurrentFrame, 4); return true;
    case eAnimProp_Playing: std::memcpy(value, &mPlaying, 4); return true;
    default: return false;
    }
}

bool PCTexture::GetAnimationInfo(TextureAnimationInfo& out) const
{
    if (!IsAnimated()) {
        return false;
    }
    out = {0, static_cast<std::uint32_t>(mFrames.size()), mCurrentFrame, mFlags, mSpeed, mPlaying};
    return true;
}

void PCTexture::Update(DisplayDevice*, float seconds)
{
    if (!IsAnimated() || mPlaying == 0 || mFrames.empty()) {
        return;
    }
    const auto last = static_cast<std::uint32_t>(mFrames.size() - 1);
    // Hold stays on the last frame reached instead of wrapping. With 4 frames, forwards from 3
    // stays on 3 with hold and goes to 0 without; backwards from 0 stays on 0 or goes to 3.
    const bool hold = (mFlags & eAnimFlag_Hold) != 0;
    mTime += mSpeed * seconds;
    // Durations are positive (the reader refuses others), so every pass resets the time below them.
    while (mTime >= mFrames[mCurrentFrame].duration) {
        // The excess is dropped, so one call moves at most one frame. With 0.05 s gathered, a
        // frame of 0.1 s and a call of 0.25 s at speed 1, the time reaches 0.3, the frame moves
        // once and the time is 0 again.
        mTime = 0.0f;
        if ((mFlags & eAnimFlag_Forward) != 0) {
            mCurrentFrame = mCurrentFrame == last ? (hold ? last : 0) : mCurrentFrame + 1;
        } else {
            mCurrentFrame = mCurrentFrame == 0 ? (hold ? 0 : last) : mCurrentFrame - 1;
        }
    }
}
