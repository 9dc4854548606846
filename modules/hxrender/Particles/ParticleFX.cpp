/*
 * Runs a particle effect from loading to its end: records become emitters and affectors, which
 * then go through a delay, timed cycles and a finish. Load fetches the data and Build makes the
 * members from it. Start only arms the timers; Update counts them down, starts the members once
 * the delay has run out and asks EndCycle what follows when the duration has. mStopped, mEmitting
 * and mFinishing carry the state between calls, while Render looks only at visibility and the
 * transform.
 */
#include "hxrender/Particles/ParticleFX.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleEmitter.h"
#include "hxrender/Particles/ParticleFactory.h"
#include "hxrender/Particles/ParticleSystemData.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"

#include <cstring>

ParticleFX* NewParticleFX() { return new ParticleFX(); }

void DeleteParticleFX(ParticleFX* effect) { delete effect; }

ParticleFX::~ParticleFX() { Unload(); }

void ParticleFX::ClearTimers()
{
    mRemaining = mDelayTimer = 0.0f;
    mEmitting = mFinishing = false;
    mStopped = true;
    mWorld = Matrix44::Identity();
    mRenderTimeTransform = false;
}

bool ParticleFX::Load(DisplayDevice* device, const char* name)
{
    Unload();
    ClearTimers();
    mLoaded = true;
    mHeader = ParticleFXHeader{};
    mData = static_cast<ParticleSystemData*>(ResourceManager::GetInstance().Load("particlefx", name));
    if (!mData || !mData->GetData())
        return false; // the resource manager has said why
    if (Build(device, mData->GetData()))
        return true;
    hxCore::Print("ERROR!  particle effect \"%s\" names a record type that cannot be made\n", name);
    // Build can stop halfway through the records, so the members already in the lists go away
    // together with the data.
    Unload();
    return false;
}

bool ParticleFX::Build(DisplayDevice* device, const uint8_t* image)
{
    std::memcpy(&mHeader, image, sizeof(mHeader));
    const uint32_t emitters = mHeader.emitterCount;
    // The file's count moves to a local and the member restarts at zero, because AddEmitter counts
    // up for each emitter that joins.
    mHeader.emitterCount = 0;
    const uint8_t* at = image + mHeader.emitterOffset;
    for (uint32_t i = 0; i < emitters; ++i) {
        uint32_t type;
        std::memcpy(&type, at, sizeof(type));
        ParticleEmitter* emitter = CreateParticleEmitter(type);
        if (!emitter)
            return false;
        emitter->Load(this, device, at + 4);
        // Emitter records have no fixed stride: four bytes of type, then the size the emitter
        // reports.
        at += 4 + emitter->GetRecordSize();
    }
    at = image + mHeader.affectorOffset;
    for (uint32_t i = 0; i < mHeader.affectorCount; ++i, at += PtlFormat::Affector::kFramedSize) {
        uint32_t type;
        std::memcpy(&type, at, sizeof(type));
        ParticleAffector* affector = CreateParticleAffector(type);
        if (!affector)
            return false;
        affector->Load(at + 4, nullptr);
        // Appended directly, since AddAffector would set affectorCount to the list size. That
        // count bounds this loop, which would then end after the first affector.
        mAffectors.push_back(affector);
    }
    return true;
}

void ParticleFX::Unload()
{
    // Members go before the data because they read their records in place.
    for (ParticleEmitter* emitter : mEmitters) {
        emitter->Shutdown();
        DeleteParticleEmitter(emitter);
    }
    mEmitters.clear();
    for (ParticleAffector* affector : mAffectors) {
        affector->Unload();
        DeleteParticleAffector(affector);
    }
    mAffectors.clear();
    if (mData)
        ResourceManager::GetInstance().Release(mData);
    mData = nullptr;
    mTextureAnimations.clear();
    mHeader.emitterCount = 0;
}

void ParticleFX::Reset(uint32_t id)
{
    Unload();
    mHeader = ParticleFXHeader{};
    mHeader.duration = 10.0f;
    mHeader.id = id;
    ClearTimers();
}

// With a delay of 0 the members start on the first Update whose dt is above zero, as the timer
// must fall below zero.
void ParticleFX::Start()
{
    mRemaining = mHeader.duration;
    mDelayTimer = mHeader.delay;
    mEmitting = false;
    mStopped = false;
}

void ParticleFX::Stop()
{
    mStopped = true;
    mFinishing = false;
    mEmitting = false;
    for (ParticleEmitter* emitter : mEmitters) {
        emitter->Stop();
        emitter->StopAffectors();
    }
    for (ParticleAffector* affector : mAffectors)
        affector->Stop();
}

void ParticleFX::StopSpawning()
{
    mFinishing = true;
    for (ParticleEmitter* emitter : mEmitters)
        emitter->StopSpawning();
}

// The effect's own timers and flags stay as they are, so this does not bring back a stopped
// effect.
void ParticleFX::Rewind()
{
    for (ParticleEmitter* emitter : mEmitters)
        emitter->SetEmissionMode(emitter->GetEmissionMode());
    for (ParticleAffector* affector : mAffectors)
        affector->Start();
}

void ParticleFX::UpdateMembers(float dt)
{
    for (ParticleEmitter* emitter : mEmitters)
        emitter->Update(dt, mEmitting);
    for (ParticleAffector* affector : mAffectors)
        affector->UpdateTimers(dt, mEmitting);
}

// A looping cycle goes through the delay again and drops any time past its end. For modes other
// than 0, 1 and 2 mRemaining stays negative, so this runs on each further update and changes
// nothing.
bool ParticleFX::EndCycle()
{
    switch (mHeader.loopMode) {
    case 0:
    case 2:
        mRemaining = mHeader.duration;
        mEmitting = false;
        mDelayTimer = mHeader.delay;
        for (ParticleEmitter* emitter : mEmitters)
            emitter->Restart();
        for (ParticleAffector* affector : mAffectors)
            affector->Start();
        return true;
    case 1: Stop(); return false;
    default: return true; // keeps emitting
    }
}

// With a delay of 0.5 and steps of 0.2 the timer goes 0.3, 0.1, -0.1, so emission starts in the
// third call, and that whole step already counts against the duration.
void ParticleFX::Update(float dt)
{
    if (!mStopped) {
        mDelayTimer -= dt;
        if (!mEmitting && mDelayTimer < 0.0f) {
            mDelayTimer = 0.0f;
            mEmitting = true;
            for (ParticleEmitter* emitter : mEmitters) {
                emitter->Start();
                emitter->StartAffectors();
            }
            for (ParticleAffector* affector : mAffectors)
                affector->Start();
        }
    }
    if (mStopped)
        return;
    // A finishing effect no longer counts its duration, so it cannot loop. Particles are counted
    // after the update, so the step in which the last one dies also stops the effect.
    if (mEmitting && mFinishing) {
        UpdateMembers(dt);
        if (GetParticleCount() == 0)
            Stop();
        return;
    }
    if (mEmitting) {
        mRemaining -= dt;
        if (mRemaining < 0.0f && !EndCycle())
            return;
    }
    UpdateMembers(dt);
}

void ParticleFX::Render(ViewportBase* viewport, Renderer* renderer)
{
    if (!mVisible)
        return;
    for (ParticleEmitter* emitter : mEmitters) {
        if (mRenderTimeTransform)
            emitter->SetTransform(mWorld);
        renderer->DrawRenderable(viewport, emitter);
    }
}
