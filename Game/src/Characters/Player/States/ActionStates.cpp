/*
 * Implements three of the hero's states: the evasive dash, the hit reaction and a fly mode. Each
 * switches off something on the hero in Enter, such as damage or input, and gives it back in Exit,
 * so every way out has to pass through Exit. The dash also owns two shockwave props, made with the
 * state and shown one at a time. All three call Detonate in Update, so the hero can still explode
 * during them.
 */
#include "Characters/Player/States/ActionStates.h"

#include "Level/LevelSounds.h"
#include "hxcore/Hash.h"
#include "hxgame/Objects/ObjectManager.h"

#include <algorithm>

namespace Name = PlayerStateName;

namespace {

constexpr std::uint32_t kDashSound = 12;
// The prop stands at the hero's feet.
const Vector3 kPropDrop(0.0f, 0.75f, 0.0f);

} // namespace

// --- EvasiveDash ---

CCStateEvasiveDash::CCStateEvasiveDash()
    : mShockwaveLeft(CreateProp(kLeftPropType, "Evasive_Prop_L")),
      mShockwaveRight(CreateProp(kRightPropType, "Evasive_Prop_R"))
{
}

// The props belong to this state, so they go with it, unless the object manager itself is already
// gone.
CCStateEvasiveDash::~CCStateEvasiveDash()
{
    hxGame::ObjectManager* objects = hxGame::GetObjectManager();
    if (objects == nullptr)
        return;
    objects->DestroyObject(mShockwaveLeft);
    objects->DestroyObject(mShockwaveRight);
}

// A level without the prop's type dashes without a shockwave.
hxGame::ObjectRef<Actor> CCStateEvasiveDash::CreateProp(const char* type, const char* name)
{
    hxGame::ObjectManager* objects = hxGame::GetObjectManager();
    if (objects == nullptr)
        return {};
    hxGame::ObjectRef<hxGame::Object> created = objects->CreateNamedObject(CRC32String(type), name, 0);
    hxGame::Object* object = created.Get();
    if (object == nullptr)
        return {};
    if (!object->IsA(Actor::sClassId)) {
        // An object of the wrong class is destroyed at once, since returning an empty reference
        // would leave nobody to remove it.
        objects->DestroyObject(created);
        return {};
    }
    // The shockwave is only seen: a body that collided would stop the dash that carries it.
    auto* prop = static_cast<Actor*>(object);
    prop->ClearCollisionFilter();
    return hxGame::ObjectRef<Actor>(prop);
}

void CCStateEvasiveDash::Enter()
{
    PlayerCharacter& p = Player();
    // A hero still turning dashes the way it turns to.
    mDirection = p.IsTurning() ? -p.GetFacing() : p.GetFacing();
    mActiveShockwave = mDirection == -1 ? mShockwaveLeft : mShockwaveRight;
    if (Actor* prop = mActiveShockwave.Get()) {
        // Turns the prop to the dash direction: 90 degrees about Y for right, -90 for left.
        prop->SetRotation(Vector3(0.0f, static_cast<float>(mDirection) * 90.0f, 0.0f));
        prop->SetPosition(p.GetPosition() - kPropDrop);
        prop->SetActive(1);
    }

    p.mCrouched = false;
    p.SetBodyPose(0);
    Play(PlayerAnim::kEvasiveDash, true, 0.1f);
    p.SetVerticalSpeed(0.0f, false);
    const float speed = static_cast<float>(mDirection) * kDashSpeed;
    p.SetHorizontalSpeed(speed);
    // Speed and target are equal, so the dash starts at full speed with no acceleration phase.
    p.SetTargetHorizontalSpeed(speed);
    p.mGroundVelocityX = 0.0f;
    p.mDamageEnabled = false;
    p.SetBoosting(false);
    p.SetDashing(true);
    // 19/60 s is about 0.317 s, so an unhindered dash covers roughly 16.875 * 0.317 = 5.3 units.
    mDashTime = kDashTime;
    p.mGravityEnabled = false;
    p.SetWallGrabAllowed(true);
    PlayLevelSound(kDashSound);
}

