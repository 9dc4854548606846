#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class DisplayDevice;
class Model;

// Rings of up to 48 loaded instances per model name, taken and given back through 64-bit handles
// (bits 0-31 the name key, 32-47 the set, 48-63 the slot), in two independent pool sets.
class ModelPoolManager {
public:
    static constexpr uint32_t kSlotCount = 48;
    static constexpr uint32_t kSetCount = 2;

    ModelPoolManager() = default;
    virtual ~ModelPoolManager();
    ModelPoolManager(const ModelPoolManager&) = delete;
    ModelPoolManager& operator=(const ModelPoolManager&) = delete;

    void SetDisplayDevice(DisplayDevice* device) { mpDevice = device; }

    // 0 when nothing could be taken.
    uint64_t Acquire(const char* name, Model** model);
    bool Release(uint64_t handle, Model** model);
    Model* GetModel(uint64_t handle) const;
    uint32_t Preload(const char* name, uint32_t count);
    uint32_t PreloadList(const std::vector<const char*>& names);

    // Sets above 1 are refused.
    void SetCurrentSet(uint32_t index);
    uint32_t GetCurrentSet() const { return mCurrentSet; }
    void FreeSet(uint32_t index);
    void ClearSet(uint32_t index);
    void Clear() { ClearSet(mCurrentSet); }

    uint32_t GetPoolCount(uint32_t set) const { return set < kSetCount ? static_cast<uint32_t>(mSets[set].size()) : 0; }

private:
    struct Slot {
        Model* mpModel = nullptr;
        uint8_t mInUse = 0;
    };
    struct Pool {
        std::array<Slot, kSlotCount> mSlots;
        uint32_t mInUseCount = 0;
        uint32_t mNextIndex = 0;
    };
    using PoolSet = std::unordered_map<uint32_t, std::unique_ptr<Pool>>;

    static constexpr uint8_t kInUse = 255;

    Pool* Find(uint32_t set, uint32_t key) const;
    Pool& FindOrCreate(uint32_t key);
    // The slot a handle names while it is in use; null otherwise.
    const Slot* InUseSlot(uint64_t handle) const;
    Model* LoadModel(const char* name) const;

    PoolSet mSets[kSetCount];
    uint32_t mCurrentSet = 0;
    DisplayDevice* mpDevice = nullptr;
};
