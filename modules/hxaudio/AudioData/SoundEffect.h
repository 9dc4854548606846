#pragma once

#include "hxaudio/AudioData/AudioResource.h"

namespace hxAudio {

// A sound decoded into memory when it is made, played whole.
class SoundEffect : public AudioResource {
public:
    // The caller's encoded bytes (no header); they must stay valid while the effect lives.
    virtual int CreateFromMemory(const void* data, uint32_t size) = 0;
    virtual int CreateCustom(const SoundCreateInfo& record, uint32_t mode) = 0;

protected:
    // The shared work of both effect kinds; mode carries the 2D or 3D bit.
    bool LoadEffect(const char* path, uint32_t mode);
    int CreateEffectFromMemory(const void* data, uint32_t size, uint32_t mode);

    const void* mData = nullptr; // the encoded bytes of a memory effect
};

// An effect placed in 3D space.
class SoundEffect3D : public SoundEffect {};

} // namespace hxAudio