void CCStateEvasiveDash::Update(float dt)
{
    PlayerCharacter& p = Player();
    p.SetVerticalSpeed(0.0f, false);
    // A wall ahead, or a hit that ended the dash, stops the hero dead.
    const float speed =
        SweepHits(mDirection != -1 ? 1 : 0) || !p.IsDashing() ? 0.0f : static_cast<float>(mDirection) * kDashSpeed;
    p.SetHorizontalSpeed(speed);
    p.SetTargetHorizontalSpeed(speed);

    p.Detonate();
    // Detonate may have changed the state, and Exit has then already run. Going on would let the
    // finished dash count down and change the state a second time.
    if (mpMachine->GetCurrentState() != this)
        return;

    mDashTime -= dt;
    if (mDashTime < 0.0f) {
        if (p.IsOnGround()) {
            p.SetSpeedLock(false);
            ChangeState(Name::kWalking);
        } else {
            ChangeState(Name::kFalling);
        }
    }
    // If the state has just changed, Exit has emptied mActiveShockwave and this does nothing.
    PlaceProp();
}

void CCStateEvasiveDash::PlaceProp()
{
    if (Actor* prop = mActiveShockwave.Get()) {
        prop->SetPosition(Player().GetPosition() - kPropDrop);
        prop->PushTransformToBody();
    }
}

void CCStateEvasiveDash::Exit()
{
    PlayerCharacter& p = Player();
    // The hero leaves at run speed rather than dash speed, and the zero target lets it slow down
    // from there unless the next state sets another.
    p.SetHorizontalSpeed(static_cast<float>(p.GetFacing()) * kRunSpeed);
    p.SetTargetHorizontalSpeed(0.0f);
    p.mGroundVelocityX = 0.0f;
    p.SetVerticalSpeed(0.0f, false);
    p.mDamageEnabled = true;
    p.mGravityEnabled = true;
    p.SetDashing(false);
    if (Actor* prop = mActiveShockwave.Get())
        prop->SetActive(0);
    // Only the reference is dropped; the prop itself stays hidden for the next dash.
    mActiveShockwave = {};
}

// --- Hit ---

void CCStateHit::Enter() { Player().mDamageEnabled = false; }

void CCStateHit::Update(float)
{
    // Detonating comes first, then the death check, which is the only way out that this state
    // requests directly.
    Player().Detonate();
    RequestDeathIfDead();
}

void CCStateHit::Exit() { Player().mDamageEnabled = true; }

// --- Debug ---

void CCStateDebug::Enter()
{
    // Ignores the leave action during the first Update, so a press from the frame of entry cannot
    // end the mode at once.
    mJustEntered = true;
    Player().SetVerticalSpeed(0.0f, false);
    Player().SetInputEnabled(false);
}

void CCStateDebug::Update(float dt)
{
    PlayerCharacter& p = Player();
    const vxInputActionMapper* input = p.GetInput();
    Vector3 pos = p.GetPosition();
    // Half stick gives 0.5 * 10 = 5 units per second, and the clamp holds the speed to 10 either
    // way.
    if (p.IsStickLeft() || p.IsStickRight())
        pos.x += std::clamp(input->GetValue(kActionLeftStickX, 1) * kFlySpeed, -kFlySpeed, kFlySpeed) * dt;
    // Negated because the stick reads negative when pushed up, while Y grows upwards.
    if (p.IsUpHeld() || p.IsDownHeld())
        pos.y += std::clamp(-input->GetValue(kActionLeftStickY, 1) * kFlySpeed, -kFlySpeed, kFlySpeed) * dt;
    p.SetPosition(pos);

    if (input->IsPressed(kLeaveAction, 1) && !mJustEntered)
        ChangeState(Name::kFalling);
    p.Detonate();
    // The position was set directly, so the physics body has to be brought along.
    p.PushTransformToBody();
    mJustEntered = false;
}

void CCStateDebug::Exit() { Player().SetInputEnabled(true); }
