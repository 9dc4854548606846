/*
 * Defines the texture interface shared by the platform versions, with the numbers used for
 * formats, depth formats and flip-book properties. Callers create, load or fill a texture through
 * it and query it without knowing the graphics layer. Flip-book settings pass through untyped
 * pointers, so the property id decides what type the pointer must refer to.
 */
#pragma once

#include "hxcore/resource/Resource.h"
#include "hxdisplay/Texture/TexFile.h"

#include <cstddef>
#include <cstdint>

// Forward declarations are enough here, since both types appear just as pointers.
class DisplayDevice;
class Rect;

// Engine texture formats (the graphics layer keeps the same numbers) and depth formats.
enum TextureFormat : std::int32_t {
    // Numbering starts at 1 and runs on to 12 for DXT5, which leaves 0 free to mean no format, as
    // the DDS parser uses it. Inserting an entry in the middle would shift the later numbers away
    // from the graphics layer's.
    eTextureFormat_R5G6B5 = 1,
    eTextureFormat_A8R8G8B8,
    eTextureFormat_X8R8G8B8,
    eTextureFormat_A16B16G16R16F,
    eTextureFormat_A32B32G32R32F,
    eTextureFormat_R32F,
    eTextureFormat_A8L8,
    eTextureFormat_A8,
    eTextureFormat_L8,
    eTextureFormat_DXT1,
    eTextureFormat_DXT3,
    eTextureFormat_DXT5,
};
enum DepthFormat : std::int32_t { eDepthFormat_None, eDepthFormat_D16, eDepthFormat_D24S8 };

// Flip-book properties.
enum AnimationProperty : std::int32_t {
    eAnimProp_Flags = 0,
    eAnimProp_Speed = 256,
    eAnimProp_CurrentFrame = 512,
    eAnimProp_Playing = 1024,
};
// Separate bits, so they combine: forward with hold is 5.
enum AnimationFlag : std::uint32_t { eAnimFlag_Forward = 1, eAnimFlag_StartAtEnd = 2, eAnimFlag_Hold = 4 };

struct TextureAnimationInfo {
    std::uint32_t reserved;
    std::uint32_t frameCount;
    std::uint32_t currentFrame;
    std::uint32_t flags;
    float speed;
    std::uint32_t playing;
};

// A "texture" resource.
class Texture : public hxCore::Resource {
public:
    virtual std::int32_t GetWidth() const = 0;
    virtual std::int32_t GetHeight() const = 0;
    virtual std::int32_t GetLevelCount() const = 0;
    virtual std::int32_t GetFormat() const = 0;
    virtual std::int32_t GetDepthFormat() const = 0;
    virtual std::int32_t IsRenderTarget() const = 0;
    virtual bool IsAnimated() const = 0;
    virtual std::uint8_t GetTextureType() const = 0;
    // Rows tightly packed, top row first; the rectangle (whole pixels) defaults to the whole level.
    virtual void SetData(const void* data, std::size_t bytes, std::int32_t level, const Rect* rect) = 0;
    // Speed is a float, the others unsigned 32-bit values.
    virtual bool SetAnimationProperty(std::int32_t id, const void* value) = 0;
    // value must point to 4 writable bytes of the type that belongs to id.
    virtual bool GetAnimationProperty(std::int32_t id, void* value) const = 0;
    virtual bool GetAnimationInfo(TextureAnimationInfo& out) const = 0;
    virtual void CreateRenderTarget(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t format,
                                    std::int32_t depthFormat) = 0;
    virtual void Create(DisplayDevice* device, std::int32_t width, std::int32_t height, std::int32_t levels,
                        std::int32_t format, std::uint8_t dynamic) = 0;
    virtual void LoadFromFile(DisplayDevice* device, const char* fileName) = 0;
};
