#include "GpuFixture.h"

namespace hxTest {
namespace {

using MatrixUniformTest = GpuFixture;

// The engine's matrices take a row vector on the left and keep their translation in the last row; a
// shader written that way (position * matrix) gets the matrix as it stands whether its rows are sent as
// rows or its columns as columns.
TEST_F(MatrixUniformTest, RowsAndColumnsGiveTheSameMatrix)
{
    const char* source = R"(
layout(location = HX_POSITION) in vec4 aPosition;
layout(location = HX_COLOUR0) in vec4 aColour;
uniform mat4 uMove;
out vec4 vColour;
void main() { gl_Position = aPosition * uMove; vColour = aColour; }
)";
    std::string log;
    const hxGpu::Handle program = mDevice->CreateProgram(hxGpu::Stage::Vertex, source, &log);
    ASSERT_NE(program, 0u) << log;
    const hxGpu::Uniform move = hxGpu::ParseUniforms(hxGpu::Stage::Vertex, source)[0];
    mDevice->BindProgram(hxGpu::Stage::Vertex, program);

    // One across in x: the left half of the target moves to the right half.
    const float rows[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    const float columns[16] = {1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    for (const bool asRows : {true, false}) {
        ClearTo(0, 0, 0, 1);
        if (asRows)
            mDevice->SetUniformRows(program, move, rows, 16);
        else
            mDevice->SetUniform(program, move, columns, 16);
        DrawQuad(-1, -1, 0, 1, white);
        EXPECT_EQ(Pixel(kSize * 3 / 4, kSize / 2), (Rgba{255, 255, 255, 255})) << (asRows ? "rows" : "columns");
        EXPECT_EQ(Pixel(kSize / 4, kSize / 2), (Rgba{0, 0, 0, 255})) << (asRows ? "rows" : "columns");
    }
    mDevice->DestroyProgram(program);
}

} // namespace
} // namespace hxTest
