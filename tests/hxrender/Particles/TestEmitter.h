/*
 * Provides the smallest working emitter on the lit layout, so tests can drive the base class
 * without drawing. The base picks a free slot and calls EmitParticle, which turns a drawn birth
 * into a particle; UpdateParticles then ages, moves and bounds the live ones. Create or Load must
 * run first, as both set up the record and reset the particles. The setters write straight into
 * that record by byte offset.
 */
#pragma once

#include "hxrender/Particles/ParticleEmitter.h"

#include <gtest/gtest.h>

// The lit particle record: what the emitter base is tested with.
struct TestParticle {
    Vector3 position, previous, direction, velocity;
    float colour[4];
    float rotation;
    uint32_t rotationSign;
    float sizeScale, size, age, lifetime, accelerationFactor;
    uint32_t alive;
};
// The four vectors take 64 bytes, 16 apiece, the colour 16 and the eight remaining fields 32.
// Layout-based code in the base depends on this size, so a new field cannot simply be added.
static_assert(sizeof(TestParticle) == PtlFormat::Lit::kParticleSize, "lit particle records are 112 bytes");

// A lit-layout emitter of one type (0-3: shape and bound kind) that moves its particles by their
// velocity and the affectors, and draws nothing.
class TestEmitter : public ParticleEmitter {
public:
    explicit TestEmitter(uint32_t type = 0) : ParticleEmitter(EmitterLayouts::kLit), mType(type) {}

    void Load(ParticleFX* owner, DisplayDevice* device, const uint8_t* body) override
    {
        LoadCommon(owner, device, body, false);
        ResetParticles();
    }
    // No owner unless given; lifetimes fixed at `lifetime`, intervals 0 so every free slot fills at once.
    void Create(uint32_t id, uint32_t capacity, ParticleFX* owner = nullptr, float lifetime = 1.0f)
    {
        // Has to come first: the writes below replace values in the record it sets up.
        CreateCommon(id, nullptr, capacity, owner);
        SetF32(PtlFormat::Lit::kLifetime, lifetime);
        SetF32(PtlFormat::Lit::kLifetime + 4, lifetime);
        SetF32(PtlFormat::Lit::kInterval + 4, 0.0f);
        SetF32(PtlFormat::Lit::kInterval, 0.0f);
        // -1 switches a bound off. Other negative values do not: a plane distance of -0.5 still
        // pulls particles back.
        SetF32(PtlFormat::Lit::kShapeBlock + PtlFormat::Shape::kSphereBoundRadius, -1.0f);
        SetF32(PtlFormat::Lit::kShapeBlock + PtlFormat::Shape::kRingBoundRadius, -1.0f);
        SetF32(PtlFormat::Lit::kShapeBlock + PtlFormat::Shape::kRectPlaneDistance, -1.0f);
        ResetParticles();
    }

    void Render(ViewportBase*, Renderer*) override {}
    void ReleaseTextures() override {}
    void LoadResources(const void*) override {}
    uint32_t GetType() const override { return mType; }
    uint32_t GetVertexBytesPerParticle() const override { return 216; }

    void EmitParticle(uint32_t slot) override
    {
        ParticleBirth birth;
        DrawBirth(birth);
        TestParticle& p = Particles<TestParticle>()[slot];
        p.age = 0.0f;
        p.lifetime = birth.lifetime;
        p.rotation = birth.rotation;
        p.rotationSign = birth.rotationSign;
        // Both positions start equal, so a reused slot shows no jump from where its last particle
        // ended.
        p.position = p.previous = birth.position;
        p.direction = birth.direction;
        p.velocity = birth.velocity;
        p.accelerationFactor = 0.0f;
        p.sizeScale = birth.sizeScale;
        p.size = birth.size;
        p.alive = 1;
        // Keeps the live count in step with the alive flag set just above; the two must change
        // together.
        ++mLiveCount;
    }

    void SetF32(uint32_t offset, float value) { WriteF32(offset, value); }
    void SetU32(uint32_t offset, uint32_t value) { WriteU32(offset, value); }
    // The offset is relative to the shape block, unlike SetF32, which counts from the start of the
    // record.
    void SetShapeF32(uint32_t offset, float value) { WriteF32(PtlFormat::Lit::kShapeBlock + offset, value); }
    void SetShapeVector3(uint32_t offset, const Vector3& value)
    {
        WriteVector3(PtlFormat::Lit::kShapeBlock + offset, value);
    }
    const TestParticle& At(uint32_t slot) { return Particles<TestParticle>()[slot]; }
    TestParticle& Edit(uint32_t slot) { return Particles<TestParticle>()[slot]; }
    float GetDelayTimer() const { return mDelayTimer; }
    float GetEmissionTimer() const { return mEmissionTimer; }
    Matrix44 DrawMatrix() const { return GetDrawMatrix(); }

protected:
    void ResetParticles() override
    {
        TestParticle* particles = Particles<TestParticle>();
        // With a snapshot, its particles are kept and moved from the emitter's space into the
        // world by mWorld. They may be alive or dead in any mix, so the live count is taken
        // afresh.
        if (CopySnapshotParticles()) {
            for (uint32_t i = 0; i < mCapacity; ++i) {
                Vector4 placed;
                mWorld.TransformPoint(placed, particles[i].position);
                particles[i].position = particles[i].previous = placed.GetVector3();
            }
            RecountLive<TestParticle>();
            return;
        }
        for (uint32_t i = 0; i < mCapacity; ++i) {
            // Saved first because the assignment below zeroes the whole record, and size is the
            // one value meant to survive a reset. The alive flag becomes 0, matching the live
            // count of 0 at the end.
            const float size = particles[i].size;
            particles[i] = TestParticle{};
            particles[i].size = size;
            particles[i].lifetime = 1.0f;
            particles[i].sizeScale = 1.0f;
        }
        mLiveCount = 0;
    }

    void UpdateParticles(float dt) override
    {
        AgeParticles<TestParticle>(dt, [&](TestParticle& p, float) {
            p.previous = p.position;
            // When ApplyAffectors returns true the position is taken as already moved; otherwise
            // velocity x dt is added here. Doing both would move the particle twice.
            if (!ApplyAffectors(dt, p.position, p.velocity))
                p.position = p.position + p.velocity * dt;
            // Runs last so that the bound has the final word on the position. Input and output are
            // the same vector.
            ConstrainPosition(p.position, p.position, p.direction);
        });
    }

private:
    uint32_t mType;
};
