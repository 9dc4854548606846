#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The ".kfx" effect container, read in place. Texts and program code point into the file image,
// which must outlive the parsed view.
namespace Kfx {

constexpr std::uint8_t kKfxVersion = 110;
constexpr std::uint8_t kKfxPlatform = 1;
constexpr std::size_t kKfxHeaderSize = 20;
constexpr std::size_t kParameterDescSize = 129;
constexpr std::size_t kSamplerDescSize = 200;
constexpr std::size_t kTechniqueRecordSize = 12;
constexpr std::size_t kPassRecordSize = 172;
constexpr std::size_t kRenderStateSize = 8;
constexpr std::uint32_t kMaxSamplerBindings = 4;
constexpr std::uint8_t kPostEffectTechnique = 1;

struct ParameterDesc {
    std::string_view name;
    std::string_view semantic;
    std::uint8_t count;
};

struct SamplerDesc {
    std::string_view textureName;
    std::string_view samplerName;
    std::string_view defaultTexture;
    std::uint8_t address;
    std::uint8_t minFilter;
    std::uint8_t magFilter;
    std::uint8_t slot;
    std::uint8_t materialSlot;
    std::uint8_t renderTarget;
};

struct RenderState {
    std::uint32_t kind;
    std::uint32_t value;
};

struct Pass {
    std::uint8_t mode;
    std::uint8_t lightingMode;
    std::uint8_t clearFlags;
    std::uint8_t targetFormat;
    std::uint8_t targetDepthFormat;
    std::uint8_t targetTag;
    std::string_view targetName;
    std::int32_t targetWidth;
    std::int32_t targetHeight;
    std::uint32_t clearColour;
    float clearDepth;
    std::uint32_t passMask;
    std::uint32_t bindingCount;
    std::uint32_t bindingIds[kMaxSamplerBindings];
    std::uint32_t bindingIndices[kMaxSamplerBindings];
    std::string_view vertexCode;
    std::string_view pixelCode;
    std::vector<RenderState> states;
};

struct Technique {
    std::uint32_t id;
    std::uint8_t type;
    std::uint8_t tag;
    std::vector<Pass> passes;
};

struct File {
    std::vector<ParameterDesc> parameters;
    std::vector<SamplerDesc> samplers;
    std::vector<Technique> techniques;
};

// Checks every size, count and offset against the image and fills out; on failure logs
// "ERROR!  <path>: <reason>" and answers false, leaving out empty.
bool Parse(const void* data, std::size_t size, const char* path, File& out);

} // namespace Kfx
