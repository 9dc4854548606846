#pragma once

#include "PixelTest.h"

#include "platform/gpu/Device.h"

#include <vector>

namespace hxTest {

// Draws coloured and textured quads straight through the graphics layer.
class GpuFixture : public PixelTest {
protected:
    struct Vertex {
        float x, y, z, w;
        float r, g, b, a;
        float u, v;
    };

    void SetUp() override;

    // A quad over clip-space x0..x1, y0..y1 at depth z, texture coordinates 0..uvScale.
    void DrawQuad(float x0, float y0, float x1, float y1, const float colour[4], float z = 0.5f, float uvScale = 1.0f);
    void DrawTriangle(const Vertex (&corners)[3]);
    void UseTexture(hxGpu::Handle texture, const hxGpu::SamplerState& state);
    void ClearTo(float r, float g, float b, float a);

    hxGpu::Handle mLayout = 0;
    hxGpu::Handle mVertices = 0;
    hxGpu::Handle mVertexProgram = 0;
    hxGpu::Handle mColourProgram = 0;
    hxGpu::Handle mTextureProgram = 0;
};

} // namespace hxTest
