/*
 * Binds the shared effect loading to the 2D and 3D kinds. Each class passes its own mode to the
 * base helpers, for files and memory alike, so the two differ in that mode, their type number and
 * custom creation.
 */
#pragma once

#include "hxaudio/AudioData/SoundEffect.h"

namespace hxAudio {

class PCSoundEffect : public SoundEffect {
public:
    // OpenMemory fits both ways in: LoadEffect reads the file itself and, like
    // CreateEffectFromMemory, hands over a pointer to bytes. Looping is off here and chosen again
    // for the channel at each play.
    static constexpr uint32_t kLoadMode =
        hxSound::OpenMemory | hxSound::CreateCompressedSample | hxSound::Mode2D | hxSound::LoopOff;

    static PCSoundEffect* Create() { return new PCSoundEffect; }

    bool Load(const char* path) override { return LoadEffect(path, kLoadMode); }
    void Unload() override { ReleaseSound(); }
    int GetType() override { return kSoundEffect; }
    int CreateFromMemory(const void* data, uint32_t size) override
    {
        return CreateEffectFromMemory(data, size, kLoadMode);
    }
    int CreateCustom(const SoundCreateInfo& record, uint32_t mode) override;
};

class PCSoundEffect3D : public SoundEffect3D {
public:
    static constexpr uint32_t kLoadMode =
        hxSound::OpenMemory | hxSound::CreateCompressedSample | hxSound::Mode3D | hxSound::LoopOff;

    static PCSoundEffect3D* Create() { return new PCSoundEffect3D; }

    bool Load(const char* path) override { return LoadEffect(path, kLoadMode); }
    void Unload() override { ReleaseSound(); }
    int GetType() override { return kSoundEffect3D; }
    int CreateFromMemory(const void* data, uint32_t size) override
    {
        return CreateEffectFromMemory(data, size, kLoadMode);
    }
    // Not offered for 3D effects: asserts and makes nothing.
    int CreateCustom(const SoundCreateInfo& record, uint32_t mode) override;
};

} // namespace hxAudio
