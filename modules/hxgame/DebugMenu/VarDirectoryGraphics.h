#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/StandardVertex.h"
#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"

#include <cstdint>
#include <vector>

class DisplayDevice;
class Effect;
class Renderer;
class VertexBuffer;
class ViewportBase;

namespace hxGame {

// A frame's panel vertices, never more than the capacity. The first shape that does not fit ends
// the frame's panels, so no row is left half drawn.
class PanelVertices {
public:
    explicit PanelVertices(uint32_t capacity) : mVertices(capacity) {}

    void Clear()
    {
        mCount = 0;
        mFull = false;
    }
    // write(out) writes a shape and returns its vertex count; write(nullptr) only counts. Returns
    // false when the shape was skipped.
    template <class Write>
    bool Add(Write write)
    {
        const uint32_t count = write(nullptr);
        if (mFull || count > mVertices.size() - mCount) {
            mFull = true;
            return false;
        }
        mCount += write(mVertices.data() + mCount);
        return true;
    }
    const StandardVertex* GetData() const { return mVertices.data(); }
    uint32_t GetCount() const { return mCount; }

private:
    std::vector<StandardVertex> mVertices;
    uint32_t mCount = 0;
    bool mFull = false;
};

// What the menu draws its panels with: an effect, a blended material without depth test and a
// triangle-list fragment over a dynamic vertex buffer.
class VarDirectoryGraphics {
public:
    // A missing effect is logged; the panels are then not drawn.
    VarDirectoryGraphics(DisplayDevice* device, const char* effectName, uint32_t maxVertices);
    ~VarDirectoryGraphics();
    VarDirectoryGraphics(const VarDirectoryGraphics&) = delete;
    VarDirectoryGraphics& operator=(const VarDirectoryGraphics&) = delete;

    PanelVertices& GetPanels() { return mPanels; }
    // Copies the frame's panels into the vertex buffer and queues them.
    void Submit(ViewportBase* viewport, Renderer* renderer, const Matrix44& transform);

private:
    DisplayDevice* mpDevice;
    Effect* mpEffect = nullptr;
    Material mMaterial;
    RenderStateBlock mStates;
    VertexBuffer* mpBuffer = nullptr;
    hxRender::Fragment mFragment;
    PanelVertices mPanels;
};

} // namespace hxGame
