#pragma once

#include "hxrender/Particles/EmitterLayout.h"
#include "hxrender/Renderer/Renderer.h"

#include "hxcore/maths/Matrix44.h"
#include "hxcore/maths/Vector4.h"

#include <cstdint>
#include <memory>
#include <vector>

class DisplayDevice;
class ParticleAffector;
class ParticleFX;

// Particles saved from an emitter, or adopted from a file, for a warm start: records of the
// emitter's own particle layout. SaveParticles hands its copy to the caller (FreeParticleSnapshot).
struct ParticleSnapshot {
    uint32_t emitterId = 0;
    uint32_t byteSize = 0;
    uint32_t liveCount = 0;
    void* data = nullptr;
};

void FreeParticleSnapshot(ParticleSnapshot& snapshot);

// The values a newborn particle takes, drawn in the order that keeps a seeded run repeatable.
struct ParticleBirth {
    Vector3 position; // spawn matrix already applied
    Vector3 direction;
    Vector3 velocity; // direction x speed
    float lifetime;
    float rotation;
    uint32_t rotationSign; // the drawn bit: 1 turns the other way
    float sizeScale;
    float size;
};

// What every emitter shares: the record copy it reads its settings from, the particle pool, the
// emission timing, the four spawn shapes, the position bounds, attached affectors and snapshots.
// Each class names its record layout and particle record; particle records hold at least
// position, direction, velocity, size, sizeScale, age, lifetime, accelerationFactor and alive.
class ParticleEmitter : public Renderable {
public:
    explicit ParticleEmitter(const EmitterLayout& layout);
    ~ParticleEmitter() override;
    ParticleEmitter(const ParticleEmitter&) = delete;
    ParticleEmitter& operator=(const ParticleEmitter&) = delete;

    void SetTransform(const Matrix44& m) override { mWorld = m; }
    const Matrix44* GetTransform() const override { return &mWorld; }

    // The body is the record after its type word; the file was checked whole before this runs.
    // The emitter is in the owner's list afterwards.
    virtual void Load(ParticleFX* owner, DisplayDevice* device, const uint8_t* body) = 0;
    // Releases particles and attached affectors; classes release their render resources first.
    virtual void Shutdown();
    virtual bool HasExternalMemory() const { return false; }
    virtual void ReleaseTextures() = 0;
    // names: the class's record of resource names and search paths.
    virtual void LoadResources(const void* names) = 0;

    virtual void Update(float dt, bool spawningAllowed);
    virtual void Start();
    virtual void Stop();
    virtual void StopSpawning() { mFinishing = true; }

    virtual void StartAffectors();
    virtual void StopAffectors();
    virtual bool AttachAffector(ParticleAffector* affector);
    virtual void RemoveAffector(ParticleAffector* affector);
    virtual void DeleteAffectorById(uint32_t id);
    virtual ParticleAffector* DetachAffectorById(uint32_t id);
    virtual ParticleAffector* FindAffector(uint32_t id) const;
    virtual void DeleteAllAffectors();
    virtual uint32_t GetAffectorCount() const { return static_cast<uint32_t>(mAffectors.size()); }
    virtual void SetAffectorEnabled(uint32_t id, bool enabled);
    virtual void DetachAllAffectors();

    virtual void Restart() { Start(); }
    // Resets the particles (from the snapshot when there is one), then starts.
    virtual void SetEmissionMode(uint32_t mode);
    virtual void SetId(uint32_t id) { WriteU32(kEmitterIdOffset, id); }
    virtual void SetSortIndex(uint32_t index);
    virtual void SetPosition(const Vector3& position);
    virtual void SetEmissionScale(float scale) { mEmissionScale = scale; }
    virtual void SetEmissionTime(float seconds) { WriteF32(mLayout.emissionTime, seconds); }
    virtual void SetDelay(float seconds) { WriteF32(mLayout.delay, seconds); }
    virtual void SetLocalSpace(uint32_t flag) { WriteU32(mLayout.localSpace, flag); }

    virtual uint32_t GetId() const { return ReadU32(kEmitterIdOffset); }
    virtual uint32_t GetSortIndex() const { return mLayout.sortIndex ? ReadU32(mLayout.sortIndex) : 0; }
    virtual Vector3 GetPosition() const { return mPosition; }
    virtual uint32_t GetEmissionMode() const { return ReadU32(mLayout.emissionMode); }
    virtual uint32_t GetType() const = 0;
    virtual uint32_t GetParticleCount() const { return mLiveCount; }
    virtual uint32_t GetMaxParticles() const { return mCapacity; }
    virtual uint32_t GetRecordSize() const { return mLayout.recordSize; }
    virtual uint32_t GetParticleSize() const { return mLayout.particleSize; }
    virtual float GetDelay() const { return ReadF32(mLayout.delay); }
    virtual float GetEmissionTime() const { return ReadF32(mLayout.emissionTime); }

