/*
 * Checks three ways of getting models and quads onto the screen: pools that lend models out by
 * 64-bit handle, a cache that shares one model per name, and textured quad sprites. The fixtures
 * first write small effects, models and textures to the scratch directory, and the code under test
 * then loads them by name through the display device. Pools live in set 0 or 1, and a handle
 * carries its set, so looking a model up does not depend on which set is current.
 */
#include "LevelFixture.h"

#include "Level/ModelCache.h"
#include "Level/ModelPoolManager.h"
#include "Level/QuadSprite.h"
#include "hxrender/Model/Model.h"

namespace hxTest {
namespace {

// The smallest usable model: one mesh of three vertices with one material. The material names
// default.kfx, so that effect must be written before the model is loaded.
ModelWriter::Model Triangle()
{
    ModelWriter::Model model;
    model.materials = {{"default.kfx", {}}};
    ModelWriter::Mesh mesh;
    mesh.vertices.resize(3);
    mesh.vertices[1].position = Vector3(1, 0, 0);
    mesh.vertices[2].position = Vector3(0, 1, 0);
    model.meshes = {mesh};
    return model;
}

class ModelPoolTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        WriteEffect("default.kfx", PlainEffect());
        WriteModel("crate.mdl", Triangle());
        WriteModel("default.mdl", Triangle());
        // The pools need the device before the first Acquire, and the device exists only once the
        // base SetUp has run.
        mPools.SetDisplayDevice(mDevice.get());
    }
    void TearDown() override
    {
        // Both sets are emptied before the base TearDown, while the device their models were
        // loaded with is still there.
        mPools.ClearSet(0);
        mPools.ClearSet(1);
        LevelFixture::TearDown();
    }

    ModelPoolManager mPools;
};

TEST_F(ModelPoolTest, ARingHoldsFortyEightModelsAndReusesReleasedSlots)
{
    std::vector<uint64_t> handles;
    for (uint32_t i = 0; i < ModelPoolManager::kSlotCount; ++i) {
        Model* model = nullptr;
        handles.push_back(mPools.Acquire("Crate.mdl", &model));
        ASSERT_NE(handles.back(), 0u) << i;
        EXPECT_EQ(mPools.GetModel(handles.back()), model);
    }
    // All 48 slots are taken, so the next request fails with the empty handle 0.
    EXPECT_EQ(mPools.Acquire("crate.mdl", nullptr), 0u);
    Model* model = mPools.GetModel(handles[7]);
    // Release also clears the caller's pointer, so it cannot be used by mistake afterwards.
    EXPECT_TRUE(mPools.Release(handles[7], &model));
    EXPECT_EQ(model, nullptr);
    EXPECT_EQ(mPools.GetModel(handles[7]), nullptr);
    EXPECT_FALSE(mPools.Release(handles[7], nullptr));
    // Slot 7 is the only free one, and its new handle equals the old one bit for bit. A handle has
    // no use counter, so holders must drop it on release.
    EXPECT_EQ(mPools.Acquire("crate.mdl", nullptr), handles[7]);
    EXPECT_EQ(mPools.GetPoolCount(0), 1u); // names differing in case share one pool
}

TEST_F(ModelPoolTest, HandlesNameTheSetTheirPoolIsIn)
{
    mPools.SetCurrentSet(1);
    const uint64_t first = mPools.Acquire("crate.mdl", nullptr);
    mPools.SetCurrentSet(0);
    // The lookup goes by the set in the handle, so it works while set 0 is current.
    EXPECT_NE(mPools.GetModel(first), nullptr);
    // The pool lives in set 1, so a handle made while set 0 is current must still name set 1.
    const uint64_t second = mPools.Acquire("crate.mdl", nullptr);
    ASSERT_NE(second, 0u);
    EXPECT_EQ((second >> 32) & 0xFFFF, 1u);
    EXPECT_TRUE(mPools.Release(second, nullptr));
    // There is no set 2: the request is ignored and set 0 stays current.
    mPools.SetCurrentSet(2);
    EXPECT_EQ(mPools.GetCurrentSet(), 0u);

    // This name has no pool yet, so its pool is made in the current set 0 and goes with it, while
    // the crate pool in set 1 remains.
    const uint64_t other = mPools.Acquire("default.mdl", nullptr);
    mPools.ClearSet(0);
    EXPECT_EQ(mPools.GetModel(other), nullptr);
    EXPECT_NE(mPools.GetModel(first), nullptr);
    EXPECT_EQ(mPools.GetPoolCount(1), 1u);
}

TEST_F(ModelPoolTest, EmptyAndForeignHandlesMiss)
{
    const uint64_t handle = mPools.Acquire("crate.mdl", nullptr);
    // Bits 48 to 63 hold the slot and bits 32 to 47 the set. In order: the empty handle, a slot of
    // at least 48 where 47 is the last, a changed low bit that matches no pool, and set 5, which
    // does not exist.
    const uint64_t cases[] = {0, handle | (uint64_t{48} << 48), handle ^ 1,
                              (handle & ~(uint64_t{0xFFFF} << 32)) | (uint64_t{5} << 32)};
    for (uint64_t c : cases) {
        EXPECT_EQ(mPools.GetModel(c), nullptr) << std::hex << c;
        EXPECT_FALSE(mPools.Release(c, nullptr)) << std::hex << c;
    }
    EXPECT_EQ(mPools.Acquire(nullptr, nullptr), 0u);
}

