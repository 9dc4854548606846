/*
 * Pulls a matching crate into place and fires once it sits. While the slot is empty and not
 * activated, each update scans the parent room and keeps a catch in mCrate; from the next update
 * on, SeatCrate moves it, by way of an approach point if a direction is set, and then puts it on
 * the slot. mActivated, mReachedApproachPoint and mLastDistanceSq carry the progress between
 * updates. Activation prepares the animation and the effect, and deactivation takes both down.
 */
#include "Objects/Triggers/Slot.h"

#include "Level/LevelSounds.h"
#include "Level/Room.h"
#include "Managers/ParticleManager.h"
#include "Objects/MapObjects/Crate.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Objects/ObjectList.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

#include <cstdio>
#include <cstring>

HX_REGISTER_CLASS(Slot, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(Slot)

void Slot::DeclareProperties(hxGame::Serialiser<Slot>& table)
{
    using T = Slot;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ASSET<T>>("AnimName", &T::AnimName, kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("CanBeDestroyed", &T::CanBeDestroyed, 0, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_CLASSID<T>>("AcceptsCrateType", &T::AcceptsCrateType, "Crate", "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("CrateRange", &T::CrateRange, 1.0f, 0.0f, 10.0f, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_F32<T>>("CrateSpeedThreshold", &T::CrateSpeedThreshold, 10.0f, 0.0f, 100.0f,
                                                 "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ASSET<T>>("ParticleActivationEffect", &T::ParticleActivationEffect,
                                                   kDefaultAsset, "TEMPLATE"));
    table.Add(std::make_unique<Serialise_ENUM<T>>(
        "ApproachDirection", &T::ApproachDirection, "Approach_Direct", "none",
        "Approach_Direct,0,Approach_FromAbove,1,Approach_FromBelow,2,Approach_FromRight,3,Approach_FromLeft,4,"));
}

// Cuts a three-letter extension off in place and tells whether a real asset is named. "door.ani"
// has 8 characters with the dot at index 4, so it becomes "door" and gives true; "default.ani"
// becomes "default" and gives false. An empty name, or one that fills the array without a
// terminator, is refused untouched.
bool Slot::TrimAssetName(char (&name)[64])
{
    size_t n = strnlen(name, sizeof name);
    if (n == 0 || n == sizeof name)
        return false;
    if (n > 4 && name[n - 4] == '.') {
        n -= 4;
        name[n] = '\0';
    }
    return std::strcmp(name, "default") != 0;
}

void Slot::OnCreate()
{
    // The slot's body touches nothing.
    mCollisionGroup = 0;
    mCollisionMask = 0;
    Actor::OnCreate();
    mHasAnimation = TrimAssetName(AnimName) ? 1 : 0;
}

void Slot::OnActivate()
{
    Actor::OnActivate();
    if (mHasAnimation != 0) {
        const char* const names[] = {AnimName};
        mAnimator.LoadAnimations(1, names);
        mAnimator.SetModel(mModel);
        mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
    }
    PrepareActivationParticle();
}

void Slot::OnDeactivate()
{
    if (mHasAnimation != 0) {
        // The model is detached before its animations are unloaded.
        mAnimator.ClearModel();
        mAnimator.UnloadAnimations();
    }
    // An effect prepared and never started goes with the room; activation prepares another.
    if (ParticleManager* particles = ParticleManager::Find(); particles != nullptr && mActivationParticle != 0)
        particles->StopParticle(mActivationParticle, 1);
    // Zeroed so that SeatCrate cannot trigger an effect that has been stopped.
    mActivationParticle = 0;
    Actor::OnDeactivate();
}

void Slot::OnDestroy()
{
    mCrate.Reset();
    BaseTrigger::OnDestroy();
}

void Slot::WriteState(hxCore::IOStream& out) const
{
    Actor::WriteState(out);
    // Any non-zero flag is written as 1, so the saved value is a plain 0 or 1.
    out.Printf("\t\t<Variable Name=\"Activated\" Type=\"Bool\" Value=\"%i\" />\n", mActivated != 0 ? 1 : 0);
}

void Slot::PrepareActivationParticle()
{
    // Runs at each activation on the same array: "spark.ptl" is cut to "spark" the first time and
    // passes unchanged after that.
    if (!TrimAssetName(ParticleActivationEffect))
        return;
    if (ParticleManager* particles = ParticleManager::Find()) {
        // Four more characters hold the extension: a name of at most 63, ".ptl" and the terminator
        // make 68.
        char file[sizeof ParticleActivationEffect + 4];
        std::snprintf(file, sizeof file, "%s.ptl", ParticleActivationEffect);
        // Only created here; it waits under this id until SeatCrate triggers it.
        mActivationParticle = particles->CreateParticle({file, 1, mBody.get(), Vector3(1.0f, 1.0f, 1.0f)});
    }
}

void Slot::Update(float seconds)
{
    Actor::Update(seconds);
    if (hxGame::Object::IsDead())
        return;
    if (mHasAnimation != 0 && IsUpdatable())
        mAnimator.Update(seconds);
    // Held for the update: the slot's listeners may destroy the crate, or the slot, as it fires.
    hxGame::ObjectRef<Crate> crate = mCrate;
    Crate* taken = crate.Get();
    if (taken != nullptr && (static_cast<hxGame::Object*>(taken)->IsDead() || taken->GetPhysicsObject() == nullptr)) {
        // A crate gone, or without a body, is let go: a slot still waiting waits for another, a
        // seated one stays activated and takes no other.
        mCrate.Reset();
        mReachedApproachPoint = 0;
        taken = nullptr;
    }
    // A seated crate comes through here too, in every update, which is what keeps it in place.
    if (taken != nullptr)
        SeatCrate(*taken);
    else if (mActivated == 0)
        CatchCrate();
}

void Slot::CatchCrate()
{
    Room* room = GetParent().Get();
    hxGame::ObjectList* objects = room != nullptr ? room->GetObjectList() : nullptr;
    if (objects == nullptr)
        return;
    // Squared once so that the walk needs no square roots. The test is strict: a range of 1.5
    // gives 2.25, so a crate 1.4 away (1.96) is caught, one exactly 1.5 away is not, and a range
    // of 0 catches nothing.
    const float rangeSq = CrateRange * CrateRange;
    // The walk goes on after a catch: a later crate in range takes the earlier one's place.
    objects->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        // IsA lets classes derived from Crate through to the cast, but the type id must equal
        // AcceptsCrateType exactly, so a slot for one kind of crate refuses kinds derived from it.
        if (object == nullptr || !object->IsA(Crate::sClassId) || !object->IsUpdatable() ||
            object->GetMetaTypeId() != AcceptsCrateType)
            return;
        auto* crate = static_cast<Crate*>(object);
        if (crate->GetPhysicsObject() == nullptr || !(LengthSquared(crate->GetPosition() - Position) < rangeSq))
            return;
        mCrate = hxGame::ObjectRef<Crate>(crate);
        // A dynamic body would go on being moved by the simulation while SeatCrate sets its
        // position.
        if (crate->GetPhysicsMode() == hxPhysics::kKindDynamic)
            crate->MakeStatic();
    });
}

