/*
 * Changes the hero's explosion gauge while he stands in a box: a blue field raises the drain rate,
 * a red one freezes the gauge and sets its own timer maximum. Update compares his position with
 * the box and acts on entry and exit, with mPlayerInside as the memory between frames.
 * ReleasePlayer undoes the effect and is shared by leaving, switching off and deactivation.
 * StartActive is both the starting value and the current state, which ReceiveMessage flips and
 * WriteState saves.
 */
#include "Objects/MapObjects/Fields.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Objects/Triggers/PowerBox.h"
#include "UI/Hud/ExplosionGauge.h"
#include "hxcore/filesystem/Streams/IOStream.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"

HX_REGISTER_CLASS(Field, Actor, "Visible")
HX_REGISTER_PROPERTIES(Field)

void Field::DeclareProperties(hxGame::Serialiser<Field>& table)
{
    using T = Field;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_BOUNDS<T>>("Dimensions", &T::Dimensions, "none"));
    table.Add(
        std::make_unique<Serialise_OBJREF<T, BaseTrigger>>("ToggleTrigger", &T::ToggleTrigger, "BaseTrigger", "none"));
    // Found before the actor's own "ExplosionTimer", which a field's record never reaches.
    table.Add(std::make_unique<Serialise_F32<T>>("ExplosionTimer", &T::mExplosionTimer, 0.0f, 0.0f, 5.0f, "none"));
    table.Add(std::make_unique<Serialise_F32<T>>("ExpTimer", &T::ExpTimer, 0.0f, 0.0f, 5.0f, "HIDDEN"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("StartActive", &T::StartActive, 1, ""));
    table.Add(std::make_unique<Serialise_ENUM<T>>("Colour", &T::mColour, "Blue", "TEMPLATE", "Blue,0,Red,1,"));
}

Field::Field()
{
    mCollisionGroup = CollisionGroups::kActor;
    mCollisionMask = 0;
    mParticleRemoveWhenFinished = 0;
}

void Field::OnCreate()
{
    // Records written with the older name keep working.
    if (mExplosionTimer == 0.0f)
        mExplosionTimer = ExpTimer;
    // Both names now hold the same value: with ExplosionTimer 0 and ExpTimer 3, both become 3. If
    // both are set, ExplosionTimer wins.
    ExpTimer = mExplosionTimer;
    SetBodyKind(hxPhysics::kKindStatic);
    Actor::OnCreate();
    mBox = AABB(Position, Dimensions.x, Dimensions.y, Dimensions.z);
    if (BaseTrigger* trigger = BaseTrigger::ResolveReference(ToggleTrigger, *this, "ToggleTrigger")) {
        const hxGame::ObjectRef<MapObject> self(this);
        // Registered for 1 and for 0 with the same message, so either one flips the field.
        trigger->AddListener(self, 1, kToggleMessage);
        trigger->AddListener(self, 0, kToggleMessage);
    }
}

void Field::OnDeactivate()
{
    // The effect must be undone here, or the hero would keep the raised drain rate or the frozen
    // gauge after the field goes.
    ReleasePlayer();
    Actor::OnDeactivate();
}

void Field::OnDestroy()
{
    ToggleTrigger.Reset();
    Actor::OnDestroy();
}

void Field::StartAmbientParticle()
{
    if (StartActive != 0)
        Actor::StartAmbientParticle();
}

void Field::WriteState(hxCore::IOStream& out) const
{
    Actor::WriteState(out);
    out.Printf("\t\t<Variable Name=\"Active\" Type=\"Bool\" Value=\"%i\" />\n", StartActive != 0 ? 1 : 0);
}

void Field::Update(float seconds)
{
    Actor::Update(seconds);
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr) {
        // Whatever the field did went with the hero.
        mPlayerInside = 0;
        return;
    }
    if (StartActive == 0)
        return;
    const bool inside = mBox.ContainsPoint(player->GetPosition());
    // Acts on the change only: adding the boost in every frame would raise the drain rate without
    // end. Each blue field adds and later subtracts its own boost, so overlapping ones stack.
    if (inside && mPlayerInside == 0) {
        if (mColour == kBlue) {
            player->SetGaugeDrainRate(player->GetGaugeDrainRate() + kDrainRateBoost);
        } else {
            if (ExplosionGauge* gauge = player->GetExplosionGauge())
                gauge->SetFrozen(true);
            player->SetExplosionTimerMax(mExplosionTimer);
            // The last red field entered becomes the holder. When he leaves an earlier one,
            // ReleasePlayer sees another holder and leaves gauge and timer alone.
            player->SetGaugeHolder(this);
        }
        mPlayerInside = 1;
    } else if (!inside && mPlayerInside != 0) {
        ReleasePlayer();
    }
}

void Field::ReleasePlayer()
{
    PlayerCharacter* player = GetPlayerCharacter();
    if (player != nullptr && mPlayerInside != 0) {
        if (mColour == kBlue) {
            player->SetGaugeDrainRate(player->GetGaugeDrainRate() - kDrainRateBoost);
        } else if (player->GetGaugeHolder() == this) {
            // A red field entered since holds the gauge on.
            if (ExplosionGauge* gauge = player->GetExplosionGauge())
                gauge->SetFrozen(false);
            player->ClearExplosionTimer();
            player->SetGaugeHolder(nullptr);
        }
    }
    mPlayerInside = 0;
}

void Field::ReceiveMessage(uint32_t messageId)
{
    if (messageId != kToggleMessage)
        return;
    // Flipped first because StartAmbientParticle tests StartActive. A hero already inside when the
    // field comes on is picked up by the next Update.
    StartActive = StartActive != 0 ? 0 : 1;
    if (StartActive == 0) {
        StopAmbientParticle();
        ReleasePlayer();
    } else {
        StartAmbientParticle();
    }
    if (ToggleTrigger.IsA(PowerBox::sClassId))
        ToggleTrigger.Reset();
}
