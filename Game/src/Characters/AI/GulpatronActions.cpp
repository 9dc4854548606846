// What the boss's states ask of it: its two bodies, its moves and teleports, its blade, the choice of
// its next attack, what it eats and the steps of its defeat.
#include "Characters/AI/AICharacterGulpatron.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Debris/Debris.h"
#include "Level/LevelServices.h"
#include "Level/Room.h"
#include "Managers/ParticleManager.h"
#include "Objects/MapObjects/Path.h"
#include "Objects/MapObjects/PickUp.h"
#include "Objects/Triggers/ConversationTrigger.h"
#include "Objects/Triggers/TriggerZone.h"
#include "Objects/Weapons/Projectile.h"
#include "VexaroonApp.h"
#include "hxcore/Random.h"
#include "hxphysics/CollisionPrimitives.h"
#include "hxphysics/PhysicsObject.h"

#include <cmath>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// The two bodies' centres differ in height by this much: standing up adds it and falling subtracts
// it, so a fall and a rise cancel out.
constexpr float kBodyShift = 0.35f;
constexpr float kSphereShare = 0.2f;
// An attack's weight drops to a quarter each time it is chosen, for example from 1 to 0.25 and
// then to 0.0625, which makes repeats less likely.
constexpr float kWeightDecay = 0.25f;
constexpr float kCloseExplosionFreeze = 0.33333334f;
constexpr int32_t kDamageOther = 2;
constexpr const char* kMunchParticle = "absorb_munch.ptl";
// Indexed by mAbilityDropType, so the order of the entries matters. Entry 0 stands for no pick-up.
constexpr const char* kPickUpTypes[] = {nullptr,      "PickUpDoubleJump", "PickUpAimMode",        "PickUpBoost",
                                        "PickUpDash", "PickUp3HitCombo",  "PickUpExplosionShield"};

// A particle that plays once at a place and goes when it has finished.
void PlayParticleOnce(const char* file, const Vector3& at)
{
    if (ParticleManager* particles = ParticleManager::Find())
        particles->TriggerParticle(particles->CreateParticle({file, 1, nullptr, {1.0f, 1.0f, 1.0f}}), at, 1);
}

// A weight that is negative or not a number counts as none.
float Weight(float weight) { return std::isfinite(weight) && weight > 0.0f ? weight : 0.0f; }

} // namespace

// Builds both bodies up front: the base makes the static upright one, and the dynamic fallen box
// waits as the spare. mBody and mpSpareBody own them and trade places later, while mpUprightBody
// and mpFallenBody only tell which is which.
void AICharacterGulpatron::CreateBody()
{
    CollisionShape = 2;
    CollisionWDH = mUprightBodySize;
    PhysicsMode = hxPhysics::kKindStatic;
    Actor::CreateBody();
    auto* upright = static_cast<hxPhysics::PhysicsObject*>(mBody.get());
    if (upright == nullptr)
        return;
    upright->DisableDeactivation();
    mpUprightBody = upright;
    mpSensor = upright;
    auto fallen = std::make_unique<hxPhysics::PhysicsObject>(new hxPhysics::BoxPrimitive(mFallenBodySize), PhysicsMass,
                                                             hxPhysics::kKindDynamic, true);
    fallen->SetUserObject(this);
    fallen->SetCollider(this);
    fallen->SetFriction(PhysicsFriction);
    fallen->SetRestitution(PhysicsRestitution);
    fallen->DisableDeactivation();
    // With no rotation allowed, the box cannot tip over when it lands or is hit.
    fallen->SetAngularFactor(Vector3(0.0f, 0.0f, 0.0f));
    mpFallenBody = fallen.get();
    mpSpareBody = std::move(fallen);
}

// The upright body is also the sensor, which the character base would delete a second time.
void AICharacterGulpatron::DestroyBody()
{
    // The plain pointers are cleared before their bodies are freed. Actor then destroys whichever
    // body is current, and the reset frees the other.
    mpSensor = nullptr;
    mpUprightBody = nullptr;
    mpFallenBody = nullptr;
    Actor::DestroyBody();
    mpSpareBody.reset();
}

// Only the current body is in the world: the sensor is that body.
void AICharacterGulpatron::AddBodyToWorld() { Actor::AddBodyToWorld(); }

void AICharacterGulpatron::RemoveBodyFromWorld() { Actor::RemoveBodyFromWorld(); }

