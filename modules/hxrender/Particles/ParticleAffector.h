#pragma once

#include "hxrender/Particles/PtlFormat.h"

#include "hxcore/maths/Vector3.h"

#include <cstdint>
#include <vector>

class ParticleEmitter;
class ParticlePath;

// The 84-byte affector record as the file holds it.
struct AffectorRecord {
    uint32_t id;
    float duration;
    float delay;
    uint32_t stopAtEnd;
    float strength;
    float restitution;
    float position[3];
    uint32_t rampCount;
    uint32_t rampOffset; // from the first byte of this record
    uint32_t shape;
    uint32_t response;
    float collisionRadius;
    float influenceRadius; // -1: unlimited
    float boxSize[3];
    float planeNormal[3];
};
static_assert(sizeof(AffectorRecord) == PtlFormat::Affector::kSize, "affector records are 84 bytes");

enum AffectorShapeKind : uint32_t { kAffectSphere = 0, kAffectBox = 1, kAffectPlane = 2, kAffectPath = 3 };
enum AffectorResponse : uint32_t { kRespondNone = 0, kRespondStop = 1, kRespondPushOut = 2, kRespondBounce = 3 };

// The shape settings of an affector built in code.
struct AffectorShape {
    uint32_t shape = kAffectSphere;
    uint32_t response = kRespondNone;
    float collisionRadius = 0.0f;
    float influenceRadius = -1.0f;
    Vector3 boxSize{0.0f, 0.0f, 0.0f};
    Vector3 planeNormal{0.0f, 0.0f, 0.0f};
    const ParticlePath* path = nullptr; // not owned
};

// Changes the velocity (and, on a collision response, the position) of particles. Its strength
// follows a ramp over each cycle; cycles repeat or stop after one.
class ParticleAffector {
public:
    ParticleAffector() = default;
    virtual ~ParticleAffector() = default;
    ParticleAffector(const ParticleAffector&) = delete;
    ParticleAffector& operator=(const ParticleAffector&) = delete;

    // record: 84 bytes with its ramp values at record + rampOffset (the file was checked whole).
    virtual void Load(const uint8_t* record, ParticleEmitter* owner);
    virtual void SetDefaults(uint32_t id);
    virtual void Unload();
    // True when a collision response moved the particle.
    virtual bool Apply(float dt, Vector3& position, Vector3& velocity) = 0;
    virtual void UpdateTimers(float dt, bool emitting);
    virtual void Start();
    virtual void Stop() { mActive = false; }
    virtual uint32_t GetType() const = 0;

    uint32_t GetId() const { return mRecord.id; }
    void SetId(uint32_t id) { mRecord.id = id; }
    void SetDuration(float seconds) { mRecord.duration = seconds; }
    float GetDuration() const { return mRecord.duration; }
    void SetDelay(float seconds) { mRecord.delay = seconds; }
    float GetDelay() const { return mRecord.delay; }
    void SetStrength(float strength) { mRecord.strength = strength; }
    void SetRestitution(float restitution) { mRecord.restitution = restitution; }
    // Values other than 0 and 1 become 0; restarts the cycle.
    void SetStopAtEnd(uint32_t value);
    uint32_t GetStopAtEnd() const { return mRecord.stopAtEnd; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsEnabled() const { return mEnabled; }
    bool IsActive() const { return mActive; }
    ParticleEmitter* GetOwner() const { return mOwner; }
    void SetOwner(ParticleEmitter* owner) { mOwner = owner; }

    uint32_t GetRampCount() const { return static_cast<uint32_t>(mRamp.size()); }
    float GetRampValue(uint32_t i) const { return mRamp[i]; }
    void SetRampValue(uint32_t i, float value);
    // table 0 is the ramp, the only table. New places repeat the last old value.
    void SetRampCount(uint32_t table, uint32_t count);
    void ResetRamp(uint32_t table);
    // Takes the path (not owned) and moves the position to its first point.
    void SetShape(const AffectorShape& shape);
    const Vector3& GetPosition() const { return mPosition; }

    // The ramp at the current point of the cycle times the strength field.
    float GetRampedStrength() const;

protected:
    // Enabled, active, and the particle within the influence radius.
    bool Affects(const Vector3& position) const;

    AffectorRecord mRecord{};
    bool mEnabled = false;
    ParticleEmitter* mOwner = nullptr;
    bool mActive = false;
    float mDelayTimer = 0.0f;
    float mCycleTimer = 0.0f;
    uint32_t mShape = kAffectSphere;
    uint32_t mResponse = kRespondNone;
    float mCollisionRadius = 0.0f;
    float mInfluenceRadius = -1.0f;
    Vector3 mBoxSize{0.0f, 0.0f, 0.0f};
    Vector3 mPlaneNormal{0.0f, 0.0f, 0.0f};
    const ParticlePath* mPath = nullptr;
    Vector3 mPosition{0.0f, 0.0f, 0.0f};
    std::vector<float> mRamp;
};

// Pulls particles toward its shape (sign +1) or, as the repulsor, pushes them away (sign -1).
class ShapeAffector : public ParticleAffector {
public:
    bool Apply(float dt, Vector3& position, Vector3& velocity) override;

protected:
    explicit ShapeAffector(float sign) : mSign(sign) {}

private:
    // The force on the velocity and the collision test for the shape; true when a response applies,
    // with the corrected position and the surface normal.
    bool Collide(float dt, float a, const Vector3& position, Vector3& velocity, Vector3& corrected,
                 Vector3& normal) const;

    float mSign;
};

class AttractorAffector : public ShapeAffector {
public:
    AttractorAffector() : ShapeAffector(1.0f) {}
    uint32_t GetType() const override { return PtlFormat::kAttractorAffector; }
};

class RepulsorAffector : public ShapeAffector {
public:
    RepulsorAffector() : ShapeAffector(-1.0f) {}
    uint32_t GetType() const override { return PtlFormat::kRepulsorAffector; }
};

// Slows particles down by the ramped strength, never reversing them.
class DragAffector : public ParticleAffector {
public:
    bool Apply(float dt, Vector3& position, Vector3& velocity) override;
    uint32_t GetType() const override { return PtlFormat::kDragAffector; }
};

// Shakes particles with a random push of the ramped strength.
class TurbulenceAffector : public ParticleAffector {
public:
    bool Apply(float dt, Vector3& position, Vector3& velocity) override;
    uint32_t GetType() const override { return PtlFormat::kTurbulenceAffector; }
};

ParticleAffector* NewAttractorAffector();
ParticleAffector* NewRepulsorAffector();
ParticleAffector* NewDragAffector();
ParticleAffector* NewTurbulenceAffector();
