// Feeds arbitrary bytes to the ".sfx" and ".mus" readers as a file: loaded as a 2D and a 3D effect and
// as music through the file manager, then each one that loads is played and mixed for a moment.
#include "MemoryFile.h"
#include "Once.h"
#include "QuietRun.h"
#include "hxaudio/AudioData/PC/PCMusicStream.h"
#include "hxaudio/AudioData/PC/PCSoundEffect.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "platform/sound/System.h"

#include <memory>

namespace {

// The readers take the format from the bytes, not the name, so one file serves all three.
constexpr const char* kFile = "fuzz.snd";
// Enough output for a decoder to read past its first block; more only repeats the mixing loop.
constexpr uint32_t kFrames = 512;

struct Setup {
    hxFuzz::QuietRun run;
    hxFuzz::MemoryFile file{kFile};
    hxAudio::PCAudioManager& manager = static_cast<hxAudio::PCAudioManager&>(hxAudio::AudioManager::GetInstance());

    Setup() { manager.Initialise(hxSound::OutputType::Manual); }
};

void PlayBriefly(hxAudio::PCAudioManager& manager, hxAudio::AudioResource& sound)
{
    const bool music = sound.GetType() == hxAudio::AudioResource::kMusicStream;
    const int channel =
        music ? manager.PlayMusic(&sound, -1, true, 1.0f, 0.5f) : manager.PlaySoundEffect(&sound, -1, true, 1.0f, 0.5f);
    if (channel < 0)
        return;
    manager.GetChannel(channel)->SetPosition(hxSound::UnitMs, 1.0f);
    manager.GetSystem()->GetManualOutput()->Render(kFrames);
    if (music)
        manager.StopMusic(channel);
    else
        manager.StopSoundEffect(channel);
    manager.Update(0.0f);
}

template <class T>
void LoadAndPlay(hxAudio::PCAudioManager& manager)
{
    std::unique_ptr<T> sound(T::Create());
    if (sound->Load(kFile))
        PlayBriefly(manager, *sound);
    sound->Unload();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    Setup& setup = hxFuzz::Once<Setup>();
    setup.file.Set(data, size);
    LoadAndPlay<hxAudio::PCSoundEffect>(setup.manager);
    LoadAndPlay<hxAudio::PCSoundEffect3D>(setup.manager);
    LoadAndPlay<hxAudio::PCMusicStream>(setup.manager);
    // Released sounds are freed once the mixer has taken the release and the game has updated: leave
    // none for the next input, or every input looks like a leak and makes the fuzzer scan the heap.
    setup.manager.GetSystem()->GetManualOutput()->Render(1);
    setup.manager.Update(0.0f);
    return 0;
}
