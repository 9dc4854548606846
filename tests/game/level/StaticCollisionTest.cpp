/*
 * Checks level collision: a file of 2D boxes is validated, turned into static bodies when the
 * object is imported, and put into the physics world only while the object is active. Long boxes
 * are built from several pieces, so the tests compare sweeps and rays on them with those on a
 * short box. The validator is also run directly on spoiled bytes. The fixture's physics world is
 * shared by the bodies, so an object must be deactivated before another takes its place.
 */
#include "LevelFixture.h"

#include "Level/Static/StaticCollisionData.h"
#include "Level/Static/StaticCollisionObject.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsObject.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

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
    // A box is given as centre x, centre y, width, height and tag. The first one spans y from -2
    // to 0, since half its height of 2 lies on each side of -1.
    WriteCollision("static.col", {{0, -1, 10, 2, 0}, {5, 3, 4, 0.5f, 2}, {-5, 3, 4, 0.5f, 3}});
    StaticCollisionObject* object = Make("static.col");
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->GetBodies().size(), 3u);
    // Import creates the bodies but doesn't add them to the world; activation does that.
    EXPECT_EQ(mWorld.GetBodyCount(), 0);
    EXPECT_NE(object->GetDebugFragment(), nullptr);
    EXPECT_EQ(object->GetDebugFragment()->GetCount(), 3u * StaticCollisionObject::kDebugDrawnPerBox);

    object->SetActive(1);
    EXPECT_EQ(mWorld.GetBodyCount(), 3);
    const struct {
        uint16_t group;
        int tag;
    } expected[] = {{1, 0}, {2, 2}, {1, 3}};
    // Bodies keep the order of the boxes in the file. Tag 2 puts a body in group 2, while tags 0
    // and 3 both give group 1, and the tag itself stays readable on the body.
    for (size_t i = 0; i < 3; ++i) {
        const hxPhysics::PhysicsObject& body = *object->GetBodies()[i]->mpObject;
        EXPECT_EQ(body.GetCollisionGroup(), expected[i].group) << i;
        EXPECT_EQ(body.GetCollisionMask(), 0x35FC) << i;
        EXPECT_EQ(body.GetTag(), expected[i].tag) << i;
        // The user value carries the owning object's id, which leads from a body that was hit back
        // to its object.
        EXPECT_EQ(body.GetUserValue(), static_cast<int>(object->GetId()));
        EXPECT_FLOAT_EQ(body.GetFriction(), 0.9f);
    }
    Matrix44 at;
    object->GetBodies()[1]->mpObject->GetTransform(at);
    EXPECT_FLOAT_EQ(at.GetTranslation().x, 5.0f);
    EXPECT_FLOAT_EQ(at.GetTranslation().y, 3.0f);

    // Update changes the surface values set at creation: friction goes from 0.9 to 0.45.
    object->Update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(object->GetBodies()[0]->mpObject->GetRestitution(), 0.5f);
    EXPECT_FLOAT_EQ(object->GetBodies()[0]->mpObject->GetFriction(), 0.45f);
    object->SetActive(0);
    EXPECT_EQ(mWorld.GetBodyCount(), 0);
    // The bodies keep their own numbers: the file is not held.
    EXPECT_EQ(ResourceManager::GetInstance().FindLoaded(CRC32String("./\\collision\\static.col")), nullptr);
}

