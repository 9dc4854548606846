/*
 * Lets a frame be drawn into an off-screen colour and depth target of fixed size and then
 * stretched onto the back buffer as one textured quad. CreateRescaleTarget must have run before
 * BindRescaleTarget or PresentRescaleTarget, as both use mRescale directly. Binding sends drawing
 * to the target; presenting switches to the back buffer, draws the quad there and shows the
 * result.
 */
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"

#include "hxcore/debug/Assert.h"
#include "hxcore/maths/StandardVertex.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "platform/gpu/Device.h"

#include <cstring>

namespace {

// Positions are already clip coordinates, so no matrix is applied. vTexCoord must keep the same
// name and type in both programs.
const char kRescaleVertexProgram[] = R"(
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_TEXCOORD0) in vec3 aTexCoord;
out vec2 vTexCoord;
void main()
{
    gl_Position = aPosition;
    vTexCoord = aTexCoord.xy;
}
)";

const char kRescalePixelProgram[] = R"(
in vec2 vTexCoord;
uniform sampler2D Tex0;
void main()
{
    hxFragColour = texture(Tex0, vTexCoord);
}
)";

// The quad as a strip: (-1, -1) (-1, +1) (+1, -1) (+1, +1), v = 0 at the top of the picture.
void FillQuad(StandardVertex (&quad)[4], float halfHeight)
{
    const float corners[4][4] = {{-1, -1, 0, 1}, {-1, 1, 0, 0}, {1, -1, 1, 1}, {1, 1, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        const float y = corners[i][1] * halfHeight;
        const StandardVertex v = {
            {corners[i][0], y, 0, 1}, {0, 1, 0, 1}, {1, 1, 1, 1}, {corners[i][2], corners[i][3], 0}};
        quad[i] = v;
    }
}

} // namespace

void PCDisplayDevice::CreateRescaleTarget()
{
    mRescale = std::make_unique<RescaleTarget>();
    mRescale->colour =
        mGpu->CreateTexture({hxGpu::TextureKind::Plane, hxGpu::Format::X8R8G8B8, kTargetWidth, kTargetHeight, 1, true});
    HX_FATAL_CHECK(mRescale->colour != 0, "Error Creating Rescale Texture");
    mRescale->depth = mGpu->CreateDepthBuffer(kTargetWidth, kTargetHeight, hxGpu::DepthFormat::D24S8);
    HX_FATAL_CHECK(mRescale->depth != 0, "Error Creating Rescale DepthStencilSurface");
    StandardVertex quad[4];
    FillQuad(quad, 1.0f);
    // Dynamic, because each present rewrites the four vertices.
    mRescale->quad = CreateVertexBuffer(GetStandardVertexDeclaration(), 4, VertexBuffer::eUsageFlag_Dynamic, quad);
    // The minus one leaves out the string's closing zero.
    mRescale->vertexProgram.LoadFromMemory(this, kRescaleVertexProgram, sizeof(kRescaleVertexProgram) - 1,
                                           eShaderProgram_Vertex);
    mRescale->pixelProgram.LoadFromMemory(this, kRescalePixelProgram, sizeof(kRescalePixelProgram) - 1,
                                          eShaderProgram_Pixel);
}

void PCDisplayDevice::DestroyRescaleTarget()
{
    if (!mRescale) {
        return;
    }
    mRescale->vertexProgram.Unload();
    mRescale->pixelProgram.Unload();
    DestroyVertexBuffer(mRescale->quad);
    mGpu->DestroyTexture(mRescale->colour);
    mGpu->DestroyDepthBuffer(mRescale->depth);
    mRescale.reset();
}

void PCDisplayDevice::BindRescaleTarget() { mGpu->SetRenderTarget(mRescale->colour, mRescale->depth); }

void PCDisplayDevice::PresentRescaleTarget()
{
    // Fill the back buffer's width and keep 16:9: bands above and below on a taller buffer, the
    // top and bottom cut off on a wider one.
    const float width = static_cast<float>(mConfig->GetWidth());
    const float height = static_cast<float>(mConfig->GetHeight());
    const float pictureHeight = width * (1.0f / kTargetWidth) * kTargetHeight;
    // On a 1920x1200 buffer the 16:9 picture is 1080 high and d is 0.9, leaving bands of 60
    // pixels. On 2560x1080 it is 1440 high, d is about 1.33 and 180 pixels are lost at the top and
    // at the bottom. A height of zero takes 1 and avoids the division.
    const float d = height > 0.0f ? pictureHeight / height : 1.0f;
    StandardVertex quad[4];
    FillQuad(quad, d);
    mRescale->quad->SetData(quad, 0, 4);

    // Must come before the draw, because a texture cannot be reliably sampled while it is the
    // render target.
    mGpu->SetRenderTarget(0, 0);
    const float black[4] = {0, 0, 0, 1};
    mGpu->Clear(hxGpu::kClearColour | hxGpu::kClearDepth, black, 1.0f, 0);
    mRescale->vertexProgram.Bind(this);
    mRescale->pixelProgram.Bind(this);
    // The frame's own states may still be set; the quad needs none of them.
    mGpu->SetCullMode(hxGpu::CullMode::None);
    // These calls bypass mRenderStates, so the stored states do not describe the graphics layer
    // again until they are re-sent, as ResetRenderStates does.
    mGpu->SetDepthTest(false, hxGpu::Compare::Always);
    mGpu->SetWriteMask(true, true, true, true, true);
    mGpu->SetBlend({});
    mGpu->SetAlphaTest(false, hxGpu::Compare::Always, 0);
    mGpu->SetStencil({});
    const hxGpu::SamplerState linearClamp{hxGpu::Address::Clamp, hxGpu::Filter::Linear, hxGpu::Filter::Linear,
                                          hxGpu::Filter::Linear};
    mGpu->SetSampler(0, mRescale->colour, linearClamp);
    mGpu->Draw(hxGpu::Primitive::TriangleStrip, mRescale->quad->GetGpuLayout(), mRescale->quad->GetGpuBuffer(), 0,
               hxGpu::IndexType::U16, 0, 4);
    // Takes the picture off unit 0, so it is not still bound for reading when the next frame draws
    // into it.
    mGpu->SetSampler(0, 0, linearClamp);
    mGpu->Present();
}
