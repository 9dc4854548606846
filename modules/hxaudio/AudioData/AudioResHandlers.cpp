/*
 * Ties each sound type name to the handler that creates and destroys its resources. Both functions
 * spell out the same names, so a type added to one must be added to the other.
 */
#include "hxaudio/AudioData/AudioResHandlers.h"

#include "hxcore/resource/ResourceManager.h"

namespace hxAudio {

void RegisterResourceHandlers()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    resources.RegisterHandler("music", std::make_unique<MusicStreamResHandler>());
    resources.RegisterHandler("sfx", std::make_unique<SoundEffectResHandler>());
    resources.RegisterHandler("sfx3d", std::make_unique<SoundEffect3DResHandler>());
}

void UnregisterResourceHandlers()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    for (const char* type : {"music", "sfx", "sfx3d"})
        resources.UnregisterHandler(type); // the returned handler is deleted here
}

} // namespace hxAudio