TEST_F(StaticCollisionTest, ALongBoxAnswersRaysAndSweepsAsAShortOne)
{
    // A hero-sized box swept down onto the top, rays down onto it and rays along it into its ends.
    hxPhysics::PhysicsObject mover(new hxPhysics::BoxPrimitive(Vector3(0.85f, 1.5f, 0.8f)), 1.0f,
                                   hxPhysics::kKindKinematic, true);
    mover.AddToWorld(&mWorld, 0, CollisionGroups::kPlayer, CollisionGroups::kFloor, 0);
    const auto ray = [this](const Vector3& from, const Vector3& to, hxPhysics::HitResult& hit) {
        return mWorld.RayTest(from, to, &hit, nullptr, CollisionGroups::kPlayer, CollisionGroups::kFloor);
    };
    // The same checks run for each length, so a long box has to answer exactly as the 10-unit one
    // does. The file and object names carry the length to keep the three floors apart.
    for (float length : {10.0f, 600.0f, 2000.0f}) {
        const std::string name = "floor_" + std::to_string(static_cast<int>(length));
        WriteCollision(name + ".col", {{0, -1, length, 2, 0}});
        hxTools::PropertyWriter properties;
        properties.Text("CollisionFilename", (name + ".col").c_str(), 64);
        StaticCollisionObject* floor = ImportOne<StaticCollisionObject>(name.c_str(), properties);
        ASSERT_NE(floor, nullptr);
        floor->SetActive(1);
        // Between pieces and on the seams of a long box's pieces (one lies at x 0).
        for (float x : {-4.5f, -0.02f, 0.0f, 0.03f, 3.7f, 4.5f}) {
            hxPhysics::SweepHitResult sweep;
            // The sweep moves the mover's centre, so it stops half the mover's height above the
            // floor: 1.5 / 2 = 0.75 over the top at y 0. The normal must point straight up,
            // because a hit on the inner side of a seam would tilt it and catch a body sliding
            // across.
            ASSERT_TRUE(mover.ConvexSweep(Vector3(x, 3, 0), Vector3(x, -1, 0), &sweep, nullptr, nullptr, 0, 0, 0))
                << length << " at " << x;
            EXPECT_NEAR(sweep.position.y, 0.75f, 1e-3f) << length << " at " << x;
            EXPECT_GT(sweep.normal.y, 0.999f) << length << " at " << x;
            hxPhysics::HitResult down;
            // This ray ends inside the box, so it has to stop at the top face.
            ASSERT_TRUE(ray(Vector3(x, 1, 0), Vector3(x, -0.5f, 0), down)) << length << " at " << x;
            EXPECT_NEAR(down.point.y, 0.0f, 1e-3f) << length << " at " << x;
            EXPECT_GT(down.normal.y, 0.999f) << length << " at " << x;
        }
        // The ends stay where the box puts them.
        for (float side : {-1.0f, 1.0f}) {
            const float end = side * length * 0.5f;
            hxPhysics::HitResult along;
            // The ray starts one unit outside the end and stops one unit inside, at half a unit
            // below the top. For length 10 and the right side it runs from x 6 to 4 and must hit
            // at 5, so dividing the box may not lengthen or shorten it.
            ASSERT_TRUE(ray(Vector3(end + side, -0.5f, 0), Vector3(end - side, -0.5f, 0), along)) << length;
            EXPECT_NEAR(along.point.x, end, 1e-3f) << length;
        }
        // Without this the next, longer floor would overlap this one, and the hits could come from
        // either.
        floor->SetActive(0);
    }
    // The mover is a local object and the world belongs to the fixture, so it has to leave the
    // world before it is destroyed.
    mover.RemoveFromWorld();
}

// The number of pieces can't simply grow with the length: a width of 1e9 would ask for a vast
// number of bodies.
TEST_F(StaticCollisionTest, AHugeBoxIsBuiltFromABoundedNumberOfPieces)
{
    WriteCollision("huge.col", {{0, 0, 1e9f, 1e9f, 0}});
    StaticCollisionObject* object = Make("huge.col");
    ASSERT_NE(object, nullptr);
    EXPECT_GT(object->GetBodies().size(), 1u);
    EXPECT_LE(object->GetBodies().size(), 256u);
}

// The smallest positive float passes the check for a width above zero, yet half of it rounds to 0.
// Code that divides the box must still end with one piece.
TEST_F(StaticCollisionTest, ABoxTooSmallToDivideIsStillOneBody)
{
    const float tiny = std::numeric_limits<float>::denorm_min();
    WriteCollision("tiny.col", {{0, 0, tiny, tiny, 0}});
    StaticCollisionObject* object = Make("tiny.col");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetBodies().size(), 1u);
}

// A count of zero is a valid file, not a malformed one, so the object is made and can be activated
// with nothing to add.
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
    // The spoilers write at fixed places: the box count at byte 8, then the first box's centre x
    // at 12, width at 20 and height at 24. Setting byte 11 to 0x80 turns the count into
    // 0x80000001; with an even record size, a 32-bit product would wrap to the size of one record
    // and seem to fit.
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
    // The untouched bytes must pass, or the refusals below would prove nothing about the spoiled
    // field.
    EXPECT_TRUE(StaticCollisionData::Check(good.data(), static_cast<uint32_t>(good.size()), "good.col"));
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes = good;
        c.spoil(bytes);
        // The log is emptied for each case, so a line from an earlier one can't satisfy the check.
        mApp.mLines.clear();
        EXPECT_FALSE(StaticCollisionData::Check(bytes.data(), static_cast<uint32_t>(bytes.size()), "bad.col"))
            << c.what;
        EXPECT_TRUE(mApp.Logged("bad.col")) << c.what;
    }
    // The same kind of damage on the import path: the header claims nine boxes and holds one. The
    // object still exists, but without bodies, so callers must accept an empty list.
    std::vector<uint8_t> bad = good;
    bad[8] = 9;
    mDir.Write("collision/bad.col", bad);
    StaticCollisionObject* object = Make("bad.col");
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->GetBodies().empty());
}

} // namespace
} // namespace hxTest
