/*
 * Creates, plays, draws and frees particle effects, each reached through an id in one map of live
 * entries. A create call takes an effect from a pool, or loads one for a file without a pool, and
 * returns an id; TriggerParticle then starts it. Update advances the playing effects and removes
 * stopped ones that are marked for it, and Render moves attached effects to their bodies and draws
 * what is in view. On removal a pooled effect goes back to its slot, while any other is unloaded
 * and deleted.
 */
#include "Managers/ParticleManager.h"

#include "Level/LevelServices.h"
#include "Objects/Actor/GameObjects.h"
#include "hxcore/Application.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Particles/ParticleSystemData.h"
#include "hxrender/Renderer/Viewport.h"

#include <algorithm>

HX_REGISTER_CLASS(ParticleManager, hxGame::Object, nullptr)

namespace {

constexpr float kMaxStep = 0.033333335f;
// Only an effect's origin is tested against the view, so the view is enlarged to keep drawing
// effects centred just outside the screen.
constexpr float kViewScale = 1.2f;
// The first byte of an effect's header carries its update group (the pool writer puts it there).
constexpr uint32_t kUpdateGroupOffset = 0;

struct PoolSpec {
    const char* file;
    uint32_t count;
};

// The order is fixed by the pool constants in the header: kOrbPool is 5 and must stay the
// power_orb_a row, kDustPool is 18 and must stay dust_kick. A new row also needs kPoolCount
// raised.
constexpr PoolSpec kPools[ParticleManager::kPoolCount] = {
    {"duveze_explosion_tiny.ptl", 32},
    {"duveze_explosion_small.ptl", 32},
    {"duveze_explosion_medium.ptl", 32},
    {"duveze_explosion_large.ptl", 32},
    {"credit_effect.ptl", 32},
    {"power_orb_a.ptl", 64},
    {"weapon_slug_a_trails.ptl", 32},
    {"weapon_slug_a_slug.ptl", 32},
    {"ad_vort_hit1.ptl", 32},
    {"weapon_slug_b_flash.ptl", 32},
    {"explosion_crate.ptl", 32},
    {"red_explosion.ptl", 32},
    {"purple_explosion.ptl", 32},
    {"aim_mode_box_trails.ptl", 32},
    {"aim_mode_circle_trails.ptl", 32},
    {"aim_mode_capsule_trails.ptl", 32},
    {"homing_missile.ptl", 32},
    {"rocket_trail.ptl", 32},
    {"dust_kick.ptl", 2},
    {"wall_slide_sparks.ptl", 2},
    {"yuxa_boost_trails_r_to_l.ptl", 2},
    {"yuxa_boost_trails_l_to_r.ptl", 2},
    {"hit_01.ptl", 8},
    {"hit_02.ptl", 8},
    {"full_charge.ptl", 2},
    {"electrical_hit.ptl", 2},
    {"ad_acid_splash.ptl", 20},
    {"ad_acid_splash_less_smoke.ptl", 20},
    {"ad_acid_splash_tiny.ptl", 20},
    {"ad_acid_fizz_contact_small.ptl", 20},
    {"combo_2.ptl", 32},
    {"combo_3.ptl", 32},
    {"duveze_debris_flames.ptl", 32},
};
// The last row, duveze_debris_flames, is loaded at its first use instead of with the level.
constexpr uint32_t kLazyPool = 32;

bool IsPlaying(const ParticleFX& effect) { return !effect.IsStopped(); }

uint8_t UpdateGroup(const ParticleFX& effect)
{
    // An effect with no data counts as group 0 and so runs on the normal step.
    const ParticleSystemData* data = effect.GetData();
    return data != nullptr && data->GetSize() > kUpdateGroupOffset ? data->GetData()[kUpdateGroupOffset] : 0;
}

} // namespace

ParticleManager* ParticleManager::Find() { return GameObjects::FindNamed<ParticleManager>(kObjectName); }

uint32_t ParticleManager::NullParticleId()
{
    static const uint32_t id = CRC32String("cNullParticleId");
    return id;
}

const char* ParticleManager::GetPoolFile(uint32_t index) { return index < kPoolCount ? kPools[index].file : ""; }

// Room for the full 128 entries is made up front, so the map need not rehash during play.
ParticleManager::ParticleManager() { mLive.reserve(kMaxLive); }

