/*
 * Runs two pieces of the boss: a field that stops the hero's detonations and drains his gauge, and
 * a HUD meter. For the field, Activate makes the particle and each Update compares the wanted
 * state in mActive with the shown state in mHidden, so a switch takes effect at the next Update.
 * The meter turns a health into one of twenty fills, or into a pulse when it is negative.
 */
#include "Characters/AI/GulpatronParts.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Managers/ParticleManager.h"

#include <cmath>

void GulpatronAbsorbField::Init()
{
    mActive = 0;
    mHidden = 1;
}

void GulpatronAbsorbField::Activate()
{
    ParticleManager* particles = ParticleManager::Find();
    if (particles == nullptr)
        return;
    mParticle = particles->CreateParticle({kParticle, 0, nullptr, {1.0f, 1.0f, 1.0f}});
    particles->DisableParticleCulling(mParticle);
}

void GulpatronAbsorbField::Deactivate()
{
    if (ParticleManager* particles = ParticleManager::Find(); particles != nullptr && mParticle != 0)
        particles->StopParticle(mParticle, 1);
    mParticle = 0;
    mHidden = 1;
}

void GulpatronAbsorbField::Update(const Vector3& centre, PlayerCharacter* player)
{
    mCentre = centre;
    ParticleManager* particles = ParticleManager::Find();
    if (mHidden == 0) {
        if (particles != nullptr)
            particles->SetParticlePosition(mParticle, mCentre);
        // Hiding the field does not end this pass: a hero in reach is still held for this frame
        // and let go at the next Update.
        if (mActive == 0) {
            if (particles != nullptr) {
                particles->StopEmitting(mParticle);
                particles->SetParticleVisible(mParticle, 0);
            }
            mHidden = 1;
        }
        if (player != nullptr) {
            mReach = player->GetMaxBlastReach();
            if (LengthSquared(mCentre - player->GetPosition()) < mReach * mReach) {
                player->SetDetonationEnabled(false);
                player->SetGaugeDrainRate(kDrainRate);
                return;
            }
        }
    } else if (mActive != 0) {
        if (particles != nullptr) {
            particles->TriggerParticle(mParticle, mCentre, 0);
            particles->SetParticleVisible(mParticle, 1);
        }
        mHidden = 0;
    }
    if (player != nullptr) {
        player->SetDetonationEnabled(true);
        player->SetGaugeDrainRate(0.0f);
    }
}

void GulpatronMeter::Load()
{
    PlayerHUDElement::Load(kMovie);
    mPulsing = 0;
}

void GulpatronMeter::Reload()
{
    Unload();
    Load();
}

int32_t GulpatronMeter::Fill(float value, float maximum)
{
    if (!(maximum > 0.0f))
        return kEmptyFill;
    // Nineteen steps divide the maximum. With a maximum of 100 a step is about 5.26, so 50 gives 9
    // + 1 = 10 and 100 gives 19 + 1 = 20; the 0.1 keeps rounding from costing a full health its
    // last step.
    const float fill = std::floor((value + 0.1f) / (maximum / static_cast<float>(kFullFill - 1))) + 1.0f;
    // Compared as a float: a health far above the maximum would not fit an int.
    if (!(fill > static_cast<float>(kEmptyFill)))
        return kEmptyFill;
    return fill < static_cast<float>(kFullFill) ? static_cast<int32_t>(fill) : kFullFill;
}

void GulpatronMeter::SetValue(float value)
{
    if (value < 0.0f) {
        if (mPulsing == 0)
            InvokeInt("StartDangerPulse", 0);
        mPulsing = 1;
        return;
    }
    InvokeInt("SetMeterFill", Fill(value, mMaximum));
    mPulsing = 0;
}
