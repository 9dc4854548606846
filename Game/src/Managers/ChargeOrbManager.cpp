/*
 * Runs a fixed pool of charge orbs from release to pick-up. SpawnOrbs fills free slots, Update
 * counts down each orb's delay and then moves it towards the collector that NearestCollector
 * picks, and Collect hands over the charge and frees the slot. The active flag marks a slot as
 * taken and mTotalCharge sums the charge of the active orbs, so code that changes one must keep
 * the other in step. Without a collector in range, orbs stay where they are and keep their slots.
 */
#include "Managers/ChargeOrbManager.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelSounds.h"
#include "Managers/ParticleManager.h"
#include "Objects/Actor/Actor.h"
#include "SaveGame/Progress.h"
#include "UI/Hud/ExplosionMeter.h"
#include "VexaroonApp.h"
#include "hxcore/Random.h"
#include "hxgame/Objects/ObjectManager.h"

#include <algorithm>
#include <cmath>

HX_REGISTER_CLASS(ChargeOrbManager, hxGame::Object, nullptr)

void ChargeOrbManager::OnCreate()
{
    hxGame::Object::OnCreate();
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
}

int32_t ChargeOrbManager::OrbsEarned(int32_t base, float falloff)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    const float gain = app != nullptr ? app->GetPlayerProgress()->GetChargeGainFactor() : 1.0f;
    // The product is narrowed to float before it is rounded up, which drops the tiny excess a
    // float falloff carries into double. With base 10, falloff 0.1f and gain 1 the double is just
    // above 1 and would round up to 2; as a float it is 1 and earns one orb.
    const auto orbs = static_cast<float>(static_cast<double>(base) * static_cast<double>(falloff) * gain);
    return static_cast<int32_t>(std::ceil(orbs));
}

Vector3 ChargeOrbManager::RandomDiscOffset(float radius)
{
    mLastAngle = Random::NextUnit() * 6.2831855f;
    mLastDistance = Random::NextUnit() * radius;
    const float reach = std::sqrt(mLastDistance);
    mLastOffset = Vector3(std::cos(mLastAngle) * reach, std::sin(mLastAngle) * reach, 0.0f);
    return mLastOffset;
}

// Takes free slots in array order; when fewer than count are free, the remaining orbs are not
// released and their charge is not counted.
void ChargeOrbManager::SpawnOrbs(const Vector3& centre, float radius, int32_t count)
{
    ParticleManager* particles = ParticleManager::Find();
    const PlayerCharacter* player = GetPlayerCharacter();
    const ExplosionMeter* meter = player != nullptr ? player->GetExplosionMeter() : nullptr;
    const float divisor = meter != nullptr ? meter->GetChargeDivisor() : kDefaultChargeDivisor;
    int32_t released = 0;
    for (ChargeOrb& orb : mOrbs) {
        if (released >= count)
            break;
        if (orb.active != 0)
            continue;
        orb.position = centre + RandomDiscOffset(radius);
        orb.active = 1;
        orb.delay = kStartDelay;
        // At the default divisor of 1.2 an orb carries about 0.83 charge.
        orb.charge = 1.0f / divisor;
        orb.particle = 0;
        if (particles != nullptr) {
            orb.particle =
                particles->CreatePooledParticle(ParticleManager::kOrbPool, 0, nullptr, Vector3(1.0f, 1.0f, 1.0f));
            particles->TriggerParticle(orb.particle, orb.position, 0);
        }
        mTotalCharge += orb.charge;
        ++released;
    }
}

Actor* ChargeOrbManager::NearestCollector(const Vector3& position)
{
    Actor* nearest = nullptr;
    // Distances are compared squared, so this start value also limits the search to about 3162
    // units. On a tie the earlier collector in the list wins.
    float best = kSearchStart;
    for (hxGame::ObjectRef<Actor>& collector : mCollectors) {
        Actor* actor = collector.Get();
        if (actor == nullptr)
            continue;
        const float d = LengthSquared(actor->GetPosition() - position);
        if (d < best) {
            best = d;
            nearest = actor;
        }
    }
    return nearest;
}

void ChargeOrbManager::Collect(ChargeOrb& orb, Actor& collector)
{
    orb.active = 0;
    PlayLevelSound3D(kPickUpSound, orb.position, kPickUpVolume);
    collector.AddCharge(orb.charge);
    if (ParticleManager* particles = ParticleManager::Find())
        particles->StopParticle(orb.particle, 1);
    // Cleared only after StopParticle has used the handle.
    orb.particle = 0;
    mTotalCharge -= orb.charge;
}

void ChargeOrbManager::Update(float seconds)
{
    hxGame::Object::Update(seconds);
    // Collectors destroyed since the last frame leave the list.
    std::erase_if(mCollectors, [](hxGame::ObjectRef<Actor>& collector) {
        Actor* actor = collector.Get();
        return actor == nullptr || actor->hxGame::Object::IsDead();
    });
    const float step = kSpeed * seconds;
    for (ChargeOrb& orb : mOrbs) {
        if (orb.active == 0)
            continue;
        // The update that uses up the delay does not move the orb; flight starts with the next
        // one.
        if (orb.delay > 0.0f) {
            orb.delay -= seconds;
            continue;
        }
        Actor* collector = NearestCollector(orb.position);
        if (collector == nullptr)
            continue;
        const Vector3 v = collector->GetPosition() - orb.position;
        const float length = Length(v);
        // An orb closer than one step is collected instead of moved, so it cannot overshoot. At
        // 1/60 second a step is about 0.22 units.
        if (length < step) {
            Collect(orb, *collector);
            continue;
        }
        // An orb already on its collector with no time passing stays put.
        if (length <= 0.0f)
            continue;
        orb.position = orb.position + v * (step / length);
        if (ParticleManager* particles = ParticleManager::Find())
            particles->SetParticlePosition(orb.particle, orb.position);
    }
}

void ChargeOrbManager::SetCollector(const hxGame::ObjectRef<Actor>& actor)
{
    mCollectors.clear();
    mCollectors.push_back(actor);
    ParticleManager* particles = ParticleManager::Find();
    for (ChargeOrb& orb : mOrbs) {
        if (orb.active != 0 && particles != nullptr)
            particles->StopParticle(orb.particle, 1);
        orb.active = 0;
        orb.particle = 0;
    }
    // All slots are free now, so the sum restarts at exactly zero, without rounding left over from
    // earlier additions and subtractions.
    mTotalCharge = 0.0f;
}

void ChargeOrbManager::AddCollector(const hxGame::ObjectRef<Actor>& actor)
{
    // An actor is listed once, however often it is added.
    if (std::find(mCollectors.begin(), mCollectors.end(), actor) == mCollectors.end())
        mCollectors.push_back(actor);
}

void ChargeOrbManager::RemoveCollector(const hxGame::ObjectRef<Actor>& actor) { std::erase(mCollectors, actor); }
