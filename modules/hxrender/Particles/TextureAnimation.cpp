/*
 * Loads flip-book keys from a binary block and turns a particle's age into a texture rectangle.
 * Read checks the whole key range once, then fills the keys and works out the duration.
 * GetFrameRect changes nothing in the animation, so emitters can share one and pass their own age
 * and time scale.
 */
#include "hxrender/Particles/TextureAnimation.h"

#include "hxcore/Application.h"

#include <algorithm>
#include <cmath>
#include <limits>

std::unique_ptr<TextureAnimation> TextureAnimation::Read(const hxRender::ByteView& data, std::size_t offset)
{
    std::uint32_t keyCount = 0, keyOffset = 0;
    auto animation = std::make_unique<TextureAnimation>();
    // The key offset counts from the start of the block, not of the data. Once this check passes,
    // the key reads below need no checks of their own.
    if (!data.Read(offset, animation->mId) || !data.Read(offset + 8, animation->mFramesPerSecond) ||
        !data.Read(offset + 12, keyCount) || !data.Read(offset + 16, keyOffset) ||
        !data.Contains(offset + keyOffset, static_cast<std::size_t>(keyCount) * kAnimationKeySize)) {
        hxCore::Print("ERROR!  Texture animation at %zu does not fit its data\n", offset);
        return nullptr;
    }
    animation->mKeys.resize(keyCount);
    for (std::uint32_t i = 0; i < keyCount; ++i) {
        Key& k = animation->mKeys[i];
        const std::size_t at = offset + keyOffset + i * kAnimationKeySize;
        data.Read(at, k.index);
        data.Read(at + 4, k.originU);
        data.Read(at + 8, k.originV);
        data.Read(at + 12, k.stepU);
        data.Read(at + 16, k.stepV);
        data.Read(at + 20, k.columns);
        data.Read(at + 24, k.rows);
        data.Read(at + 28, k.frameCount);
        data.Read(at + 32, k.startTime);
        data.Read(at + 36, k.loop);
        k.loop = k.loop == 1 ? 1 : 0;
        // At 10 frames a second, a key at 0 with 20 frames gives 2.0, then one at 2.0 with 5
        // frames gives 2.5. A key starting before the duration so far leaves it alone.
        if (k.startTime >= animation->mDuration && animation->mFramesPerSecond > 0.0f)
            animation->mDuration = k.startTime + static_cast<float>(k.frameCount) / animation->mFramesPerSecond;
    }
    return animation;
}

bool TextureAnimation::GetFrameRect(float age, float timeScale, float rect[4]) const
{
    const Key* key = nullptr;
    float start = 0.0f;
    for (const Key& k : mKeys) {
        const float s = k.startTime * timeScale;
        // Takes the latest key already started, so keys need no order; on equal starts the later
        // one in the list wins.
        if (s >= 0.0f && s <= age && (!key || s >= start)) {
            key = &k;
            start = s;
        }
    }
    if (!key)
        return false;
    // Counts of 0 in the data would divide by zero: such a key shows its first cell.
    const float frames = std::floor((age - start) * mFramesPerSecond);
    // Converting a float outside the integer's range is undefined, so such values, and NaN, become
    // frame 0.
    const std::uint32_t f = frames > 0.0f && frames < static_cast<float>(std::numeric_limits<std::uint32_t>::max())
                                ? static_cast<std::uint32_t>(frames)
                                : 0;
    std::uint32_t frame = 0;
    if (key->frameCount > 0)
        frame = key->loop ? f % key->frameCount : std::min(f, key->frameCount - 1);
    const std::uint32_t columns = key->columns > 0 ? key->columns : 1;
    // Cells run row by row: frame 6 with 4 columns is column 2, row 1.
    const std::uint32_t column = frame % columns;
    const std::uint32_t row = (frame - column) / columns;
    rect[0] = key->stepU * static_cast<float>(column) + key->originU;
    rect[1] = key->stepV * static_cast<float>(row) + key->originV;
    rect[2] = rect[0] + key->stepU;
    rect[3] = rect[1] + key->stepV;
    return true;
}
