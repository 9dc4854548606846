#pragma once

#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/StandardVertex.h"
#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"

#include <cstdint>
#include <memory>
#include <vector>

class DisplayDevice;
class Effect;
class Rect;
class Renderer;
class TextRenderable;
class VertexBuffer;
class ViewportBase;
struct Colour;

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

// What the menu draws with: for the panels an effect, a blended material without depth test and a
// triangle-list fragment over a dynamic vertex buffer; for the texts a text renderer. Both are bounded
// per frame.
class VarDirectoryGraphics {
public:
    // A missing effect or font is logged; the panels or texts are then not drawn.
    VarDirectoryGraphics(DisplayDevice* device, const char* effectName, const char* fontName, uint32_t maxVertices,
                         uint32_t maxCharacters);
    ~VarDirectoryGraphics();
    VarDirectoryGraphics(const VarDirectoryGraphics&) = delete;
    VarDirectoryGraphics& operator=(const VarDirectoryGraphics&) = delete;

    void SetFont(const char* fontName);
    void BeginFrame();
    PanelVertices& GetPanels() { return mPanels; }
    // Left to right; skipped (false) when the frame's characters would pass the maximum.
    bool Print(const char* text, const Rect& rect, const Colour& colour, uint32_t flags);
    uint32_t GetCharacterCount() const { return mCharacters; }
    // Copies the frame's panels into the vertex buffer and queues them, then the texts.
    void Submit(ViewportBase* viewport, Renderer* renderer, const Matrix44& transform);

private:
    DisplayDevice* mpDevice;
    Effect* mpEffect = nullptr;
    Material mMaterial;
    RenderStateBlock mStates;
    VertexBuffer* mpBuffer = nullptr;
    hxRender::Fragment mFragment;
    PanelVertices mPanels;
    std::unique_ptr<TextRenderable> mpText;
    uint32_t mMaxCharacters;
    uint32_t mCharacters = 0;
};

} // namespace hxGame
