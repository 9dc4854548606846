#pragma once

#include "platform/gpu/Device.h"
#include "platform/uikit/kit/Kit.h"

#include <memory>
#include <unordered_map>

namespace hxFlashUI {

// Draws movies on the graphics layer: every quad is two triangles in the frame (1280 x 720 by
// default, y down) stretched over the bound target, blended by its alpha. Images become textures
// on first use and are dropped once the movie lets go of them. Text is not drawn by this renderer.
class FUIRenderer final : public hxUiKit::Canvas {
public:
    explicit FUIRenderer(hxGpu::Device& gpu);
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
    void DrawText(const hxUiKit::Transform&, const char*, const char*, std::uint32_t) override {}
    bool MeasureText(const char*, const char*, float*, float*) override { return false; }

private:
    struct Cached {
        std::weak_ptr<const hxUiKit::Image> image;
        hxGpu::Handle texture;
    };
    void DrawQuad(const hxUiKit::Transform& transform, float w, float h, const float colour[4], hxGpu::Handle texture);
    hxGpu::Handle TextureOf(const std::shared_ptr<const hxUiKit::Image>& image);
    void DropExpiredTextures();

    hxGpu::Device& mGpu;
    float mFrameWidth = 1280.0f, mFrameHeight = 720.0f;
    hxGpu::Handle mLayout = 0, mVertices = 0, mVertexProgram = 0, mFragmentProgram = 0, mWhite = 0;
    std::unordered_map<const hxUiKit::Image*, Cached> mTextures;
};

} // namespace hxFlashUI
