/*
 * Lends out loaded models from rings of slots, one ring per name in each set. Acquire finds or
 * creates the ring, loads a model if the slot has none and returns a handle; Release and GetModel
 * take that handle apart to find the slot again. A released model stays loaded for the next taker
 * until its set is cleared. Each ring's next index points at the slot to hand out next, and both
 * Acquire and Release keep it up to date.
 */
#include "Level/ModelPoolManager.h"

#include "hxcore/Hash.h"
#include "hxrender/Model/Model.h"

namespace {

uint64_t MakeHandle(uint32_t key, uint32_t set, uint32_t slot)
{
    // Key 0x1234 in set 1, slot 5 gives 0x0005000100001234.
    return uint64_t{key} | uint64_t{set} << 32 | uint64_t{slot} << 48;
}
uint32_t KeyOf(uint64_t handle) { return static_cast<uint32_t>(handle); }
uint32_t SetOf(uint64_t handle) { return static_cast<uint32_t>(handle >> 32) & 0xFFFF; }
uint32_t SlotOf(uint64_t handle) { return static_cast<uint32_t>(handle >> 48); }

} // namespace

ModelPoolManager::~ModelPoolManager() { Clear(); }

ModelPoolManager::Pool* ModelPoolManager::Find(uint32_t set, uint32_t key) const
{
    // The set field of a handle can hold up to 65535, so the range is tested before it indexes
    // mSets.
    if (set >= kSetCount)
        return nullptr;
    const auto it = mSets[set].find(key);
    return it == mSets[set].end() ? nullptr : it->second.get();
}

ModelPoolManager::Pool& ModelPoolManager::FindOrCreate(uint32_t key)
{
    std::unique_ptr<Pool>& pool = mSets[mCurrentSet][key];
    if (!pool)
        pool = std::make_unique<Pool>();
    return *pool;
}

Model* ModelPoolManager::LoadModel(const char* name) const
{
    Model* model = NewModel();
    model->Load(mpDevice, name);
    return model;
}

uint64_t ModelPoolManager::Acquire(const char* name, Model** model)
{
    if (name == nullptr)
        return 0;
    const uint32_t key = HashStringFast(name, 1);
    // The handle names the set the pool is in, which need not be the current one.
    uint32_t set = 0;
    // Set 0 is searched before set 1 whichever is current, so a name pooled in set 0 is served
    // from there. Only a name found in neither gets a new pool, in the current set.
    Pool* pool = Find(0, key);
    if (pool == nullptr) {
        set = 1;
        pool = Find(1, key);
    }
    if (pool == nullptr) {
        set = mCurrentSet;
        pool = &FindOrCreate(key);
    }
    const uint32_t index = pool->mNextIndex;
    Slot& slot = pool->mSlots[index];
    // A full ring gives 0 and leaves the caller's model pointer untouched.
    if (pool->mInUseCount >= kSlotCount || slot.mInUse)
        return 0;
    if (slot.mpModel == nullptr)
        slot.mpModel = LoadModel(name);
    slot.mInUse = kInUse;
    ++pool->mInUseCount;
    if (model != nullptr)
        *model = slot.mpModel;
    // Moves on to the first slot that is free or still empty, wrapping from 47 to 0. After taking
    // slot 0 with 1 and 2 in use, the next index is 3. The step limit ends the search when all 48
    // are in use.
    for (uint32_t step = 0; step <= kSlotCount; ++step) {
        const Slot& next = pool->mSlots[pool->mNextIndex];
        if (!(next.mpModel != nullptr && next.mInUse))
            break;
        pool->mNextIndex = (pool->mNextIndex + 1) % kSlotCount;
    }
    return MakeHandle(key, set, index);
}

const ModelPoolManager::Slot* ModelPoolManager::InUseSlot(uint64_t handle) const
{
    if (handle == 0 || SlotOf(handle) >= kSlotCount)
        return nullptr;
    const Pool* pool = Find(SetOf(handle), KeyOf(handle));
    if (pool == nullptr || !pool->mSlots[SlotOf(handle)].mInUse)
        return nullptr;
    return &pool->mSlots[SlotOf(handle)];
}

// The caller must forget the handle afterwards: the next Acquire that takes this slot for the same
// name builds the same value.
bool ModelPoolManager::Release(uint64_t handle, Model** model)
{
    if (InUseSlot(handle) == nullptr)
        return false;
    Pool& pool = *Find(SetOf(handle), KeyOf(handle));
    pool.mSlots[SlotOf(handle)].mInUse = 0;
    // The freed slot is handed out next. In a full ring this is the only free one, so Acquire
    // finds it without a search.
    pool.mNextIndex = SlotOf(handle);
    --pool.mInUseCount;
    if (model != nullptr)
        *model = nullptr;
    return true;
}

Model* ModelPoolManager::GetModel(uint64_t handle) const
{
    const Slot* slot = InUseSlot(handle);
    return slot != nullptr ? slot->mpModel : nullptr;
}

uint32_t ModelPoolManager::Preload(const char* name, uint32_t count)
{
    if (name == nullptr)
        return 0;
    Pool& pool = FindOrCreate(HashStringFast(name, 1));
    uint32_t created = 0;
    if (pool.mInUseCount >= kSlotCount)
        return 0;
    // Only newly loaded models count: with 3 slots filled, a count of 2 fills two more and returns
    // 2. The slots stay free for Acquire.
    for (Slot& slot : pool.mSlots) {
        if (created >= count)
            break;
        if (slot.mpModel == nullptr) {
            slot.mpModel = LoadModel(name);
            ++created;
        }
    }
    return created;
}

uint32_t ModelPoolManager::PreloadList(const std::vector<const char*>& names)
{
    uint32_t created = 0;
    for (const char* name : names)
        created += Preload(name, 1);
    return created;
}

void ModelPoolManager::SetCurrentSet(uint32_t index)
{
    if (index < kSetCount)
        mCurrentSet = index;
}

void ModelPoolManager::FreeSet(uint32_t index)
{
    if (index >= kSetCount)
        return;
    // The models stay loaded, but outstanding handles stop resolving because their slots are no
    // longer in use.
    for (auto& [key, pool] : mSets[index]) {
        for (Slot& slot : pool->mSlots)
            slot.mInUse = 0;
        pool->mInUseCount = 0;
    }
}

void ModelPoolManager::ClearSet(uint32_t index)
{
    if (index >= kSetCount)
        return;
    for (auto& [key, pool] : mSets[index])
        for (Slot& slot : pool->mSlots) {
            // Models are held by plain pointers, so they are unloaded and deleted here before the
            // pools that point to them are dropped.
            if (slot.mpModel != nullptr) {
                slot.mpModel->Unload();
                DeleteModel(slot.mpModel);
            }
            slot = Slot{};
        }
    mSets[index].clear();
}
