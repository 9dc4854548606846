#pragma once

#include "hxrender/Data/ByteView.h"

#include <cstdint>
#include <memory>
#include <vector>

// A flip-book over one texture: keys of grid cells that lit particles step through as they age.
// One per animation id, shared by every emitter of an effect; the effect owns it.
class TextureAnimation {
public:
    struct Key {
        std::uint32_t index;
        float originU, originV;
        float stepU, stepV;
        std::uint32_t columns;
        std::uint32_t rows;
        std::uint32_t frameCount;
        float startTime;
        std::uint32_t loop; // 1 or 0
    };

    static constexpr std::size_t kAnimationHeaderSize = 20;
    static constexpr std::size_t kAnimationKeySize = 40;

    // Reads the block at offset of data; null, with an "ERROR!" line, when the block or its keys do
    // not lie inside the data.
    static std::unique_ptr<TextureAnimation> Read(const hxRender::ByteView& data, std::size_t offset);

    std::uint32_t GetId() const { return mId; }
    float GetFramesPerSecond() const { return mFramesPerSecond; }
    float GetDuration() const { return mDuration; }
    const std::vector<Key>& GetKeys() const { return mKeys; }

    // The cell a particle of this age shows, as U0, V0, U1, V1. timeScale stretches the keys' start
    // times to the particle's lifetime. False (rect untouched) when no key has started yet.
    bool GetFrameRect(float age, float timeScale, float rect[4]) const;

private:
    std::uint32_t mId = 0;
    float mFramesPerSecond = 0.0f;
    float mDuration = 0.0f;
    std::vector<Key> mKeys;
};
