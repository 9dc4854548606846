/*
 * Draws a movie's rectangles, images and text as textured, vertex-coloured triangles through the
 * GPU device. A frame starts by setting the programs and blend state, which the draw calls rely on
 * without setting them again. Corners are then taken through a transform into clip space, copied
 * into one of two reused vertex buffers and drawn at once. Image textures are cached between
 * frames, and the device objects can be dropped and made again around a device loss.
 */
#include "hxflashui/Render/FUIRenderer.h"

#include "hxcore/Application.h"

#include <string>
#include <vector>

namespace hxFlashUI {

namespace {

const char* const kVertexSource = R"(
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
layout(location = HX_TEXCOORD0) in vec2 aUv;
out vec4 vColour;
out vec2 vUv;
void main()
{
    gl_Position = aPosition;
    vColour = aColour;
    vUv = aUv;
}
)";

const char* const kFragmentSource = R"(
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uImage;
void main() { hxFragColour = texture(uImage, vUv) * vColour; }
)";

constexpr int kQuadVertices = 6;
// A multiple of six, so a batch never splits a glyph's two triangles.
constexpr std::uint32_t kTextBatchVertices = 6 * 256; // glyphs go to the device in batches of 256

} // namespace

FUIRenderer::FUIRenderer(hxGpu::Device& gpu, DisplayDevice* display)
    : mGpu(gpu), mpFonts(display ? std::make_unique<FUIFonts>(*display) : nullptr)
{
    Restore();
}

FUIRenderer::~FUIRenderer() { Invalidate(); }

// Vertex positions are divided by these sizes, so zero or negative ones become 1.
void FUIRenderer::SetFrameSize(float width, float height)
{
    mFrameWidth = width > 0.0f ? width : 1.0f;
    mFrameHeight = height > 0.0f ? height : 1.0f;
}

// The layout handle doubles as the mark that the device objects exist: a second call does nothing,
// and only after an invalidation are they made again.
void FUIRenderer::Restore()
{
    if (mLayout)
        return;
    using hxGpu::ComponentType;
    using hxGpu::Usage;
    // Byte offsets into a vertex: four position floats fill 0 to 15, four colour floats 16 to 31,
    // and the two texture coordinates start at 32.
    const hxGpu::VertexElement elements[] = {{0, ComponentType::Float, 4, Usage::Position, 0},
                                             {16, ComponentType::Float, 4, Usage::Colour, 0},
                                             {32, ComponentType::Float, 2, Usage::TexCoord, 0}};
    mLayout = mGpu.CreateVertexLayout(elements, 3, sizeof(Vertex));
    mVertices = mGpu.CreateBuffer(sizeof(Vertex) * kQuadVertices);
    if (mpFonts)
        mTextVertices = mGpu.CreateBuffer(sizeof(Vertex) * kTextBatchVertices);
    std::string log;
    mVertexProgram = mGpu.CreateProgram(hxGpu::Stage::Vertex, kVertexSource, &log);
    mFragmentProgram = mGpu.CreateProgram(hxGpu::Stage::Fragment, kFragmentSource, &log);
    if (!mVertexProgram || !mFragmentProgram)
        hxCore::Print("ERROR!  The movie renderer's programs did not build: %s\n", log.c_str());
    // One white pixel lets plain rectangles use the same program as images, since white times the
    // vertex colour is that colour.
    mWhite = mGpu.CreateTexture({hxGpu::TextureKind::Plane, hxGpu::Format::A8R8G8B8, 1, 1, 1, false});
    const std::uint8_t white[4] = {255, 255, 255, 255};
    mGpu.UpdateTexture(mWhite, {0, 0, 0, 0, 1, 1}, white);
}

// Cached image textures are released even if the other objects are already gone. Zeroing the
// handles makes a repeated call stop early and lets the next restore run.
void FUIRenderer::Invalidate()
{
    for (const auto& [image, cached] : mTextures)
        mGpu.DestroyTexture(cached.texture);
    mTextures.clear();
    if (!mLayout)
        return;
    mGpu.DestroyTexture(mWhite);
    mGpu.DestroyProgram(mFragmentProgram);
    mGpu.DestroyProgram(mVertexProgram);
    mGpu.DestroyBuffer(mVertices);
    if (mTextVertices)
        mGpu.DestroyBuffer(mTextVertices);
    mGpu.DestroyVertexLayout(mLayout);
    mLayout = mVertices = mTextVertices = mVertexProgram = mFragmentProgram = mWhite = 0;
}

// The cache does not keep images alive, so a texture can outlast its image; such textures are
// destroyed here at the start of a frame.
void FUIRenderer::DropExpiredTextures()
{
    for (auto it = mTextures.begin(); it != mTextures.end();) {
        if (it->second.image.expired()) {
            mGpu.DestroyTexture(it->second.texture);
            it = mTextures.erase(it);
        } else {
            ++it;
        }
    }
}

void FUIRenderer::BeginFrame()
{
    DropExpiredTextures();
    mGpu.BindProgram(hxGpu::Stage::Vertex, mVertexProgram);
    mGpu.BindProgram(hxGpu::Stage::Fragment, mFragmentProgram);
    mGpu.SetDepthTest(false, hxGpu::Compare::Always);
    mGpu.SetCullMode(hxGpu::CullMode::None);
    mGpu.SetBlend({true, hxGpu::BlendFactor::SrcAlpha, hxGpu::BlendFactor::InvSrcAlpha, hxGpu::BlendOp::Add,
                   hxGpu::BlendOp::Add});
}

