/*
 * Keeps track of what plays on which channel of the sound system. Play starts a sound, then files
 * a record under its index in the effect or the music table and makes sure a Channel object exists
 * for game code. Later calls look the record up in the table of their own kind, so an effect call
 * does nothing to a music channel. Stopping a channel leaves its record in place; Update steps the
 * sound system and then prunes the records whose channels have ended. Registered resources are
 * found by id, not through the records directly.
 */
#include "hxaudio/Mixer/MixerAudioManager.h"

#include "hxaudio/AudioData/MusicStream.h"
#include "hxaudio/AudioData/SoundEffect.h"
#include "hxaudio/Mixer/MixerChannel.h"
#include "hxcore/Hash.h"
#include "platform/sound/System.h"

#include <algorithm>

namespace hxAudio {
namespace {

// Decides which table a resource belongs to: Unregister treats whatever is neither effect kind as
// music.
bool IsEffect(AudioResource* resource)
{
    const int type = resource->GetType();
    return type == AudioResource::kSoundEffect || type == AudioResource::kSoundEffect3D;
}

// Game code passes pans from 0 (left) to 1 (right), 0.5 centred; the sound system runs from -1 to 1.
float ToSystemPan(float pan) { return std::clamp(pan * 2.0f - 1.0f, -1.0f, 1.0f); }

hxSound::Vector ToVector(const Vector3& v) { return {v.x, v.y, v.z}; }

} // namespace

MixerAudioManager::MixerAudioManager() = default;

MixerAudioManager::~MixerAudioManager() = default;

void MixerAudioManager::Update(float)
{
    if (mSystem == nullptr)
        return;
    // SetListener only stores its values, so this is where they reach the sound system, just
    // before the step that uses them.
    for (int i = 0; i < mNumListeners; ++i) {
        const ListenerRecord& listener = mListeners[i];
        const hxSound::Vector position = ToVector(listener.position);
        const hxSound::Vector velocity = ToVector(listener.velocity);
        const hxSound::Vector forward = ToVector(listener.forward);
        const hxSound::Vector up = ToVector(listener.up);
        mSystem->Set3DListenerAttributes(listener.index, &position, &velocity, &forward, &up);
    }
    mSystem->Update();
    // Pruned after the system's step, so channels that ended during it are dropped in the same
    // call.
    Prune(mEffectRecords);
    Prune(mMusicRecords);
}

// Keeps a record only while its channel can be fetched and its Channel object is valid and
// playing. A kept record gets its handle refreshed here, which PositionOf and the 3D calls rely on
// because they do not fetch it again.
void MixerAudioManager::Prune(RecordTable& table)
{
    for (auto it = table.begin(); it != table.end();) {
        hxSound::Channel* handle = nullptr;
        const bool fetched = mSystem->GetChannel(it->first, &handle) == hxSound::Ok;
        Channel* object = FindChannel(it->first);
        if (fetched && object != nullptr && object->IsValid() && object->IsPlaying()) {
            it->second.handle = handle;
            ++it;
            continue;
        }
        // Destroys the Channel object, so pointers game code still holds to it end here. A null
        // object is ignored.
        UnregisterChannel(object);
        // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
        it = table.erase(it);
    }
}

// Shared by effects and music. The sound must already exist, and its id should come from
// registration, because the record leads back to the resource through that id. Returns the index
// really used, or -1.
int MixerAudioManager::Play(AudioResource* sound, int channel, bool loop, float pan, bool music)
{
    if (mSystem == nullptr || sound == nullptr || sound->GetSound() == nullptr)
        return -1;
    hxSound::Channel* handle = nullptr;
    // Started paused so that volume, loop and pan are in place before anything is heard;
    // SetPaused(false) below lets it run.
    if (mSystem->PlaySound(channel, sound->GetSound(), true, &handle) != hxSound::Ok)
        return -1;
    handle->SetVolume(music ? mMusicVolume : mEffectVolume);
    handle->SetLoopCount(loop ? -1 : 0);
    handle->SetMode(loop ? hxSound::LoopNormal : hxSound::LoopOff);
    // A pan of 0.25 becomes 0.25 * 2 - 1 = -0.5, and 1.5 gives 2, clamped to 1.
    handle->SetPan(ToSystemPan(pan));
    // Asked back from the handle, since the requested channel may be -1 for any free one.
    int index = -1;
    handle->GetIndex(&index);
    if (music)
        handle->SetPriority(0);
    handle->SetPaused(false);
    handle->SetUserData(music ? this : nullptr);

    // The index now plays this sound: a record left from its last sound is replaced, whichever table.
    (music ? mEffectRecords : mMusicRecords).erase(index);
    // A new record each time, so the 3D position and velocity of the index's last sound do not
    // carry over.
    ChannelRecord record;
    // The id is stored instead of the pointer, so once the resource is unregistered a lookup finds
    // nothing rather than a stale object.
    record.resourceId = sound->GetId();
    record.handle = handle;
    (music ? mMusicRecords : mEffectRecords)[index] = record;
    // An object left from an earlier sound on this index is reused, since it is bound to the index
    // and not to the sound. RegisterChannel takes ownership of a new one.
    if (FindChannel(index) == nullptr)
        RegisterChannel(new MixerChannel(*this, index));
    sound->SetLastChannel(index);
    return index;
}

// The volume argument is ignored: an effect starts at the volume kept by SetSoundEffectVolume.
int MixerAudioManager::PlaySoundEffect(AudioResource* sound, int channel, bool loop, float, float pan)
{
    if (sound == nullptr || !IsEffect(sound))
        return -1;
    return Play(sound, channel, loop, pan, false);
}

int MixerAudioManager::PlayMusic(AudioResource* stream, int channel, bool loop, float, float pan)
{
    if (mSystem == nullptr || stream == nullptr || stream->GetType() != AudioResource::kMusicStream)
        return -1;
    // A closed stream is opened here, which is why Load can close it after its check. The type
    // test above makes the cast valid.
    if (stream->GetSound() == nullptr && !static_cast<MusicStream*>(stream)->Open())
        return -1;
    return Play(stream, channel, loop, pan, true);
}

// Returns the record with the handle as last fetched; use Refetch when the handle must be current.
MixerAudioManager::ChannelRecord* MixerAudioManager::Find(RecordTable& table, int channel)
{
    const auto found = table.find(channel);
    return found != table.end() ? &found->second : nullptr;
}

// Finds the record and renews its handle from the sound system before use. Null when there is no
// system, the index is out of range, the channel is not in this table or the fetch fails, so
// callers need only one test.
MixerAudioManager::ChannelRecord* MixerAudioManager::Refetch(RecordTable& table, int channel)
{
    if (mSystem == nullptr || channel < 0 || channel >= mChannelCount)
        return nullptr;
    ChannelRecord* record = Find(table, channel);
    if (record == nullptr || mSystem->GetChannel(channel, &record->handle) != hxSound::Ok)
        return nullptr;
    return record;
}

void MixerAudioManager::StopSoundEffect(int channel)
{
    if (ChannelRecord* record = Refetch(mEffectRecords, channel))
        record->handle->Stop();
}

void MixerAudioManager::PauseSoundEffect(int channel, bool paused)
{
    if (ChannelRecord* record = Refetch(mEffectRecords, channel))
        record->handle->SetPaused(paused);
}

bool MixerAudioManager::IsSoundEffectPlaying(int channel)
{
    bool playing = false;
    bool paused = false;
    if (ChannelRecord* record = Refetch(mEffectRecords, channel)) {
        record->handle->IsPlaying(&playing);
        record->handle->GetPaused(&paused);
    }
    // Both flags start false, so a channel without a record answers false. A paused one may still
    // report playing, hence the second test.
    return playing && !paused;
}

bool MixerAudioManager::IsSoundEffectPaused(int channel)
{
    bool paused = false;
    if (ChannelRecord* record = Refetch(mEffectRecords, channel))
        record->handle->GetPaused(&paused);
    return paused;
}

// Records stay in the table while it is walked; the next Update removes them.
void MixerAudioManager::StopAllSoundEffects()
{
    for (auto& [index, record] : mEffectRecords)
        if (mSystem->GetChannel(index, &record.handle) == hxSound::Ok)
            record.handle->Stop();
}

void MixerAudioManager::SetSoundEffectVolume(float volume, bool apply)
{
    // Kept before the early return because Play gives this volume to each new effect, whether or
    // not it is applied now.
    mEffectVolume = volume;
    if (!apply)
        return;
    for (auto& [index, record] : mEffectRecords)
        if (mSystem->GetChannel(index, &record.handle) == hxSound::Ok)
            record.handle->SetVolume(volume);
}

// Silences only the effects recorded now, through their Channel objects. mEffectVolume is
// untouched, and RestoreSoundEffectVolume reads it back.
void MixerAudioManager::MuteSoundEffects()
{
    for (const auto& entry : mEffectRecords)
        if (Channel* object = FindChannel(entry.first))
            object->SetVolume(0.0f);
}

void MixerAudioManager::RestoreSoundEffectVolume()
{
    for (const auto& entry : mEffectRecords)
        if (Channel* object = FindChannel(entry.first))
            object->SetVolume(mEffectVolume);
}

void MixerAudioManager::StopMusic(int channel)
{
    if (ChannelRecord* record = Refetch(mMusicRecords, channel))
        record->handle->Stop();
}

void MixerAudioManager::PauseMusic(int channel, bool paused)
{
    if (ChannelRecord* record = Refetch(mMusicRecords, channel))
        record->handle->SetPaused(paused);
}

bool MixerAudioManager::IsMusicPlaying(int channel)
{
    bool playing = false;
    bool paused = false;
    if (ChannelRecord* record = Refetch(mMusicRecords, channel)) {
        record->handle->IsPlaying(&playing);
        record->handle->GetPaused(&paused);
    }
    return playing && !paused;
}

bool MixerAudioManager::IsMusicPaused(int channel)
{
    bool paused = false;
    if (ChannelRecord* record = Refetch(mMusicRecords, channel))
        record->handle->GetPaused(&paused);
    return paused;
}

// Has no apply switch: the volume goes to the music already playing as well as to later plays.
void MixerAudioManager::SetMusicVolume(float volume)
{
    mMusicVolume = volume;
    for (auto& [index, record] : mMusicRecords)
        if (mSystem->GetChannel(index, &record.handle) == hxSound::Ok)
            record.handle->SetVolume(volume);
}

float MixerAudioManager::GetMasterVolume()
{
    hxSound::ChannelGroup* master = nullptr;
    // Full volume is the answer when there is no system or no master group.
    float volume = 1.0f;
    if (mSystem != nullptr && mSystem->GetMasterChannelGroup(&master) == hxSound::Ok)
        master->GetVolume(&volume);
    return volume;
}

// The value is not kept by the manager, so without a system nothing is remembered and the caller
// gets ErrNotReady.
int MixerAudioManager::SetMasterVolume(float volume)
{
    hxSound::ChannelGroup* master = nullptr;
    if (mSystem == nullptr)
        return hxSound::ErrNotReady;
    const int result = mSystem->GetMasterChannelGroup(&master);
    return result != hxSound::Ok ? result : master->SetVolume(volume);
}

bool MixerAudioManager::GetMasterMute()
{
    hxSound::ChannelGroup* master = nullptr;
    bool mute = false;
    if (mSystem != nullptr && mSystem->GetMasterChannelGroup(&master) == hxSound::Ok)
        master->GetMute(&mute);
    return mute;
}

int MixerAudioManager::SetMasterMute(bool mute)
{
    hxSound::ChannelGroup* master = nullptr;
    if (mSystem == nullptr)
        return hxSound::ErrNotReady;
    const int result = mSystem->GetMasterChannelGroup(&master);
    return result != hxSound::Ok ? result : master->SetMute(mute);
}

// Counted by the sound system, not from the two tables, which may still hold channels that have
// stopped.
int MixerAudioManager::GetNumChannelsPlaying()
{
    int count = 0;
    if (mSystem != nullptr)
        mSystem->GetChannelsPlaying(&count);
    return count;
}

// Goes from index to record to id to resource. Null when either lookup fails, for example when the
// resource was unregistered while its channel played.
AudioResource* MixerAudioManager::ResourceOf(RecordTable& table, int channel)
{
    const ChannelRecord* record = Find(table, channel);
    if (record == nullptr)
        return nullptr;
    const auto found = mResources.find(record->resourceId);
    return found != mResources.end() ? found->second : nullptr;
}

AudioResource* MixerAudioManager::GetSoundEffectOnChannel(int channel) { return ResourceOf(mEffectRecords, channel); }

AudioResource* MixerAudioManager::GetMusicOnChannel(int channel) { return ResourceOf(mMusicRecords, channel); }

// Uses the handle from the last play, fetch or Update. A missing record and a failed query both
// give 0, the same as the start of the sound.
uint32_t MixerAudioManager::PositionOf(RecordTable& table, int channel, hxSound::TimeUnit unit)
{
    uint32_t position = 0;
    if (const ChannelRecord* record = Find(table, channel))
        if (record->handle->GetPosition(&position, unit) != hxSound::Ok)
            position = 0;
    return position;
}

int MixerAudioManager::SetPositionOf(RecordTable& table, int channel, uint32_t position, hxSound::TimeUnit unit)
{
    const ChannelRecord* record = Find(table, channel);
    return record != nullptr ? record->handle->SetPosition(position, unit) : hxSound::ErrInvalidParam;
}

uint32_t MixerAudioManager::GetSoundEffectPosition(int channel, hxSound::TimeUnit unit)
{
    return PositionOf(mEffectRecords, channel, unit);
}

uint32_t MixerAudioManager::GetMusicPosition(int channel, hxSound::TimeUnit unit)
{
    return PositionOf(mMusicRecords, channel, unit);
}

int MixerAudioManager::SetSoundEffectPosition(int channel, uint32_t position, hxSound::TimeUnit unit)
{
    return SetPositionOf(mEffectRecords, channel, position, unit);
}

int MixerAudioManager::SetMusicPosition(int channel, uint32_t position, hxSound::TimeUnit unit)
{
    return SetPositionOf(mMusicRecords, channel, position, unit);
}

int MixerAudioManager::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    return mSystem != nullptr ? mSystem->Set3DSettings(dopplerScale, distanceFactor, rolloffScale)
                              : hxSound::ErrNotReady;
}