    // False when the header already holds data; else it receives a copy of the whole pool.
    virtual bool SaveParticles(ParticleSnapshot& snapshot) const;
    // Adopted (not copied) when it has no data or enough bytes for the pool; used at the next reset.
    virtual void RestoreParticles(const ParticleSnapshot& snapshot);

    virtual uint32_t GetVertexBytesPerParticle() const = 0;
    virtual uint32_t GetExternalVertexBytes() const { return 0; }

    // Gives birth to a particle in that slot (DrawBirth, then the class's own values), live count + 1.
    virtual void EmitParticle(uint32_t slot) = 0;
    // The bound of the emitter's shape kind.
    virtual Vector3& ConstrainPosition(Vector3& out, const Vector3& position, const Vector3& direction) const;

    // Record settings of every class; a class without the field ignores the call (and reads 0).
    enum Range : uint32_t { eRange_Interval, eRange_Lifetime, eRange_Speed, eRange_Rotation, eRange_Size };
    void SetRange(uint32_t range, float min, float max);
    void GetRange(uint32_t range, float& min, float& max) const;
    void SetBurstRange(int32_t min, int32_t max);
    void SetSizeMultiplier(float multiplier);
    void SetRandomRotation(uint32_t flag);
    void SetUseEffectAffectors(uint32_t flag);

    ParticleFX* GetOwner() const { return mOwner; }
    bool IsEmitting() const { return mEmitting; }
    bool IsFinishing() const { return mFinishing; }
    float GetEmissionScale() const { return mEmissionScale; }
    const Vector4& GetTint() const { return mTint; }
    const ParticleSnapshot& GetSnapshot() const { return mSnapshot; }
    void SetOwner(ParticleFX* owner) { mOwner = owner; }
    // The shape (and bound) kind: the record's shape number, or the type for the lit emitters.
    uint32_t GetShapeKind() const { return mLayout.shapeKind ? ReadU32(mLayout.shapeKind) : GetType(); }

protected:
    // Copies the body, sizes the pool, clears the timers, registers with the owner (taking a sort index
    // when asked), takes the world matrix, and adopts the record's snapshot. Particles still need a reset.
    void LoadCommon(ParticleFX* owner, DisplayDevice* device, const uint8_t* body, bool assignSortIndex);
    // A zeroed record with the id, the capacity and the defaults every class shares; registers with the
    // owner (with a sort index) when there is one. The class writes its own defaults and resets particles.
    void CreateCommon(uint32_t id, DisplayDevice* device, uint32_t capacity, ParticleFX* owner);
    // A fresh pool of capacity cleared slots (bytes 0); the caller resets them. Stops the emitter.
    void AllocateParticles(uint32_t capacity);
    // SetCapacity's common part: a new pool of that many reset particles; false when the capacity is unchanged.
    bool ResizePool(uint32_t capacity);

    // Every slot cleared (live count 0), or the snapshot's particles placed in the world.
    virtual void ResetParticles() = 0;
    // Step 5 of Update: the class ages its particles (AgeParticles) and moves the live ones.
    virtual void UpdateParticles(float dt) = 0;
    // Initial rotation and its sign; the lit sphere and mesh emitters draw theirs differently.
    virtual void DrawBirthRotation(ParticleBirth& birth) { DrawRotation(birth, false); }
    void DrawRotation(ParticleBirth& birth, bool unbiasedSign) const;

    // Lifetime, rotation, the shape's position, direction and speed, then size scale and size.
    void DrawBirth(ParticleBirth& birth);
    // The bound of one kind, around the emitter's world position.
    Vector3 ApplyBound(uint32_t kind, const Vector3& position, const Vector3& direction) const;
    // The effect's affectors (when the record asks for them), then the attached ones; true on a hit.
    bool ApplyAffectors(float dt, Vector3& position, Vector3& velocity) const;

    // Identity in effect space (local-space flag or the owner's render-time flag), else the owner's world.
    void RefreshWorldMatrix();
    bool SimulatesInEffectSpace() const;
    // The matrix particles are drawn with: the owner's world in effect space, else the identity.
    Matrix44 GetDrawMatrix() const;

    // Copies the snapshot's particles into the pool and refreshes the world matrix; false without one.
    bool CopySnapshotParticles();

    template <class P>
    P* Particles()
    {
        return reinterpret_cast<P*>(mParticles.get());
    }
    template <class P>
    const P* Particles() const
    {
        return reinterpret_cast<const P*>(mParticles.get());
    }

