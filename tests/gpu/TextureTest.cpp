/*
 * Uploads small textures of known bytes, draws them and checks the pixels that come back, for
 * formats, addressing, filtering, mip levels, cube faces, render targets and sampler units. The
 * usual path is CreateTexture, UpdateTexture, UseTexture, DrawQuad and Pixel. Regions give face,
 * level, x, y, width and height in that order. A8R8G8B8 uploads run blue, green, red, alpha, while
 * Pixel returns red, green, blue, alpha. Expected values rest on pixel centres across a 64-pixel
 * target: pixel x samples at (x + 0.5) / 64 of the quad's coordinate range.
 */
#include "CaseName.h"
#include "GpuFixture.h"

#include <cstring>

namespace hxTest {
namespace {

using hxGpu::Address;
using hxGpu::Filter;
using hxGpu::Format;
using hxGpu::TextureKind;

// The texture program ignores the vertex colour, so kWhite is mere filler there; it shows only
// where the colour program draws, as in the viewport test.
constexpr float kWhite[4] = {1, 1, 1, 1};

using TextureTest = GpuFixture;

struct FormatCase {
    const char* name;
    Format format;
    std::vector<std::uint8_t> unit; // one pixel, or one 4x4 block
    Rgba expected;
};

class FormatTest : public TextureTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(FormatTest, SamplesAsTheEngineFormatReads)
{
    const FormatCase& c = GetParam();
    const hxGpu::Handle texture = mDevice->CreateTexture({TextureKind::Plane, c.format, 4, 4, 1, false});
    ASSERT_NE(texture, 0u);
    std::vector<std::uint8_t> level;
    // A 4x4 level is 16 pixels, but just one block in a compressed format.
    const int units = hxGpu::IsCompressed(c.format) ? 1 : 16;
    for (int i = 0; i < units; ++i) {
        level.insert(level.end(), c.unit.begin(), c.unit.end());
    }
    // UpdateTexture gets only a pointer, so the size is checked here; too short a unit would make
    // the upload read past the vector.
    ASSERT_EQ(level.size(), hxGpu::LevelSize(c.format, 4, 4));
    mDevice->UpdateTexture(texture, {0, 0, 0, 0, 4, 4}, level.data());
    UseTexture(texture, {});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_TRUE(Near(Pixel(32, 32), c.expected, 1));
    mDevice->DestroyTexture(texture);
}

std::vector<std::uint8_t> Floats(std::initializer_list<float> values)
{
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// Multi-byte values are little-endian: the R5G6B5 bytes 0x1F, 0xF8 form 0xF81F, full red and blue
// with no green. DXT3 stores alpha in 4 bits, so 8 widens to 8 * 17 = 136. Channels a format lacks
// are filled in too: R32F reads 1 for green, blue and alpha, while A8 reads 0 for its colours.
INSTANTIATE_TEST_SUITE_P(
    EveryFormat, FormatTest,
    ::testing::Values(
        FormatCase{"R5G6B5", Format::R5G6B5, {0x1F, 0xF8}, {255, 0, 255, 255}},
        FormatCase{"A8R8G8B8", Format::A8R8G8B8, {0x10, 0x20, 0x30, 0x40}, {48, 32, 16, 64}},
        FormatCase{"X8R8G8B8", Format::X8R8G8B8, {0x10, 0x20, 0x30, 0x00}, {48, 32, 16, 255}},
        FormatCase{"A16B16G16R16F",
                   Format::A16B16G16R16F,
                   {0x00, 0x3C, 0x00, 0x38, 0x00, 0x00, 0x00, 0x3C},
                   {255, 128, 0, 255}},
        FormatCase{"A32B32G32R32F", Format::A32B32G32R32F, Floats({0.25f, 0.5f, 0.75f, 1.0f}), {64, 128, 191, 255}},
        FormatCase{"R32F", Format::R32F, Floats({0.5f}), {128, 255, 255, 255}},
        FormatCase{"A8L8", Format::A8L8, {0x40, 0x80}, {64, 64, 64, 128}},
        FormatCase{"A8", Format::A8, {0x80}, {0, 0, 0, 128}}, FormatCase{"L8", Format::L8, {0x40}, {64, 64, 64, 255}},
        FormatCase{"DXT1", Format::DXT1, {0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0}, {255, 0, 0, 255}},
        FormatCase{"DXT3",
                   Format::DXT3,
                   {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0},
                   {255, 0, 0, 136}},
        FormatCase{"DXT5",
                   Format::DXT5,
                   {0x80, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xF8, 0x1F, 0x00, 0, 0, 0, 0},
                   {255, 0, 0, 128}}),
    CaseName());

// A 2 x 1 texture, black on the left and white on the right.
hxGpu::Handle BlackWhite(hxGpu::Device& device)
{
    // The caller owns the returned texture and must destroy it.
    const hxGpu::Handle texture = device.CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 2, 1, 1, false});
    const std::uint8_t pixels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    device.UpdateTexture(texture, {0, 0, 0, 0, 2, 1}, pixels);
    return texture;
}

struct AddressCase {
    const char* name;
    Address address;
    Rgba expected; // at u = 1.27
};

class AddressTest : public TextureTest, public ::testing::WithParamInterface<AddressCase> {};

// With coordinates running to 2, pixel 40 samples u = 40.5 / 64 * 2 = 1.27. Wrap takes 0.27, the
// black left texel; Mirror folds back to 0.73, the white one; Clamp stays at the white edge;
// Border lies outside and reads transparent black.
TEST_P(AddressTest, ResolvesCoordinatesPastTheEdge)
{
    const hxGpu::Handle texture = BlackWhite(*mDevice);
    UseTexture(texture, {GetParam().address, Filter::Point, Filter::Point, Filter::None});
    DrawQuad(-1, -1, 1, 1, kWhite, 0.5f, 2.0f);
    EXPECT_EQ(Pixel(40, 50), GetParam().expected);
    mDevice->DestroyTexture(texture);
}

INSTANTIATE_TEST_SUITE_P(Modes, AddressTest,
                         ::testing::Values(AddressCase{"Wrap", Address::Wrap, {0, 0, 0, 255}},
                                           AddressCase{"Mirror", Address::Mirror, {255, 255, 255, 255}},
                                           AddressCase{"Clamp", Address::Clamp, {255, 255, 255, 255}},
                                           AddressCase{"Border", Address::Border, {0, 0, 0, 0}}),
                         CaseName());

// Pixel 32 samples u = 32.5 / 64 = 0.508, just past the middle. Point picks the white texel;
// Linear weights it 0.508 * 2 - 0.5 = 0.516, and 0.516 * 255 is about 131.
TEST_F(TextureTest, PointAndLinearFiltering)
{
    const hxGpu::Handle texture = BlackWhite(*mDevice);
    UseTexture(texture, {Address::Clamp, Filter::Point, Filter::Point, Filter::None});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(32, 32), (Rgba{255, 255, 255, 255}));
    UseTexture(texture, {Address::Clamp, Filter::Linear, Filter::Linear, Filter::None});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_TRUE(Near(Pixel(32, 32), {131, 131, 131, 255}, 3));
    mDevice->DestroyTexture(texture);
}

