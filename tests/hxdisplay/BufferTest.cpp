/*
 * Tests the rules for writing to vertex and index buffers, using the fixture's device on the null
 * backend. Results are read from the buffers' read-back copy, the captured log and the recorded
 * GPU calls. Buffers are created and destroyed through the device.
 */
#include "DisplayFixture.h"

#include "hxdisplay/VertexBuffer/PC/PCVertexBuffer.h"

#include <cstring>

namespace hxTest {
namespace {

using BufferTest = NullDisplay;

// Fifteen floats make one 60-byte vertex of the standard declaration. The values count up from
// first, so a misplaced write shows: Vertices(3, 100) holds 100 to 144.
std::vector<float> Vertices(int count, float first)
{
    std::vector<float> v(static_cast<std::size_t>(count) * 15);
    for (std::size_t i = 0; i < v.size(); ++i) {
        v[i] = first + static_cast<float>(i);
    }
    return v;
}

TEST_F(BufferTest, ReadBackCopyFollowsEveryWrite)
{
    const auto flags = VertexBuffer::eUsageFlag_Dynamic | VertexBuffer::eUsageFlag_OwnData;
    VertexBuffer* buffer = mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 10, flags, nullptr);
    const auto three = Vertices(3, 100);
    buffer->SetData(three.data(), 5, 3);
    // Fetched once and read again after the later writes, so it relies on the copy staying at the
    // same address.
    const auto* copy = static_cast<const float*>(buffer->GetReadBackData());
    ASSERT_NE(copy, nullptr);
    // The write began at vertex 5, which is float 5 * 15 = 75 of the copy.
    EXPECT_EQ(std::memcmp(copy + 5 * 15, three.data(), three.size() * sizeof(float)), 0);

    // Writes that pass the end are refused whole.
    const auto more = Vertices(4, 500);
    buffer->SetData(more.data(), 8, 4);
    buffer->SetData(more.data(), -1, 2);
    EXPECT_TRUE(mApp.Logged("Vertex write of 4 vertices at 8 passes the buffer's 10"));
    // Vertices 8 and 9 would have fitted, but a write of 8 + 4 = 12 against 10 stores nothing, so
    // vertex 8 is still zero.
    EXPECT_EQ(copy[8 * 15], 0.0f);
    mDevice->DestroyVertexBuffer(buffer);
}

TEST_F(BufferTest, StaticAndMixedFlagsIgnoreWrites)
{
    const auto mesh = std::vector<std::uint8_t>(4 * kSkinnedMeshVertexStride, 7);
    const MeshVertexData record{4, mesh.data()};
    const auto flags = VertexBuffer::eUsageFlag_Static | VertexBuffer::eUsageFlag_OwnData;
    // For a static buffer the last argument is a MeshVertexData record. Its 4 vertices and the
    // skinned mesh layout replace the 99 and the null declaration passed here.
    VertexBuffer* fixed = mDevice->CreateVertexBuffer(nullptr, 99, flags, &record);
    EXPECT_EQ(fixed->GetMaxVertices(), 4);
    EXPECT_EQ(fixed->GetVertexDeclaration()->GetStride(), kSkinnedMeshVertexStride);
    const auto zeros = std::vector<std::uint8_t>(kSkinnedMeshVertexStride, 0);
    fixed->SetData(zeros.data(), 0, 1);
    // The bytes from creation are still there, so the write of zeros was dropped.
    EXPECT_EQ(static_cast<const std::uint8_t*>(fixed->GetReadBackData())[0], 7);

    // Both flags: made as a dynamic buffer, but never written, its initial data included.
    mGpu->ClearCalls();
    const auto data = Vertices(2, 1);
    VertexBuffer* both =
        mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 2,
                                    VertexBuffer::eUsageFlag_Dynamic | VertexBuffer::eUsageFlag_Static, data.data());
    EXPECT_EQ(both->GetMaxVertices(), 2);
    // The calls were cleared just before creation, so zero updates means the initial data was not
    // uploaded either.
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::UpdateBuffer), 0);
    mDevice->DestroyVertexBuffer(fixed);
    mDevice->DestroyVertexBuffer(both);
}

TEST_F(BufferTest, IndexBuffersCheckTheirCapacity)
{
    // An unknown format still returns a buffer object, with index size 0, and it has to be
    // destroyed like any other.
    IndexBuffer* odd = mDevice->CreateIndexBuffer(7, 4);
    EXPECT_EQ(odd->GetIndexSize(), 0);
    IndexBuffer* indices = mDevice->CreateIndexBuffer(1, 4);
    EXPECT_EQ(indices->GetIndexSize(), 4);
    const std::uint32_t values[6] = {0, 1, 2, 3, 4, 5};
    indices->SetData(values, 6);
    EXPECT_TRUE(mApp.Logged("Index write of 6 indices passes the buffer's 4"));
    // Filling the buffer exactly is allowed; only a count above the capacity is refused.
    indices->SetData(values, 4);
    EXPECT_EQ(static_cast<PCIndexBuffer*>(indices)->GetWrittenCount(), 4u);
    mDevice->DestroyIndexBuffer(odd);
    mDevice->DestroyIndexBuffer(indices);
}

} // namespace
} // namespace hxTest
