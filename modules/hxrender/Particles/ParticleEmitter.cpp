/*
 * Runs the life of a particle emitter whose settings stay in a raw byte record, read and written
 * through the offsets of its layout. LoadCommon or CreateCommon fills the record and allocates the
 * pool; the derived class then resets the slots. Each Update refreshes the world matrix, advances
 * affector and emission timers, spawns into free slots and hands over to the class to move the
 * particles. The pool is used as a ring: the next-slot index carries on from where the last spawn
 * stopped. Snapshots let a whole pool be saved and later copied back at a reset.
 */
#include "hxrender/Particles/ParticleEmitter.h"

#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleFX.h"

#include "hxcore/Random.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// The pool's allocation and its deleter must both use this value, since aligned new has to be
// matched by aligned delete.
constexpr std::align_val_t kPoolAlignment{16};

// The alive flag is the last word of every particle record.
uint32_t AliveOf(const uint8_t* record, uint32_t particleSize)
{
    uint32_t alive;
    std::memcpy(&alive, record + particleSize - sizeof(alive), sizeof(alive));
    return alive;
}

} // namespace

// Only for copies made by SaveParticles: a snapshot adopted in LoadCommon points into the effect's
// data block and was not allocated here. Clearing the header also lets SaveParticles fill it
// again.
void FreeParticleSnapshot(ParticleSnapshot& snapshot)
{
    ::operator delete[](snapshot.data);
    snapshot = ParticleSnapshot{};
}

void ParticleEmitter::AlignedFree::operator()(uint8_t* block) const { ::operator delete[](block, kPoolAlignment); }

// The layout is held by reference, so it must outlive the emitter. The record starts zeroed, so
// settings read before a load give 0.
ParticleEmitter::ParticleEmitter(const EmitterLayout& layout) : mLayout(layout), mRecord(layout.recordSize, 0) {}

// The pool frees itself through its deleter; the affectors are owned raw pointers and need this
// call.
ParticleEmitter::~ParticleEmitter() { DeleteAllAffectors(); }

void ParticleEmitter::Shutdown()
{
    // The counts go to 0 together with the pool, so loops bounded by the capacity find no slots to
    // touch.
    mParticles.reset();
    mCapacity = 0;
    mLiveCount = 0;
    mNextSlot = 0;
    DeleteAllAffectors();
}

void ParticleEmitter::AllocateParticles(uint32_t capacity)
{
    Stop();
    mParticles.reset();
    // Widened before multiplying, so that with a 64-bit size_t a large pool does not wrap at 32
    // bits.
    const size_t bytes = size_t{capacity} * mLayout.particleSize;
    mParticles.reset(static_cast<uint8_t*>(::operator new[](bytes == 0 ? 1 : bytes, kPoolAlignment)));
    // Zero bytes also clear each alive flag, so every slot counts as free.
    std::memset(mParticles.get(), 0, bytes);
    mCapacity = capacity;
    mNextSlot = 0;
    mLiveCount = 0;
}

