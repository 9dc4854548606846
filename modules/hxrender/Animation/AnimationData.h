#pragma once

#include "hxrender/Animation/IAnimationData.h"

#include "hxcore/resource/ResourceHandler.h"

// The "anim" and "anim_add" resource: one ".ani" or ".aani" file loaded whole and read in place. Whether
// it plays as an additive layer is up to the channel that plays it.
class AnimationData : public hxCore::GenericResource, public IAnimationData {
public:
    AnimationData() = default;
    ~AnimationData() override { Unload(); }

    // Refuses (with an "ERROR!  " line, nothing kept) a file that is missing or fails the block's checks.
    bool Load(const char* path) override;
    void Unload() override;

    // All 0 while no block is held.
    float GetDuration() const override;
    float GetFrameRate() const override;
    uint16_t GetHeaderWord16() const override;
    uint32_t GetFrameSetCount() const override;
    uint32_t GetBodySize() const override;
    const uint8_t* GetData() const override { return static_cast<const uint8_t*>(mBlock); }

private:
    void* mBlock = nullptr;
    uint32_t mSize = 0;
};

// The game registers one under "anim" and one under "anim_add"; a file that does not load is never handed out.
using AnimResHandler = hxCore::GenericResHandler<AnimationData>;
