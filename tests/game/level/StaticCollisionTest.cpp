#include "LevelFixture.h"

#include "Level/Static/StaticCollisionData.h"
#include "Level/Static/StaticCollisionObject.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxphysics/PhysicsObject.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace hxTest {
namespace {

class StaticCollisionTest : public LevelFixture {
protected:
    StaticCollisionObject* Make(const char* file)
    {
        hxTools::PropertyWriter properties;
        properties.Text("CollisionFilename", file, 64);
        return ImportOne<StaticCollisionObject>("collision_object", properties);
    }
};

TEST_F(StaticCollisionTest, BoxesBecomeStaticBodiesInTheirGroups)
{
    WriteCollision("static.col", {{0, -1, 10, 2, 0}, {5, 3, 4, 0.5f, 2}, {-5, 3, 4, 0.5f, 3}});
    StaticCollisionObject* object = Make("static.col");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetBodies().size(), 3u);
    EXPECT_EQ(mWorld.GetBodyCount(), 0);
    EXPECT_NE(object->GetDebugFragment(), nullptr);
    EXPECT_EQ(object->GetDebugFragment()->GetCount(), 3u * StaticCollisionObject::kDebugDrawnPerBox);

    object->SetActive(1);
    EXPECT_EQ(mWorld.GetBodyCount(), 3);
    const struct {
        uint16_t group;
        int tag;
    } expected[] = {{1, 0}, {2, 2}, {1, 3}};
    for (size_t i = 0; i < 3; ++i) {
        const hxPhysics::PhysicsObject& body = *object->GetBodies()[i]->mpObject;
        EXPECT_EQ(body.GetCollisionGroup(), expected[i].group) << i;
        EXPECT_EQ(body.GetCollisionMask(), 0x35FC) << i;
        EXPECT_EQ(body.GetTag(), expected[i].tag) << i;
        EXPECT_EQ(body.GetUserValue(), static_cast<int>(object->GetId()));
        EXPECT_FLOAT_EQ(body.GetFriction(), 0.9f);
    }
    Matrix44 at;
    object->GetBodies()[1]->mpObject->GetTransform(at);
    EXPECT_FLOAT_EQ(at.GetTranslation().x, 5.0f);
    EXPECT_FLOAT_EQ(at.GetTranslation().y, 3.0f);

    object->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(object->GetBodies()[0]->mpObject->GetRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(object->GetBodies()[0]->mpObject->GetFriction(), 0.45f);
    object->SetActive(0);
    EXPECT_EQ(mWorld.GetBodyCount(), 0);
    // The bodies keep their own numbers: the file is not held.
    EXPECT_EQ(ResourceManager::GetInstance().FindLoaded(CRC32String("./\\collision\\static.col")), nullptr);
}

TEST_F(StaticCollisionTest, NoBoxesGiveNoBodiesAndNoDebugMesh)
{
    WriteCollision("empty.col", {});
    StaticCollisionObject* object = Make("empty.col");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetBodies().empty());
    EXPECT_EQ(object->GetDebugFragment(), nullptr);
    object->SetActive(1);
    EXPECT_EQ(mWorld.GetBodyCount(), 0);
}

TEST_F(StaticCollisionTest, MalformedFilesAreRefusedWithALogLine)
{
    const std::vector<uint8_t> good = LevelWriter::WriteCollision({{0, 0, 1, 1, 0}});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const auto putFloat = [](std::vector<uint8_t>& b, size_t at, float v) { std::memcpy(b.data() + at, &v, 4); };
    const struct {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> spoil;
    } cases[] = {
        {"wrong magic", [](auto& b) { b[3] = 'X'; }},
        {"cut inside the header", [](auto& b) { b.resize(8); }},
        {"count past the end", [](auto& b) { b[8] = 2; }},
        {"huge count", [](auto& b) { b[11] = 0x80; }},
        {"cut inside a box", [](auto& b) { b.pop_back(); }},
        {"width not a number", [&](auto& b) { putFloat(b, 20, nan); }},
        {"height infinite", [&](auto& b) { putFloat(b, 24, inf); }},
        {"centre infinite", [&](auto& b) { putFloat(b, 12, -inf); }},
        {"zero width", [&](auto& b) { putFloat(b, 20, 0.0f); }},
        {"negative height", [&](auto& b) { putFloat(b, 24, -1.0f); }},
    };
    EXPECT_TRUE(StaticCollisionData::Check(good.data(), static_cast<uint32_t>(good.size()), "good.col"));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        mApp.mLines.clear();
        EXPECT_FALSE(StaticCollisionData::Check(bytes.data(), static_cast<uint32_t>(bytes.size()), "bad.col"))
            << c.what;
        EXPECT_TRUE(mApp.Logged("bad.col")) << c.what;
    }
    std::vector<uint8_t> bad = good;
    bad[8] = 9;
    mDir.Write("collision/bad.col", bad);
    StaticCollisionObject* object = Make("bad.col");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetBodies().empty());
}

} // namespace
} // namespace hxTest
