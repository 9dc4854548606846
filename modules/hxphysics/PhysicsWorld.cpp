/*
 * Owns a Bullet dynamics world with its supporting parts, advances it in fixed substeps, and
 * answers ray queries. Bodies join through PhysicsObject::AddToWorld; actions join through
 * AddAction, which gives each one a wrapper that Bullet calls in every substep. The world owns the
 * wrappers but neither the actions nor the bodies, so its destructor detaches both while Bullet's
 * world still exists.
 */
#include "hxphysics/PhysicsWorld.h"

#include "hxphysics/BulletConvert.h"
#include "hxphysics/BulletMemory.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/PhysicsAction.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/QueryCallbacks.h"
#include "hxphysics/SoftCollisionFilterCallback.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btGhostObject.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>

namespace hxPhysics {
namespace {

constexpr float kFixedStep = 1.0f / 120.0f;
// At most 60 / 120 = 0.5 s is simulated per Step. For dt = 0.8, 96 substeps are due, 60 run and
// the remaining 0.3 s is dropped.
constexpr int kMaxSubSteps = 60;
constexpr int kContactPoolSize = 1024;

btDefaultCollisionConfiguration* MakeCollisionConfiguration()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolSize;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolSize;
    return new btDefaultCollisionConfiguration(info);
}

} // namespace

PhysicsWorld::PhysicsWorld(SystemServices*, btIDebugDraw*)
{
    RouteBulletMemory();
    // Bullet's world keeps pointers to these parts without owning them, so they stay members until
    // the destructor frees them.
    mpCollisionConfiguration = MakeCollisionConfiguration();
    mpDispatcher = new btCollisionDispatcher(mpCollisionConfiguration);
    mpBroadphase = new btDbvtBroadphase();
    mpSolver = new btSequentialImpulseConstraintSolver();
    mpDynamicsWorld = new btDiscreteDynamicsWorld(mpDispatcher, mpBroadphase, mpSolver, mpCollisionConfiguration);

    mpPairFilter = new SoftCollisionFilterCallback();
    mpDynamicsWorld->getPairCache()->setOverlapFilterCallback(mpPairFilter);
    // Ghost and character bodies see their overlaps only through this callback.
    mpGhostPairCallback = new btGhostPairCallback();
    mpBroadphase->getOverlappingPairCache()->setInternalGhostPairCallback(mpGhostPairCallback);

    SetGravity(Vector3(0.0f, -10.0f, 0.0f));
    // The anchor for axis locks, immovable through its mass of 0. It is not added to the world,
    // where the destructor expects a PhysicsObject behind each object.
    mpFixedBody = new btRigidBody(0.0f, nullptr, nullptr, btVector3(0.0f, 0.0f, 0.0f));
}

PhysicsWorld::~PhysicsWorld()
{
    while (!mActions.empty())
        RemoveAction(mActions.back());
    // A copy: each removal changes Bullet's array.
    const btCollisionObjectArray objects = mpDynamicsWorld->getCollisionObjectArray();
    // Leaving also deletes the axis locks, which refer to mpFixedBody, so this comes before that
    // is freed. It clears each body's Bullet world too, so a body destroyed later does not reach
    // into a dead one.
    for (int i = 0; i < objects.size(); ++i)
        static_cast<PhysicsObject*>(objects[i]->getUserPointer())->RemoveFromWorld();

    delete mpFixedBody;
    delete mpDynamicsWorld;
    delete mpGhostPairCallback;
    delete mpPairFilter;
    delete mpSolver;
    delete mpBroadphase;
    delete mpDispatcher;
    delete mpCollisionConfiguration;
}

void PhysicsWorld::Step(float dt)
{
    // While the world is not running, dt is discarded and not saved up.
    if (mRunning == 1)
        mpDynamicsWorld->stepSimulation(dt, kMaxSubSteps, kFixedStep);
}

void PhysicsWorld::SetGravity(const Vector3& gravity)
{
    mGravity = gravity;
    // Bullet passes the value on at once to dynamic bodies that are awake, replacing gravity set
    // on them; sleeping ones keep theirs.
    mpDynamicsWorld->setGravity(ToBullet(gravity));
}

// Takes group before mask, the reverse of PhysicsObject::RayTest, and uses a 0 as it is. On a
// miss, hit is left alone.
bool PhysicsWorld::RayTest(const Vector3& from, const Vector3& to, HitResult* hit, CollisionFunctor* functor,
                           std::uint16_t group, std::uint16_t mask)
{
    ClosestRayCallback callback(nullptr, functor);
    callback.m_rayFromWorld = ToBullet(from);
    callback.m_rayToWorld = ToBullet(to);
    callback.m_collisionFilterGroup = group;
    callback.m_collisionFilterMask = mask;
    mpDynamicsWorld->rayTest(callback.m_rayFromWorld, callback.m_rayToWorld, callback);
    if (!callback.hasHit())
        return false;
    // The world's query leaves the record's group as it was.
    if (hit)
        FillHit(*hit, from, to, callback.m_closestHitFraction, callback.m_hitPointWorld, callback.m_hitNormalWorld,
                callback.m_collisionObject);
    return true;
}

// An action that is already registered is taken out first, so it runs once per substep and in one
// world. It stays the caller's and must not be null.
void PhysicsWorld::AddAction(PhysicsAction* action)
{
    if (PhysicsActionWrapper* wrapper = action->GetWrapper())
        wrapper->GetWorld()->RemoveAction(action);
    PhysicsActionWrapper* wrapper = new PhysicsActionWrapper(action, this);
    action->SetWrapper(wrapper);
    mpDynamicsWorld->addAction(wrapper);
    mActions.push_back(action);
}

void PhysicsWorld::RemoveAction(PhysicsAction* action)
{
    PhysicsActionWrapper* wrapper = action->GetWrapper();
    if (!wrapper || wrapper->GetWorld() != this)
        return;
    mpDynamicsWorld->removeAction(wrapper);
    delete wrapper;
    action->SetWrapper(nullptr);
    // Relies on the action being in mActions exactly while it has a wrapper for this world;
    // erasing a failed find would be undefined.
    mActions.erase(std::find(mActions.begin(), mActions.end(), action));
}

} // namespace hxPhysics
