/*
 * Declares the abstract graphics device and the base class of the GPU objects it works with.
 * Callers obtain textures, render targets and buffers from the device and give them back through
 * its matching Destroy methods. Render states, transforms and lights are set separately from
 * DrawPrimitives, which takes only the buffers and the range to draw. An implementation has to
 * supply nearly the whole device interface, whereas a DeviceResource must supply only Release.
 */
#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxdisplay/Display/DisplayConfig.h"
#include "hxdisplay/Display/VertexDeclaration.h"
#include "hxdisplay/DisplayDevice/LightState.h"
#include "hxdisplay/DisplayDevice/RenderState.h"
#include "platform/gpu/CheckedDevice.h"

#include <cstdint>
#include <map>

// Forward declarations are enough because these types appear here only as pointers, which spares
// includers their headers.
class DisplayDevice;
class IndexBuffer;
class ShaderProgram;
class Texture;
class VertexBuffer;

// GPU objects take part in delayed release and per-frame updates through this.
class DeviceResource {
public:
    virtual ~DeviceResource() = default;
    // Gives the GPU objects back; called by the device's release queue.
    virtual void Release() = 0;
    // These hooks do nothing by default, so a resource overrides just those it needs.
    virtual void Update(DisplayDevice*, float) {}
    virtual void Invalidate() {}
    virtual void Restore() {}

    std::int32_t mFramesLeft = 0;
};

// Engine primitive types.
enum PrimitiveType : std::int32_t {
    // Numbering starts at 1 and runs to 5, so a zeroed value names no primitive type.
    ePrimitive_TriangleList = 1,
    ePrimitive_TriangleStrip,
    ePrimitive_TriangleFan,
    ePrimitive_LineList,
    ePrimitive_PointList,
};

// Clear flags: target, depth, stencil.
enum ClearFlag : std::uint32_t { eClear_Target = 1, eClear_Depth = 2, eClear_Stencil = 4 };

// Slots 0 to 2 are world, view and projection; the bones take the rest, 43 - 3 = 40 slots with
// indices 3 to 42.
constexpr int kTransformCount = 43;
constexpr int kTransformWorld = 0;
constexpr int kTransformView = 1;
constexpr int kTransformProjection = 2;
// Bone b belongs at index 3 + b, so bone 39 lands in the last slot, 42.
constexpr int kTransformFirstBone = 3;

// The one way the engine reaches the graphics hardware.
class DisplayDevice {
public:
    virtual ~DisplayDevice() = default;

    virtual void Initialise(void* platform, const DisplayConfig* config) = 0;
    virtual void Shutdown() = 0;
    virtual void ChangeDisplaySettings(const DisplayConfig* config) = 0;
    virtual std::int32_t GetFrameCount() const = 0;
    virtual std::int32_t GetPendingReleaseCount() const = 0;
    virtual std::int32_t BeginFrame(std::uint8_t clear) = 0;
    virtual void EndFrame() = 0;
    virtual void ClearScreen() = 0;
    virtual DisplayConfig* GetDisplayConfig() = 0;
    // Colour is a 0xAARRGGBB word; the depth always clears to 1.
    virtual void Clear(std::uint32_t flags, std::uint32_t colour, float depth, std::uint32_t stencil) = 0;

    // TextureResHandler::Create forwards to this, so a "texture" resource request ends up here.
    virtual Texture* LoadTexture(const char* fileName) = 0;
    virtual Texture* CreateTexture(std::int32_t width, std::int32_t height, std::int32_t levels, std::int32_t format,
                                   std::uint8_t dynamic) = 0;
    // Not pure, unlike its neighbours: an implementation that leaves it out ignores the call.
    virtual void SetFixedFunctionTexture(std::int32_t, Texture*) {}
    virtual Texture* CreateRenderTarget(std::int32_t id, std::int32_t width, std::int32_t height, std::int32_t format,
                                        std::int32_t depthFormat) = 0;
    virtual void DestroyRenderTarget(Texture* texture) = 0;
    virtual Texture* GetRenderTarget(std::int32_t id) = 0;
    virtual void SetRenderTarget(Texture* texture) = 0;
    virtual Texture* GetCurrentRenderTarget() = 0;
    // Returned by reference, so changes made through it alter the map itself and not a copy.
    virtual std::map<std::int32_t, Texture*>& GetRenderTargetMap() = 0;
    virtual void DestroyTexture(Texture* texture) = 0;

    virtual void SetShaderProgram(ShaderProgram* program) = 0;
    // A layout from GetStandardVertexDeclaration or GetCompactVertexDeclaration lasts only until
    // FreeStandardVertexDeclarations, so it must not be freed while a buffer still refers to it.
    virtual VertexBuffer* CreateVertexBuffer(const VertexDeclaration* declaration, std::int32_t count,
                                             std::uint32_t flags, const void* data) = 0;
    virtual void DestroyVertexBuffer(VertexBuffer* buffer) = 0;
    // Takes no initial data, unlike CreateVertexBuffer, so the indices have to be filled in
    // afterwards.
    virtual IndexBuffer* CreateIndexBuffer(std::int32_t type, std::int32_t count) = 0;
    virtual void DestroyIndexBuffer(IndexBuffer* buffer) = 0;

    virtual void PushRenderStateBlock(const RenderStateBlock* block) = 0;
    virtual const RenderStateBlock* PopRenderStateBlock() = 0;
    virtual std::int32_t GetRenderState(std::int32_t kind) const = 0;
    virtual void ResetRenderStates() = 0;
    virtual void SetRenderState(std::int32_t kind, std::int32_t value) = 0;

    virtual void SetTransform(std::int32_t index, const Matrix44& m) = 0;
    // The matrix comes first and the index second, the reverse of SetTransform.
    virtual void GetTransform(Matrix44& out, std::int32_t index) const = 0;
    // Counts the settings of the view and projection transforms, so a caller can keep their product.
    virtual std::uint64_t GetCameraChanges() const = 0;
    // The transform slots have room for 40 bones, which bounds a useful count.
    virtual void SetSkinnedBoneCount(std::int32_t count) = 0;
    virtual std::int32_t GetSkinnedBoneCount() const = 0;
    virtual void SetLightState(std::uint32_t index, const LightState& light) = 0;
    // The pointer is not const, so a caller can change a light through it without going through
    // SetLightState.
    virtual LightState* GetLightState(std::uint32_t index) = 0;

    // The type is a PrimitiveType value passed as a plain integer, so the compiler does not reject
    // other numbers.
    virtual void DrawPrimitives(VertexBuffer* buffer, std::int32_t type, std::int32_t start, std::int32_t count,
                                IndexBuffer* indices) = 0;

    // The graphics layer under the device (in place of the Direct3D device).
    virtual hxGpu::CheckedDevice& GetGpu() = 0;
};

void DeleteDisplayDevice(DisplayDevice* device);