    // Draws a birth (DrawBirth) into the fields every particle kind has and counts it live; the
    // class then sets its own fields from the birth.
    template <class P>
    P& BirthParticle(uint32_t slot, ParticleBirth& birth)
    {
        DrawBirth(birth);
        P& p = Particles<P>()[slot];
        p.position = birth.position;
        if constexpr (requires { p.previousPosition; })
            p.previousPosition = birth.position;
        p.direction = birth.direction;
        p.velocity = birth.velocity;
        p.sizeScale = birth.sizeScale;
        p.size = birth.size;
        p.age = 0.0f;
        p.lifetime = birth.lifetime;
        p.accelerationFactor = 0.0f;
        p.alive = 1;
        ++mLiveCount;
        return p;
    }

    // Takes the snapshot's particles into the emitter's world and counts them; false without one.
    template <class P>
    bool ResetFromSnapshot()
    {
        if (!CopySnapshotParticles())
            return false;
        P* particles = Particles<P>();
        for (uint32_t i = 0; i < mCapacity; ++i) {
            Vector4 moved;
            mWorld.TransformPoint(moved, particles[i].position);
            particles[i].position = moved.GetVector3();
            if constexpr (requires { particles[i].previousPosition; })
                particles[i].previousPosition = particles[i].position;
        }
        RecountLive<P>();
        return true;
    }

    // Live particles after a snapshot: the records' alive flags decide, not the header's count.
    template <class P>
    void RecountLive()
    {
        const P* particles = Particles<P>();
        mLiveCount = 0;
        for (uint32_t i = 0; i < mCapacity; ++i)
            mLiveCount += particles[i].alive == 1 ? 1 : 0;
    }

    // Ages every slot, frees those whose life ran out (age stays at the lifetime), and calls
    // live(particle, t) for each particle still alive, t = age / lifetime.
    template <class P, class Live>
    void AgeParticles(float dt, Live&& live)
    {
        P* particles = Particles<P>();
        for (uint32_t i = 0; i < mCapacity; ++i) {
            P& p = particles[i];
            p.age += dt;
            if (p.age > p.lifetime && p.alive == 1) {
                p.age = p.lifetime;
                p.alive = 0;
                --mLiveCount;
            }
            if (p.alive == 1)
                live(p, LifeFraction(p.age, p.lifetime));
        }
    }

    static float LifeFraction(float age, float lifetime);

    uint32_t ReadU32(uint32_t offset) const;
    int32_t ReadS32(uint32_t offset) const { return static_cast<int32_t>(ReadU32(offset)); }
    float ReadF32(uint32_t offset) const;
    Vector3 ReadVector3(uint32_t offset) const;
    void WriteU32(uint32_t offset, uint32_t value);
    void WriteF32(uint32_t offset, float value);
    void WriteVector3(uint32_t offset, const Vector3& value);
    uint8_t* GetRecord() { return mRecord.data(); }
    const uint8_t* GetRecord() const { return mRecord.data(); }
    const EmitterLayout& GetLayout() const { return mLayout; }

    ParticleFX* mOwner = nullptr;
    DisplayDevice* mDevice = nullptr;
    bool mVisible = false;
    ParticleSnapshot mSnapshot;
    uint32_t mCapacity = 0;
    uint32_t mNextSlot = 0;
    uint32_t mLiveCount = 0;
    bool mEmitting = false;
    bool mFinishing = false;
    float mDelayTimer = 0.0f;
    float mEmissionTimer = 0.0f;
    float mSpawnTimer = 0.0f;
    Vector3 mPosition{0.0f, 0.0f, 0.0f};
    Vector4 mTint{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix44 mWorld = Matrix44::Identity();
    float mEmissionScale = 1.0f;
    std::vector<ParticleAffector*> mAffectors; // owned

private:
    struct AlignedFree {
        void operator()(uint8_t* block) const;
    };

    void Spawn();
    void SpawnPoint(ParticleBirth& birth, const Vector3& origin) const;
    void SpawnRectangle(ParticleBirth& birth, const Vector3& origin) const;
    void SpawnSphere(ParticleBirth& birth, const Vector3& origin) const;
    void SpawnRing(ParticleBirth& birth, const Vector3& origin) const;
    bool IsSlotFree(uint32_t slot) const;
    float ReadShapeF32(uint32_t offset) const { return ReadF32(mLayout.shapeBlock + offset); }
    Vector3 ReadShapeVector3(uint32_t offset) const { return ReadVector3(mLayout.shapeBlock + offset); }

    const EmitterLayout& mLayout;
    std::vector<uint8_t> mRecord;
    std::unique_ptr<uint8_t[], AlignedFree> mParticles;
};
