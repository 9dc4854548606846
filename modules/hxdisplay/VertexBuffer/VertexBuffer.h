/*
 * Abstract vertex and index buffers that let drawing code work without knowing the platform class
 * behind them. Both are device resources set up by Initialise and filled through SetData, and a
 * draw then takes their GPU handles. A vertex buffer also supplies a layout handle, an index
 * buffer its index type and size.
 */
#pragma once

#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "platform/gpu/Types.h"

#include <cstdint>

// A static buffer's initial data: vertices in the 124-byte skinned-mesh layout.
struct MeshVertexData {
    // Counts vertices, not bytes: 10 vertices mean 1240 bytes behind the pointer.
    std::uint32_t vertexCount;
    const void* vertices;
};

class VertexBuffer : public DeviceResource {
public:
    // Each flag is its own bit, so they combine: Dynamic with OwnData is 5.
    enum UsageFlag : std::uint32_t { eUsageFlag_Dynamic = 1, eUsageFlag_Static = 2, eUsageFlag_OwnData = 4 };

    virtual void SetData(const void* data, std::int32_t start, std::int32_t count) = 0;
    virtual const void* GetReadBackData() const = 0;
    virtual std::uint32_t GetUsageFlags() const = 0;
    virtual std::int32_t GetMaxVertices() const = 0;
    virtual const VertexDeclaration* GetVertexDeclaration() const = 0;
    virtual void Initialise(DisplayDevice* device, const VertexDeclaration* declaration, std::int32_t count,
                            std::uint32_t flags, const void* data) = 0;

    // What a draw binds.
    virtual hxGpu::Handle GetGpuBuffer() const = 0;
    virtual hxGpu::Handle GetGpuLayout() const = 0;
};

class IndexBuffer : public DeviceResource {
public:
    virtual void SetData(const void* indices, std::uint32_t count) = 0;
    virtual std::int32_t GetIndexType() const = 0;
    virtual std::int32_t GetIndexSize() const = 0;
    virtual std::uint32_t GetIndexCount() const = 0;
    virtual void Initialise(DisplayDevice* device, std::int32_t type, std::uint32_t count) = 0;

    virtual hxGpu::Handle GetGpuBuffer() const = 0;
};
