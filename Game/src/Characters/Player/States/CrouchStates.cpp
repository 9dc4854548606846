/*
 * Runs the hero while crouched and while sliding. An update reads the probes, the input and the
 * hero's flags and requests the next state; a later request replaces an earlier one, so the order
 * of the checks sets their priority, with death last. A jump press turns the crouch into a slide,
 * and the slide falls back to the crouch when down is held or there is no head room. The slide
 * also casts a ray ahead to kick actors, remembering them by id until it ends.
 */
#include "Characters/Player/States/GroundStates.h"

#include "Level/CollisionGroups.h"
#include "Level/LevelSounds.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxphysics/CollisionFunctor.h"
#include "hxphysics/HitResult.h"
#include "hxphysics/IPhysicsObject.h"

#include <algorithm>
#include <numbers>

namespace Name = PlayerStateName;

namespace {

constexpr float kBlend = 0.1f;
// Yaws in radians: about 4.71 and 1.57, half a turn apart.
constexpr float kLeftYaw = 1.5f * std::numbers::pi_v<float>;
constexpr float kRightYaw = 0.5f * std::numbers::pi_v<float>;
// A crouched blast goes off low and in front.
constexpr float kCrouchBlastForward = 0.176f;
constexpr float kCrouchBlastDrop = 0.719f;
constexpr std::uint32_t kSlideSound = 21;
constexpr float kKickReach = 1.0f;

} // namespace

// --- Crouch ---

void CCStateCrouch::Enter()
{
    PlayerCharacter& p = Player();
    p.SetTargetHorizontalSpeed(0.0f);
    p.SetBoosting(false);
    // States are compared by the CRC32 of their name. After a slide its own way back to the crouch
    // plays; a hero that is already crouched keeps its current animation.
    if (mpMachine->GetPreviousStateId() == CRC32String(Name::kSlide, 0)) {
        Play(PlayerAnim::kSlideToCrouch, false, kBlend);
        Queue(PlayerAnim::kCrouchIdle, true, kBlend);
    } else if (!p.mCrouched) {
        Play(PlayerAnim::kCrouch, false, kBlend);
        Queue(PlayerAnim::kCrouchIdle, true, kBlend);
        p.mCrouched = true;
    }
    p.SetBodyPose(1);
}

void CCStateCrouch::Update(float)
{
    PlayerCharacter& p = Player();
    // Probe 4 tells whether there is head room to stand. Without it, the choices below keep to
    // crouched states.
    const bool room = !SweepBlocked(4);
    if (p.mLaunchPending) {
        ChangeState(Name::kJumping);
    } else if (p.IsOnGround()) {
        if (p.GetInput()->IsJumpPressed(1))
            ChangeState(Name::kSlide);
        else if (p.GetInput()->IsAimHeld() && p.HasAimMode())
            ChangeState(Name::kAimMode);
        else if (p.IsDownHeld()) {
            // Head room first: a refused dash must not start the cooldown.
            if (room && p.TryDash())
                ChangeState(Name::kEvasiveDash);
        } else if (room) {
            // Standing up goes straight to a walk only if the side the stick points to is free;
            // against a wall it goes to idle.
            if ((p.IsStickRight() && !SweepBlocked(1)) || (p.IsStickLeft() && !SweepBlocked(0)))
                ChangeState(Name::kWalking);
            else
                ChangeState(Name::kIdle);
        }
    } else {
        ChangeState(room ? Name::kFalling : Name::kCrouchFalling);
    }

    const int32_t facing = p.GetFacing();
    // The facing test lets the turn start once, not again on each frame the stick is held.
    if (p.IsStickRight() && facing != 1) {
        p.SetFacing(1, true, kLeftYaw, kRightYaw);
        p.PlayOnChannel(PlayerAnim::kTurnChannel, PlayerAnim::kCrouchTurnLeft, 1.0f, 0.0f, false, false);
    } else if (p.IsStickLeft() && facing != -1) {
        p.SetFacing(-1, true, kLeftYaw, kRightYaw);
        p.PlayOnChannel(PlayerAnim::kTurnChannel, PlayerAnim::kCrouchTurn, 1.0f, 0.0f, false, false);
    }

    const Vector3& pos = p.GetPosition();
    // The facing is read again because the turn above may have changed it. At x 10, y 5 and facing
    // -1 the centre is x 9.824, y 4.281. It is set before the detonation check so that it is
    // current by then.
    p.SetExplosionCentre(
        Vector3(pos.x + static_cast<float>(p.GetFacing()) * kCrouchBlastForward, pos.y - kCrouchBlastDrop, 0.0f));

    if (DetonateAndLift())
        ChangeState(room ? Name::kJumping : Name::kCrouchJumping);
    RequestDeathIfDead();
}

// Takes back the low, forward offset, so the next state starts with the centre on the hero.
void CCStateCrouch::Exit() { Player().SetExplosionCentre(Player().GetPosition()); }

