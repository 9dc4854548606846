/*
 * Runs a destructible cell whose life hangs on mPowerDownTimer. While the timer is negative the
 * box is drawn and waits for damage; the first hit calls PowerDown, which starts the timer, spawns
 * the orbs and shows a message. From then on the box is no longer drawn, and Update counts the
 * timer down and kills the object.
 */
#include "Objects/Triggers/PowerBox.h"

#include "Level/LevelSounds.h"
#include "Managers/ChargeOrbManager.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/GameObjects.h"
#include "UI/ScaleformMessageBox.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(PowerBox, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(PowerBox)

namespace {

const char* const kAnimationNames[] = {"lvlobj_power_cell_anim.ani"};

} // namespace

void PowerBox::DeclareProperties(hxGame::Serialiser<PowerBox>& table)
{
    table.Add(
        std::make_unique<hxGame::Serialise_S32<PowerBox>>("OrbSpawn", &PowerBox::OrbSpawn, 10, 0, 100, "TEMPLATE"));
}

PowerBox::PowerBox()
{
    CollisionShape = 1;
    mState = kActivated;
}

void PowerBox::OnCreate()
{
    // Set ahead of Actor's creation so that the static kind is already in place when that runs.
    SetBodyKind(hxPhysics::kKindStatic);
    Actor::OnCreate();
}

void PowerBox::OnActivate()
{
    Actor::OnActivate();
    mAnimator.LoadAnimations(1, kAnimationNames);
    mAnimator.SetModel(mModel);
    mAnimator.PlayAnimation(0, true, 0.1f, true, 0.0f, 1.0f);
}

void PowerBox::OnDeactivate()
{
    mAnimator.ClearModel();
    mAnimator.UnloadAnimations();
    Actor::OnDeactivate();
}

void PowerBox::Update(float seconds)
{
    mAnimator.Update(seconds);
    if (IsPoweringDown()) {
        // With frames of 0.5 the three seconds last six updates; the sixth reaches 0 and kills the
        // box. The return then keeps Actor's update from running on a killed object.
        mPowerDownTimer -= seconds;
        if (mPowerDownTimer <= 0.0f) {
            Kill();
            return;
        }
    }
    Actor::Update(seconds);
}

void PowerBox::Render()
{
    if (!IsPoweringDown())
        Actor::Render();
}

void PowerBox::TakeDamage(float* damage, int32_t* kind, float* falloff)
{
    Actor::TakeDamage(damage, kind, falloff);
    // PowerDown makes the timer positive, so a second hit during the wait cannot spawn orbs again.
    if (!IsPoweringDown())
        PowerDown();
}

void PowerBox::PowerDown()
{
    // Release has to come before ClearListeners, or the deactivation would find nobody to tell.
    Release();
    ClearListeners();
    mPowerDownTimer = kPowerDownTime;
    if (auto* orbs = GameObjects::FindNamed<ChargeOrbManager>(ChargeOrbManager::kObjectName))
        orbs->SpawnOrbs(Position, kOrbRadius, OrbSpawn);
    ScaleformMessageBox::Display("cSTRING_POWER_DISABLED");
}

void PowerBox::Explode(const Vector3& centre)
{
    Actor::Explode(centre);
    WakeNearbyBodies(kWakeRadius);
    if (ParticleManager* particles = ParticleManager::Find()) {
        const uint32_t effect = particles->CreatePooledParticle(kExplosionPool, 1, nullptr, Vector3(1.0f, 1.0f, 1.0f));
        particles->TriggerParticle(effect, Position, 1);
    }
    PlayLevelSound3D(kExplosionSound, Position);
}
