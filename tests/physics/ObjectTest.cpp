/*
 * Checks how a single physics object behaves as its kind, filter, constraints and material change.
 * Each test places bodies through the shared fixture, calls setters, steps the world in fixed
 * substeps where motion matters, and reads the result from the object's getters or from Bullet's
 * own data. Refused calls are checked twice over where possible: the state must stay as it was and
 * an error must be in the log. Tests that look for a message more than once clear the log in
 * between.
 */
#include "PhysicsTestSupport.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

using namespace hxPhysics;
using namespace hxPhysicsTest;

namespace {

using ObjectTest = PhysicsFixture;

// Reads the filter from Bullet's broadphase proxy, so it shows what the world really uses and not
// just what the object remembers. The body must be in a world, since otherwise it has no proxy to
// read.
int ProxyGroup(const PhysicsObject& body)
{
    return body.GetCollisionObject()->getBroadphaseHandle()->m_collisionFilterGroup;
}
int ProxyMask(const PhysicsObject& body)
{
    return body.GetCollisionObject()->getBroadphaseHandle()->m_collisionFilterMask;
}

} // namespace

TEST_F(ObjectTest, StaticBodyHasNoMassAndStaysPut)
{
    // Built by hand because Add passes a mass of 1. The 5 given here must not show: a static body
    // reports 0.
    bodies.push_back(std::make_unique<PhysicsObject>(new BoxPrimitive(Vector3(1, 1, 1)), 5.0f, kKindStatic, true));
    PhysicsObject& block = *bodies.back();
    block.SetTransform(At(Vector3(0, 3, 0)));
    block.AddToWorld(&world, 0, 1, 0xFFFF, 0);
    Simulate(60);
    EXPECT_EQ(block.GetMass(), 0.0f);
    EXPECT_TRUE(block.IsStatic());
    EXPECT_FLOAT_EQ(PositionOf(block).y, 3.0f);
}

TEST_F(ObjectTest, DynamicBodiesStayInThePlaneAndKeepTheirLocks)
{
    PhysicsObject* free = AddBox(Vector3(1, 1, 1), Vector3(-3, 5, 0), kKindDynamic);
    PhysicsObject* locked = AddBox(Vector3(1, 1, 1), Vector3(3, 5, 0), kKindDynamic, 1, 0xFFFF, 28);
    // Both bodies get the same push and spin, so a difference in how they turn can only come from
    // the lock flags. The push along z must be cancelled for both, even the one without flags.
    for (PhysicsObject* body : {free, locked}) {
        body->ApplyImpulse(Vector3(0, 0, 10));
        body->SetAngularVelocity(Vector3(3, 4, 5));
    }
    Simulate(120);
    for (PhysicsObject* body : {free, locked})
        EXPECT_NEAR(PositionOf(*body).z, 0.0f, 1e-4f);

    // With the lock the body turns about z only: its z axis still points along z.
    Matrix44 m;
    locked->GetTransform(m);
    EXPECT_NEAR(m.rows[2].z, 1.0f, 1e-3f);
    Vector3 spin;
    locked->GetAngularVelocity(spin);
    EXPECT_NEAR(spin.x, 0.0f, 1e-3f);
    EXPECT_NEAR(spin.y, 0.0f, 1e-3f);
    free->GetTransform(m);
    // The entry is the cosine of the tilt of the body's z axis, so a value below 0.99 means it has
    // leaned over by more than about 8 degrees.
    EXPECT_LT(m.rows[2].z, 0.99f);
}

TEST_F(ObjectTest, TransformRoundTripsAndWakesTheBody)
{
    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    // The body is first asked to go to sleep, so that the active state after SetTransform (1,
    // Bullet's ACTIVE_TAG) must come from that call.
    crate->RequestDeactivation();
    EXPECT_TRUE(crate->WantsDeactivation());
    Matrix44 m = Matrix44::MakeRotationZ(0.3f);
    m.SetTranslation(Vector3(1, 2, 0));
    crate->SetTransform(m);
    EXPECT_EQ(crate->GetActivationState(), 1);
    Matrix44 back;
    crate->GetTransform(back);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(back.GetElement(r, c), m.GetElement(r, c), 1e-6f) << r << "," << c;
}