void MixerAudioManager::SetSound3DRolloff(AudioResource* sound, int kind)
{
    if (sound == nullptr || sound->GetSound() == nullptr || (kind != 0 && kind != 1))
        return;
    sound->GetSound()->SetMode(kind == 1 ? hxSound::Rolloff3DLinear : hxSound::Rolloff3DLog);
}

// Applies to effects only. The values are copied into the record and sent at once, not held for
// Update as listener values are.
void MixerAudioManager::SetChannel3DAttributes(int channel, const Vector3* position, const Vector3* velocity)
{
    ChannelRecord* record = Find(mEffectRecords, channel);
    if (record == nullptr)
        return;
    record->position = position != nullptr ? *position : Vector3(0.0f, 0.0f, 0.0f);
    record->velocity = velocity != nullptr ? *velocity : Vector3(0.0f, 0.0f, 0.0f);
    const hxSound::Vector where = ToVector(record->position);
    const hxSound::Vector speed = ToVector(record->velocity);
    record->handle->Set3DAttributes(&where, &speed);
}

void MixerAudioManager::SetSound3DMinMaxDistance(AudioResource* sound, float minDistance, float maxDistance)
{
    if (sound != nullptr && sound->GetSound() != nullptr)
        sound->GetSound()->Set3DMinMaxDistance(minDistance, maxDistance);
}

