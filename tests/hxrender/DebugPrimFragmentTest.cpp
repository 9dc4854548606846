/*
 * Checks a fragment that collects debug shapes as line vertices in a buffer of fixed size and
 * empties itself once drawn. Shapes are appended one after another, and one that doesn't fit
 * leaves the buffer untouched. The tests read the calls recorded by the null device to see where
 * vertices were written and how many were drawn.
 */
#include "EffectFilesFixture.h"

#include "hxrender/Fragment/DebugPrimFragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

namespace hxTest {
namespace {

using Op = hxGpu::NullDevice::Op;

class DebugPrimFragmentTest : public EffectFilesFixture {
protected:
    void SetUp() override
    {
        EffectFilesFixture::SetUp();
        // The effect has to be on disk before a test constructs a fragment, whose material is
        // expected to have its effect loaded.
        WriteEffect("diffuse.kfx", 4);
    }

    // Byte offsets of the vertex-buffer writes since the last clear, in vertices.
    std::vector<std::int64_t> WrittenAt() const
    {
        std::vector<std::int64_t> at;
        for (const auto& call : mGpu->Calls())
            if (call.op == Op::UpdateBuffer)
                at.push_back(call.b / static_cast<std::int64_t>(sizeof(StandardVertex)));
        return at;
    }
};

TEST_F(DebugPrimFragmentTest, ShapesThatDoNotFitAreRefusedWhole)
{
    hxRender::DebugPrimFragment debug(mDevice.get(), 100);
    ASSERT_NE(debug.GetMaterial()->mEffect, nullptr);
    EXPECT_EQ(debug.GetPrimitiveType(), 4u);
    EXPECT_TRUE(debug.IsValid());
    for (int i = 0; i < 49; ++i)
        ASSERT_TRUE(debug.AddLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Colour())) << i;
    EXPECT_EQ(debug.GetUsedCount(), 98u);
    // 98 + 2 is not below 100: the last vertex stays free.
    EXPECT_FALSE(debug.AddLine(Vector3(0, 0, 0), Vector3(1, 1, 1), Colour()));
    EXPECT_EQ(debug.GetUsedCount(), 98u);

    hxRender::DebugPrimFragment shapes(mDevice.get(), 200);
    // Dropping the calls made so far leaves just the writes of the shapes below. Braced lists are
    // evaluated left to right, so each count is read after its own shape was added.
    mGpu->ClearCalls();
    const Vector3 origin(0, 0, 0);
    // Used count after each shape; a refused shape leaves it as it was.
    const std::pair<bool, std::uint32_t> results[] = {
        {shapes.AddCircle(origin, origin, 1.0f, Colour(), 8), shapes.GetUsedCount()},
        {shapes.AddCapsule(origin, origin, 1.0f, 2.0f, Colour(), 8), shapes.GetUsedCount()},
        {shapes.AddRectangle(origin, origin, 2.0f, 1.0f, Colour()), shapes.GetUsedCount()},
        {shapes.AddBox(AABB(origin, 1, 2, 3), Colour()), shapes.GetUsedCount()},
        {shapes.AddText(origin, "A", 10.0f), shapes.GetUsedCount()},
        {shapes.AddCircle(origin, origin, 1.0f, Colour(), 63), shapes.GetUsedCount()},
        {shapes.AddCapsule(origin, origin, 1.0f, 2.0f, Colour(), 0), shapes.GetUsedCount()},
    };
    // The steps are 16 for an 8-sided circle, 20 for the capsule, 8 for four edges, 24 for twelve
    // edges and 12 for the six strokes of A. A circle of 63 sides needs 126 vertices, and 80 + 126
    // exceeds 200. A capsule of 0 segments is refused whatever room is left.
    const std::pair<bool, std::uint32_t> expected[] = {{true, 16}, {true, 36},  {true, 44}, {true, 68},
                                                       {true, 80}, {false, 80}, {false, 80}};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(results[i], expected[i]) << i;
    // Each shape lands right after the one before.
    EXPECT_EQ(WrittenAt(), (std::vector<std::int64_t>{0, 16, 36, 44, 68}));
}

TEST_F(DebugPrimFragmentTest, DrawnOnceThenEmptied)
{
    Renderer renderer(mDevice.get());
    Viewport* viewport = renderer.CreateViewport(1, 4, 8);
    hxRender::DebugPrimFragment debug(mDevice.get(), 64);
    debug.AddLine(Vector3(0, 0, 0), Vector3(1, 0, 0), Colour());
    debug.AddRectangle(Vector3(0, 0, 0), Vector3(0, 0, 0), 1.0f, 1.0f, Colour());

    const auto draws = [&] {
        std::vector<std::int64_t> counts;
        for (const auto& call : mGpu->Calls())
            if (call.op == Op::Draw)
                counts.push_back(call.d);
        return counts;
    };
    renderer.Begin();
    renderer.DrawFragment(viewport, &debug, Matrix44::Identity());
    // Calls are cleared between queueing and End, so the draw counted below is one that End
    // issued. The line's 2 vertices and the rectangle's 8 go out as a single draw of 10.
    mGpu->ClearCalls();
    renderer.End();
    EXPECT_EQ(draws(), (std::vector<std::int64_t>{10}));
    EXPECT_EQ(debug.GetUsedCount(), 0u);
    EXPECT_EQ(debug.GetCount(), 0u);

    // The same fragment is queued again without new shapes, and an empty one must cause no draw at
    // all.
    renderer.Begin();
    renderer.DrawFragment(viewport, &debug, Matrix44::Identity());
    mGpu->ClearCalls();
    renderer.End();
    EXPECT_TRUE(draws().empty());
}

} // namespace
} // namespace hxTest