TEST_F(ObjectTest, SetKindAmongRigidKindsReAddsAndKeepsFilterAndUserValue)
{
    PhysicsObject* block = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindStatic, 8, 13812);
    // AddBox has already put the block in the world with user value 0. Adding it again replaces
    // that entry, and the body count of 1 at the end shows that neither this call nor SetKind left
    // a second one behind.
    block->AddToWorld(&world, 0, 8, 13812, 77);
    block->SetKind(kKindKinematic);
    EXPECT_EQ(block->GetKind(), kKindKinematic);
    EXPECT_FALSE(block->IsStatic());
    EXPECT_TRUE(block->IsInWorld());
    EXPECT_EQ(ProxyGroup(*block), 8);
    EXPECT_EQ(ProxyMask(*block), 13812);
    EXPECT_EQ(block->GetUserValue(), 77);
    EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(ObjectTest, SetKindGivesTheBodyTheMassOfItsNewKind)
{
    // The flag falls also stands for the expected kind: a body that falls must not be static, and
    // one that holds must be.
    struct Case {
        int from, to;
        float boxX; // where a box is dropped: on the body or beside it
        float mass;
        bool falls;
    };
    // A body made static holds the box; one made dynamic falls, with the box or on its own.
    for (Case c :
         {Case{kKindDynamic, kKindStatic, 0.0f, 0.0f, false}, Case{kKindStatic, kKindDynamic, 0.0f, 1.0f, true},
          Case{kKindStatic, kKindDynamic, 10.0f, 1.0f, true}}) {
        // Clears the bodies of the previous round, which would otherwise lie in the way of the new
        // ones.
        bodies.clear();
        PhysicsObject* body = AddBox(Vector3(2, 1, 1), Vector3(0, 0, 0), c.from);
        body->SetKind(c.to);
        // The body is 2 wide and 1 high, so its top is at 0.5 and a box resting on it has its
        // centre at 1.0. Dropped at x = 10 the box misses it, so the body has to fall with nothing
        // touching it to wake it.
        PhysicsObject* box = AddBox(Vector3(1, 1, 1), Vector3(c.boxX, 2, 0), kKindDynamic);
        Simulate(120);
        // The mass of 1 is the one Add gave the constructor; a body that began as static must
        // still have kept it for later.
        EXPECT_EQ(body->GetMass(), c.mass) << c.from << " -> " << c.to;
        EXPECT_EQ(body->IsStatic(), !c.falls) << c.from << " -> " << c.to;
        if (c.falls) {
            EXPECT_LT(PositionOf(*body).y, -2.0f) << c.from << " -> " << c.to;
        } else {
            Vector3 velocity;
            body->GetLinearVelocity(velocity);
            EXPECT_FLOAT_EQ(velocity.y, 0.0f) << c.from << " -> " << c.to;
            EXPECT_FLOAT_EQ(PositionOf(*body).y, 0.0f) << c.from << " -> " << c.to;
            EXPECT_NEAR(PositionOf(*box).y, 1.0f, 0.05f) << c.from << " -> " << c.to;
        }
    }
}

TEST_F(ObjectTest, SetKindAcrossBulletObjectsIsRefused)
{
    struct Case {
        int from, to;
    };
    for (Case c : {Case{kKindDynamic, kKindGhost}, Case{kKindGhost, kKindStatic}, Case{kKindGhost, kKindCharacter},
                   Case{kKindCharacter, kKindGhost}, Case{kKindStatic, 7}}) {
        PhysicsObject* body = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), c.from);
        // With the log emptied, the message found below must come from this round's SetKind. The
        // bodies pile up at the origin, which does no harm as the world is never stepped.
        app.mLines.clear();
        body->SetKind(c.to);
        EXPECT_EQ(body->GetKind(), c.from) << c.from << " -> " << c.to;
        EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::SetKind")) << c.from << " -> " << c.to;
    }
}

TEST_F(ObjectTest, SetCollisionFilterReAddsWithTheNewFilterAndKeepsTheUserValue)
{
    PhysicsObject* block = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    block->AddToWorld(&world, 28, 1, 0xFFFF, 42);
    // The mask comes first here and the group second, the reverse of AddToWorld. Swapping them
    // still compiles, so the checks below name both values.
    block->SetCollisionFilter(13812, 8);
    EXPECT_EQ(ProxyGroup(*block), 8);
    EXPECT_EQ(ProxyMask(*block), 13812);
    EXPECT_EQ(block->GetCollisionGroup(), 8);
    EXPECT_EQ(block->GetCollisionMask(), 13812);
    EXPECT_EQ(block->GetUserValue(), 42);
    EXPECT_EQ(world.GetBodyCount(), 1);
}

