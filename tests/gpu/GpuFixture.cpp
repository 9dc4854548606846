/*
 * Sets up a vertex layout, one vertex buffer and three shader programs, then draws quads and
 * triangles with them for the GPU tests. SetUp leaves the colour program bound, depth testing and
 * culling off and the target cleared to opaque black, so a test only has to change the state it
 * cares about. The draw methods overwrite the start of the shared buffer and use whatever programs
 * and state are bound at that moment.
 */
#include "GpuFixture.h"

#include <cstddef>

namespace hxTest {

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

const char* const kColourSource = R"(
in vec4 vColour;
void main() { hxFragColour = vColour; }
)";

const char* const kTextureSource = R"(
in vec4 vColour;
in vec2 vUv;
uniform sampler2D uTexture;
void main() { hxFragColour = texture(uTexture, vUv); }
)";

constexpr int kMaxVertices = 6;

} // namespace

void GpuFixture::SetUp()
{
    PixelTest::SetUp();
    // The device may still be missing after the base set-up, and nothing below can be created
    // without one.
    if (!mDevice) {
        return;
    }
    using hxGpu::ComponentType;
    using hxGpu::Usage;
    // Offsets follow Vertex: four position floats fill bytes 0 to 15, four colour floats 16 to 31,
    // and the texture coordinates start at 32.
    const hxGpu::VertexElement elements[] = {
        {0, ComponentType::Float, 4, Usage::Position, 0},
        {16, ComponentType::Float, 4, Usage::Colour, 0},
        {32, ComponentType::Float, 2, Usage::TexCoord, 0},
    };
    mLayout = mDevice->CreateVertexLayout(elements, 3, sizeof(Vertex));
    mVertices = mDevice->CreateBuffer(sizeof(Vertex) * kMaxVertices);
    std::string log;
    mVertexProgram = mDevice->CreateProgram(hxGpu::Stage::Vertex, kVertexSource, &log);
    ASSERT_NE(mVertexProgram, 0u) << log;
    mColourProgram = mDevice->CreateProgram(hxGpu::Stage::Fragment, kColourSource, &log);
    ASSERT_NE(mColourProgram, 0u) << log;
    mTextureProgram = mDevice->CreateProgram(hxGpu::Stage::Fragment, kTextureSource, &log);
    ASSERT_NE(mTextureProgram, 0u) << log;
    mDevice->BindProgram(hxGpu::Stage::Vertex, mVertexProgram);
    mDevice->BindProgram(hxGpu::Stage::Fragment, mColourProgram);
    mDevice->SetDepthTest(false, hxGpu::Compare::Always);
    mDevice->SetCullMode(hxGpu::CullMode::None);
    ClearTo(0, 0, 0, 1);
}

void GpuFixture::ClearTo(float r, float g, float b, float a)
{
    const float rgba[4] = {r, g, b, a};
    mDevice->Clear(hxGpu::kClearColour | hxGpu::kClearDepth | hxGpu::kClearStencil, rgba, 1.0f, 0);
}

// v runs against y: the y1 edge gets v = 0, so a texture's first row appears at the top.
void GpuFixture::DrawQuad(float x0, float y0, float x1, float y1, const float c[4], float z, float uvScale)
{
    // Two clockwise triangles, as front faces are wound.
    const Vertex v[6] = {
        {x0, y0, z, 1, c[0], c[1], c[2], c[3], 0, uvScale}, {x0, y1, z, 1, c[0], c[1], c[2], c[3], 0, 0},
        {x1, y1, z, 1, c[0], c[1], c[2], c[3], uvScale, 0}, {x0, y0, z, 1, c[0], c[1], c[2], c[3], 0, uvScale},
        {x1, y1, z, 1, c[0], c[1], c[2], c[3], uvScale, 0}, {x1, y0, z, 1, c[0], c[1], c[2], c[3], uvScale, uvScale},
    };
    mDevice->UpdateBuffer(mVertices, 0, v, sizeof(v));
    mDevice->Draw(hxGpu::Primitive::TriangleList, mLayout, mVertices, 0, hxGpu::IndexType::U16, 0, 6);
}

void GpuFixture::DrawTriangle(const Vertex (&corners)[3])
{
    mDevice->UpdateBuffer(mVertices, 0, corners, sizeof(corners));
    mDevice->Draw(hxGpu::Primitive::TriangleList, mLayout, mVertices, 0, hxGpu::IndexType::U16, 0, 3);
}

// The texture program stays bound afterwards, so a test that wants plain colours again must bind
// mColourProgram itself.
void GpuFixture::UseTexture(hxGpu::Handle texture, const hxGpu::SamplerState& state)
{
    mDevice->BindProgram(hxGpu::Stage::Fragment, mTextureProgram);
    mDevice->SetSampler(0, texture, state);
}

} // namespace hxTest