hxGpu::Handle FUIRenderer::TextureOf(const std::shared_ptr<const hxUiKit::Image>& image)
{
    const auto found = mTextures.find(image.get());
    if (found != mTextures.end() && !found->second.image.expired())
        return found->second.texture;
    // An entry found but expired belongs to a dead image whose address the new one has been given.
    // Its pixels would be the wrong ones, so it is replaced.
    if (found != mTextures.end()) {
        mGpu.DestroyTexture(found->second.texture);
        mTextures.erase(found);
    }
    const hxGpu::Handle texture =
        mGpu.CreateTexture({hxGpu::TextureKind::Plane, hxGpu::Format::A8R8G8B8, image->width, image->height, 1, false});
    // The device format keeps blue first in memory, so red and blue swap: 10, 20, 30, 40 becomes
    // 30, 20, 10, 40.
    std::vector<std::uint8_t> bgra(image->rgba.size());
    for (std::size_t i = 0; i + 3 < bgra.size(); i += 4) {
        bgra[i] = image->rgba[i + 2];
        bgra[i + 1] = image->rgba[i + 1];
        bgra[i + 2] = image->rgba[i];
        bgra[i + 3] = image->rgba[i + 3];
    }
    mGpu.UpdateTexture(texture, {0, 0, 0, 0, image->width, image->height}, bgra.data());
    mTextures[image.get()] = {image, texture};
    return texture;
}

// Applies the transform, then maps frame pixels to clip space with y turned upwards. In a 1280 by
// 720 frame, the pixel (640, 180) gives 0 and 0.5.
FUIRenderer::Vertex FUIRenderer::At(const hxUiKit::Transform& t, float x, float y, const float colour[4], float u,
                                    float v) const
{
    const float frameX = t.a * x + t.c * y + t.tx, frameY = t.b * x + t.d * y + t.ty;
    return {frameX / mFrameWidth * 2.0f - 1.0f,
            1.0f - frameY / mFrameHeight * 2.0f,
            0.0f,
            1.0f,
            colour[0],
            colour[1],
            colour[2],
            colour[3],
            u,
            v};
}

void FUIRenderer::DrawVertices(const Vertex* vertices, std::uint32_t count, hxGpu::Handle buffer, hxGpu::Handle texture)
{
    mGpu.UpdateBuffer(buffer, 0, vertices, sizeof(Vertex) * count);
    mGpu.SetSampler(0, texture,
                    {hxGpu::Address::Clamp, hxGpu::Filter::Linear, hxGpu::Filter::Linear, hxGpu::Filter::None});
    mGpu.Draw(hxGpu::Primitive::TriangleList, mLayout, buffer, 0, hxGpu::IndexType::U16, 0, count);
}

void FUIRenderer::DrawQuad(const hxUiKit::Transform& t, float w, float h, const float colour[4], hxGpu::Handle texture)
{
    // Fully transparent quads are skipped, and so is any quad while the device objects are gone.
    if (!mLayout || colour[3] <= 0.0f)
        return;
    const Vertex quad[kQuadVertices] = {At(t, 0, 0, colour, 0, 0), At(t, w, 0, colour, 1, 0),
                                        At(t, w, h, colour, 1, 1), At(t, 0, 0, colour, 0, 0),
                                        At(t, w, h, colour, 1, 1), At(t, 0, h, colour, 0, 1)};
    DrawVertices(quad, kQuadVertices, mVertices, texture);
}

void FUIRenderer::DrawText(const hxUiKit::Transform& transform, const char* font, const char* text, std::uint32_t rgba)
{
    // The text buffer is made only when fonts exist, so testing it first also guards the font
    // pointer used at the end of the condition.
    if (!mTextVertices || (rgba & 0xFFu) == 0 || !mpFonts->Layout(font, text, rgba, mTextPages))
        return;
    for (const FUIFonts::Page& page : mTextPages) {
        for (std::uint32_t first = 0; first < page.count; first += kTextBatchVertices) {
            // For example, 300 glyphs are 1800 vertices, sent as 1536 and then 264.
            const std::uint32_t count = std::min(page.count - first, kTextBatchVertices);
            mTextScratch.clear();
            for (std::uint32_t i = first; i < first + count; ++i) {
                const StandardVertex& glyph = page.vertices[i];
                mTextScratch.push_back(At(transform, glyph.position[0], glyph.position[1], glyph.colour,
                                          glyph.texCoord[0], glyph.texCoord[1]));
            }
            DrawVertices(mTextScratch.data(), count, mTextVertices, page.texture);
        }
    }
}

bool FUIRenderer::MeasureText(const char* font, const char* text, float* w, float* h)
{
    return mpFonts && mpFonts->Measure(font, text, w, h);
}

void FUIRenderer::DrawRect(const hxUiKit::Transform& transform, float w, float h, std::uint32_t rgba)
{
    // The lowest byte is alpha: 0xFF000080 becomes 1, 0, 0 and about 0.5.
    const float colour[4] = {static_cast<float>(rgba >> 24) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
                             static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
    DrawQuad(transform, w, h, colour, mWhite);
}

void FUIRenderer::DrawImage(const hxUiKit::Transform& transform, float w, float h, const hxUiKit::ImageInfo& image,
                            float alpha)
{
    // An image without pixels has no texture to make, so it is left out before the cache is asked.
    if (!image.image || image.image->width <= 0 || image.image->height <= 0)
        return;
    const float colour[4] = {1.0f, 1.0f, 1.0f, alpha};
    DrawQuad(transform, w, h, colour, TextureOf(image.image));
}

} // namespace hxFlashUI
