/*
 * Puts the shared part of every sound resource over one sound-system object, mSound. The accessors
 * forward to it and give a fixed answer while it is null, so they can be called before a load and
 * after ReleaseSound. For a custom sound, SetCustomInfo must come first: CustomCreateInfo turns
 * the kept record into creation info, and the static callbacks later use that record to find the
 * resource's own PCM functions.
 */
#include "hxaudio/AudioData/AudioResource.h"

#include "hxcore/Random.h"
#include "platform/sound/Sound.h"

#include <cstdio>

namespace hxAudio {
// The create info's user data is the resource, so each custom sound reaches its own callbacks.
class AudioResourceCallbacks {
public:
    // The cast relies on CustomCreateInfo having stored an AudioResource pointer as user data.
    // With no callback in the record it answers Ok and writes nothing to data.
    static hxSound::Result Read(hxSound::Sound*, void* data, uint32_t length, void* resource)
    {
        auto* owner = static_cast<AudioResource*>(resource);
        const PcmReadCallback callback = owner->mCustomInfo->pcmReadCallback;
        return callback != nullptr ? static_cast<hxSound::Result>(callback(owner, data, length)) : hxSound::Ok;
    }

    static hxSound::Result SetPosition(hxSound::Sound*, uint32_t position, hxSound::TimeUnit unit, void* resource)
    {
        auto* owner = static_cast<AudioResource*>(resource);
        const PcmSetPositionCallback callback = owner->mCustomInfo->pcmSetPositionCallback;
        return callback != nullptr ? static_cast<hxSound::Result>(callback(owner, position, unit)) : hxSound::Ok;
    }
};

// Frees the custom record but does not release mSound; that is left to ReleaseSound.
AudioResource::~AudioResource() = default;

// A longer name is cut to 255 characters and stays terminated; going through "%s" keeps a percent
// sign in a name from being read as a format.
void AudioResource::SetName(const char* name) { std::snprintf(mName, sizeof mName, "%s", name); }

void AudioResource::SetGeneratedName(uint32_t second)
{
    // The two numbers are joined with nothing between them: 12 and 3 give "123".
    std::snprintf(mName, sizeof mName, "%u%u", Random::Next(), second);
}

// Needs a record from SetCustomInfo, as mCustomInfo is dereferenced unchecked.
hxSound::CreateInfo AudioResource::CustomCreateInfo()
{
    const SoundCreateInfo& record = *mCustomInfo;
    hxSound::CreateInfo info;
    info.length = record.length;
    info.fileOffset = record.fileOffset;
    info.numChannels = record.numChannels;
    info.defaultFrequency = record.defaultFrequency;
    info.format = record.format;
    info.decodeBufferSize = record.decodeBufferSize;
    // The record's PCM callbacks take the resource, not the sound, so these adapters go in their
    // place. The file callbacks below are passed on as they are, with their own user data.
    info.pcmReadCallback = AudioResourceCallbacks::Read;
    info.pcmSetPositionCallback = AudioResourceCallbacks::SetPosition;
    // A plain pointer: the resource must stay alive and in place for as long as the sound may call
    // back.
    info.userData = this;
    info.suggestedSoundType = record.suggestedSoundType;
    info.fileOpen = record.fileOpen;
    info.fileClose = record.fileClose;
    info.fileRead = record.fileRead;
    info.fileSeek = record.fileSeek;
    info.fileUserData = record.fileUserData;
    info.initialSeekPosition = record.initialSeekPosition;
    info.initialSeekPosType = record.initialSeekPosType;
    return info;
}

void AudioResource::ReleaseSound()
{
    if (mSound != nullptr)
        mSound->Release();
    // Cleared so that a second call does nothing and the accessors return to their no-sound
    // answers.
    mSound = nullptr;
}

} // namespace hxAudio

namespace hxAudio {

uint32_t AudioResource::GetLengthMs() { return GetLength(hxSound::UnitMs); }

uint32_t AudioResource::GetLengthPcm() { return GetLength(hxSound::UnitPcm); }

// A failed query also gives 0, so 0 does not tell an empty sound from a missing one.
uint32_t AudioResource::GetLength(hxSound::TimeUnit unit)
{
    uint32_t length = 0;
    if (mSound == nullptr || mSound->GetLength(&length, unit) != hxSound::Ok)
        return 0;
    return length;
}

// Returns the sound system's own result code, or -1 with the outputs untouched when there is no
// sound.
int AudioResource::GetFormat(hxSound::SoundType* type, hxSound::SampleFormat* format, int* channels, int* bits)
{
    return mSound != nullptr ? mSound->GetFormat(type, format, channels, bits) : -1;
}

int AudioResource::SetDefaults(float frequency, float volume, float pan, int priority)
{
    return mSound != nullptr ? mSound->SetDefaults(frequency, volume, pan, priority) : -1;
}

int AudioResource::GetDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    return mSound != nullptr ? mSound->GetDefaults(frequency, volume, pan, priority) : -1;
}

int AudioResource::AddSyncPoint(uint32_t offset, hxSound::TimeUnit unit, const char* name, hxSound::SyncPoint** point)
{
    return mSound != nullptr ? mSound->AddSyncPoint(offset, unit, name, point) : -1;
}

// Reduces the result code to success or failure, so the reason for a failure is not passed on.
bool AudioResource::GetSyncPoint(int index, hxSound::SyncPoint** point)
{
    return mSound != nullptr && mSound->GetSyncPoint(index, point) == hxSound::Ok;
}

int AudioResource::GetNumSyncPoints()
{
    // Starts at 0 for the case of no sound; the query's result code is not looked at.
    int count = 0;
    if (mSound != nullptr)
        mSound->GetNumSyncPoints(&count);
    return count;
}

bool AudioResource::GetSyncPointInfo(hxSound::SyncPoint* point, char* name, int nameLength, uint32_t* offset,
                                     hxSound::TimeUnit unit)
{
    return mSound != nullptr && mSound->GetSyncPointInfo(point, name, nameLength, offset, unit) == hxSound::Ok;
}

bool AudioResource::DeleteSyncPoint(hxSound::SyncPoint* point)
{
    return mSound != nullptr && mSound->DeleteSyncPoint(point) == hxSound::Ok;
}

bool AudioResource::Lock(uint32_t offset, uint32_t length, void** ptr1, void** ptr2, uint32_t* len1, uint32_t* len2)
{
    return mSound != nullptr && mSound->Lock(offset, length, ptr1, ptr2, len1, len2) == hxSound::Ok;
}

bool AudioResource::Unlock(void* ptr1, void* ptr2, uint32_t len1, uint32_t len2)
{
    return mSound != nullptr && mSound->Unlock(ptr1, ptr2, len1, len2) == hxSound::Ok;
}

} // namespace hxAudio
