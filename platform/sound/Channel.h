#pragma once

#include "platform/sound/SoundTypes.h"
#include "platform/sound/mixer/Command.h"

namespace hxSound {

class System;

// One numbered voice of the mixer. The system keeps a fixed set; a channel is busy from
// System::PlaySound until its sound ends, it is stopped or it is stolen for another sound.
// Operations on an idle channel fail with ErrInvalidHandle (IsPlaying answers false).
class Channel {
public:
    Result Stop();
    Result SetPaused(bool paused);
    Result GetPaused(bool* paused);
    Result IsPlaying(bool* playing);
    Result SetPosition(uint32_t position, TimeUnit unit);
    Result GetPosition(uint32_t* position, TimeUnit unit);
    Result SetLoopCount(int count); // -1 forever, 0 once, n extra passes
    Result SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit);
    Result SetMode(uint32_t mode); // loop bits
    Result GetVolume(float* volume);
    Result SetVolume(float volume);
    Result GetPan(float* pan);
    Result SetPan(float pan); // -1 left, 0 centre, 1 right
    Result GetMute(bool* mute);
    Result SetMute(bool mute);
    Result SetPriority(int priority); // 0 most important, 256 least
    Result GetIndex(int* index);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);
    // callbackData is handed back to the callback; the sound's end clears both.
    Result SetCallback(ChannelCallback callback, void* callbackData);
    Result Set3DAttributes(const Vector* position, const Vector* velocity);
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);

private:
    friend class System;
    friend class Sound;

    Channel(System& system, int index) : mSystem(system), mIndex(index) {}
    // True while the channel plays; a play the mixer has finished is let go here. Needs the lock.
    bool Busy();
    // Runs body under the system lock when the channel plays, else answers ErrInvalidHandle.
    template <typename Body>
    Result WhenBusy(Body&& body);
    void Start(Sound& sound, bool paused);
    void Halt();
    Result Seek(uint32_t frame);
    // Sends the gains and rate that volume, pan, mute and 3D placement give.
    void UpdateMix();
    // Decodes a stream ahead into its ring.
    void Feed();
    void Send(Command::Kind kind, const Command& fields = {});

    System& mSystem;
    const int mIndex;
    Sound* mSound = nullptr;
    uint32_t mPlay = 0;     // which play of this channel the mixer's reports belong to
    uint32_t mEpoch = 0;    // changes with every start and seek
    uint32_t mPosition = 0; // where the last start or seek put the play
    bool mPaused = false;
    bool mMute = false;
    float mVolume = 1.0f;
    float mPan = 0.0f;
    float mFrequency = 0.0f;
    int mPriority = 128;
    uint32_t mMode = 0;
    int mLoopCount = 0;
    uint32_t mLoopStart = 0;
    uint32_t mLoopEnd = 0; // inclusive
    void* mUserData = nullptr;
    ChannelCallback mCallback = nullptr;
    void* mCallbackData = nullptr;
    Vector mPosition3D;
    Vector mVelocity3D;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10000.0f;

    // A stream's decoding: where this play's frames start in the ring, the next frame to read
    // and whether the stream has run out.
    uint64_t mFeedFrom = 0;
    uint32_t mFeedFrame = 0;
    bool mFeedEnded = true;
};

// The master group over every channel.
class ChannelGroup {
public:
    explicit ChannelGroup(System& system) : mSystem(system) {}
    Result GetVolume(float* volume);
    Result SetVolume(float volume);
    Result GetMute(bool* mute);
    Result SetMute(bool mute);

private:
    friend class System;
    void UpdateGain();

    System& mSystem;
    float mVolume = 1.0f;
    bool mMute = false;
};

} // namespace hxSound