// The old body has to leave the world while mBody still points to it, and the new one enters after
// the swap. The height shift is applied on every call, even when this body is already in use, so
// calls should alternate with UseFallenBody.
void AICharacterGulpatron::UseUprightBody()
{
    if (mpUprightBody == nullptr)
        return;
    RemoveBodyFromWorld();
    if (mBody.get() != mpUprightBody)
        std::swap(mBody, mpSpareBody);
    CollisionWDH = mUprightBodySize;
    AddBodyToWorld();
    vecModelOffset = Vector3(0.0f, 0.0f, 0.0f);
    // Three spheres stacked along the height. At a scale of 2 their radius is 0.4 and the outer
    // centres lie 1 unit above and below the middle.
    const float r = kSphereShare * Scale.x;
    mCollisionSpheres = {{r, Vector3(0.0f, 0.0f, 0.0f)},
                         {r, Vector3(0.0f, -0.5f * Scale.y, 0.0f)},
                         {r, Vector3(0.0f, 0.5f * Scale.y, 0.0f)}};
    Position.y += kBodyShift;
    // The body just swapped in still has the transform from its last use, so it must be given the
    // current position.
    PushTransformToBody();
}

void AICharacterGulpatron::UseFallenBody()
{
    if (mpFallenBody == nullptr)
        return;
    // Same order as for the upright body: out of the world, swap, then in again.
    RemoveBodyFromWorld();
    if (mBody.get() != mpFallenBody)
        std::swap(mBody, mpSpareBody);
    CollisionWDH = mFallenBodySize;
    AddBodyToWorld();
    // It only falls or rises.
    static_cast<hxPhysics::PhysicsObject*>(mpFallenBody)->SetLinearFactor(Vector3(0.0f, 1.0f, 0.0f));
    vecModelOffset = Vector3(0.0f, 0.0f, 0.0f);
    // The spheres lie side by side along x here, to match the lying body.
    mCollisionSpheres = {{kSphereShare, Vector3(0.0f, 0.0f, 0.0f)},
                         {kSphereShare, Vector3(-0.5f, 0.0f, 0.0f)},
                         {kSphereShare, Vector3(0.5f, 0.0f, 0.0f)}};
    Position.y -= kBodyShift;
    PushTransformToBody();
}

void AICharacterGulpatron::FaceTowards(const Vector3& target, bool timed)
{
    // A target straight above or below, with the same x, counts as being on the right.
    SetFacing(target.x < Position.x ? -1 : 1, timed, kYawLeft, kYawRight);
}

// Replaces just the translation, so the body keeps its rotation. Position is set as well, so that
// object and body agree at once.
void AICharacterGulpatron::MoveTo(const Vector3& position)
{
    if (mBody) {
        Matrix44 m;
        mBody->GetTransform(m);
        m.SetTranslation(position);
        mBody->SetTransform(m);
    }
    Position = position;
}

// Plays the departure only; the boss stays where it is until TeleportIn moves it.
void AICharacterGulpatron::TeleportOut()
{
    PlayAnimation(kAnimTeleportInitiate, false, 0.1f, true, 0.0f, 1.0f);
    PlayParticleOnce(kTeleportOutParticle, Position);
}

void AICharacterGulpatron::TeleportIn(const Vector3& position)
{
    // The move comes first because the facing is worked out from the new position.
    MoveTo(position);
    if (const PlayerCharacter* player = GetPlayerCharacter())
        FaceTowards(player->GetPosition(), false);
    PlayAnimation(kAnimTeleportArrive, false, 0.1f, true, 0.0f, 1.0f);
    PlayParticleOnce(kTeleportInParticle, position);
}

// A path without nodes, like no path, leaves the boss where it is.
Vector3 AICharacterGulpatron::PickTeleportPosition()
{
    Path* path = Resolved(mTeleportPositions, "TeleportPositions", mTeleportPathLogged);
    const int32_t count = path != nullptr ? path->GetNumNodes() : 0;
    if (count == 0)
        return Position;
    int32_t index = 0;
    // With a single node the redraw could never find a different index, so that node is taken
    // directly. With more, the boss does not pick the same node twice in a row.
    if (count > 1) {
        do
            index = Random::RangeInt(0, count - 1);
        while (index == mLastTeleportIndex);
        mLastTeleportIndex = index;
    }
    PathNode* node = path->GetNode(index).Get();
    return node != nullptr ? node->GetPosition() : Position;
}

Vector3 AICharacterGulpatron::GetDefeatTeleportPosition()
{
    const PathNode* node = Resolved(mDefeatTeleportPosition, "DefeatTeleportPosition", mDefeatPositionLogged);
    return node != nullptr ? node->GetPosition() : Position;
}

