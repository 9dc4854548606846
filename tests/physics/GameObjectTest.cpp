// Bodies owned by game objects: functors that judge hits by the owner's class, and per-step actions
// bound to a game object's member.
#include "PhysicsTestSupport.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsAction.h"
#include "tools/objects/SampleObjects.h"

using namespace hxPhysics;
using namespace hxPhysicsTest;

namespace {

class GameObjectTest : public PhysicsFixture {
protected:
    GameObjectTest() { hxGame::ObjectManager::Initialise(new hxGame::ObjectManager); }
    ~GameObjectTest() override
    {
        // The bodies point to game objects as their owners, so they go before the object manager
        // shuts down. Left to the base class they would be destroyed only after this destructor
        // had run.
        bodies.clear();
        hxGame::ObjectManager::Shutdown();
    }

    // The cast is unchecked: T must be the class that its own sClassId creates. Callers test the
    // result for null.
    template <class T>
    T* Make(const char* name)
    {
        auto* manager = hxGame::ObjectManager::GetInstance();
        return static_cast<T*>(manager->CreateNamedObject(T::sClassId, name, 0).GetPointer());
    }
};

// A turret that only sees leaves, the way game classes filter by the hit body's owner.
struct LeafSight {
    bool Sees(IPhysicsObject* body)
    {
        const hxGame::Object* owner = body->GetUserObject();
        // A body without an owner is refused, not treated as a match.
        return owner && owner->IsA(hxSample::SampleLeaf::sClassId);
    }
};

} // namespace

TEST_F(GameObjectTest, FunctorJudgesHitsByTheOwnersClass)
{
    hxSample::SampleBase* crate = Make<hxSample::SampleBase>("crate");
    hxSample::SampleLeaf* leaf = Make<hxSample::SampleLeaf>("leaf");
    ASSERT_NE(crate, nullptr);
    ASSERT_NE(leaf, nullptr);
    // Three walls stand in the ray's path at x = 3, 6 and 9: an owner of the wrong class, no
    // owner, and a leaf. The query has to pass the first two to reach the third.
    AddBox(Vector3(1, 10, 1), Vector3(3, 0, 0), kKindStatic)->SetUserObject(crate);
    AddBox(Vector3(1, 10, 1), Vector3(6, 0, 0), kKindStatic); // no owner
    PhysicsObject* leafBody = AddBox(Vector3(1, 10, 1), Vector3(9, 0, 0), kKindStatic);
    leafBody->SetUserObject(leaf);

    LeafSight sight;
    PhysicsObjectFunctor<LeafSight> functor(&sight, &LeafSight::Sees);
    HitResult hit;
    ASSERT_TRUE(world.RayTest(Vector3(0, 0, 0), Vector3(20, 0, 0), &hit, &functor, 1, 0xFFFF));
    EXPECT_EQ(hit.object, leafBody);
    EXPECT_EQ(hit.object->GetUserObject(), leaf);

    PhysicsObject* turret = AddBox(Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 0, 0), kKindKinematic);
    SweepHitResult swept;
    ASSERT_TRUE(turret->ConvexSweep(Vector3(0, 0, 0), Vector3(20, 0, 0), &swept, &functor, nullptr, 0, 0, 0));
    EXPECT_EQ(swept.object, leafBody);
}

TEST_F(GameObjectTest, ActionCallsTheBoundMemberOfAGameObject)
{
    hxSample::SampleBase* mover = Make<hxSample::SampleBase>("mover");
    ASSERT_NE(mover, nullptr);
    PhysicsUpdateAction<hxSample::SampleBase> action(mover, &hxSample::SampleBase::Update);
    world.AddAction(&action);
    world.Step(1.0f / 30.0f);
    // A step of 1/30 s holds four substeps of 1/120 s, and the action runs once in each.
    EXPECT_EQ(mover->mUpdates, 4);
    // The action is a local while the world belongs to the fixture, so it has to be taken out
    // before it goes out of scope.
    world.RemoveAction(&action);
}