// Drops the whole descent: `to` goes back to `from`, and probe 3 alone answers whether the hero
// landed.
bool CCStateCrouch::ResolveMovement(Vector3 from, Vector3& to)
{
    to = from;
    return SweepHits(3);
}

// --- Slide ---

void CCStateSlide::Enter()
{
    PlayerCharacter& p = Player();
    Play(PlayerAnim::kCrouchToSlide, false, kBlend);
    Queue(PlayerAnim::kSlideCycle, true, kBlend);
    // Target and current speed are both set, so the slide starts at full run speed without
    // accelerating: facing left gives -8.49375.
    const float speed = static_cast<float>(p.GetFacing()) * kRunSpeed;
    p.SetTargetHorizontalSpeed(speed);
    p.SetHorizontalSpeed(speed);
    mSlideTime = 0.0f;
    p.SetBoosting(false);
    mSlideSound = PlayLevelSound(kSlideSound);
}

void CCStateSlide::Update(float dt)
{
    PlayerCharacter& p = Player();
    const bool room = !SweepHits(4);
    const float facing = static_cast<float>(p.GetFacing());
    // Checks the side the hero faces. A blocked slide is pushed back, at -1.8 when facing right,
    // and returns to run speed once the probe is clear.
    if (SweepBlocked(p.GetFacing() != -1 ? 1 : 0)) {
        p.SetHorizontalSpeed(-facing * kBounceSpeed);
    } else {
        p.SetTargetHorizontalSpeed(facing * kRunSpeed);
        p.SetHorizontalSpeed(facing * kRunSpeed);
    }

    // Holding jump stretches the slide up to its longest.
    mSlideTime += dt;
    // Jump released after 0.2 s still slides until just past 0.33 s; jump held ends the slide just
    // past 1.33 s.
    if (p.mLaunchPending)
        ChangeState(Name::kJumping);
    else if (mSlideTime > kMinTime && (!p.GetInput()->IsHeld(kActionJump, 0) || mSlideTime > kMaxTime))
        ChangeState(p.IsDownHeld() || SweepBlocked(4) ? Name::kCrouch : Name::kWalking);
    if (!p.IsOnGround())
        ChangeState(room ? Name::kFalling : Name::kCrouchFalling);

    Kick();
    // The answer is not used: a blast during the slide requests no jump here.
    p.Detonate();
    RequestDeathIfDead();
}

// Answering false keeps the ray going past each body. The ray is cast on every update and meets
// the same actors again, so an id is listed only once.
bool CCStateSlide::ListKickable(hxPhysics::IPhysicsObject* body)
{
    hxGame::Object* owner = body != nullptr ? body->GetUserObject() : nullptr;
    if (owner == nullptr || !owner->IsA(Actor::sClassId) || !static_cast<Actor*>(owner)->CheckPlayerContact())
        return false;
    const std::uint32_t id = owner->GetId();
    const bool listed = std::any_of(mKickedObjects.begin(), mKickedObjects.end(),
                                    [id](const KickedObject& entry) { return entry.id == id; });
    if (!listed)
        mKickedObjects.push_back({id, false});
    return false;
}

// Works in two steps: the ray's filter fills the list, then the loop pushes the entries not yet
// kicked. The hit result itself is not read.
void CCStateSlide::Kick()
{
    PlayerCharacter& p = Player();
    hxPhysics::IPhysicsObject* body = p.GetPhysicsObject();
    if (body == nullptr)
        return;
    const Vector3 start = p.GetPosition();
    // Measured from the hero's centre: a width of 0.8 gives 0.4 + 1.0 = 1.4, negative when facing
    // left.
    const float reach = static_cast<float>(p.GetFacing()) * (0.5f * p.GetSize().x + kKickReach);
    const Vector3 end = start + Vector3(reach, 0.0f, 0.0f);
    hxPhysics::PhysicsObjectFunctor<CCStateSlide> filter(this, &CCStateSlide::ListKickable);
    hxPhysics::HitResult hit;
    body->RayTest(start, end, &hit, &filter,
                  static_cast<std::uint16_t>(body->GetCollisionMask() | CollisionGroups::kCharacter), 0);

    // Each object is kicked once per slide; one gone since it was listed is passed over.
    for (KickedObject& entry : mKickedObjects) {
        if (entry.kicked)
            continue;
        // Looked up by id because the object may have been removed since it was listed.
        hxGame::Object* object = hxGame::GetObjectManager()->GetObjectById(entry.id);
        if (object != nullptr && object->IsA(Actor::sClassId))
            static_cast<Actor*>(object)->ApplyForce(Vector3(0.0f, kKickForce, 0.0f));
        entry.kicked = true;
    }
}

void CCStateSlide::Exit()
{
    StopSound(mSlideSound);
    Player().SetTargetHorizontalSpeed(0.0f);
    // Lets the next slide kick the same objects again.
    mKickedObjects.clear();
}

bool CCStateSlide::ResolveMovement(Vector3 from, Vector3& to)
{
    to = from;
    return SweepHits(3);
}