// The blade is kept as an id and looked up on each use, so one that has been destroyed gives null
// and not a stale pointer. The class check here is what lets the setters below cast the result to
// Actor.
hxGame::Object* AICharacterGulpatron::GetBlade() const
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* blade = manager != nullptr && mBladeId != 0 ? manager->GetObjectById(mBladeId) : nullptr;
    return blade != nullptr && blade->IsA(Actor::sClassId) ? blade : nullptr;
}

void AICharacterGulpatron::SetBladeActive(bool active)
{
    auto* blade = static_cast<Actor*>(GetBlade());
    if (blade == nullptr)
        return;
    const hxGame::ObjectRef<hxGame::Object> handle(blade);
    Room* room = GetParent().Get();
    if (active) {
        // The blade is placed and put in the boss's room before it is activated, so it does not
        // start out at an old place.
        blade->SetPosition(GetFootPosition());
        blade->SetParent(GetParent());
        if (room != nullptr)
            room->AddObject(handle);
        blade->SetActive(1);
        // An activated blade starts hidden; SetBladeVisible shows it when the time comes.
        blade->SetModelVisible(false);
    } else {
        // Undone in reverse order: switched off first, then taken out of the room.
        blade->SetActive(0);
        if (room != nullptr)
            room->RemoveObject(handle);
    }
}

void AICharacterGulpatron::SetBladeVisible(bool visible)
{
    if (auto* blade = static_cast<Actor*>(GetBlade()))
        blade->SetModelVisible(visible);
}

void AICharacterGulpatron::SetBladeYaw(float yaw)
{
    if (auto* blade = static_cast<Actor*>(GetBlade())) {
        // The yaw comes in radians and the rotation is kept in degrees, so kPi / 2 becomes 90. The
        // body is updated too, or its collision would stay at the old angle.
        blade->SetRotation(Vector3(0.0f, yaw * 180.0f / kPi, 0.0f));
        blade->PushTransformToBody();
    }
}

void AICharacterGulpatron::PlayCloseExplosion(const Vector3& at)
{
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->SetFreezeTime(kCloseExplosionFreeze);
    if (ParticleManager* particles = ParticleManager::Find())
        particles->TriggerParticle(mCloseExplosionEffect, at, 0);
}

bool AICharacterGulpatron::IsPlayerClose() const
{
    const PlayerCharacter* player = GetPlayerCharacter();
    // A boosting player does not count as close, however near.
    if (player == nullptr || player->IsBoosting())
        return false;
    // Compares squares to save the root: with a range of 3, a squared distance of 8 is close and 9
    // is not.
    return LengthSquared(player->GetPosition() - Position) < mCloseRange * mCloseRange;
}

// r is drawn in (0, sum], so a weight of 0 is never chosen; with no weight at all the boss attracts.
void AICharacterGulpatron::ChooseNextAttack()
{
    static const char* const kStates[kAttackCount] = {"Attract", "Beam", "Teleport"};
    float sum = 0.0f;
    for (float& weight : mAttackWeights) {
        // The cleaned weight is stored back, since a single value that is not a number would spoil
        // the sum and every comparison after it.
        weight = Weight(weight);
        sum += weight;
    }
    int32_t chosen = kAttackAttract;
    if (sum > 0.0f) {
        const float r = sum - Random::RangeFloat(0.0f, sum);
        float total = 0.0f;
        chosen = static_cast<int32_t>(mAttackWeights.size()) - 1;
        // Picks the first entry whose running total reaches r. With weights 1, 0 and 1, r = 0.7
        // gives Attract and r = 1.5 gives Teleport; Beam adds nothing and is passed over.
        for (size_t i = 0; i < mAttackWeights.size(); ++i) {
            total += mAttackWeights[i];
            if (mAttackWeights[i] > 0.0f && total >= r) {
                chosen = static_cast<int32_t>(i);
                break;
            }
        }
        // From equal weights of 1, choosing Beam leaves 1, 0.25 and 1, which cuts its chance from
        // a third to a ninth.
        mAttackWeights[static_cast<size_t>(chosen)] *= kWeightDecay;
    }
    ChangeState(kStates[chosen]);
}

