// The boss's beam: it opens toward the hero, then turns after him, the shorter way round and faster the
// further off it is, hurting whatever it touches; three props show the shaft, its end and the hand.
#include "Characters/AI/GulpatronStates.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Managers/ChargeOrbManager.h"
#include "hxcore/Random.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxphysics/PhysicsObject.h"
#include "hxphysics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = Character::kPi;
constexpr float kTwoPi = Character::kTwoPi;
constexpr float kPlayerShare = 0.5f;
constexpr float kOrbSpread = 0.5f;
// The length at which the shaft is drawn unscaled. PlaceProps divides by it to stretch the model.
constexpr float kShaftModelLength = 5.0f;
constexpr float kPropDepth = 0.2f;
constexpr int32_t kDamageDirect = 5;
constexpr uint16_t kPlayerGroup = CollisionGroups::kPlayer;

// The beam stops at bodies of the level's objects and at the floor.
class BeamFilter : public hxPhysics::CollisionFunctor {
public:
    // Bodies this refuses do not stop the beam. The sight rays in FirstHitGroup pass no filter, so
    // the two kinds of ray can end at different bodies.
    bool operator()(hxPhysics::IPhysicsObject* body) override
    {
        return body->GetUserObject() != nullptr || body->GetCollisionGroup() == CollisionGroups::kFloor;
    }
};

// The group of the body a ray from one point to another hits first; 0 when it hits nothing.
uint32_t FirstHitGroup(hxPhysics::PhysicsWorld& world, const Vector3& from, const Vector3& to)
{
    hxPhysics::HitResult hit;
    if (!world.RayTest(from, to, &hit, nullptr, GulpatronStateBeam::kRayGroup, GulpatronStateBeam::kRayMask) ||
        hit.object == nullptr)
        return 0;
    return hit.object->GetCollisionGroup();
}

Matrix44 Placed(const Matrix44& rotation, const Vector3& at)
{
    Matrix44 m = rotation;
    m.SetTranslation(at);
    return m;
}

} // namespace

float GulpatronStateBeam::Turn(float angle, float target, float step)
{
    bool up = false;
    if (angle > target + step)
        up = angle - target > kPi;
    else if (angle < target - step)
        up = !(target - angle > kPi);
    else
        return angle;
    if (up) {
        angle += step;
        if (angle > kTwoPi)
            angle -= kTwoPi;
    } else {
        angle -= step;
        if (angle < 0.0f)
            angle += kTwoPi;
    }
    return angle;
}

// The side is chosen once, from where the player stands now, and sets both the facing and the
// opening animation. Nothing is fired until that animation ends.
void GulpatronStateBeam::Enter()
{
    AICharacterGulpatron& boss = Boss();
    const PlayerCharacter* player = GetPlayerCharacter();
    const bool left = player != nullptr && player->GetPosition().x < boss.GetPosition().x;
    boss.SetFacing(left ? -1 : 1, true, left ? kTwoPi : 3.0f * kPi * 0.5f, kPi * 0.5f);
    boss.PlayAnimation(left ? AICharacterGulpatron::kAnimFireBeamLeft : AICharacterGulpatron::kAnimFireBeam, false,
                       0.1f, true, 0.0f, 1.0f);
    mAngle = 0.0f;
    mTimer = Random::RangeFloat(boss.mBeamMinPeriod, boss.mBeamMaxPeriod);
    mOrbShare = 0.0f;
    CreateProps();
    mPhase = 1;
    // A negative value makes the first call of Aim test the sight at once instead of waiting an
    // interval.
    mSightTimer = -1.0f;
    // Marks the sound as not started. Fire starts it at the first beam update and tries again
    // while the value is still -1.
    mSound = -1;
}

// Prop names are built from the boss's own name. A prop whose name does not fit or is taken, or
// that cannot be made, keeps id 0. The beam then works and hurts without it.
void GulpatronStateBeam::CreateProps()
{
    AICharacterGulpatron& boss = Boss();
    // The entries of both tables belong together by position and must follow the order of the
    // indices kShaft, kContact and kHand, by which GetProp finds the props.
    static const char* const kFormats[kPropCount] = {"%s_beam", "%s_beamEnd", "%s_beamStart"};
    static const char* const kTypes[kPropCount] = {kShaftType, kContactType, kHandType};
    for (int32_t i = 0; i < kPropCount; ++i) {
        char name[hxGame::Object::kNameSize];
        mProps[i] = 0;
        if (!GameObjects::FormatName(name, kFormats[i], boss.GetName()) ||
            !GameObjects::IsNameFree(name, boss, mPropNameLogged))
            continue;
        if (MapObject* prop =
                GameObjects::CreateChild(CRC32String(kTypes[i]), name, Actor::sClassId, boss, kTypes[i], false))
            mProps[i] = prop->GetId();
    }
}

