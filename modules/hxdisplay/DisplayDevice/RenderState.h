#pragma once

#include <cstdint>
#include <vector>

class DisplayDevice;

enum RenderStateKind : std::int32_t {
    eRenderState_WriteMask,
    eRenderState_DepthTest,
    eRenderState_DepthFunc,
    eRenderState_AlphaTest,
    eRenderState_AlphaFunc,
    eRenderState_AlphaRef,
    eRenderState_AlphaBlend,
    eRenderState_SrcBlend,
    eRenderState_DestBlend,
    eRenderState_BlendOp,
    eRenderState_BlendOpAlpha,
    eRenderState_CullMode,
    eRenderState_CullEnable,
    eRenderState_StencilEnable,
    eRenderState_StencilFunc,
    eRenderState_StencilRef,
    eRenderState_StencilMask,
    eRenderState_StencilWriteMask,
    eRenderState_StencilFail,
    eRenderState_StencilZFail,
    eRenderState_StencilPass,
    eRenderState_ShadeMode,
    eRenderState_Reserved,
    eRenderState_Count,
};

// The value every kind takes at the start of a frame and when a block is popped; 0 for kinds out of range.
std::int32_t GetDefaultRenderState(std::int32_t kind);

// An ordered list of (kind, value) pairs a material applies around its draws. Restoring puts the
// listed kinds back to their defaults, not to what they were before.
class RenderStateBlock {
public:
    virtual ~RenderStateBlock() = default;
    virtual void Apply(DisplayDevice* device) const;
    virtual void Restore(DisplayDevice* device) const;

    void AddState(std::int32_t kind, std::int32_t value);
    void RemoveState(std::int32_t kind);
    void Clear() { mEntries.clear(); }

    struct Entry {
        std::int32_t kind;
        std::int32_t value;
    };
    const std::vector<Entry>& GetEntries() const { return mEntries; }

private:
    std::vector<Entry> mEntries;
};

RenderStateBlock* NewRenderStateBlock();
void DeleteRenderStateBlock(RenderStateBlock* block);
