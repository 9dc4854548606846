/*
 * Ties a FontRenderer to an effect and to one fragment and material per font page. Print and
 * PrintView only add glyphs to the page batches; Render uploads each batch that has glyphs, hands
 * its fragment to the renderer and empties the batches. A failed font load leaves mFontRenderer
 * null, which the printing and rendering methods test. A failed effect load leaves the page count
 * at zero, so text is still batched but Render just discards it.
 */
#include "hxrender/Font/TextRenderable.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Font/BMFontData.h"

namespace {

constexpr const char* kEffect = "text.kfx";
constexpr const char* kSampler = "FontSampler";

} // namespace

TextRenderable::TextRenderable(DisplayDevice* device, const char* fontName, std::uint32_t maxCharacters)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    mFont = static_cast<hxBMFont::BMFontData*>(resources.Load("font", fontName));
    if (!mFont) {
        hxCore::Print("ERROR!  TextRenderable: font %s did not load\n", fontName);
        return;
    }
    mFontRenderer = std::make_unique<FontRenderer>(mFont, device, maxCharacters);

    // The text effect is built into the render library's pack, below "halcyx".
    resources.PushSearchPath("halcyx");
    mEffect = static_cast<Effect*>(resources.Load("effect", kEffect));
    // Popped before the null test, so the search path is restored even when the effect is missing.
    resources.PopSearchPath();
    if (!mEffect) {
        hxCore::Print("ERROR!  TextRenderable: effect %s did not load\n", kEffect);
        return;
    }
    mSampler = mEffect->GetParameter(kSampler);
    mPageCount = mFontRenderer->GetPageCount();
    // Allocated once and never resized, because each fragment keeps a pointer to the material
    // beside it.
    mPages = std::make_unique<Page[]>(mPageCount);
    for (std::uint32_t p = 0; p < mPageCount; ++p) {
        const FontRenderer::PageBatch& batch = mFontRenderer->GetPages()[p];
        Page& page = mPages[p];
        page.material.mEffect = mEffect;
        page.material.SetTexture(mSampler, batch.texture, SamplerSettings(0, 1, 1, 0, 0));
        page.fragment.SetVertexBuffer(batch.buffer);
        page.fragment.SetPrimitiveType(ePrimitive_TriangleList);
        page.fragment.SetMaterial(&page.material);
    }
}

// Users go before what they use: the pages before the effect, the sampler parameter before the
// effect it came from, and the font renderer before its font.
TextRenderable::~TextRenderable()
{
    mPages.reset();
    ResourceManager& resources = ResourceManager::GetInstance();
    if (mEffect) {
        mEffect->ReleaseParameter(mSampler);
        resources.Release(mEffect);
    }
    mFontRenderer.reset();
    resources.Release(mFont);
}

void TextRenderable::Print(const WideString& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
                           std::uint32_t direction)
{
    if (mFontRenderer)
        mFontRenderer->AddTextString(text, rect, colour, flags, direction, 1.0f);
}

void TextRenderable::PrintView(const WideStringRef& text, const Rect& rect, const Colour& colour, std::uint32_t flags,
                               std::uint32_t direction)
{
    if (mFontRenderer)
        mFontRenderer->AddTextView(text, rect, colour, flags, direction, 1.0f);
}

void TextRenderable::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (!mFontRenderer)
        return;
    for (std::uint32_t p = 0; p < mPageCount; ++p) {
        FontRenderer::PageBatch& batch = mFontRenderer->GetPages()[p];
        if (batch.glyphs == 0 || !batch.buffer)
            continue;
        // Only the filled front of the batch is uploaded and drawn: 10 glyphs make 60 vertices.
        const std::uint32_t vertices = 6 * batch.glyphs;
        batch.buffer->SetData(batch.vertices.data(), 0, static_cast<std::int32_t>(vertices));
        mPages[p].fragment.SetRange(0, vertices);
        renderer->DrawFragment(viewport, &mPages[p].fragment, Matrix44::Identity());
    }
    // Clears the glyph counts but not the fragments' ranges or the uploaded vertices, so fragments
    // already handed over still describe this text.
    mFontRenderer->Reset();
}

std::uint32_t TextRenderable::GetLineHeight() const { return mFont ? mFont->GetLineHeight() : 0; }

const Matrix44* TextRenderable::GetTransform() const
{
    static const Matrix44 identity = Matrix44::Identity();
    return &identity;
}
