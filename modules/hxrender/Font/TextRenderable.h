#pragma once

#include "hxrender/Font/FontRenderer.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Renderer.h"

#include <cstdint>
#include <memory>

class Effect;
class EffectParameter;
namespace hxBMFont {
class BMFontData;
}

// Text in one bitmap font, batched during the frame and handed to the renderer once, one
// fragment per font page. Text lasts one frame: it is printed again every frame.
class TextRenderable : public Renderable {
public:
    // A font or effect that does not load is logged; the renderable then draws nothing.
    TextRenderable(DisplayDevice* device, const char* fontName, std::uint32_t maxCharacters);
    ~TextRenderable() override;
    TextRenderable(const TextRenderable&) = delete;
    TextRenderable& operator=(const TextRenderable&) = delete;

    // Text at depth 1.
    void Print(const WideString& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
               std::uint32_t direction);
    void PrintView(const WideStringRef& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
                   std::uint32_t direction);

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    // Null when the font did not load.
    FontRenderer* GetFontRenderer() const { return mFontRenderer.get(); }
    std::uint32_t GetLineHeight() const;
    void SetTransform(const Matrix44&) override {}
    const Matrix44* GetTransform() const override;

private:
    struct Page {
        hxRender::Fragment fragment;
        Material material;
    };

    Effect* mEffect = nullptr;
    EffectParameter* mSampler = nullptr;
    hxBMFont::BMFontData* mFont = nullptr;
    std::unique_ptr<FontRenderer> mFontRenderer;
    std::unique_ptr<Page[]> mPages;
    std::uint32_t mPageCount = 0;
};