void ParticleEmitter::LoadCommon(ParticleFX* owner, DisplayDevice* device, const uint8_t* body, bool assignSortIndex)
{
    // Loaded again into the same effect: it keeps its one place in the list, and the index that place gave it.
    const bool listed = owner && mOwner == owner;
    // Must be read before the copy below overwrites the record that holds it.
    const uint32_t sortIndex = GetSortIndex();
    std::memcpy(mRecord.data(), body, mLayout.recordSize);
    if (listed && assignSortIndex)
        SetSortIndex(sortIndex);
    mOwner = owner;
    mDevice = device;
    AllocateParticles(ReadU32(mLayout.capacity));
    mEmitting = mFinishing = false;
    mDelayTimer = mEmissionTimer = mSpawnTimer = 0.0f;
    mPosition = ReadVector3(mLayout.position);
    // A layout offset of 0 means the class has no such field; the tint then keeps its present
    // value.
    if (mLayout.tint)
        mTint = Vector4(ReadF32(mLayout.tint), ReadF32(mLayout.tint + 4), ReadF32(mLayout.tint + 8),
                        ReadF32(mLayout.tint + 12));
    if (owner && !listed)
        owner->AddEmitter(this, assignSortIndex);
    RefreshWorldMatrix();
    mEmissionScale = 1.0f;

    mSnapshot = ParticleSnapshot{};
    const uint32_t offset = ReadU32(mLayout.snapshot);
    // Some layouts use 0 for "no snapshot", while for others it is a real offset, so the layout
    // decides. The snapshot was cleared above, so returning here leaves none.
    if (offset == PtlFormat::Snapshot::kNone || (offset == 0 && mLayout.snapshotZeroIsNone))
        return;
    const uint8_t* header = body + offset;
    std::memcpy(&mSnapshot.emitterId, header + PtlFormat::Snapshot::kEmitterId, 4);
    std::memcpy(&mSnapshot.byteSize, header + PtlFormat::Snapshot::kByteSize, 4);
    std::memcpy(&mSnapshot.liveCount, header + PtlFormat::Snapshot::kLiveCount, 4);
    // This offset counts from the snapshot header, whereas the header's own offset counts from the
    // start of the body.
    uint32_t dataOffset;
    std::memcpy(&dataOffset, header + PtlFormat::Snapshot::kDataOffset, 4);
    // Read in place from the effect's data block, never written.
    mSnapshot.data = const_cast<uint8_t*>(header + dataOffset);
}

void ParticleEmitter::CreateCommon(uint32_t id, DisplayDevice* device, uint32_t capacity, ParticleFX* owner)
{
    // Fields not written below stay 0, which gives continuous emission, no delay and local space
    // off.
    std::fill(mRecord.begin(), mRecord.end(), uint8_t{0});
    const EmitterLayout& l = mLayout;
    WriteU32(kEmitterIdOffset, id);
    WriteU32(l.capacity, capacity);
    WriteF32(l.emissionTime, 10.0f);
    WriteF32(l.lifetime, 0.6f);
    WriteF32(l.lifetime + 4, 2.0f);
    WriteF32(l.interval, 0.001f);
    WriteF32(l.interval + 4, 0.1f);
    WriteF32(l.speed, 20.0f);
    WriteF32(l.speed + 4, 60.0f);
    WriteU32(l.burst, capacity);
    WriteU32(l.burst + 4, capacity);
    WriteF32(l.size, 1.0f);
    WriteF32(l.size + 4, 1.0f);
    WriteF32(l.sizeMultiplier, 1.0f);
    // Optional fields are tested first because offset 0 means absent, and a write there would land
    // on the record's first bytes.
    if (l.randomRotation)
        WriteU32(l.randomRotation, 1);
    if (l.useEffectAffectors)
        WriteU32(l.useEffectAffectors, 1);
    // The zeroed field would not do here, since 0 counts as "no snapshot" only in some layouts.
    WriteU32(l.snapshot, PtlFormat::Snapshot::kNone);
    mDevice = device;
    mSnapshot = ParticleSnapshot{};
    AllocateParticles(capacity);
    mEmitting = mFinishing = false;
    mDelayTimer = mEmissionTimer = mSpawnTimer = 0.0f;
    mPosition = Vector3(0.0f, 0.0f, 0.0f);
    mTint = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    mEmissionScale = 1.0f;
    // This stays in force without an owner, because RefreshWorldMatrix then changes nothing.
    mWorld = Matrix44::Identity();
    mOwner = owner;
    if (owner) {
        owner->AddEmitter(this, true);
        RefreshWorldMatrix();
    }
}

void ParticleEmitter::Start()
{
    const float delay = GetDelay();
    mEmitting = delay <= 0.0f;
    mEmissionTimer = GetEmissionTime();
    mDelayTimer = delay;
    // At 0, the first emitting Update with a positive dt takes the timer below 0 and spawns at
    // once.
    mSpawnTimer = 0.0f;
}

