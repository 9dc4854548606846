/*
 * Drops bodies with different collision groups and masks between a static floor and a tagged
 * ceiling, and checks that seeing the ceiling by ray and landing on the floor go together. The
 * room supplies one ordinary actor, while the other bodies go straight into the physics world.
 * Rays are cast before a frame has run, while the bodies still hang at their starting height; the
 * frames that follow let them fall.
 */
#include "ActorRecords.h"
#include "GameFixture.h"

#include "Level/LevelServices.h"
#include "Objects/Actor/Actor.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsWorld.h"

#include <memory>
#include <vector>

namespace hxTest {
namespace {

class CollisionGroupTest : public GameFixture {
protected:
    void SetUp() override { StartLevelWorld(); }

    static float Height(const hxPhysics::IPhysicsObject& body)
    {
        Matrix44 at;
        body.GetTransform(at);
        return at.GetTranslation().y;
    }
};

// Bodies dropped onto the level's static floor under a tag-4 ceiling, each in its own group and mask:
// those whose pair rule meets the static geometry land, and their rays (explosions' line of sight)
// see the blocking ceiling; a body that meets nothing falls through both.
TEST_F(CollisionGroupTest, LevelBodiesMeetTheStaticGeometry)
{
    RoomRecords records;
    records.Add(Actor::sClassId, "actor", Placed("actor", 0.0f, 3.0f));
    LoadRoom(records.file);
    ActivateRoom();
    Actor* actor = Find<Actor>("actor");
    ASSERT_NE(actor, nullptr);
    ASSERT_NE(actor->GetPhysicsObject(), nullptr);
    // The floor's top is at -0.5 + 0.5 = 0, so a unit box at rest has its centre at 0.5. The
    // ceiling's underside is at 6 - 0.25 = 5.75, within the five units a ray climbs from y = 3.
    AddStaticBox(Vector3(20.0f, -0.5f, 0.0f), Vector3(60.0f, 1.0f, 4.0f));
    AddStaticBox(Vector3(20.0f, 6.0f, 0.0f), Vector3(60.0f, 0.5f, 4.0f), Actor::kBlockingTag);

    struct Case {
        const char* name;
        std::uint16_t group;
        std::uint16_t mask;
        bool meets;
    };
    const Case cases[] = {
        {"character", 16, 27727, true}, {"player", 64, 28175, true}, {"crate", 4, 0x7C7F, true},
        {"debris", 128, 0x640F, true},  {"maskless actor", 8, 0, false},
    };
    // The bodies are owned here and so end with the test body, before the fixture's teardown.
    std::vector<std::unique_ptr<hxPhysics::PhysicsObject>> bodies;
    for (const Case& c : cases) {
        // Gives x = 4, 8, 12, 16 and 20, clear of the actor at 0 and of one another.
        const float x = 4.0f * static_cast<float>(bodies.size() + 1);
        auto body = std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(Vector3(1.0f, 1.0f, 1.0f)),
                                                               1.0f, hxPhysics::kKindDynamic, true);
        body->SetTransform(Matrix44::MakeTranslation(Vector3(x, 3.0f, 0.0f)));
        body->AddToWorld(GetLevelServices().mpPhysicsWorld, Actor::kAxisLocks, c.group, c.mask, 0);
        bodies.push_back(std::move(body));
    }

    const auto seesCeiling = [](hxPhysics::IPhysicsObject& body) {
        Matrix44 at;
        body.GetTransform(at);
        hxPhysics::HitResult hit;
        const Vector3 from = at.GetTranslation();
        // A hit alone is not enough: the tag shows that the ray met the ceiling and not some other
        // body.
        return body.RayTest(from, from + Vector3(0.0f, 5.0f, 0.0f), &hit, nullptr, 0, 0) &&
               hit.object != nullptr && hit.object->GetTag() == Actor::kBlockingTag;
    };
    EXPECT_TRUE(seesCeiling(*actor->GetPhysicsObject())) << "a plain actor";
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_EQ(seesCeiling(*bodies[i]), cases[i].meets) << cases[i].name;

    GameFrame(90);
    EXPECT_NEAR(actor->GetPosition().y, 0.5f, 0.05f) << "a plain actor rests on the floor";
    // Bodies were pushed in the order of the cases, so one index serves both.
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (cases[i].meets)
            EXPECT_NEAR(Height(*bodies[i]), 0.5f, 0.05f) << cases[i].name;
        else
            EXPECT_LT(Height(*bodies[i]), -1.0f) << cases[i].name;
    }
}

} // namespace
} // namespace hxTest