ParticleManager::~ParticleManager() = default;

void ParticleManager::OnCreate()
{
    hxGame::Object::OnCreate();
    for (uint32_t i = 0; i < kPoolCount; ++i)
        InitialisePool(i, kPools[i].file, kPools[i].count, i == kLazyPool);
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(GetId(), 1);
    SetActive(1);
}

void ParticleManager::OnDestroy()
{
    // Live particles go first, because removing them still touches the pooled effects that
    // FreePool destroys.
    RemoveAllParticles();
    for (Pool& pool : mPools)
        FreePool(pool);
    hxGame::Object::OnDestroy();
}

void ParticleManager::InitialisePool(uint32_t index, const char* file, uint32_t count, bool lazy)
{
    Pool& pool = mPools[index];
    pool.file = file;
    pool.count = count;
    // CreateParticle finds the pool by this hash, so a request for the same file name is served
    // from it.
    pool.hash = CRC32String(file);
    pool.created = false;
    if (!lazy)
        CreatePoolInstances(pool);
}

void ParticleManager::CreatePoolInstances(Pool& pool)
{
    // A pool that failed is also marked created, so its load is not tried again until FreePool
    // resets it.
    if (pool.created)
        return;
    hxCore::Print("ParticleManager: Initialising pool of %d %s\n", static_cast<int>(pool.count), pool.file.c_str());
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    pool.slots.resize(pool.count);
    for (Slot& slot : pool.slots) {
        slot.effect = std::make_unique<ParticleFX>();
        if (!slot.effect->Load(device, pool.file.c_str())) {
            // The slots after the failed one keep a null effect, which is why FreePool checks for
            // null.
            pool.failed = true;
            break;
        }
    }
    pool.created = true;
    // An effect that would not load is never handed out as if it played.
    if (pool.failed)
        hxCore::Print("ParticleManager: pool %s could not be loaded; its particles are not made\n", pool.file.c_str());
}

void ParticleManager::FreePool(Pool& pool)
{
    for (Slot& slot : pool.slots)
        if (slot.effect)
            slot.effect->Unload();
    pool.slots.clear();
    pool.created = false;
    pool.failed = false;
}

ParticleFX* ParticleManager::TakeFromPool(Pool& pool)
{
    // Takes the first free slot. The pool does not grow, so null means all its instances are in
    // use.
    for (Slot& slot : pool.slots)
        if (!slot.inUse) {
            slot.inUse = true;
            return slot.effect.get();
        }
    return nullptr;
}

void ParticleManager::ReturnToPool(Pool& pool, ParticleFX* effect)
{
    for (Slot& slot : pool.slots)
        if (slot.effect.get() == effect)
            slot.inUse = false;
}

uint32_t ParticleManager::FindPool(uint32_t hash) const
{
    for (uint32_t i = 0; i < kPoolCount; ++i)
        if (mPools[i].hash == hash)
            return i;
    return kNoPool;
}

// Ids count up for the manager's life rather than restarting where a freed particle's was, so a
// holder that kept an ended particle's id cannot move or stop the one given its pool instance next.
// 0, the null id and (once the count wraps) live ids are skipped.
uint32_t ParticleManager::NewId()
{
    // With at most 128 live ids and two reserved values to skip, the loop soon ends. After
    // 4294967295 the count wraps to 0, which is skipped, and 1 is tried.
    do
        ++mLastId;
    while (mLastId == 0 || mLastId == NullParticleId() || mLive.contains(mLastId));
    return mLastId;
}

uint32_t ParticleManager::AddEntry(const Entry& entry, int32_t loopMode, const Vector3& scale)
{
    // A pooled effect may still carry its last user's settings, so both are set each time one is
    // handed out.
    entry.effect->SetLoopMode(static_cast<uint32_t>(loopMode));
    entry.effect->SetEmissionScale(scale.x);
    const uint32_t id = NewId();
    mLive.emplace(id, entry);
    return id;
}