void ParticleEmitter::Stop()
{
    mEmitting = false;
    mFinishing = false;
}

void ParticleEmitter::Update(float dt, bool spawningAllowed)
{
    // Done first so that particles born in this update are placed with the owner's current
    // transform.
    if (mOwner)
        RefreshWorldMatrix();
    for (ParticleAffector* affector : mAffectors)
        affector->UpdateTimers(dt, spawningAllowed);

    if (!mEmitting && mDelayTimer > 0.0f && spawningAllowed) {
        mDelayTimer -= dt;
        // Landing exactly on 0 opens the window too; the countdown stops at 0 and would never go below.
        if (mDelayTimer <= 0.0f)
            mEmitting = true;
    }
    // While spawning is held back the emission time still runs, but it stops at 0 and the window
    // stays open. The spawn timer is left alone, so no backlog of births builds up.
    if (mEmitting && (!spawningAllowed || mFinishing)) {
        mEmissionTimer = std::max(0.0f, mEmissionTimer - dt);
    } else if (mEmitting) {
        mSpawnTimer -= dt;
        mEmissionTimer -= dt;
        // The spawn check below still runs in the update that closes the window. The delay timer
        // has run out by then, so the window stays shut until the next Start.
        if (mEmissionTimer < 0.0f)
            mEmitting = false;
        if (mSpawnTimer < 0.0f)
            Spawn();
    }
    // Runs whether or not the emitter is emitting, so particles already born live out their time
    // after a stop.
    UpdateParticles(dt);
}

bool ParticleEmitter::IsSlotFree(uint32_t slot) const
{
    // Only 1 is alive, as the live count has it; any other flag (from a snapshot) is a free slot.
    return AliveOf(mParticles.get() + size_t{slot} * mLayout.particleSize, mLayout.particleSize) != 1;
}

void ParticleEmitter::Spawn()
{
    const EmitterLayout& l = mLayout;
    switch (GetEmissionMode()) {
    case 0: // continuous: as many as the overdue spawn timer asks for
        // At most one lap of the pool a call, whatever the live count says.
        for (uint32_t scanned = 0; mLiveCount < mCapacity && scanned < mCapacity; ++scanned) {
            if (IsSlotFree(mNextSlot)) {
                // Each birth pays back one interval: from -0.25 with intervals of 0.1 the timer
                // goes to -0.15, -0.05 and 0.05, so three particles are born. If the pool fills
                // first, the rest of the debt stays for later updates. The interval is drawn
                // before the birth's own values, and swapping them would change a seeded run.
                mSpawnTimer += Random::RangeFloat(ReadF32(l.interval), ReadF32(l.interval + 4));
                EmitParticle(mNextSlot);
            }
            mNextSlot = (mNextSlot + 1) % mCapacity;
            if (mSpawnTimer >= 0.0f)
                break;
        }
        break;
    case 1: // single burst: every slot is reborn
        // Cleared first because each birth adds one; the full lap then ends with the count at the
        // capacity.
        mLiveCount = 0;
        for (uint32_t i = 0; i < mCapacity; ++i) {
            EmitParticle(mNextSlot);
            mNextSlot = (mNextSlot + 1) % mCapacity;
        }
        mEmitting = false;
        break;
    case 2: { // random bursts
        // Set rather than added to, so lateness is dropped and a call makes one burst at most.
        mSpawnTimer = Random::RangeFloat(ReadF32(l.interval), ReadF32(l.interval + 4));
        // Counted unsigned: the failure value of an empty range (min > max) asks for a full pool.
        uint32_t n = static_cast<uint32_t>(Random::RangeIntScaled(ReadS32(l.burst), ReadS32(l.burst + 4)));
        for (uint32_t scanned = 0; n > 0 && mLiveCount < mCapacity && scanned < mCapacity; ++scanned) {
            if (IsSlotFree(mNextSlot)) {
                EmitParticle(mNextSlot);
                --n;
            }
            mNextSlot = (mNextSlot + 1) % mCapacity;
        }
        break;
    }
    default: break;
    }
}

