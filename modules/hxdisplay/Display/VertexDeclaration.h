#pragma once

#include <cstdint>
#include <vector>

// Element usages and component types as packed into element words.
enum VertexUsage : std::uint32_t {
    eVertexUsage_Position,
    eVertexUsage_Normal,
    eVertexUsage_Binormal,
    eVertexUsage_Tangent,
    eVertexUsage_TexCoord,
    eVertexUsage_BlendWeight,
    eVertexUsage_BlendIndices,
    eVertexUsage_Colour,
};
enum VertexElementType : std::uint32_t {
    eVertexType_Float,
    eVertexType_Int16,
    eVertexType_UInt8,
    eVertexType_Int16Alt,
};

// Offset in bits 24-31, usage 16-23, usage index 8-15, component type 4-7, component count 0-3.
std::uint32_t PackVertexElement(std::uint32_t offset, std::uint32_t type, std::uint32_t usage, std::uint32_t count,
                                std::uint32_t usageIndex);

// A vertex layout: element words and the bytes per vertex.
class VertexDeclaration {
public:
    VertexDeclaration(const std::uint32_t* elements, std::uint32_t count, std::int32_t stride);

    std::int32_t GetStride() const { return mStride; }
    std::uint32_t GetNumElements() const { return static_cast<std::uint32_t>(mElements.size()); }
    // Callers keep i below GetNumElements.
    std::uint32_t GetElementOffset(std::uint32_t i) const { return mElements[i] >> 24; }
    std::uint32_t GetElementUsage(std::uint32_t i) const { return (mElements[i] >> 16) & 0xFF; }
    std::uint32_t GetElementUsageIndex(std::uint32_t i) const { return (mElements[i] >> 8) & 0xFF; }
    std::uint32_t GetElementType(std::uint32_t i) const { return (mElements[i] >> 4) & 0xF; }
    std::uint32_t GetElementCount(std::uint32_t i) const { return mElements[i] & 0xF; }

private:
    std::vector<std::uint32_t> mElements;
    std::int32_t mStride;
};

// The shared 60-byte standard layout and the 24-byte compact layout, made on first request.
const VertexDeclaration* GetStandardVertexDeclaration();
const VertexDeclaration* GetCompactVertexDeclaration();
void FreeStandardVertexDeclarations();

// Layouts that exist from start-up.
const VertexDeclaration* GetSkinnedMeshVertexDeclaration();
const VertexDeclaration* GetParticleVertexDeclaration();
const VertexDeclaration* GetLitParticleVertexDeclaration();
const VertexDeclaration* GetCompactParticleVertexDeclaration();

constexpr std::int32_t kSkinnedMeshVertexStride = 124;