TEST_F(TextureTest, MipFilterChoosesSmallerLevels)
{
    const hxGpu::Handle texture = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 2, 2, 2, false});
    const std::uint8_t red[16] = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    const std::uint8_t green[4] = {0, 255, 0, 255};
    mDevice->UpdateTexture(texture, {0, 0, 0, 0, 2, 2}, red);
    mDevice->UpdateTexture(texture, {0, 1, 0, 0, 1, 1}, green);
    const struct {
        Filter mip;
        Rgba expected;
    } cases[] = {
        {Filter::None, {255, 0, 0, 255}}, {Filter::Point, {0, 255, 0, 255}}, {Filter::Linear, {0, 255, 0, 255}}};
    for (const auto& c : cases) {
        UseTexture(texture, {Address::Wrap, Filter::Point, Filter::Point, c.mip});
        // 128 repeats of a 2-texel texture over 64 pixels step 4 texels per pixel, which asks for
        // level 2 and is clamped to level 1, the last. Only Filter::None stays on the red top
        // level; Linear has no further level to blend with and gives pure green.
        DrawQuad(-1, -1, 1, 1, kWhite, 0.5f, 128.0f);
        EXPECT_EQ(Pixel(32, 32), c.expected) << "mip filter " << static_cast<int>(c.mip);
    }
    mDevice->DestroyTexture(texture);
}