float ParticleEmitter::LifeFraction(float age, float lifetime)
{
    // A zero lifetime has no fraction; it counts as the end of life.
    const float t = age / lifetime;
    // Catches both 0 / 0, which is not a number, and a positive age over 0, which is infinite.
    return std::isfinite(t) ? t : 1.0f;
}

void ParticleEmitter::DrawRotation(ParticleBirth& birth, bool unbiasedSign) const
{
    birth.rotation = 0.0f;
    birth.rotationSign = 0;
    // A class without the field draws nothing, so which fields a layout has also shapes the random
    // sequence.
    if (mLayout.rotation)
        birth.rotation = Random::RangeFloat(ReadF32(mLayout.rotation), ReadF32(mLayout.rotation + 4));
    if (mLayout.randomRotation && ReadU32(mLayout.randomRotation) == 1)
        birth.rotationSign = (unbiasedSign ? Random::RangeInt(0, 1) : Random::RangeIntScaled(0, 1)) == 1 ? 1 : 0;
}

void ParticleEmitter::DrawBirth(ParticleBirth& birth)
{
    const EmitterLayout& l = mLayout;
    // The order of the draws is fixed: lifetime, rotation, shape, size. Moving one would give a
    // seeded run different particles.
    birth.lifetime = Random::RangeFloat(ReadF32(l.lifetime), ReadF32(l.lifetime + 4));
    DrawBirthRotation(birth);
    // These defaults hold for a shape kind outside the switch: the particle is born at the
    // emitter's position, at rest.
    birth.position = mPosition;
    birth.direction = Vector3(0.0f, 0.0f, 0.0f);
    birth.velocity = Vector3(0.0f, 0.0f, 0.0f);
    switch (GetShapeKind()) {
    case 0: SpawnPoint(birth, mPosition); break;
    case 1: SpawnRectangle(birth, mPosition); break;
    case 2: SpawnSphere(birth, mPosition); break;
    case 3: SpawnRing(birth, mPosition); break;
    default: break;
    }
    Vector4 placed;
    // Only the position goes through the matrix at this step; direction and velocity stay as the
    // shape set them.
    mWorld.TransformPoint(placed, birth.position);
    birth.position = placed.GetVector3();
    birth.sizeScale = ReadF32(l.sizeMultiplier);
    birth.size = Random::RangeFloat(ReadF32(l.size), ReadF32(l.size + 4));
}

Vector3& ParticleEmitter::ConstrainPosition(Vector3& out, const Vector3& position, const Vector3& direction) const
{
    // The bound comes back by value before it is stored, so out may be the same object as
    // position.
    out = ApplyBound(GetShapeKind(), position, direction);
    return out;
}

bool ParticleEmitter::ApplyAffectors(float dt, Vector3& position, Vector3& velocity) const
{
    bool hit = false;
    if (mOwner && mLayout.useEffectAffectors && ReadU32(mLayout.useEffectAffectors) == 1) {
        // The |= form calls Apply on every affector even after a hit, and each one works on the
        // position and velocity left by those before it.
        for (uint32_t i = 0; i < mOwner->GetAffectorCount(); ++i)
            hit |= mOwner->GetAffector(i)->Apply(dt, position, velocity);
    }
    for (ParticleAffector* affector : mAffectors)
        hit |= affector->Apply(dt, position, velocity);
    return hit;
}

bool ParticleEmitter::SimulatesInEffectSpace() const
{
    return ReadU32(mLayout.localSpace) == 1 || (mOwner && mOwner->UsesRenderTimeTransform());
}

void ParticleEmitter::RefreshWorldMatrix()
{
    if (!mOwner)
        return;
    // Pairs with GetDrawMatrix: in effect space the owner's transform is applied when drawing,
    // otherwise at birth, so it is never applied twice.
    mWorld = SimulatesInEffectSpace() ? Matrix44::Identity() : mOwner->GetWorldTransform();
}