TEST_F(ObjectTest, ContactsRespectCapacityAndGhostsHaveNone)
{
    AddFloor();
    AddBox(Vector3(1, 1, 1), Vector3(-0.6f, 0.5f, 0), kKindDynamic);
    AddBox(Vector3(1, 1, 1), Vector3(0.6f, 0.5f, 0), kKindDynamic);
    // The lower boxes reach from x = -1.1 to 1.1 and the top one from -1 to 1, so it rests on both
    // of them.
    PhysicsObject* top = AddBox(Vector3(2, 1, 1), Vector3(0, 1.5f, 0), kKindDynamic);
    Simulate(30);

    ContactRecord records[2];
    // Starts at a value no call should leave, so a count that was not written would show.
    int count = -1;
    EXPECT_TRUE(top->GetContacts(count, records, 2));
    EXPECT_EQ(count, 2);
    for (const ContactRecord& contact : records) {
        EXPECT_NE(contact.other, top);
        EXPECT_LT(contact.normal.y, -0.9f); // from the top box down towards the ones below
    }

    PhysicsObject* ghost = AddBox(Vector3(1, 1, 1), Vector3(0, 1.5f, 0), kKindGhost);
    Simulate(2);
    // The ghost sits right where the top box is and still reports no contacts. The count must be
    // reset to 0, not left at the 2 from the call above.
    EXPECT_FALSE(ghost->GetContacts(count, records, 2));
    EXPECT_EQ(count, 0);
}

TEST_F(ObjectTest, ImpulseWalksACharacterAndWakesASleeper)
{
    PhysicsObject* hero = Add(new CapsulePrimitive(0.5f, 2.0f), Vector3(0, 5, 0), kKindCharacter);
    hero->ApplyImpulse(Vector3(0.1f, 0, 0));
    world.Step(1.0f / 60.0f);
    // A step of 1/60 s is two substeps, and the character moves by its impulse of 0.1 in each,
    // giving 0.2. Its height stays at 5, so gravity does not act on it.
    EXPECT_NEAR(PositionOf(*hero).x, 0.2f, 1e-3f);
    EXPECT_NEAR(PositionOf(*hero).y, 5.0f, 1e-3f);

    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(10, 0, 0), kKindDynamic);
    crate->SetGravity(Vector3(0, 0, 0));
    // Sleep is forced through Bullet, without waiting for the body to settle. Gravity is off, so
    // the movement measured below comes from the impulse alone.
    crate->GetRigidBody()->setActivationState(ISLAND_SLEEPING);
    EXPECT_FALSE(crate->IsActive());
    crate->ApplyImpulse(Vector3(1, 0, 0));
    EXPECT_TRUE(crate->IsActive());
    Simulate(12);
    // An impulse of 1 on a mass of 1 gives 1 unit per second, or about 0.1 in 12 substeps; the
    // bound asks for half of that.
    EXPECT_GT(PositionOf(*crate).x, 10.05f);
}

TEST_F(ObjectTest, GhostsReportZeroForRigidOnlySettings)
{
    PhysicsObject* ghost = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindGhost);
    // None of these setters may take effect on a ghost, and none may fail: the getters go on
    // reporting 0 and the impulse does not move it.
    ghost->SetFriction(0.7f);
    ghost->SetDamping(0.5f, 0.5f);
    ghost->SetLinearVelocity(Vector3(1, 1, 0));
    Vector3 velocity;
    ghost->GetLinearVelocity(velocity);
    EXPECT_EQ(ghost->GetFriction(), 0.0f);
    EXPECT_EQ(ghost->GetLinearDamping(), 0.0f);
    EXPECT_EQ(velocity.x, 0.0f);
    ghost->ApplyImpulse(Vector3(5, 0, 0));
    Simulate(10);
    EXPECT_EQ(PositionOf(*ghost).x, 0.0f);
}

TEST_F(ObjectTest, HingeLimitsTheTurn)
{
    PhysicsObject* hatch = AddBox(Vector3(2, 0.2f, 1), Vector3(0, 0, 0), kKindDynamic);
    hatch->SetGravity(Vector3(0, 0, 0));
    hatch->AddHinge(Vector3(0, 0, 1), Vector3(0, 0, 0));
    hatch->SetHingeLimits(-1.0f, 1.0f);
    hatch->SetAngularVelocity(Vector3(0, 0, 4));
    // The hatch has to stay awake for the full four seconds, as it must turn to one limit and then
    // swing back to the other.
    hatch->DisableDeactivation();
    float highest = 0.0f, lowest = 0.0f;
    for (int i = 0; i < 480; ++i) {
        Simulate(1);
        Matrix44 m;
        hatch->GetTransform(m);
        // The first row is the body's x axis in world space, so its angle in the x-y plane is the
        // turn about z. It is sampled after each substep so that the extremes are not stepped
        // over.
        const float angle = std::atan2(m.rows[0].y, m.rows[0].x);
        highest = std::max(highest, angle);
        lowest = std::min(lowest, angle);
    }
    EXPECT_NEAR(highest, 1.0f, 0.05f);
    EXPECT_NEAR(lowest, -1.0f, 0.05f);
}

