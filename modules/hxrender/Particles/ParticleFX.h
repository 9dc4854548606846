#pragma once

#include "hxrender/Particles/PtlFormat.h"
#include "hxrender/Particles/TextureAnimation.h"

#include "hxcore/maths/Matrix44.h"

#include <cstdint>
#include <memory>
#include <vector>

class DisplayDevice;
class ParticleAffector;
class ParticleEmitter;
class ParticleSystemData;
class Renderer;
class ViewportBase;

// The first 40 bytes of a ".ptl" file, kept by the effect.
struct ParticleFXHeader {
    uint8_t unread[8];
    uint32_t id;
    float duration;
    float delay;
    uint32_t loopMode; // 0 and 2 loop, 1 stops at the end of the cycle
    uint32_t emitterCount;
    uint32_t emitterOffset;
    uint32_t affectorCount;
    uint32_t affectorOffset;
};
static_assert(sizeof(ParticleFXHeader) == PtlFormat::kHeaderSize, "the effect header is 40 bytes");

// A group of emitters and affectors that play together with one timer and one world transform:
// an optional delay, then cycles of a fixed duration that loop or end, then an orderly finish.
class ParticleFX {
public:
    ParticleFX() = default;
    ~ParticleFX();
    ParticleFX(const ParticleFX&) = delete;
    ParticleFX& operator=(const ParticleFX&) = delete;

    // Whatever the effect held is unloaded first. A file the resource manager cannot give leaves the
    // effect empty and stopped; false then, or when a record makes no emitter or affector.
    bool Load(DisplayDevice* device, const char* name);
    // Fills an empty effect with the header, emitters and affectors of an image that passed
    // CheckParticleFile; the image must outlive the members, which read it in place. False when a
    // record makes no emitter or affector.
    bool Build(DisplayDevice* device, const uint8_t* image);
    // Emitters shut down and deleted, affectors unloaded and deleted, the data released.
    void Unload();
    // An empty effect built in code (anything it held is unloaded first).
    void Reset(uint32_t id);
    void Update(float dt);
    void Render(ViewportBase* viewport, Renderer* renderer);
    void Start();
    void Stop();
    void StopSpawning();
    void Rewind();

    void SetPosition(const Vector3& position) { mWorld.SetTranslation(position); }
    void SetDuration(float seconds) { mHeader.duration = seconds; }
    float GetDuration() const { return mHeader.duration; }
    void SetDelay(float seconds) { mHeader.delay = seconds; }
    float GetDelay() const { return mHeader.delay; }
    void SetLoopMode(uint32_t mode) { mHeader.loopMode = mode; }
    uint32_t GetLoopMode() const { return mHeader.loopMode; }
    void SetId(uint32_t id) { mHeader.id = id; }
    uint32_t GetId() const { return mHeader.id; }

    uint32_t GetEmitterCount() const { return mHeader.emitterCount; }
    // Takes ownership; with assignSortIndex the emitter's sort index becomes its place in the list.
    uint32_t AddEmitter(ParticleEmitter* emitter, bool assignSortIndex);
    ParticleEmitter* FindEmitter(uint32_t id) const;
    ParticleEmitter* GetEmitter(uint32_t index) const { return mEmitters[index]; }
    // The caller owns the emitter afterwards; null when it is not in the list.
    ParticleEmitter* RemoveEmitterById(uint32_t id);
    ParticleEmitter* RemoveEmitter(ParticleEmitter* emitter);
    // 1 when both were found and swapped (places and sort indices), else 0.
    uint32_t SwapEmittersById(uint32_t first, uint32_t second);
    uint32_t SwapEmittersByIndex(uint32_t first, uint32_t second);
    // Ascending signed sort index; equal indices keep their order.
    void SortEmitters();

    // Takes ownership.
    void AddAffector(ParticleAffector* affector);
    ParticleAffector* FindAffector(uint32_t id) const;
    ParticleAffector* GetAffector(uint32_t index) const;
    uint32_t GetAffectorCount() const { return static_cast<uint32_t>(mAffectors.size()); }
    // The caller owns the affector afterwards; null when absent.
    ParticleAffector* RemoveAffectorById(uint32_t id);
    ParticleAffector* RemoveAffector(ParticleAffector* affector);
    void SetAffectorEnabled(uint32_t id, bool enabled);

    // Flip-books shared by the lit emitters: the one with that id, or null. Adding takes ownership.
    TextureAnimation* FindTextureAnimation(uint32_t id) const;
    TextureAnimation* AddTextureAnimation(std::unique_ptr<TextureAnimation> animation);

    void SetEmissionScale(float scale);
    uint32_t GetParticleCount() const;
    uint32_t GetMaxParticleCount() const;
    uint32_t GetParticleMemory() const;
    uint32_t GetMaxParticleMemory() const;
    uint32_t GetLiveVertexMemory() const;
    uint32_t GetMaxVertexMemory() const;
    uint32_t GetExternalVertexMemory() const;

    const Matrix44& GetWorldTransform() const { return mWorld; }
    void SetWorldTransform(const Matrix44& world) { mWorld = world; }
    bool UsesRenderTimeTransform() const { return mRenderTimeTransform; }
    void SetRenderTimeTransform(bool on) { mRenderTimeTransform = on; }
    const ParticleSystemData* GetData() const { return mData; }
    bool IsVisible() const { return mVisible; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsEmitting() const { return mEmitting; }
    bool IsStopped() const { return mStopped; }
    bool IsFinishing() const { return mFinishing; }
    bool IsLoaded() const { return mLoaded; }

private:
    void ClearTimers();
    // Loop or stop at the end of a cycle; false when the effect stopped.
    bool EndCycle();
    void UpdateMembers(float dt);

    ParticleFXHeader mHeader{};
    ParticleSystemData* mData = nullptr;
    std::vector<ParticleEmitter*> mEmitters;   // owned
    std::vector<ParticleAffector*> mAffectors; // owned
    std::vector<std::unique_ptr<TextureAnimation>> mTextureAnimations;
    float mRemaining = 0.0f;
    float mDelayTimer = 0.0f;
    bool mVisible = true;
    bool mEmitting = false;
    bool mStopped = true;
    bool mFinishing = false;
    bool mLoaded = false;
    Matrix44 mWorld = Matrix44::Identity();
    bool mRenderTimeTransform = false;
};

// A visible, stopped, empty effect; Load or Reset comes next.
ParticleFX* NewParticleFX();
// Unloads and frees it; null is ignored.
void DeleteParticleFX(ParticleFX* effect);