Matrix44 ParticleEmitter::GetDrawMatrix() const
{
    return mOwner && SimulatesInEffectSpace() ? mOwner->GetWorldTransform() : Matrix44::Identity();
}

void ParticleEmitter::SetEmissionMode(uint32_t mode)
{
    WriteU32(mLayout.emissionMode, mode);
    // The reset comes before Start, so the new mode does not begin with particles left from the
    // old one.
    ResetParticles();
    Start();
}

void ParticleEmitter::SetSortIndex(uint32_t index)
{
    if (mLayout.sortIndex)
        WriteU32(mLayout.sortIndex, index);
}

void ParticleEmitter::SetPosition(const Vector3& position)
{
    // The record and the member must change together: births use the member, and LoadCommon
    // derives it from the record.
    WriteVector3(mLayout.position, position);
    mPosition = position;
}

bool ParticleEmitter::SaveParticles(ParticleSnapshot& snapshot) const
{
    if (snapshot.data)
        return false;
    const size_t bytes = size_t{mCapacity} * mLayout.particleSize;
    // Plain new, unlike the pool's aligned one, because FreeParticleSnapshot releases it with
    // plain delete. The copy covers the whole pool, free slots included.
    snapshot.data = ::operator new[](bytes == 0 ? 1 : bytes);
    std::memcpy(snapshot.data, mParticles.get(), bytes);
    snapshot.emitterId = GetId();
    snapshot.byteSize = static_cast<uint32_t>(bytes);
    snapshot.liveCount = mLiveCount;
    return true;
}

void ParticleEmitter::RestoreParticles(const ParticleSnapshot& snapshot)
{
    // A snapshot that is too small is ignored and the old one kept, while one without data clears
    // it. Only the pointer is taken, so the data must stay valid until the reset that reads it.
    if (!snapshot.data || snapshot.byteSize >= uint64_t{mCapacity} * mLayout.particleSize)
        mSnapshot = snapshot;
}

bool ParticleEmitter::CopySnapshotParticles()
{
    const size_t bytes = size_t{mCapacity} * mLayout.particleSize;
    // Checked again because the capacity may have changed since the snapshot was adopted.
    if (!mSnapshot.data || mSnapshot.byteSize < bytes)
        return false;
    std::memcpy(mParticles.get(), mSnapshot.data, bytes);
    // ResetFromSnapshot moves the copied positions by this matrix next, so it must be current;
    // without an owner the identity leaves them in place.
    if (mOwner)
        RefreshWorldMatrix();
    else
        mWorld = Matrix44::Identity();
    return true;
}

uint32_t ParticleEmitter::ReadU32(uint32_t offset) const
{
    uint32_t value;
    // Copied bytewise because the record is a plain byte array and an offset need not be aligned.
    // The offset must leave four bytes within the record.
    std::memcpy(&value, mRecord.data() + offset, sizeof(value));
    return value;
}

float ParticleEmitter::ReadF32(uint32_t offset) const
{
    float value;
    std::memcpy(&value, mRecord.data() + offset, sizeof(value));
    return value;
}

Vector3 ParticleEmitter::ReadVector3(uint32_t offset) const
{
    return Vector3(ReadF32(offset), ReadF32(offset + 4), ReadF32(offset + 8));
}

void ParticleEmitter::WriteU32(uint32_t offset, uint32_t value)
{
    std::memcpy(mRecord.data() + offset, &value, sizeof(value));
}

void ParticleEmitter::WriteF32(uint32_t offset, float value)
{
    std::memcpy(mRecord.data() + offset, &value, sizeof(value));
}

void ParticleEmitter::WriteVector3(uint32_t offset, const Vector3& value)
{
    // Three floats in a row, x, y, z, the same order ReadVector3 expects.
    WriteF32(offset, value.x);
    WriteF32(offset + 4, value.y);
    WriteF32(offset + 8, value.z);
}
