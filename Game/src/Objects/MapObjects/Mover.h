#pragma once

#include "Characters/Movement/IMovement.h"
#include "Characters/Movement/KinematicMovementController.h"
#include "Characters/Movement/PathFollower.h"
#include "Objects/MapObjects/MapObject.h"

#include <cstdint>
#include <memory>

class Actor;
class Path;

// Carries one placed actor along a path: it makes the actor's body static and, every physics step,
// sends it from node to node at a fixed speed, waiting at nodes that ask for a pause and at the
// ends of the path. Bodies resting on the actor are kept awake, so they ride along.
class Mover : public MapObject, public IMovement {
    HX_CLASS(Mover)

public:
    static constexpr int kMaxContacts = 10;

    static void DeclareProperties(hxGame::Serialiser<Mover>& table);

    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;
    void OnDestroy() override;

    // Sends the attached actor towards the target; nothing without an actor.
    void MoveTo(const Vector3& target) override;
    bool HasArrived() const override { return mController.GetState() == KinematicMovementController::kArrived; }
    // The attached actor's position, else the mover's own.
    Vector3 GetPosition() const override;

    void PhysicsStep(float dt);

private:
    // The attached actor and the path, when their references name objects of those classes.
    Actor* FindActor() const;
    Path* FindPath();
    void StartWalk(Actor& actor, const Path& path);
    void KeepRidersAwake(const Actor& actor) const;

    hxGame::ObjectRef<Actor> AttachedObject;
    Vector3 ObjectOffset{0.0f, 0.0f, 0.0f};
    int32_t UsePropPos = 0;
    hxGame::ObjectRef<Path> mPath;
    float PauseTime = 0.0f;
    float MovementSpeed = 0.0f;
    KinematicMovementController mController;
    PathFollower mFollower;
    int32_t mStarted = 0;
    std::unique_ptr<PhysicsUpdateAction<Mover>> mUpdateAction;
    mutable bool mActorClassLogged = false;
    bool mPathClassLogged = false;
};