Vector3 Slot::ApproachPoint() const
{
    static const Vector3 kOffsets[] = {Vector3(0.0f, 1.0f, 0.0f), Vector3(0.0f, -1.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f),
                                       Vector3(-1.0f, 0.0f, 0.0f)};
    // The table must keep the enum's order from kFromAbove on: Approach_FromRight is 3, so index 2
    // adds 1 to x. Call this only for the four approach directions, since Approach_Direct would
    // index before the table.
    return Position + kOffsets[ApproachDirection - kFromAbove];
}

void Slot::MoveBody(Crate& crate, const Vector3& position)
{
    hxPhysics::IPhysicsObject* body = crate.GetPhysicsObject();
    if (body == nullptr)
        return;
    // The current transform is read first and only its translation replaced, so the crate keeps
    // its rotation.
    Matrix44 transform;
    body->GetTransform(transform);
    transform.SetTranslation(position);
    body->SetTransform(transform);
}

void Slot::SeatCrate(Crate& crate)
{
    // Any other direction is the direct one.
    const bool approaching = ApproachDirection >= kFromAbove && ApproachDirection <= kFromLeft;
    // Each update covers the kApproachStep share of the way still left, so the steps shrink near
    // the point and depend on updates, not on seconds. The distance is tested before the move, so
    // the update that reaches the point still makes its step and seating starts with the next one.
    if (approaching && mReachedApproachPoint == 0) {
        const Vector3 offset = ApproachPoint() - crate.GetPosition();
        if (LengthSquared(offset) < kApproachReachedSq)
            mReachedApproachPoint = 1;
        MoveBody(crate, crate.GetPosition() + offset * kApproachStep);
        return;
    }
    // The kept distance starts at 0, so the first call of this phase seats the crate.
    float distanceSq = LengthSquared(crate.GetPosition() - Position);
    // A crate 0.8 away gives 0.64, which is not below the kept 0, so the distance is taken as 0
    // and the crate counts as seated. The kept value stays 0, and later calls go the same way.
    if (!(distanceSq < mLastDistanceSq))
        distanceSq = 0.0f;
    mLastDistanceSq = distanceSq;
    if (distanceSq < kSeatedSq && mActivated == 0) {
        PlayLevelSound(kPlacementSound);
        // Set before Fire, so listeners that look at the slot find it activated and this block
        // cannot run twice.
        mActivated = 1;
        Fire();
    }
    if (mActivated == 0)
        return;
    // Repeated in every update after seating. MoveBody does nothing if a listener's reaction has
    // left the crate without a body.
    MoveBody(crate, Position);
    ReleaseAmbientParticle();
    if (mActivationParticle != 0) {
        if (ParticleManager* particles = ParticleManager::Find())
            particles->TriggerParticle(mActivationParticle, Position, 1);
        // Forgetting the id makes the effect start only once, although this code runs on every
        // update, and keeps OnDeactivate from stopping an effect already started.
        mActivationParticle = 0;
    }
}
