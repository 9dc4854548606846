/*
 * Keeps the state behind an affector: a start delay, a cycle that repeats or ends, a strength ramp
 * over that cycle and a reach test. Load or SetDefaults fills in the settings, Start sets both
 * timers, and UpdateTimers then counts them down and switches the affector on and off. The cycle
 * timer runs from the duration towards 0, and the ramp is sampled by how much of it has gone.
 */
#include "hxrender/Particles/ParticleAffector.h"

#include "hxrender/Particles/OverLife.h"
#include "hxrender/Particles/ParticlePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

void ParticleAffector::Load(const uint8_t* record, ParticleEmitter* owner)
{
    std::memcpy(&mRecord, record, sizeof(mRecord));
    mDelayTimer = mCycleTimer = 0.0f;
    mOwner = owner;
    mActive = false;
    mEnabled = true;
    mPosition = Vector3(mRecord.position[0], mRecord.position[1], mRecord.position[2]);
    mRamp.resize(mRecord.rampCount);
    if (!mRamp.empty())
        std::memcpy(mRamp.data(), record + mRecord.rampOffset, mRamp.size() * sizeof(float));
    // The shape settings get their own members because SetShape replaces only those and leaves the
    // record as loaded.
    mShape = mRecord.shape;
    mResponse = mRecord.response;
    mCollisionRadius = mRecord.collisionRadius;
    mInfluenceRadius = mRecord.influenceRadius;
    mBoxSize = Vector3(mRecord.boxSize[0], mRecord.boxSize[1], mRecord.boxSize[2]);
    mPlaneNormal = Vector3(mRecord.planeNormal[0], mRecord.planeNormal[1], mRecord.planeNormal[2]);
}

void ParticleAffector::SetDefaults(uint32_t id)
{
    mRecord.id = id;
    mRecord.strength = 6.0f;
    mOwner = nullptr;
    mRecord.stopAtEnd = 0;
    mRamp.assign(5, 1.0f);
    mRecord.rampCount = 5;
    mDelayTimer = 0.0f;
    mActive = false;
    mRecord.delay = 0.0f;
    mCycleTimer = 0.0f;
    mRecord.duration = 10.0f;
    mPosition = Vector3(0.0f, 0.0f, 0.0f);
    mRecord.restitution = 0.4f;
}

void ParticleAffector::Unload()
{
    // With no keys left, GetRampedStrength falls back to a ramp of 1 and returns the plain
    // strength.
    mRamp.clear();
    mRamp.shrink_to_fit();
}

void ParticleAffector::Start()
{
    mCycleTimer = mRecord.duration;
    mDelayTimer = mRecord.delay;
    mActive = mRecord.delay <= 0.0f;
}

void ParticleAffector::UpdateTimers(float dt, bool emitting)
{
    if (!mActive) {
        if (mDelayTimer > 0.0f && emitting) {
            mDelayTimer -= dt;
            // A timer that lands exactly on 0 has run out too; waiting for "below 0" would never end.
            if (mDelayTimer <= 0.0f)
                mActive = true;
        }
        if (!mActive)
            return;
    }
    if (!emitting)
        return;
    mCycleTimer -= dt;
    if (mCycleTimer < 0.0f) {
        // A new cycle goes through Start, so a delay above 0 is waited out again before each
        // cycle, and the overshoot below 0 is dropped.
        if (mRecord.stopAtEnd == 0)
            Start();
        else
            mActive = false;
    }
}

void ParticleAffector::SetStopAtEnd(uint32_t value)
{
    mRecord.stopAtEnd = value == 1 ? 1 : 0;
    Start();
}

void ParticleAffector::SetRampValue(uint32_t i, float value)
{
    if (i < mRamp.size())
        mRamp[i] = std::clamp(value, 0.0f, 1.0f);
}

void ParticleAffector::SetRampCount(uint32_t table, uint32_t count)
{
    if (table != 0 || count == mRamp.size())
        return;
    // Read before the resize: growing {1, 0.5} to four places gives {1, 0.5, 0.5, 0.5}, and an
    // empty ramp grows with 1.
    const float last = mRamp.empty() ? 1.0f : mRamp.back();
    mRamp.resize(count, last);
    mRecord.rampCount = count;
}

void ParticleAffector::ResetRamp(uint32_t table)
{
    if (table == 0)
        std::fill(mRamp.begin(), mRamp.end(), 1.0f);
}

void ParticleAffector::SetShape(const AffectorShape& shape)
{
    mShape = shape.shape;
    mResponse = shape.response;
    mCollisionRadius = shape.collisionRadius;
    mInfluenceRadius = shape.influenceRadius;
    mBoxSize = shape.boxSize;
    mPlaneNormal = shape.planeNormal;
    mPath = shape.path;
    mEnabled = true;
    // Without a path point the position becomes the origin, replacing whatever Load had set.
    mPosition = mPath && mPath->GetCount() > 0 ? mPath->GetPoint(0)->GetVector3() : Vector3(0.0f, 0.0f, 0.0f);
}

float ParticleAffector::GetRampedStrength() const
{
    // Elapsed part of the cycle; a cycle of no length (or a timer outside it) is held at its ends.
    const float fraction = (mRecord.duration - mCycleTimer) / mRecord.duration;
    // With a duration of 10, a timer at 7.5 and five keys, the fraction is 0.25, which lands on
    // key 1.
    return SampleKeys(mRamp.data(), GetRampCount(), fraction, 1.0f) * mRecord.strength;
}

bool ParticleAffector::Affects(const Vector3& position) const
{
    if (!mEnabled || !mActive)
        return false;
    // Only exactly -1 means unlimited; otherwise a particle right on the radius is still affected.
    return mInfluenceRadius == -1.0f || Length(position - mPosition) <= mInfluenceRadius;
}
