/*
 * Loads small GLSL programs on a null device and checks how parameters are found and how values
 * reach the device. FindParameter fills a ShaderParameter record, the setters take that record
 * back, and the calls recorded by mGpu show what came of it. The call list is cleared before each
 * step that is measured, so counts and positions belong to that step alone. The last test hands
 * records from one program to another.
 */
#include "DisplayFixture.h"

#include "hxdisplay/Shader/PC/PCShaderProgram.h"
#include "hxdisplay/Texture/PC/PCTexture.h"

#include <cstring>

namespace hxTest {
namespace {

using ShaderProgramTest = NullDisplay;

// The declaration order matters: uSecond is the second sampler, and the sampler test expects it on
// unit 1. It can be found although main never reads it.
const char kProgram[] = R"(
uniform sampler2D Tex0;
uniform vec4 uColours[2];
uniform sampler2D uSecond;
void main() { hxFragColour = texture(Tex0, vec2(0.0)) * uColours[0]; }
)";

TEST_F(ShaderProgramTest, FindsConstantsWhateverTheCase)
{
    PCShaderProgram program;
    program.LoadFromMemory(mDevice.get(), kProgram, sizeof(kProgram) - 1, eShaderProgram_Pixel);
    ShaderParameter lower{};
    ShaderParameter upper{};
    EXPECT_TRUE(program.FindParameter("tex0", lower));
    EXPECT_TRUE(program.FindParameter("TEX0", upper));
    EXPECT_EQ(lower.handle, upper.handle);
    // The name id is the hash of the lower-case name, whatever case the source or the caller uses.
    EXPECT_EQ(lower.nameId, CRC32String("tex0"));
    EXPECT_FALSE(program.FindParameter("uMissing", lower));
    program.Unload();
    // Unloading twice must be harmless, and lookups afterwards fail instead of finding old
    // entries.
    program.Unload();
    EXPECT_FALSE(program.IsLoaded());
    EXPECT_FALSE(program.FindParameter("tex0", lower));
}

TEST_F(ShaderProgramTest, SamplerStatesFollowTheEngineTable)
{
    PCShaderProgram program;
    program.LoadFromMemory(mDevice.get(), kProgram, sizeof(kProgram) - 1, eShaderProgram_Pixel);
    Texture* texture = mDevice->CreateTexture(4, 4, 1, eTextureFormat_A8R8G8B8, 0);
    ShaderParameter second{};
    ASSERT_TRUE(program.FindParameter("uSecond", second));
    // Each row pairs the engine's state numbers with the filters expected on the device: 1, 2, 0
    // gives Point with Linear mips, while 2, 1, 1 gives Linear with no mips.
    const struct {
        SamplerStates states;
        hxGpu::Filter min;
        hxGpu::Filter mip;
    } cases[] = {{{1, 2, 0}, hxGpu::Filter::Point, hxGpu::Filter::Linear},
                 {{2, 1, 1}, hxGpu::Filter::Linear, hxGpu::Filter::None},
                 {{3, 3, 3}, hxGpu::Filter::Linear, hxGpu::Filter::Linear}};
    for (const auto& c : cases) {
        mGpu->ClearCalls();
        program.SetSamplerByParam(mDevice.get(), second, texture, c.states);
        ASSERT_EQ(mGpu->Calls().size(), 1u);
        const auto call = mGpu->Calls()[0];
        EXPECT_EQ(call.a, static_cast<PCTexture*>(texture)->GetSurface());
        EXPECT_EQ(call.b, 1); // the second sampler declared
        EXPECT_EQ(call.c, c.states.address);
        EXPECT_EQ(call.d, static_cast<int>(c.min));
        EXPECT_EQ(call.e, static_cast<int>(c.mip));
    }

    // Records that are not this program's, non-samplers and unknown address modes do nothing.
    mGpu->ClearCalls();
    ShaderParameter colours{};
    ASSERT_TRUE(program.FindParameter("uColours", colours));
    program.SetSamplerByParam(mDevice.get(), colours, texture, {0, 0, 0});
    // Neither handle 99 nor name id 0 leads to a uniform of this program.
    program.SetSamplerByParam(mDevice.get(), {99, 0}, texture, {0, 0, 0});
    program.SetSamplerByParam(mDevice.get(), second, texture, {4, 0, 0});
    const float values[12] = {};
    program.SetFloatArrayByParam(mDevice.get(), {0, 0}, values, 12);
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::SetSampler), 0);
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::SetUniform), 0);
    // A genuine record does get through, which shows that the zero counts above come from the bad
    // records. The array of two vec4 holds 8 floats; 12 are passed, and one call is still made.
    program.SetFloatArrayByParam(mDevice.get(), colours, values, 12);
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::SetUniform), 1);
    mDevice->DestroyTexture(texture);
}

// A pass sends one record list to both of its programs: a record made on the other program reaches
// the uniform of its name here, or nothing, never the uniform that happens to share its index.
TEST_F(ShaderProgramTest, ARecordOfTheOtherProgramGoesByName)
{
    // uColours comes first here but second in the pixel program, after Tex0, so the same name has
    // a different index in each.
    const char vertexCode[] =
        "uniform vec4 uColours[2];\nuniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf[0]; }\n";
    PCShaderProgram vertex;
    vertex.LoadFromMemory(mDevice.get(), vertexCode, sizeof(vertexCode) - 1, eShaderProgram_Vertex);
    PCShaderProgram pixel;
    pixel.LoadFromMemory(mDevice.get(), kProgram, sizeof(kProgram) - 1, eShaderProgram_Pixel);
    ShaderParameter colours{};
    ShaderParameter sampler{};
    ASSERT_TRUE(pixel.FindParameter("uColours", colours));
    ASSERT_TRUE(pixel.FindParameter("Tex0", sampler));
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};

    mGpu->ClearCalls();
    vertex.SetFloatArrayByParam(mDevice.get(), colours, values, 8);
    ASSERT_EQ(mGpu->Count(hxGpu::NullDevice::Op::SetUniform), 1);
    ShaderParameter own{};
    ASSERT_TRUE(vertex.FindParameter("uColours", own));
    EXPECT_NE(own.handle, colours.handle); // the index differs, the name decides
    mGpu->ClearCalls();
    // Tex0 is the first uniform of its own program and uColours the first of this one, so matching
    // by position alone would overwrite uColours.
    vertex.SetFloatArrayByParam(mDevice.get(), sampler, values, 4); // no such name in the vertex program
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::SetUniform), 0);
}

} // namespace
} // namespace hxTest