void MixerAudioManager::SetChannel3DMinMaxDistance(int channel, float minDistance, float maxDistance)
{
    if (const ChannelRecord* record = Find(mEffectRecords, channel))
        record->handle->Set3DMinMaxDistance(minDistance, maxDistance);
}

// A count outside 1 to kMaxListeners changes nothing. A valid one returns the listeners it covers
// to their defaults, even when the count stays the same.
void MixerAudioManager::SetNumListeners(int count)
{
    if (count < 1 || count > kMaxListeners)
        return;
    if (mSystem != nullptr)
        mSystem->Set3DNumListeners(count);
    mNumListeners = count;
    for (int i = 0; i < count; ++i) {
        mListeners[i] = ListenerRecord();
        mListeners[i].index = i;
    }
}

// Stores the given vectors for the next Update, with null leaving a value as it was. An index at
// or above mNumListeners is stored but not sent, and raising the count later resets it.
void MixerAudioManager::SetListener(int index, const Vector3* position, const Vector3* velocity, const Vector3* forward,
                                    const Vector3* up)
{
    if (index < 0 || index >= kMaxListeners)
        return;
    ListenerRecord& listener = mListeners[index];
    if (position != nullptr)
        listener.position = *position;
    if (velocity != nullptr)
        listener.velocity = *velocity;
    if (forward != nullptr)
        listener.forward = *forward;
    if (up != nullptr)
        listener.up = *up;
}

