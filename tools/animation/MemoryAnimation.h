#pragma once

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/AnimationBlock.h"
#include "hxrender/Animation/IAnimationData.h"

#include <cstring>
#include <vector>

namespace hxTools {

// An animation held in memory, for fixtures that play written blocks without the file system. Made
// without bytes it has no block, as a resource whose load failed.
class MemoryAnimation : public IAnimationData {
public:
    MemoryAnimation() = default;
    explicit MemoryAnimation(const std::vector<uint8_t>& bytes)
        : mBlock(MakeAlignedBytes(bytes.size())), mSize(bytes.size())
    {
        std::memcpy(mBlock.get(), bytes.data(), bytes.size());
    }

    float GetDuration() const override { return Block().GetDuration(); }
    float GetFrameRate() const override { return Block().GetSampleRate(); }
    uint16_t GetHeaderWord16() const override { return Block().GetHeaderWord16(); }
    uint32_t GetFrameSetCount() const override { return Block().GetFrameSetCount(); }
    uint32_t GetBodySize() const override { return static_cast<uint32_t>(mSize - AnimationBlock::kFixedHeaderSize); }
    const uint8_t* GetData() const override { return mBlock.get(); }

private:
    AnimationBlock Block() const { return AnimationBlock(mBlock.get()); }

    AlignedBytes mBlock;
    size_t mSize = 0;
};

} // namespace hxTools
