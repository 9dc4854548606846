/*
 * A PC texture keeps its GPU images in one list, whether it was loaded as a still image, a cube or
 * a flip-book. For flip-books a second list of frames names the image to show and for how long,
 * and the playback fields choose among those frames. Loading goes from file bytes through the
 * parsed DDS images to Upload, and drawing code then asks for the current handle.
 */
#pragma once

#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Texture/Texture.h"
#include "platform/gpu/Types.h"

#include <vector>

class PCTexture : public Texture, public DeviceResource {
public:
    ~PCTexture() override;

    std::int32_t GetWidth() const override;
    std::int32_t GetHeight() const override;
    std::int32_t GetLevelCount() const override;
    std::int32_t GetFormat() const override;
    std::int32_t GetDepthFormat() const override { return mDepthFormat; }
    std::int32_t IsRenderTarget() const override { return mRenderTarget; }
    bool IsAnimated() const override { return mType == eTextureType_Animated; }
    std::uint8_t GetTextureType() const override;
    void SetData(const void* data, std::size_t bytes, std::int32_t level, const Rect* rect) override;
    bool SetAnimationProperty(std::int32_t id, const void* value) override;
    bool GetAnimationProperty(std::int32_t id, void* value) const override;
    bool GetAnimationInfo(TextureAnimationInfo& out) const override;
    void CreateRenderTarget(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t format,
                            std::int32_t depthFormat) override;
    void Create(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t levels,
                std::int32_t format, std::uint8_t dynamic) override;
    void LoadFromFile(DisplayDevice* device, const char* fileName) override;
    // Loads a .tex image held in memory; false (and nothing loaded) when the data is refused.
    bool LoadFromMemory(DisplayDevice* device, const std::uint8_t* data, std::size_t size);

    void Release() override;
    // Advances a playing flip-book by the frame time.
    void Update(DisplayDevice* device, float seconds) override;

    // Tests the image list, not the handles inside it.
    bool IsLoaded() const { return !mImages.empty(); }
    // The texture to sample now: the current frame's for flip-books.
    hxGpu::Handle GetSurface() const;
    hxGpu::Handle GetDepthSurface() const { return mDepthSurface; }

private:
    struct Image {
        hxGpu::Handle handle = 0;
        hxGpu::TextureDesc desc;
    };
    const Image* Current() const;
    // The levels in a DdsImage point into the file's bytes, so this has to run while those bytes
    // are still in memory.
    Image Upload(const DdsImage& image);

    DisplayDevice* mDevice = nullptr;
    std::vector<Image> mImages;
    hxGpu::Handle mDepthSurface = 0;
    std::int32_t mFormat = 0;
    std::int32_t mDepthFormat = 0;
    std::int32_t mRenderTarget = 0;
    std::uint8_t mType = eTextureType_Texture;

    // Flip-book state.
    std::vector<TexFile::Frame> mFrames;
    float mTime = 0.0f;
    std::uint32_t mAnimationHeader = 0;
    std::uint32_t mCurrentFrame = 0;
    // With these defaults a flip-book starts out playing forward at normal speed.
    std::uint32_t mFlags = eAnimFlag_Forward;
    float mSpeed = 1.0f;
    std::uint32_t mPlaying = 1;
};
