/*
 * Streams music from one of three sources: a custom record, a block of memory or a file. The
 * setters only record the source, and Open turns it into a sound in mSound, replacing the one held
 * before. Close drops that sound but keeps the source, so Open can be called again. Result codes
 * go through PCAudioManager::CheckResult, whose answer Open returns as its bool.
 */
#include "hxaudio/AudioData/PC/PCMusicStream.h"

#include "hxaudio/AudioData/PC/MusicFileCallbacks.h"
#include "hxaudio/PC/PCAudioManager.h"
#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "platform/sound/System.h"

namespace hxAudio {
namespace {

int CreateStreamSound(const char* nameOrData, uint32_t mode, const hxSound::CreateInfo& info, hxSound::Sound** sound)
{
    hxSound::System* system = PCAudioManager::GetSoundSystem();
    return system != nullptr ? system->CreateStream(nameOrData, mode, &info, sound) : hxSound::ErrNotReady;
}

} // namespace

bool PCMusicStream::Load(const char* path)
{
    ReleaseSound();
    SetName(path);
    SetLastChannel(-1);
    mMemory = nullptr;
    mMemorySize = 0;
    // With the memory and the custom record cleared, Open below can only take its file branch,
    // which uses the name set above.
    mCustomInfo.reset();
    // Opening once proves the file plays; it is opened again on the first play.
    if (!Open()) {
        hxCore::Print("ERROR!  Music \"%s\" is missing or holds no playable stream\n", path);
        return false;
    }
    Close();
    return true;
}

void PCMusicStream::Unload()
{
    // Unlike Close, this also forgets the custom record, so a later Open no longer takes the
    // custom branch.
    ReleaseSound();
    mCustomInfo.reset();
}

void PCMusicStream::SetMemorySource(const void* data, uint32_t size)
{
    SetGeneratedName(size);
    // Only the pointer is kept, so the bytes must stay valid for each later Open.
    mMemory = data;
    mMemorySize = size;
    SetLastChannel(-1);
}

void PCMusicStream::SetCustomSource(const SoundCreateInfo& record, uint32_t mode)
{
    ReleaseSound();
    SetGeneratedName(mode);
    mMemory = record.data;
    mMemorySize = record.length;
    SetCustomInfo(record);
    mCustomMode = mode;
    SetLastChannel(-1);
}

// Makes the sound at once from a bare PCM layout. The arguments are not kept, so Open cannot make
// this stream again after Close.
int PCMusicStream::CreateUserStream(uint32_t modeA, uint32_t modeB, int frequency, uint32_t length, int channels,
                                    hxSound::SampleFormat format)
{
    ReleaseSound();
    SetGeneratedName(static_cast<uint32_t>(format));
    hxSound::CreateInfo info;
    info.length = length;
    info.numChannels = channels;
    info.defaultFrequency = frequency;
    info.format = format;
    info.suggestedSoundType = hxSound::SoundType::OggVorbis;
    const int result = CreateStreamSound(nullptr, modeA | modeB, info, &mSound);
    PCAudioManager::CheckResult(result);
    return result;
}

bool PCMusicStream::CreateCustom(const SoundCreateInfo& record, uint32_t mode)
{
    // The source stays recorded when opening fails, so a later Open tries it again.
    SetCustomSource(record, mode);
    return Open();
}

void PCMusicStream::Close() { ReleaseSound(); }

int PCMusicStream::ReadData(void* buffer, uint32_t length, uint32_t* bytesRead)
{
    *bytesRead = 0;
    return mSound != nullptr ? mSound->ReadData(buffer, length, bytesRead) : -1;
}

int PCMusicStream::SeekData(uint32_t pcm) { return mSound != nullptr ? mSound->SeekData(pcm) : -1; }

bool PCMusicStream::Open()
{
    ReleaseSound();
    int result = hxSound::Ok;
    // Tested before the memory, because a custom source fills mMemory too and would otherwise be
    // opened as plain memory data.
    if (mCustomInfo != nullptr) {
        result = CreateStreamSound(static_cast<const char*>(mMemory), mCustomMode, CustomCreateInfo(), &mSound);
    } else if (mMemory != nullptr) {
        hxSound::CreateInfo info;
        info.length = mMemorySize;
        info.suggestedSoundType = hxSound::SoundType::OggVorbis;
        // Music from memory is opened as memory, never as a file name.
        result = CreateStreamSound(static_cast<const char*>(mMemory), kStreamMode | hxSound::OpenMemory, info, &mSound);
    } else {
        hxSound::CreateInfo info = MusicFileCallbacks::Info();
        info.suggestedSoundType = hxSound::SoundType::OggVorbis;
        result = CreateStreamSound(GetName(), kStreamMode, info, &mSound);
    }
    return PCAudioManager::CheckResult(result);
}

} // namespace hxAudio