uint32_t ParticleManager::CreateParticle(const ParticleRequest& request)
{
    if (mLive.size() >= kMaxLive || request.file == nullptr)
        return 0;
    const uint32_t hash = CRC32String(request.file);
    // A file with a pool is served only from that pool: when it is used up the caller gets the
    // null id, not a freshly loaded effect.
    if (const uint32_t pool = FindPool(hash); pool != kNoPool)
        return CreatePooledParticle(static_cast<int32_t>(pool), request.loopMode, request.attached, request.scale);
    auto effect = std::make_unique<ParticleFX>();
    if (!effect->Load(GetLevelServices().mpDisplayDevice, request.file)) {
        hxCore::Print("ParticleManager: %s could not be loaded\n", request.file);
        return NullParticleId();
    }
    Entry entry;
    // The entry now owns the effect. Its pool stays kNoPool, which tells RemoveParticle to delete
    // it.
    entry.effect = effect.release();
    entry.attached = request.attached;
    return AddEntry(entry, request.loopMode, request.scale);
}

uint32_t ParticleManager::CreatePooledParticle(int32_t poolIndex, int32_t loopMode,
                                               const hxPhysics::IPhysicsObject* attached, const Vector3& scale)
{
    // The same limit of 128 as in CreateParticle, tested before a slot is taken so that a refusal
    // leaves none marked in use.
    if (mLive.size() > kMaxLive - 1) {
        hxCore::Print("\033[34m\nTRYING TO ADD TOO MANY PARTICLES TO THE MANAGER!\033[30m\n");
        return 0;
    }
    if (poolIndex < 0 || poolIndex >= static_cast<int32_t>(kPoolCount))
        return NullParticleId();
    Pool& pool = mPools[poolIndex];
    // Does nothing for a pool that is already loaded; for the lazy one, the first request loads
    // all 32 instances here.
    CreatePoolInstances(pool);
    if (pool.failed)
        return NullParticleId();
    ParticleFX* effect = TakeFromPool(pool);
    if (effect == nullptr) {
        hxCore::Print("ParticleManager: No more particles in pool %s! Returning NullParticleId.\n", pool.file.c_str());
        return NullParticleId();
    }
    Entry entry;
    entry.effect = effect;
    entry.attached = attached;
    entry.pool = static_cast<uint32_t>(poolIndex);
    return AddEntry(entry, loopMode, scale);
}

ParticleManager::Entry* ParticleManager::FindEntry(uint32_t id)
{
    // The pointer stays good until this entry is erased; adding others does not move it.
    const auto found = mLive.find(id);
    return found != mLive.end() ? &found->second : nullptr;
}

ParticleFX* ParticleManager::GetParticleFX(uint32_t id) const
{
    const auto found = mLive.find(id);
    return found != mLive.end() ? found->second.effect : nullptr;
}

ParticleFX* ParticleManager::TriggerParticleFX(uint32_t id, const Vector3& position, int32_t removeWhenFinished)
{
    Entry* entry = FindEntry(id);
    if (entry == nullptr)
        return nullptr;
    // Stopping and rewinding first lets an effect that is still playing begin again from its start
    // at the new position. The create methods do not call Start, so a new particle waits for this.
    entry->effect->Stop();
    entry->effect->SetPosition(position);
    entry->effect->Rewind();
    entry->effect->Start();
    entry->removeWhenFinished = removeWhenFinished;
    return entry->effect;
}

bool ParticleManager::TriggerParticle(uint32_t id, const Vector3& position, int32_t removeWhenFinished)
{
    return TriggerParticleFX(id, position, removeWhenFinished) != nullptr;
}

bool ParticleManager::StopParticle(uint32_t id, int32_t mode)
{
    Entry* entry = FindEntry(id);
    if (entry == nullptr)
        return false;
    if (mode == 1) {
        RemoveParticle(id);
        return true;
    }
    // Particles already in the air live on. Update removes the entry once the effect reports that
    // it has stopped.
    entry->effect->StopSpawning();
    entry->removeWhenFinished = 1;
    // Render no longer reads the body, so the body may go away while the effect fades out where it
    // is.
    entry->attached = nullptr;
    return true;
}

bool ParticleManager::StopEmitting(uint32_t id)
{
    Entry* entry = FindEntry(id);
    // Unlike StopParticle, this leaves the body link and the removal mark alone, so an entry not
    // marked for removal keeps its id and its place among the 128.
    if (entry != nullptr)
        entry->effect->StopSpawning();
    return entry != nullptr;
}