// The props are kept as ids and looked up at each use, so no pointer is held between updates.
// Callers must expect null.
Actor* GulpatronStateBeam::GetProp(int32_t prop) const
{
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::Object* object = manager != nullptr && mProps[prop] != 0 ? manager->GetObjectById(mProps[prop]) : nullptr;
    return object != nullptr && object->IsA(Actor::sClassId) ? static_cast<Actor*>(object) : nullptr;
}

void GulpatronStateBeam::Update(float dt)
{
    AICharacterGulpatron& boss = Boss();
    const Vector3 origin = boss.GetPosition() + mHandOffset;
    const Vector3 target = Aim(origin, dt);
    if (mPhase == 1 && !boss.IsAnyChannelPlaying()) {
        // Up to here the facing told the side. It is now carried over into the beam angle, pi for
        // left and 0 for right, before the facing is fixed to 1, because from now on the full-turn
        // animation alone shows the direction.
        if (boss.GetFacing() == -1)
            mAngle = kPi;
        boss.SetFacing(1, false, 3.0f * kPi * 0.5f, kPi * 0.5f);
        for (int32_t i = 0; i < kPropCount; ++i)
            if (Actor* prop = GetProp(i))
                prop->SetActive(1);
        mPhase = 2;
    }
    if (mPhase == 2)
        Fire(origin, target, dt);
    // Here the close hero is looked at first, so a pending hit wins.
    if (boss.IsPlayerClose())
        boss.ChangeState("Blade");
    if (boss.mHitPending != 0)
        boss.ChangeState("Hit");
    // The period has run since Enter, opening included. The end is the same as in the attract
    // state: a laugh by chance, else a hover with a teleport due.
    if (mTimer < 0.0f) {
        if (boss.mLaughStateRandomFactor > Random::NextUnit()) {
            boss.ChangeState("Laugh");
        } else {
            boss.mTeleportNext = 1;
            boss.ChangeState("Hover");
        }
    }
    mTimer -= dt;
}

// The hero's body while it is in sight, else his head while that is, else his body again.
Vector3 GulpatronStateBeam::Aim(const Vector3& origin, float dt)
{
    const PlayerCharacter* player = GetPlayerCharacter();
    // With no player the target equals the origin, and Fire then turns the beam towards plain
    // right.
    if (player == nullptr)
        return origin;
    const Vector3 body = player->GetPosition();
    const Vector3 head = player->GetJointTransform(player->GetHeadJoint()).GetTranslation();
    hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld;
    // Rays are cast only when the interval has run out, and the choice between body and head holds
    // in between. The position itself is read anew at each update, so the aim still follows the
    // player.
    if (mSightTimer < 0.0f) {
        mSightTimer = kSightInterval;
        mAimAtBody = 0;
        if (world != nullptr) {
            if (FirstHitGroup(*world, origin, body) == kPlayerGroup)
                mAimAtBody = 1;
            else
                mAimAtBody = FirstHitGroup(*world, origin, head) == kPlayerGroup ? 0 : 1;
        }
    } else {
        mSightTimer -= dt;
    }
    return mAimAtBody != 0 ? body : head;
}

void GulpatronStateBeam::Fire(const Vector3& origin, const Vector3& target, float dt)
{
    AICharacterGulpatron& boss = Boss();
    if (mSound == -1)
        mSound = PlayLevelSound(AICharacterGulpatron::kSoundBeam, true);
    Vector3 t = target - origin;
    // A target at the hand has no direction, and normalising a zero vector must be avoided.
    t = LengthSquared(t) > 0.0f ? Normalise(t) : Vector3(1.0f, 0.0f, 0.0f);
    // The clamp keeps a rounding error beyond 1 from turning acos into NaN. As acos covers only
    // the upper half, downward directions are mirrored: straight down gives pi / 2, which becomes
    // 3 pi / 2.
    float a = std::acos(std::clamp(t.x, -1.0f, 1.0f));
    if (t.y < 0.0f)
        a = kTwoPi - a;
    // The gap the shorter way round: 0.5 and 6.0 are 5.5 apart, which becomes about 0.78.
    float diff = std::fabs(mAngle - a);
    if (diff > kPi)
        diff = kTwoPi - diff;
    // The gap is at most pi but is divided by two pi, so the rate ends halfway between the two
    // settings: with 1 and 3 it is 2 for a target straight behind.
    const float rate = boss.mBeamMinTurnRate + (boss.mBeamMaxTurnRate - boss.mBeamMinTurnRate) * diff / kTwoPi;
    mAngle = Turn(mAngle, a, rate * dt);
    // The full turn held at the frame that points the boss along the beam.
    boss.PlayAnimation(AICharacterGulpatron::kAnimFireBeam360, false, 0.2f, true, mAngle / kTwoPi, 0.0f);
    boss.CharacterAnimator::Update(dt);
    mEnd = origin + Vector3(std::cos(mAngle), std::sin(mAngle), 0.0f) * kLength;
    if (hxPhysics::PhysicsWorld* world = GetLevelServices().mpPhysicsWorld) {
        hxPhysics::HitResult hit;
        BeamFilter filter;
        // A hit shortens the beam whatever it is, but only an actor is hurt. The floor or any
        // other object just stops it.
        if (world->RayTest(origin, mEnd, &hit, &filter, kRayGroup, kRayMask)) {
            mEnd = hit.point;
            hxGame::Object* user = hit.object != nullptr ? hit.object->GetUserObject() : nullptr;
            if (user != nullptr && user->IsA(Actor::sClassId))
                Strike(*static_cast<Actor*>(user), dt);
        }
    }
    PlaceProps(origin);
}