TEST_F(ObjectTest, ConstraintMisuseIsRefused)
{
    PhysicsObject* crate = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic);
    // The crate was added with no axis lock and has no hinge yet, so there is no constraint for
    // these three calls to act on and each has to log an error.
    crate->SetLinearLimits(Vector3(0, 0, 0), Vector3(1, 1, 1));
    crate->SetLinearMotor(Vector3(1, 0, 0), Vector3(5, 0, 0));
    crate->SetHingeLimits(-1.0f, 1.0f);
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::SetLinearLimits"));
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::SetLinearMotor"));
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::SetHingeLimits"));

    crate->AddHinge(Vector3(0, 0, 1), Vector3(0, 0, 0));
    app.mLines.clear();
    // A body takes one hinge; the second is refused, even about another axis.
    crate->AddHinge(Vector3(0, 1, 0), Vector3(0, 0, 0));
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::AddHinge"));
}

TEST_F(ObjectTest, LinearMotorDrivesAlongXOnly)
{
    PhysicsObject* mover = AddBox(Vector3(1, 1, 1), Vector3(0, 0, 0), kKindDynamic, 1, 0xFFFF, 28);
    mover->SetGravity(Vector3(0, 0, 0));
    mover->DisableDeactivation();
    // Equal limits of 0 hold z in place, so only x and y are open. With gravity off, y has nothing
    // to move it and must stay at 0.
    mover->SetLinearLimits(Vector3(0, 0, 0), Vector3(-1, -1, 0)); // lower above upper: x and y free
    mover->SetLinearMotor(Vector3(2, 0, 0), Vector3(1000, 0, 0));
    Simulate(120);
    // At the motor's speed of 2, one second covers about 2 units; 1.5 leaves room for getting up
    // to speed.
    EXPECT_GT(PositionOf(*mover).x, 1.5f);
    EXPECT_NEAR(PositionOf(*mover).y, 0.0f, 1e-3f);
}

TEST_F(ObjectTest, ClonesCopyMaterialButMeshesAreNotCloned)
{
    PhysicsObject* crate = AddBox(Vector3(1, 2, 1), Vector3(0, 0, 0), kKindDynamic);
    crate->SetFriction(0.3f);
    crate->SetRestitution(0.6f);
    crate->SetDamping(0.2f, 0.4f);
    // The caller owns the clone. It has a primitive of its own and starts outside the world.
    std::unique_ptr<PhysicsObject> copy(crate->Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsInWorld());
    EXPECT_EQ(copy->GetKind(), kKindDynamic);
    EXPECT_NE(copy->GetPrimitive(), crate->GetPrimitive());
    EXPECT_FLOAT_EQ(copy->GetFriction(), 0.3f);
    EXPECT_FLOAT_EQ(copy->GetRestitution(), 0.6f);
    EXPECT_FLOAT_EQ(copy->GetLinearDamping(), 0.2f);
    EXPECT_FLOAT_EQ(copy->GetAngularDamping(), 0.4f);

    // A static body's clone has its mass back once made dynamic, as the aim preview does.
    PhysicsObject* block = AddBox(Vector3(1, 1, 1), Vector3(3, 0, 0), kKindStatic);
    std::unique_ptr<PhysicsObject> preview(block->Clone());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetMass(), 0.0f);
    preview->SetKind(kKindDynamic);
    // The static clone reports 0 but carries the original mass of 1 along, and it is that value
    // which comes back here.
    EXPECT_EQ(preview->GetMass(), 1.0f);

    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    PhysicsObject* ground = Add(new MeshPrimitive(triangle, 3), Vector3(0, 0, 0), kKindStatic);
    EXPECT_EQ(ground->Clone(), nullptr);
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::Clone"));
}

TEST_F(ObjectTest, MeshesServeStaticBodiesOnly)
{
    const float triangle[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    for (int kind : {kKindDynamic, kKindCharacter}) {
        app.mLines.clear();
        PhysicsObject* body = Add(new MeshPrimitive(triangle, 3), Vector3(0, 0, 0), kind);
        // The constructor falls back to static after logging, so the body is usable but not of the
        // kind asked for. SetKind must not offer a way round that.
        EXPECT_EQ(body->GetKind(), kKindStatic);
        EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject: a mesh serves static bodies only"));
        body->SetKind(kKindDynamic);
        EXPECT_EQ(body->GetKind(), kKindStatic);
    }

    // A mesh without triangles has no shape and stays out of the world.
    PhysicsObject* empty = Add(new MeshPrimitive(triangle, 2), Vector3(0, 0, 0), kKindStatic);
    EXPECT_FALSE(empty->IsInWorld());
    EXPECT_TRUE(app.Logged("ERROR!  PhysicsObject::AddToWorld"));
}
