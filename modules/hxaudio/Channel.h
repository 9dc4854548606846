#pragma once

#include "platform/sound/SoundTypes.h"

#include <cstdint>

namespace hxAudio {

class Channel;

// Called on a sync point of the channel's sound: (channel, 2, 0, sync point index, its PCM offset).
using SyncCallback = int (*)(Channel* channel, int type, int unused, uint32_t data1, uint32_t data2);

// A playing channel as game code sees it. Every operation looks the sound system's channel up
// again by index and answers 0, false or an error once the channel is gone.
class Channel {
public:
    virtual int Stop() = 0;
    virtual int SetPaused(bool paused) = 0;
    virtual bool IsPaused() = 0;
    virtual bool IsPlaying() = 0;
    virtual int SetPosition(hxSound::TimeUnit unit, float position) = 0;
    virtual uint32_t GetPosition(hxSound::TimeUnit unit) = 0;
    virtual int SetLoop(int count, hxSound::TimeUnit startUnit, float start, hxSound::TimeUnit endUnit, float end) = 0;
    virtual float GetVolume() = 0;
    virtual int SetVolume(float volume) = 0;
    virtual float GetPan() = 0;
    virtual int SetPan(float pan) = 0;
    virtual bool IsMuted() = 0;
    virtual int SetMute(bool mute) = 0;
    virtual bool IsValid() = 0;
    virtual int GetIndex() = 0;
    virtual int SetUserData(void* userData) = 0;
    virtual int GetUserData(void** userData) = 0;
    virtual int SetMode(uint32_t mode)
    {
        (void)mode;
        return hxSound::Ok;
    }
    virtual int SetSyncCallback(SyncCallback callback) = 0;
    virtual ~Channel() = default;
};

} // namespace hxAudio
