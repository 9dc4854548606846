// Feeds arbitrary bytes to the ".sfx" and ".mus" readers as files: loaded as a 2D and a 3D effect and
// as music through the file manager, then each one that loads is played and mixed for a moment.
#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "HostFolder.h"
#include "QuietRun.h"
#include "platform/sound/System.h"

#include <memory>
#include <string>

namespace {

void PlayBriefly(hxAudio::PCAudioManager& manager, hxAudio::AudioResource& sound)
{
    const bool music = sound.GetType() == hxAudio::AudioResource::kMusicStream;
    const int channel = music ? manager.PlayMusic(&sound, -1, true, 1.0f, 0.5f)
                              : manager.PlaySoundEffect(&sound, -1, true, 1.0f, 0.5f);
    if (channel < 0)
        return;
    manager.GetChannel(channel)->SetPosition(hxSound::UnitMs, 1.0f);
    manager.GetSystem()->GetManualOutput()->Render(2048);
    if (music)
        manager.StopMusic(channel);
    else
        manager.StopSoundEffect(channel);
    manager.Update(0.0f);
}

template <class T>
void LoadAndPlay(hxAudio::PCAudioManager& manager, const char* path)
{
    std::unique_ptr<T> sound(T::Create());
    if (sound->Load(path))
        PlayBriefly(manager, *sound);
    sound->Unload();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    static hxFuzz::QuietRun run;
    static hxAudio::PCAudioManager& manager = [] () -> hxAudio::PCAudioManager& {
        auto& audio = static_cast<hxAudio::PCAudioManager&>(hxAudio::AudioManager::GetInstance());
        audio.Initialise(hxSound::OutputType::Manual);
        return audio;
    }();
    static const hxFuzz::HostFolder folder("sound");
    if (!folder.Write("fuzz.sfx", data, size) || !folder.Write("fuzz.mus", data, size))
        return 0;
    LoadAndPlay<hxAudio::PCSoundEffect>(manager, "fuzz.sfx");
    LoadAndPlay<hxAudio::PCSoundEffect3D>(manager, "fuzz.sfx");
    LoadAndPlay<hxAudio::PCMusicStream>(manager, "fuzz.mus");
    return 0;
}