// Damage is per second, scaled by dt. Other characters are told to explode at once before the
// damage lands, so that their death already finds this set.
void GulpatronStateBeam::Strike(Actor& actor, float dt)
{
    AICharacterGulpatron& boss = Boss();
    float damage = dt * boss.mBeamDamage;
    if (PlayerCharacter* player = GetPlayerCharacter(); player != nullptr && &actor == player) {
        damage = dt * boss.mBeamDamagePlayer * kPlayerShare;
        // The damage of one update is too small for whole orbs, so it is saved up. At 0.9 plus 0.2
        // the sum is 1.1: one point is paid out in orbs and 0.1 is carried on.
        mOrbShare += damage;
        if (mOrbShare > 1.0f) {
            const float whole = std::floor(mOrbShare);
            mOrbShare -= whole;
            if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
                orbs->SpawnOrbs(player->GetPosition(), kOrbSpread,
                                static_cast<int32_t>(whole) * boss.mBeamOrbsPerDamage);
        }
        player->PulseRumble(dt);
        // While the beam is on the player, the sight test is put off, so the aim does not jump
        // between body and head.
        mSightTimer = kSightInterval;
    } else if (actor.IsA(AICharacter::sClassId)) {
        static_cast<AICharacter&>(actor).SetExplodeImmediately(true);
    }
    int32_t kind = kDamageDirect;
    float falloff = 1.0f;
    actor.TakeDamage(&damage, &kind, &falloff);
}

// The shaft runs from one unit in front of the hand's origin to the end of the beam and is placed
// by its middle.
void GulpatronStateBeam::PlaceProps(const Vector3& origin) const
{
    const Matrix44 rotation = Matrix44::MakeRotationZ(mAngle);
    const Vector3 start = origin + Vector3(std::cos(mAngle), std::sin(mAngle), 0.0f);
    const Vector3 along = mEnd - start;
    const float length = Length(along);
    if (Actor* shaft = GetProp(kShaft)) {
        shaft->SetPosition(start + along * 0.5f);
        if (hxPhysics::IPhysicsObject* body = shaft->GetPhysicsObject())
            body->SetTransform(Placed(Matrix44::MakeScale(Vector3(length / kShaftModelLength, 1.0f, 1.0f)) * rotation,
                                      start + along * 0.5f));
        // The length is used for both width and height so that the bounds cover the shaft at any
        // angle.
        shaft->SetRenderBoundsSize(Vector3(length, length, 1.0f));
    }
    if (Actor* contact = GetProp(kContact)) {
        contact->SetPosition(mEnd + Vector3(0.0f, 0.0f, kPropDepth));
        contact->PushTransformToBody();
    }
    if (Actor* hand = GetProp(kHand)) {
        // The hand looks back along the beam. The angle is at most two pi, so one subtraction
        // brings the sum into range: 3 pi / 2 becomes pi / 2.
        float back = mAngle + kPi;
        if (back >= kTwoPi)
            back -= kTwoPi;
        hand->SetPosition(start + Vector3(0.0f, 0.0f, kPropDepth));
        if (hxPhysics::IPhysicsObject* body = hand->GetPhysicsObject())
            body->SetTransform(Placed(Matrix44::MakeRotationZ(back), start + Vector3(0.0f, 0.0f, kPropDepth)));
    }
}

// The props live for one beam only. Their ids are cleared so that GetProp finds nothing until
// Enter makes new ones.
void GulpatronStateBeam::Exit()
{
    AICharacterGulpatron::StopSound(mSound);
    if (const PlayerCharacter* player = GetPlayerCharacter())
        Boss().FaceTowards(player->GetPosition(), false);
    for (int32_t i = 0; i < kPropCount; ++i) {
        if (Actor* prop = GetProp(i))
            prop->Kill();
        mProps[i] = 0;
    }
}