TEST_F(TextureTest, GeneratedMipsFollowTheTopLevel)
{
    const hxGpu::Handle texture = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 4, 4, 3, false});
    const std::vector<std::uint8_t> white(64, 255);
    const std::uint8_t black[4] = {0, 0, 0, 255};
    mDevice->UpdateTexture(texture, {0, 0, 0, 0, 4, 4}, white.data());
    // Black in the last level must be overwritten: GenerateMips derives it from the white top
    // level, and if it did nothing, black would be sampled.
    mDevice->UpdateTexture(texture, {0, 2, 0, 0, 1, 1}, black);
    mDevice->GenerateMips(texture);
    UseTexture(texture, {Address::Wrap, Filter::Point, Filter::Point, Filter::Point});
    // One repeat per pixel is 4 texels per pixel, so level 2, the 1x1 one, is read.
    DrawQuad(-1, -1, 1, 1, kWhite, 0.5f, 64.0f);
    EXPECT_EQ(Pixel(32, 32), (Rgba{255, 255, 255, 255}));
    mDevice->DestroyTexture(texture);
}

TEST_F(TextureTest, UpdatesOutsideALevelAreRefused)
{
    const hxGpu::Handle texture = mDevice->CreateTexture({TextureKind::Plane, Format::DXT1, 8, 8, 1, false});
    // 256 bytes is more than a whole 8x8 DXT1 level, which takes 32, so only the regions are
    // wrong, not the data's length.
    const std::vector<std::uint8_t> data(64 * 4, 0);
    // In order: 8x8 from (4, 4) runs past the edge, level 1 does not exist, a plane has no face 1,
    // x = 2 is not on a 4x4 block boundary, and x is negative.
    const hxGpu::Region bad[] = {
        {0, 0, 4, 4, 8, 8}, {0, 1, 0, 0, 4, 4}, {1, 0, 0, 0, 4, 4}, {0, 0, 2, 0, 4, 4}, {0, 0, -4, 0, 4, 4}};
    for (const hxGpu::Region& r : bad) {
        mDevice->UpdateTexture(texture, r, data.data());
    }
    EXPECT_FALSE(HasFailure());
    mDevice->DestroyTexture(texture);
}

TEST_F(TextureTest, TopRowComesFirstForUploadsAndRenderTargets)
{
    // Uploaded: row 0 red, row 1 blue; drawn with v = 0 at the top of the screen.
    const hxGpu::Handle texture = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 1, 2, 1, false});
    const std::uint8_t rows[] = {0, 0, 255, 255, 255, 0, 0, 255};
    mDevice->UpdateTexture(texture, {0, 0, 0, 0, 1, 2}, rows);
    UseTexture(texture, {});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(10, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(10, 60), (Rgba{0, 0, 255, 255}));

    // Rendered: red drawn in the upper half of clip space lands in the target's top rows ...
    const hxGpu::Handle target = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, kSize, kSize, 1, true});
    mDevice->SetRenderTarget(target, 0);
    // UseTexture left the texture program bound, so the colour program has to come back before
    // drawing red.
    mDevice->BindProgram(hxGpu::Stage::Fragment, mColourProgram);
    ClearTo(0, 0, 1, 1);
    const float red[4] = {1, 0, 0, 1};
    DrawQuad(-1, 0, 1, 1, red);
    EXPECT_EQ(Pixel(10, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(10, 60), (Rgba{0, 0, 255, 255}));

    // ... and shows at the top again when the target is drawn like any texture.
    mDevice->SetRenderTarget(0, 0);
    // Sampling has to wait until the target is unbound: GL leaves the result undefined when a
    // texture is read while it is being drawn into.
    UseTexture(target, {});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(10, 5), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(Pixel(10, 60), (Rgba{0, 0, 255, 255}));
    mDevice->DestroyTexture(texture);
    mDevice->DestroyTexture(target);
}

TEST_F(TextureTest, RenderTargetsSetTheirOwnViewport)
{
    const hxGpu::Handle target = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 16, 8, 1, true});
    mDevice->SetRenderTarget(target, 0);
    ClearTo(0, 0, 0, 1);
    // Clip x 0..1 covers columns 8 to 15 of the 16-wide target. With a 64-pixel viewport still
    // set, x = 0 would fall at column 32, outside the target, and (15, 7) would stay black.
    DrawQuad(0, -1, 1, 1, kWhite); // right half
    EXPECT_EQ(Pixel(15, 7), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(7, 0), (Rgba{0, 0, 0, 255}));
    mDevice->DestroyTexture(target);
}

