/*
 * Forwards each channel operation to the sound system's channel of the same index. Nearly every
 * method first calls Fetch: setters return its error code or else the result of the real call, and
 * getters return a neutral default when there is no channel to ask. No sound system handle is kept
 * between calls, so a restarted system is picked up by itself. Sync points travel the other way,
 * from the sound system through DispatchSync and the manager's channel lookup to the handler
 * stored in the object.
 */
#include "hxaudio/Mixer/MixerChannel.h"

#include "hxaudio/Mixer/MixerAudioManager.h"
#include "platform/sound/System.h"

#include <algorithm>

namespace hxAudio {
namespace {

// A float position or loop point as the sound system's whole units, never out of range.
uint32_t ToUnits(float value)
{
    // Written as a negated test so that NaN lands here along with zero and negatives; converting
    // NaN or -3.5 to an unsigned integer would be undefined.
    if (!(value > 0.0f))
        return 0;
    // 4294967040 is the largest float below 2^32, so anything from there up saturates. Below it
    // the fraction is dropped: 1234.9 becomes 1234.
    return value >= 4294967040.0f ? UINT32_MAX : static_cast<uint32_t>(value);
}

// One function serves all channels, so it has to work out which object the event belongs to. The
// manager pointer is the one SetSyncCallback registered.
hxSound::Result DispatchSync(hxSound::Channel* channel, hxSound::CallbackType type, int data1, int data2, void* manager)
{
    if (type != hxSound::CallbackType::SyncPoint)
        return hxSound::Ok;
    int index = -1;
    channel->GetIndex(&index);
    // The cast from void* is valid because SetSyncCallback passes a MixerAudioManager pointer;
    // registering another type would break it. The dynamic_cast gives null both for an
    // unregistered index and for a channel object of another class.
    auto* owner = dynamic_cast<MixerChannel*>(static_cast<MixerAudioManager*>(manager)->GetChannel(index));
    if (owner == nullptr)
        return hxSound::ErrInvalidParam;
    const SyncCallback callback = owner->GetSyncCallback();
    if (callback == nullptr)
        return hxSound::Ok;
    // The handler's integer answer goes back to the sound system as its result code, so handlers
    // should return hxSound::Ok on success.
    return static_cast<hxSound::Result>(
        callback(owner, static_cast<int>(type), 0, static_cast<uint32_t>(data1), static_cast<uint32_t>(data2)));
}

} // namespace

// Clears the output first, so the caller holds null if the system has not been created. Callers
// must check the result before using the pointer.
int MixerChannel::Fetch(hxSound::Channel** channel)
{
    hxSound::System* system = mManager.GetSystem();
    *channel = nullptr;
    return system != nullptr ? system->GetChannel(mIndex, channel) : hxSound::ErrNotReady;
}

int MixerChannel::Stop()
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->Stop();
}

int MixerChannel::SetPaused(bool paused)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetPaused(paused);
}

bool MixerChannel::IsPaused()
{
    // The default stands when the fetch fails, so false means either not paused or no channel;
    // IsValid tells the two apart.
    hxSound::Channel* channel = nullptr;
    bool paused = false;
    if (Fetch(&channel) == hxSound::Ok)
        channel->GetPaused(&paused);
    return paused;
}

bool MixerChannel::IsPlaying()
{
    hxSound::Channel* channel = nullptr;
    bool playing = false;
    if (Fetch(&channel) == hxSound::Ok)
        channel->IsPlaying(&playing);
    return playing;
}

int MixerChannel::SetPosition(hxSound::TimeUnit unit, float position)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetPosition(ToUnits(position), unit);
}

uint32_t MixerChannel::GetPosition(hxSound::TimeUnit unit)
{
    hxSound::Channel* channel = nullptr;
    uint32_t position = 0;
    if (Fetch(&channel) == hxSound::Ok)
        channel->GetPosition(&position, unit);
    return position;
}

// The loop count is set before the points. If it fails the points are left alone, but if the
// points fail the new count has already been applied. Start and end may use different units, and
// both go through ToUnits.
int MixerChannel::SetLoop(int count, hxSound::TimeUnit startUnit, float start, hxSound::TimeUnit endUnit, float end)
{
    hxSound::Channel* channel = nullptr;
    int result = Fetch(&channel);
    if (result == hxSound::Ok)
        result = channel->SetLoopCount(count);
    return result != hxSound::Ok ? result : channel->SetLoopPoints(ToUnits(start), startUnit, ToUnits(end), endUnit);
}

float MixerChannel::GetVolume()
{
    hxSound::Channel* channel = nullptr;
    // A missing channel reads as volume 0, the same as a silent one.
    float volume = 0.0f;
    if (Fetch(&channel) == hxSound::Ok)
        channel->GetVolume(&volume);
    return volume;
}

int MixerChannel::SetVolume(float volume)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetVolume(volume);
}

float MixerChannel::GetPan()
{
    hxSound::Channel* channel = nullptr;
    float pan = 0.0f;
    if (Fetch(&channel) == hxSound::Ok)
        channel->GetPan(&pan);
    return pan;
}

int MixerChannel::SetPan(float pan)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetPan(pan);
}

bool MixerChannel::IsMuted()
{
    hxSound::Channel* channel = nullptr;
    bool mute = false;
    if (Fetch(&channel) == hxSound::Ok)
        channel->GetMute(&mute);
    return mute;
}

int MixerChannel::SetMute(bool mute)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetMute(mute);
}

// True means the index can be fetched, not that anything is playing on it.
bool MixerChannel::IsValid()
{
    hxSound::Channel* channel = nullptr;
    return Fetch(&channel) == hxSound::Ok;
}

int MixerChannel::SetUserData(void* userData)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetUserData(userData);
}

// The output pointer must not be null: it is cleared before the fetch, so a failed fetch leaves
// the caller with null instead of an old value.
int MixerChannel::GetUserData(void** userData)
{
    hxSound::Channel* channel = nullptr;
    *userData = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->GetUserData(userData);
}

int MixerChannel::SetMode(uint32_t mode)
{
    hxSound::Channel* channel = nullptr;
    const int result = Fetch(&channel);
    return result != hxSound::Ok ? result : channel->SetMode(mode);
}

int MixerChannel::SetSyncCallback(SyncCallback callback)
{
    hxSound::Channel* channel = nullptr;
    if (Fetch(&channel) != hxSound::Ok)
        return hxSound::ErrInvalidHandle;
    // The sound system is given the dispatcher, not the handler itself; a null handler unhooks the
    // dispatcher as well.
    const int result = channel->SetCallback(callback != nullptr ? DispatchSync : nullptr, &mManager);
    // Stored after success, so a failed registration leaves the previous handler in place.
    if (result == hxSound::Ok)
        mSyncCallback = callback;
    return result;
}

} // namespace hxAudio