Channel* MixerAudioManager::FindChannel(int channel)
{
    const auto found = mChannels.find(channel);
    return found != mChannels.end() ? found->second.get() : nullptr;
}

void MixerAudioManager::RegisterChannel(Channel* channel)
{
    // Owned from the first line, so a duplicate is freed: try_emplace leaves its argument unmoved
    // when the index is taken, and the local pointer then deletes the object.
    std::unique_ptr<Channel> owned(channel);
    if (channel != nullptr)
        mChannels.try_emplace(channel->GetIndex(), std::move(owned));
}

// Removes whatever object is registered under this index and destroys it, so the caller's pointer
// must not be used afterwards.
void MixerAudioManager::UnregisterChannel(Channel* channel)
{
    if (channel != nullptr)
        mChannels.erase(channel->GetIndex());
}

// The id is the hash of the name, so the name must be set first. A second resource with the same
// name gets the same id, but the table keeps the first. Null gives 0.
uint32_t MixerAudioManager::Register(AudioResource* resource)
{
    if (resource == nullptr)
        return 0;
    const uint32_t id = HashName(resource->GetName());
    resource->SetId(id);
    mResources.try_emplace(id, resource);
    return id;
}

void MixerAudioManager::Unregister(uint32_t id, bool music)
{
    const auto found = mResources.find(id);
    // Refuses an id of the other kind: for an effect with music true both sides are true, so
    // nothing is removed.
    if (found == mResources.end() || IsEffect(found->second) == music)
        return;
    // Stop its last channel only while that channel still plays this resource.
    RecordTable& table = music ? mMusicRecords : mEffectRecords;
    // Still -1 when the resource was loaded but not played, and then no record matches.
    const int channel = found->second->GetLastChannel();
    const ChannelRecord* record = Find(table, channel);
    if (record != nullptr && record->resourceId == id && music)
        StopMusic(channel);
    else if (record != nullptr && record->resourceId == id)
        StopSoundEffect(channel);
    // Drops only the table entry; the resource itself is not deleted.
    mResources.erase(found);
}

uint32_t MixerAudioManager::RegisterSoundEffect(SoundEffect* sound) { return Register(sound); }

void MixerAudioManager::UnregisterSoundEffect(uint32_t id) { Unregister(id, false); }

uint32_t MixerAudioManager::RegisterMusicStream(MusicStream* stream) { return Register(stream); }

void MixerAudioManager::UnregisterMusicStream(uint32_t id) { Unregister(id, true); }

uint32_t MixerAudioManager::HashName(const char* name) { return CRC32String(name, 0); }

// Empties the resource and record tables without stopping channels or deleting resources, which
// the table holds by plain pointer.
void MixerAudioManager::ReleaseAll()
{
    // Swapped with empty tables rather than cleared: clear keeps the bucket arrays the run grew, which
    // the manager would then hold past the exit report.
    decltype(mResources)().swap(mResources);
    RecordTable().swap(mEffectRecords);
    RecordTable().swap(mMusicRecords);
}

} // namespace hxAudio
