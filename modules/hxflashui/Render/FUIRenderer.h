#pragma once

#include "hxflashui/Render/FUIFonts.h"
#include "platform/gpu/Device.h"
#include "platform/uikit/kit/Kit.h"

#include <memory>
#include <unordered_map>

namespace hxFlashUI {

// Draws movies on the graphics layer: every quad is two triangles in the frame (1280 x 720 by
// default, y down) stretched over the bound target, blended by its alpha. Images become textures
// on first use and are dropped once the movie lets go of them. Text needs the display device, whose
// font renderer lays it out; without one it is neither drawn nor measured.
class FUIRenderer final : public hxUiKit::Canvas {
public:
    explicit FUIRenderer(hxGpu::Device& gpu, DisplayDevice* display = nullptr);
    ~FUIRenderer() override;
    FUIRenderer(const FUIRenderer&) = delete;
    FUIRenderer& operator=(const FUIRenderer&) = delete;

    void SetFrameSize(float width, float height);
    // Device loss: every graphics object goes, and comes back on Restore.
    void Invalidate();
    void Restore();
    // Sets the states the quads need; the caller resets them afterwards.
    void BeginFrame();

    void DrawRect(const hxUiKit::Transform& transform, float w, float h, std::uint32_t rgba) override;
    void DrawImage(const hxUiKit::Transform& transform, float w, float h, const hxUiKit::ImageInfo& image,
                   float alpha) override;
    void DrawText(const hxUiKit::Transform& transform, const char* font, const char* text, std::uint32_t rgba) override;
    bool MeasureText(const char* font, const char* text, float* w, float* h) override;

private:
    struct Cached {
        std::weak_ptr<const hxUiKit::Image> image;
        hxGpu::Handle texture;
    };
    struct Vertex {
        float x, y, z, w;
        float r, g, b, a;
        float u, v;
    };
    // A point of the frame (pixels, y down) in clip space.
    Vertex At(const hxUiKit::Transform& t, float x, float y, const float colour[4], float u, float v) const;
    void DrawVertices(const Vertex* vertices, std::uint32_t count, hxGpu::Handle buffer, hxGpu::Handle texture);
    void DrawQuad(const hxUiKit::Transform& transform, float w, float h, const float colour[4], hxGpu::Handle texture);
    hxGpu::Handle TextureOf(const std::shared_ptr<const hxUiKit::Image>& image);
    void DropExpiredTextures();

    hxGpu::Device& mGpu;
    float mFrameWidth = 1280.0f, mFrameHeight = 720.0f;
    hxGpu::Handle mLayout = 0, mVertices = 0, mVertexProgram = 0, mFragmentProgram = 0, mWhite = 0;
    hxGpu::Handle mTextVertices = 0;
    std::unique_ptr<FUIFonts> mpFonts; // with a display device only
    std::vector<FUIFonts::Page> mTextPages;
    std::vector<Vertex> mTextScratch;
    std::unordered_map<const hxUiKit::Image*, Cached> mTextures;
};

} // namespace hxFlashUI