bool ParticleManager::SetParticlePosition(uint32_t id, const Vector3& position)
{
    Entry* entry = FindEntry(id);
    // For an effect attached to a body, Render sets the body's transform over this position.
    if (entry != nullptr)
        entry->effect->SetPosition(position);
    return entry != nullptr;
}

bool ParticleManager::SetParticleVisible(uint32_t id, int32_t visible)
{
    Entry* entry = FindEntry(id);
    if (entry != nullptr)
        entry->visible = visible;
    return entry != nullptr;
}

bool ParticleManager::DisableParticleCulling(uint32_t id)
{
    Entry* entry = FindEntry(id);
    if (entry != nullptr)
        entry->cull = 0;
    return entry != nullptr;
}

void ParticleManager::RemoveParticle(uint32_t id)
{
    const auto found = mLive.find(id);
    if (found == mLive.end())
        return;
    // Copied because the erase destroys the stored entry, whose effect and pool are still needed
    // below.
    const Entry entry = found->second;
    mLive.erase(found);
    if (entry.pool == kNoPool) {
        entry.effect->Unload();
        delete entry.effect;
        return;
    }
    // Left stopped and rewound for the next user; the loaded data is kept.
    entry.effect->Stop();
    entry.effect->Rewind();
    ReturnToPool(mPools[entry.pool], entry.effect);
}

void ParticleManager::RemoveAllParticles()
{
    // RemoveParticle erases from the map, which would break a loop over it, so the ids are
    // gathered first.
    std::vector<uint32_t> ids;
    ids.reserve(mLive.size());
    for (auto& [id, entry] : mLive) {
        entry.effect->StopSpawning();
        ids.push_back(id);
    }
    for (uint32_t id : ids)
        RemoveParticle(id);
    mLive.clear();
}

// Keeps a step between 0 and a thirtieth of a second: after a frame of 0.1 s effects advance by
// about 0.033 s, and a negative time counts as 0.
float ParticleManager::ClampStep(float seconds) { return std::clamp(seconds, 0.0f, kMaxStep); }

void ParticleManager::Update(float seconds)
{
    hxGame::Object::Update(seconds);
    const float step = ClampStep(seconds);
    float (*realTime)() = GetLevelServices().mpRealFrameTime;
    // Without a real-time source both steps are the same.
    const float realStep = ClampStep(realTime != nullptr ? realTime() : seconds);
    std::vector<uint32_t> finished;
    for (auto& [id, entry] : mLive) {
        // Effects in group 255 advance by the real frame time, the others by the time passed in. A
        // stopped effect without the removal mark stays, so a particle not yet triggered is kept.
        if (IsPlaying(*entry.effect))
            entry.effect->Update(UpdateGroup(*entry.effect) == kRealTimeGroup ? realStep : step);
        else if (entry.removeWhenFinished != 0)
            finished.push_back(id);
    }
    // Removed only after the loop, since erasing an entry inside it would invalidate the iterator.
    for (uint32_t id : finished)
        RemoveParticle(id);
}

void ParticleManager::Render()
{
    hxGame::Object::Render();
    const LevelServices& services = GetLevelServices();
    if (services.mpSceneViewport == nullptr || services.mpRenderer == nullptr)
        return;
    Frustum view;
    // Without a game camera the view is left unset and not consulted, so nothing is culled.
    if (services.mpGameCamera != nullptr)
        services.mpGameCamera->GetFrustum()->GetScaled(view, kViewScale);
    for (auto& [id, entry] : mLive) {
        ParticleFX& effect = *entry.effect;
        if (!IsPlaying(effect))
            continue;
        if (entry.attached != nullptr) {
            Matrix44 world;
            // The body is not owned and is read on every Render, so it must outlive the link.
            entry.attached->GetTransform(world);
            effect.SetWorldTransform(world);
        }
        effect.SetVisible(entry.visible != 0);
        const bool outside =
            services.mpGameCamera != nullptr && view.ContainsPoint(effect.GetWorldTransform().GetTranslation()) == 0;
        // Culling skips only the drawing; Update still advances the effect, so it is at the right
        // point when it comes back into view.
        if (entry.cull != 0 && outside)
            continue;
        effect.Render(services.mpSceneViewport, services.mpRenderer);
    }
}
