/*
 * Makes effects from Ogg Vorbis data, either a file with a header or a caller's bare bytes. Both
 * ways fill mSound through the sound system and report ErrNotReady internally when there is none.
 * A file is read whole into a temporary buffer that is unloaded before the result is judged.
 */
#include "hxaudio/AudioData/SoundEffect.h"

#include "hxaudio/PC/PCAudioManager.h"
#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "platform/sound/System.h"

namespace hxAudio {

bool SoundEffect::LoadEffect(const char* path, uint32_t mode)
{
    SetName(path);
    SetLastChannel(-1);
    FileManager& files = FileManager::GetInstance();
    const int32_t size = files.GetFileSize(path);
    if (size < static_cast<int32_t>(kHeaderSize)) {
        hxCore::Print("ERROR!  Sound effect \"%s\" is missing or shorter than its header\n", path);
        return false;
    }
    void* buffer = nullptr;
    uint32_t delivered = 0;
    if (!files.LoadFile(path, &buffer, 0, 128, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  Sound effect \"%s\" could not be read\n", path);
        return false;
    }
    // Checked again on the bytes really delivered, since the subtraction below is unsigned: 5 - 8
    // would become a huge length. Exactly 8 bytes pass with length 0 and are left to CreateSound.
    if (delivered < kHeaderSize) {
        hxCore::Print("ERROR!  Sound effect \"%s\" is shorter than its header\n", path);
        files.UnloadFile(&buffer);
        return false;
    }
    hxSound::CreateInfo info;
    info.length = delivered - kHeaderSize;
    info.suggestedSoundType = hxSound::SoundType::OggVorbis;
    hxSound::System* system = PCAudioManager::GetSoundSystem();
    // A missing system becomes a result code, not an early return, so the buffer is still
    // unloaded.
    const int result = system != nullptr
                           ? system->CreateSound(static_cast<const char*>(buffer) + kHeaderSize, mode, &info, &mSound)
                           : hxSound::ErrNotReady;
    // The sound keeps its own decoded copy.
    files.UnloadFile(&buffer);
    if (!PCAudioManager::CheckResult(result)) {
        hxCore::Print("ERROR!  Sound effect \"%s\" holds no playable sound\n", path);
        return false;
    }
    return true;
}

int SoundEffect::CreateEffectFromMemory(const void* data, uint32_t size, uint32_t mode)
{
    // Released first because CreateSound writes the new sound into mSound.
    ReleaseSound();
    SetGeneratedName(size);
    SetLastChannel(-1);
    mData = data;
    hxSound::CreateInfo info;
    info.length = size;
    info.suggestedSoundType = hxSound::SoundType::OggVorbis;
    hxSound::System* system = PCAudioManager::GetSoundSystem();
    const int result = system != nullptr ? system->CreateSound(static_cast<const char*>(data), mode, &info, &mSound)
                                         : hxSound::ErrNotReady;
    PCAudioManager::CheckResult(result);
    return result;
}

} // namespace hxAudio