TEST_F(TextureTest, CubeFacesAndVectorUniforms)
{
    const char* source = R"(
uniform vec3 uDirection;
uniform samplerCube uCube;
void main() { hxFragColour = texture(uCube, uDirection); }
)";
    std::string log;
    const hxGpu::Handle program = mDevice->CreateProgram(hxGpu::Stage::Fragment, source, &log);
    ASSERT_NE(program, 0u) << log;
    const auto uniforms = hxGpu::ParseUniforms(hxGpu::Stage::Fragment, source);
    ASSERT_EQ(uniforms.size(), 2u);

    const hxGpu::Handle cube = mDevice->CreateTexture({TextureKind::Cube, Format::A8R8G8B8, 1, 1, 1, false});
    for (int face = 0; face < 6; ++face) {
        // Each face gets its own blue value, 0 to 200 in steps of 40, which fits a byte and tells
        // which face was sampled.
        const std::uint8_t pixel[4] = {static_cast<std::uint8_t>(face * 40), 0, 0, 255};
        mDevice->UpdateTexture(cube, {face, 0, 0, 0, 1, 1}, pixel);
    }
    mDevice->BindProgram(hxGpu::Stage::Fragment, program);
    mDevice->SetSampler(0, cube, {});
    // GL's face order is +X, -X, +Y, -Y, +Z, -Z; an axis direction hits the middle of its face.
    const struct {
        float direction[3];
        int face;
    } cases[] = {{{1, 0, 0}, 0}, {{-1, 0, 0}, 1}, {{0, 1, 0}, 2}, {{0, -1, 0}, 3}, {{0, 0, 1}, 4}, {{0, 0, -1}, 5}};
    for (const auto& c : cases) {
        mDevice->SetUniform(program, uniforms[0], c.direction, 3);
        DrawQuad(-1, -1, 1, 1, kWhite);
        EXPECT_EQ(Pixel(32, 32)[2], c.face * 40) << "face " << c.face;
    }
    mDevice->DestroyTexture(cube);
    mDevice->DestroyProgram(program);
}

// Adding the two stages' colours shows that both textures were read: red plus green is yellow,
// whereas a shared unit would give both stages one texture and so plain red or green. The summed
// alpha of 2 is clamped to 255.
TEST_F(TextureTest, VertexAndFragmentSamplersNeverShareAUnit)
{
    const char* vertexSource = R"(
layout(location = HX_POSITION) in vec4 aPosition;
uniform sampler2D uVertexTexture;
out vec4 vColour;
void main() { gl_Position = aPosition; vColour = textureLod(uVertexTexture, vec2(0.5), 0.0); }
)";
    const char* fragmentSource = R"(
in vec4 vColour;
uniform sampler2D uFragmentTexture;
void main() { hxFragColour = vColour + texture(uFragmentTexture, vec2(0.5)); }
)";
    std::string log;
    const hxGpu::Handle vertex = mDevice->CreateProgram(hxGpu::Stage::Vertex, vertexSource, &log);
    ASSERT_NE(vertex, 0u) << log;
    const hxGpu::Handle fragment = mDevice->CreateProgram(hxGpu::Stage::Fragment, fragmentSource, &log);
    ASSERT_NE(fragment, 0u) << log;
    // Each source declares one uniform, its sampler, so entry 0 holds the unit SetSampler needs.
    const int vertexUnit = hxGpu::ParseUniforms(hxGpu::Stage::Vertex, vertexSource)[0].samplerUnit;
    const int fragmentUnit = hxGpu::ParseUniforms(hxGpu::Stage::Fragment, fragmentSource)[0].samplerUnit;
    ASSERT_NE(vertexUnit, fragmentUnit);

    const std::uint8_t red[4] = {0, 0, 0xFF, 0xFF}; // B, G, R, A
    const std::uint8_t green[4] = {0, 0xFF, 0, 0xFF};
    const hxGpu::Handle vertexTexture = mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 1, 1, 1, false});
    const hxGpu::Handle fragmentTexture =
        mDevice->CreateTexture({TextureKind::Plane, Format::A8R8G8B8, 1, 1, 1, false});
    mDevice->UpdateTexture(vertexTexture, {0, 0, 0, 0, 1, 1}, red);
    mDevice->UpdateTexture(fragmentTexture, {0, 0, 0, 0, 1, 1}, green);
    mDevice->BindProgram(hxGpu::Stage::Vertex, vertex);
    mDevice->BindProgram(hxGpu::Stage::Fragment, fragment);
    mDevice->SetSampler(vertexUnit, vertexTexture, {});
    mDevice->SetSampler(fragmentUnit, fragmentTexture, {});
    DrawQuad(-1, -1, 1, 1, kWhite);
    EXPECT_EQ(Pixel(32, 32), (Rgba{255, 255, 0, 255})) << "each stage reads its own texture";
    mDevice->DestroyTexture(vertexTexture);
    mDevice->DestroyTexture(fragmentTexture);
}

} // namespace
} // namespace hxTest