// Walks the ids first: eating kills objects, which must not happen inside the walk of their list.
void AICharacterGulpatron::AbsorbNearbyActors()
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectList* list = manager != nullptr ? manager->FindList("ObjMgr::UpdatedObjects") : nullptr;
    if (list == nullptr)
        return;
    std::vector<uint32_t> ids;
    list->Walk([&ids](hxGame::ObjectRef<hxGame::Object>& handle) { ids.push_back(handle.GetId()); });
    // The reach is the height of the body in use, squared to match the squared distance below, so
    // it changes when the boss falls or rises.
    const float reach = CollisionWDH.y * CollisionWDH.y;
    for (uint32_t id : ids) {
        // Something eaten earlier in this loop may have taken other objects with it; an id that no
        // longer resolves is skipped.
        hxGame::ObjectRef<hxGame::Object> keep = manager->FindObject(id);
        hxGame::Object* object = keep.Get();
        // The boss and its own blade are in the same list and must not be eaten; debris is left
        // alone as well.
        if (object == nullptr || !object->IsUpdatable() || !object->IsA(Actor::sClassId) ||
            object->IsA(Debris::sClassId) || object == this || id == mBladeId)
            continue;
        auto& actor = *static_cast<Actor*>(object);
        if (actor.GetPhysicsObject() == nullptr || LengthSquared(actor.GetPosition() - Position) >= reach)
            continue;
        const bool deflected = actor.IsA(Projectile::sClassId) && static_cast<Projectile&>(actor).IsDeflected();
        if (actor.IsDead() != 0 || deflected) {
            // Set before Die, so that the explosion it may cause already does no damage; the
            // boss's hit is dealt separately below.
            actor.SetExplosionsCauseDamage(false);
            if (actor.IsA(AICharacter::sClassId))
                static_cast<AICharacter&>(actor).SetExplodeImmediately(true);
            actor.SetDeathTimer(0.0f);
            actor.Die();
            float none = 0.0f;
            int32_t kind = kDamageOther;
            float falloff = 1.0f;
            TakeDamage(&none, &kind, &falloff);
        } else if (object != GetPlayerCharacter() && actor.IsDamageable() != 0) {
            // The particle needs the actor's position, so it is played before the kill. Living
            // prey heals the boss by 1, and the player is excluded from this branch.
            PlayParticleOnce(kMunchParticle, actor.GetPosition());
            actor.Kill();
            Heal(1.0f);
        }
    }
}

// Returns the new pick-up's id, or 0 when none was made, so the caller can look it up later
// without holding a pointer.
uint32_t AICharacterGulpatron::SpawnAbilityPickUp()
{
    // Guards the table lookup: the usable types are 1 to 6.
    if (mAbilityDropType <= 0 || mAbilityDropType >= static_cast<int32_t>(std::size(kPickUpTypes)))
        return 0;
    const char* type = kPickUpTypes[mAbilityDropType];
    char name[hxGame::Object::kNameSize];
    if (!GameObjects::FormatName(name, "%s-%s", type, GetName()) ||
        !GameObjects::IsNameFree(name, *this, mPickUpLogged))
        return 0;
    MapObject* pickUp = GameObjects::CreateChild(CRC32String(type), name, PickUp::sClassId, *this, type, false);
    if (pickUp == nullptr)
        return 0;
    // Without a spawn point the pick-up appears where the boss is.
    const PathNode* point = Resolved(mDefeatAbilitySpawnPoint, "DefeatAbilitySpawnPoint", mSpawnPointLogged);
    // Placed before it is activated, so it does not become active somewhere else first.
    pickUp->SetPosition(point != nullptr ? point->GetPosition() : Position);
    pickUp->SetActive(1);
    return pickUp->GetId();
}

void AICharacterGulpatron::StartDefeatConversation()
{
    // The conversation is optional: without one the defeat simply goes on in silence.
    if (ConversationTrigger* talk = Resolved(mDefeatConversation, "DefeatConversation", mConversationLogged))
        talk->RequestStart();
}

void AICharacterGulpatron::StartDefeatAbilityConversation()
{
    if (ConversationTrigger* talk =
            Resolved(mDefeatAbilityConversation, "DefeatAbilityConversation", mAbilityConversationLogged))
        talk->RequestStart();
}

void AICharacterGulpatron::ReleaseDefeatDoors()
{
    if (TriggerZone* doors = Resolved(mDefeatDoorsRelease, "DefeatDoorsRelease", mDoorsLogged)) {
        // Fires the zone by hand, as if something had stepped into it.
        doors->OnEnter();
        return;
    }
    // The flag is the one handed to Resolved, so a problem it has already reported is not reported
    // again, and this message appears at most once.
    if (!std::exchange(mDoorsLogged, true))
        hxCore::Print("%s: no \"DefeatDoorsRelease\" trigger zone: no doors released\n", GetName());
}
