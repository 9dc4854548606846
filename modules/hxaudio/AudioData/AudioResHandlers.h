#pragma once

#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/resource/ResourceHandler.h"

namespace hxAudio {

// Makes a sound resource of type T from a file and keeps it registered with the audio manager
// while it lives. A file that holds no sound gives no resource.
template <class T>
class AudioResHandler : public hxCore::ResourceHandler {
public:
    hxCore::Resource* Create(const char* path) override
    {
        T* resource = T::Create();
        if (!resource->Load(path)) {
            delete resource;
            return nullptr;
        }
        Register(resource);
        return resource;
    }

    void Destroy(hxCore::Resource* resource) override
    {
        auto* typed = static_cast<T*>(resource);
        Unregister(typed);
        typed->Unload();
        delete typed;
    }

private:
    static void Register(SoundEffect* effect) { AudioManager::GetInstance().RegisterSoundEffect(effect); }
    static void Register(MusicStream* stream) { AudioManager::GetInstance().RegisterMusicStream(stream); }
    static void Unregister(SoundEffect* effect) { AudioManager::GetInstance().UnregisterSoundEffect(effect->GetId()); }
    static void Unregister(MusicStream* stream) { AudioManager::GetInstance().UnregisterMusicStream(stream->GetId()); }
};

class SoundEffectResHandler : public AudioResHandler<PCSoundEffect> {};
class SoundEffect3DResHandler : public AudioResHandler<PCSoundEffect3D> {};
class MusicStreamResHandler : public AudioResHandler<PCMusicStream> {};

// "music", "sfx" and "sfx3d" with the resource manager, in that order.
void RegisterResourceHandlers();
void UnregisterResourceHandlers();

} // namespace hxAudio
