/*
 * Describes one draw as pointers, a range and a pass mask, with virtual hooks for work before,
 * during and after it. The setters just store what they are given, so everything pointed to must
 * stay alive while the fragment can still be drawn. The base Render draws the stored range; a
 * subclass such as DebugPrimFragment sets the range right before drawing and clears it in
 * PostRender.
 */
#pragma once

#include "hxcore/geometry/AABB.h"
#include "hxcore/maths/Matrix44.h"

#include <cstdint>

class DisplayDevice;
class IndexBuffer;
class Material;
class RenderStateBlock;
class VertexBuffer;

namespace hxRender {

constexpr std::uint32_t kBonePaletteSize = 40;

// One range of one vertex buffer drawn with one material: what the renderer queues. Owns nothing
// it points to.
class Fragment {
public:
    Fragment();
    virtual ~Fragment() = default;

    // Needs a vertex buffer, a material and a primitive type other than zero. The range is not
    // looked at, so a fragment with nothing to draw can still be valid.
    virtual bool IsValid() const { return mVertexBuffer && mMaterial && mPrimitiveType; }
    virtual void PreRender() {}
    virtual void Render(DisplayDevice* device);
    virtual void PostRender() {}

    void SetVertexBuffer(VertexBuffer* buffer) { mVertexBuffer = buffer; }
    VertexBuffer* GetVertexBuffer() const { return mVertexBuffer; }
    void SetIndexBuffer(IndexBuffer* buffer) { mIndexBuffer = buffer; }
    IndexBuffer* GetIndexBuffer() const { return mIndexBuffer; }
    void SetRenderStateBlock(RenderStateBlock* block) { mRenderStates = block; }
    RenderStateBlock* GetRenderStateBlock() const { return mRenderStates; }
    void SetPrimitiveType(std::uint32_t type) { mPrimitiveType = type; }
    std::uint32_t GetPrimitiveType() const { return mPrimitiveType; }
    void SetMaterial(Material* material) { mMaterial = material; }
    Material* GetMaterial() const { return mMaterial; }
    void SetRange(std::uint32_t start, std::uint32_t count)
    {
        mStart = start;
        mCount = count;
    }
    std::uint32_t GetStart() const { return mStart; }
    std::uint32_t GetCount() const { return mCount; }
    void SetPassMask(std::uint32_t mask) { mPassMask = mask; }
    std::uint32_t GetPassMask() const { return mPassMask; }
    // Keeps the pointer and copies no matrices, so later changes to the palette show through it.
    void SetBonePalette(const Matrix44* palette) { mBonePalette = palette; }
    const Matrix44* GetBonePalette() const { return mBonePalette; }
    void SetBounds(const AABB& bounds) { mBounds = bounds; }
    // Points into this fragment and is never null; it must not be kept longer than the fragment.
    const AABB* GetBounds() const { return &mBounds; }
    // A value of the owner's (a model's), carried for whoever inspects the fragment.
    void SetUserValue(std::int32_t value) { mUserValue = value; }
    std::int32_t GetUserValue() const { return mUserValue; }

private:
    // What a draw reads comes first, in the object's first 64 bytes.
    VertexBuffer* mVertexBuffer = nullptr;
    IndexBuffer* mIndexBuffer = nullptr;
    RenderStateBlock* mRenderStates = nullptr;
    Material* mMaterial = nullptr;
    const Matrix44* mBonePalette = nullptr; // kBonePaletteSize matrices
    std::uint32_t mPrimitiveType = 0;
    std::uint32_t mStart = 0;
    std::uint32_t mCount = 0;
    // Only the lowest bit is set until SetPassMask is called.
    std::uint32_t mPassMask = 1;
    AABB mBounds;
    std::int32_t mUserValue = 0;
};

} // namespace hxRender