TEST_F(ModelPoolTest, PreloadFillsFreeSlotsAndFreeSetKeepsModels)
{
    EXPECT_EQ(mPools.Preload("crate.mdl", 3), 3u);
    EXPECT_EQ(mPools.PreloadList({"crate.mdl", "default.mdl"}), 2u);
    const uint64_t handle = mPools.Acquire("crate.mdl", nullptr);
    Model* model = mPools.GetModel(handle);
    mPools.FreeSet(0);
    EXPECT_EQ(mPools.GetModel(handle), nullptr);
    // Every slot is free again and the loaded models stay: the ring comes round to the same model.
    for (uint32_t i = 1; i < ModelPoolManager::kSlotCount; ++i)
        ASSERT_NE(mPools.Acquire("crate.mdl", nullptr), 0u) << i;
    EXPECT_EQ(mPools.GetModel(mPools.Acquire("crate.mdl", nullptr)), model);
}

TEST_F(ModelPoolTest, TheCacheSharesOneModelPerNameUntilCleared)
{
    Model* first = ModelCache::Get(mDevice.get(), "crate.mdl");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ModelCache::Get(mDevice.get(), "crate.mdl"), first);
    EXPECT_EQ(ModelCache::Get(nullptr, "crate.mdl"), nullptr);
    EXPECT_EQ(ModelCache::Get(mDevice.get(), nullptr), nullptr);
    // The repeated request and the two refused ones have added no entry.
    EXPECT_EQ(ModelCache::GetCount(), 1u);
    // Clearing ends the life of the cached models, so the pointer in first must not be used from
    // here on.
    ModelCache::Clear();
    EXPECT_EQ(ModelCache::GetCount(), 0u);
    EXPECT_NE(ModelCache::Get(mDevice.get(), "crate.mdl"), nullptr);
}

class QuadSpriteTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        WriteEffect("diffuse_tex.kfx", PlainEffect());
    }
    // Writes an opaque white image, four bytes a pixel, wrapped as DDS and then as a game texture.
    // Only its size matters to the tests.
    void WriteImage(const std::string& name, int width, int height)
    {
        const hxTools::RgbaImage image{width, height, std::vector<std::uint8_t>(width * height * 4, 255)};
        mDir.Write("texture/" + name,
                   hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false))));
    }
};

TEST_F(QuadSpriteTest, TheLongerSideIsOneUnit)
{
    // Both sides are divided by the longer one: 256x128 gives 128/256 = 0.5 for the height, and
    // 64x256 gives 64/256 = 0.25 for the width.
    const struct {
        int width, height;
        float quadWidth, quadHeight;
    } cases[] = {{256, 128, 1.0f, 0.5f}, {64, 256, 0.25f, 1.0f}, {8, 8, 1.0f, 1.0f}};
    for (const auto& c : cases) {
        WriteImage("sprite.tex", c.width, c.height);
        QuadSprite sprite;
        sprite.Create(mDevice.get(), "sprite.tex");
        EXPECT_FLOAT_EQ(sprite.GetWidth(), c.quadWidth) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(sprite.GetHeight(), c.quadHeight) << c.width << "x" << c.height;
        // Each case rewrites the same file, so the sprite gives up its texture before the next
        // size is loaded under that name.
        sprite.Destroy();
    }
}

TEST_F(QuadSpriteTest, AMissingTextureGivesAUnitQuadAndALogLine)
{
    QuadSprite sprite;
    sprite.Create(mDevice.get(), "absent.tex");
    EXPECT_FLOAT_EQ(sprite.GetWidth(), 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetHeight(), 1.0f);
    EXPECT_TRUE(mApp.Logged("absent.tex"));
    mViewport->Begin();
    sprite.Render(mViewport.get());
    // Even without its texture the sprite still queues its quad.
    EXPECT_EQ(mViewport->GetFragmentCount(), 1u);
}

TEST_F(QuadSpriteTest, RotationReplacesTheWholeMatrix)
{
    WriteImage("sprite.tex", 4, 4);
    QuadSprite sprite;
    sprite.Create(mDevice.get(), "sprite.tex");
    sprite.SetPosition(Vector3(3, 4, 5));
    EXPECT_FLOAT_EQ(sprite.GetPosition().y, 4.0f);
    sprite.SetRotation(0.5f);
    // The translation of 3 is lost, so a caller that wants both must set the position after the
    // rotation.
    EXPECT_FLOAT_EQ(sprite.GetPosition().x, 0.0f);
    sprite.SetScale(2, 3);
    sprite.Scale(2, 1);
    // SetScale starts afresh and Scale multiplies: 2 * 2 = 4 and 3 * 1 = 3. A rotation of 0.5 left
    // in the matrix would shrink both by its cosine, about 0.88.
    EXPECT_FLOAT_EQ(sprite.GetWorld().GetElement(0, 0), 4.0f);
    EXPECT_FLOAT_EQ(sprite.GetWorld().GetElement(1, 1), 3.0f);
    mViewport->Begin();
    sprite.Render(mViewport.get());
    ASSERT_EQ(mViewport->GetFragmentCount(), 1u);
    EXPECT_TRUE(SameMatrix(mViewport->GetQueue().GetEntries()[0].world, sprite.GetWorld()));
}

} // namespace
} // namespace hxTest
