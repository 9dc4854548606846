/*
 * Moves an actor along a path from the physics step, not from the frame update. While the mover is
 * active its action is registered with the physics world, and the first PhysicsStep that finds an
 * actor with a body and a path with nodes runs StartWalk. From then on the follower works through
 * the mover's IMovement side, where MoveTo hands a target to the controller and HasArrived reports
 * the controller's state. The controller then moves the actor.
 */
#include "Objects/MapObjects/Mover.h"

#include "Level/LevelServices.h"
#include "Objects/Actor/Actor.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/Path.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/PhysicsAction.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

HX_REGISTER_CLASS(Mover, MapObject, "Visible")
HX_REGISTER_PROPERTIES(Mover)

void Mover::DeclareProperties(hxGame::Serialiser<Mover>& table)
{
    using T = Mover;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_OBJREF<T, Actor>>("AttachedObject", &T::AttachedObject, "Actor", "none"));
    table.Add(std::make_unique<Serialise_VECTOR3<T>>("ObjectOffset", &T::ObjectOffset, 0.0f, 0.0f, 0.0f, "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, Path>>("Path", &T::mPath, "Path", "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("PauseTime", &T::PauseTime, 0.0f, 0.0f, 60.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("MovementSpeed", &T::MovementSpeed, 2.0f, 0.0f, 60.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("UsePropPos", &T::UsePropPos, 0, "HIDDEN"));
}

void Mover::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    FindPath();
    // The mover owns the action and the physics world is given only its raw pointer, so
    // OnDeactivate has to take it out of the world before OnDestroy frees it.
    mUpdateAction = std::make_unique<PhysicsUpdateAction<Mover>>(this);
}

void Mover::OnActivate()
{
    hxGame::Object::OnActivate();
    if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld; world != nullptr && mUpdateAction)
        world->AddAction(mUpdateAction.get());
}

void Mover::OnDeactivate()
{
    // Makes the first step after the next activation run StartWalk again.
    mStarted = 0;
    if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld; world != nullptr && mUpdateAction)
        world->RemoveAction(mUpdateAction.get());
    hxGame::Object::OnDeactivate();
}

void Mover::OnDestroy()
{
    mPath.Reset();
    AttachedObject.Reset();
    mController.Clear();
    mUpdateAction.reset();
    mFollower.ClearPath();
    MapObject::OnDestroy();
}

Actor* Mover::FindActor() const
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    if (manager == nullptr)
        return nullptr;
    // Looked up by id on each call instead of keeping a pointer, so every caller has to expect
    // null. mActorClassLogged is mutable because this const method passes it on.
    return GameObjects::CheckedAs<Actor>(manager->FindObject(AttachedObject.GetId()).Get(), *this, "AttachedObject",
                                         mActorClassLogged);
}

Path* Mover::FindPath()
{
    mPath.Resolve();
    return GameObjects::CheckedAs<Path>(mPath.GetPointer(), *this, "Path", mPathClassLogged);
}

void Mover::MoveTo(const Vector3& target)
{
    if (Actor* actor = FindActor())
        mController.Start(*actor, target, MovementSpeed);
}

Vector3 Mover::GetPosition() const
{
    const Actor* actor = FindActor();
    return actor != nullptr ? actor->GetPosition() : Position;
}

void Mover::PhysicsStep(float dt)
{
    if (IsPaused() || hxGame::Object::IsDead())
        return;
    Actor* actor = FindActor();
    if (actor == nullptr)
        return;
    if (mStarted == 0) {
        const Path* path = FindPath();
        // Whatever is absent, mStarted stays 0 and the start is tried again on the next step.
        // StartWalk relies on these tests: it uses node 0 and the body without checking them.
        if (path == nullptr || path->GetNumNodes() < 1 || actor->GetPhysicsObject() == nullptr)
            return;
        StartWalk(*actor, *path);
    }
    // Tested after the start, so an actor that is not updatable is still put in its starting place
    // but goes no further.
    if (!actor->IsUpdatable())
        return;
    // The follower goes before the controller, so a target it sets is acted on in the same step.
    mFollower.Update(*this, dt);
    KeepRidersAwake(*actor);
    mController.Update(dt);
}

void Mover::StartWalk(Actor& actor, const Path& path)
{
    Vector3 target = actor.GetPosition();
    // The first start puts the actor on node 0 plus the offset: a node at (4, 0, 0) with an offset
    // of (0, 1, 0) gives (4, 1, 0). Otherwise it starts from where it stands.
    if (UsePropPos == 0) {
        hxGame::ObjectRef<PathNode> first = path.GetNode(0);
        target = first.Get()->GetPosition() + ObjectOffset;
    }
    // Later starts, after a deactivation, then carry on from the actor's current position instead
    // of jumping back to the first node.
    UsePropPos = 1;
    Matrix44 transform;
    // The whole transform is read and only its translation replaced, so the body keeps its
    // rotation.
    actor.GetPhysicsObject()->GetTransform(transform);
    actor.MakeStatic();
    transform.SetTranslation(target);
    if (auto* body = dynamic_cast<hxPhysics::PhysicsObject*>(actor.GetPhysicsObject())) {
        body->SetTransform(transform);
        body->DisableDeactivation();
    }
    // Gives the controller a target, the place where the actor already is, before the follower's
    // first update.
    MoveTo(target);
    mFollower.SetPath(mPath, PauseTime, ObjectOffset);
    mStarted = 1;
}

void Mover::KeepRidersAwake(const Actor& actor) const
{
    const hxPhysics::IPhysicsObject* body = actor.GetPhysicsObject();
    hxPhysics::ContactRecord contacts[kMaxContacts];
    int count = 0;
    // The array bounds the work: at most kMaxContacts contacts are looked at in one step.
    if (body == nullptr || !body->GetContacts(count, contacts, kMaxContacts))
        return;
    // Repeated every step, since bodies can land on the actor at any time; contacts without a
    // rigid body are passed over.
    for (int i = 0; i < count; ++i)
        if (contacts[i].other != nullptr && contacts[i].other->GetRigidBody() != nullptr)
            contacts[i].other->DisableDeactivation();
}
