#pragma once

#include "platform/sound/SoundTypes.h"

#include <vector>

namespace hxSound {

class System;
struct Listener;
struct Settings3D;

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
    Result SetLoopCount(int count);  // -1 forever, 0 once, n extra passes
    Result SetLoopPoints(uint32_t start, TimeUnit startUnit, uint32_t end, TimeUnit endUnit);
    Result SetMode(uint32_t mode);   // loop bits
    Result GetVolume(float* volume);
    Result SetVolume(float volume);
    Result GetPan(float* pan);
    Result SetPan(float pan);        // -1 left, 0 centre, 1 right
    Result GetMute(bool* mute);
    Result SetMute(bool mute);
    Result SetPriority(int priority);  // 0 most important, 256 least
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
    void Start(Sound& sound);
    void Halt();
    Result Seek(uint32_t frame);
    bool Prime();
    bool Fetch(float frame[2], uint32_t* position);
    bool FetchStream(float frame[2]);
    bool Advance();
    void MixInto(float* out, uint32_t frames, int outputRate, float masterGain,
                 const std::vector<Listener>& listeners, const Settings3D& settings);

    System& mSystem;
    const int mIndex;
    Sound* mSound = nullptr;
    bool mPaused = false;
    bool mMute = false;
    float mVolume = 1.0f;
    float mPan = 0.0f;
    float mFrequency = 0.0f;
    int mPriority = 128;
    uint32_t mMode = 0;
    int mLoopCount = 0;
    uint32_t mLoopStart = 0;
    uint32_t mLoopEnd = 0;  // inclusive
    void* mUserData = nullptr;
    ChannelCallback mCallback = nullptr;
    void* mCallbackData = nullptr;
    Vector mPosition3D;
    Vector mVelocity3D;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10000.0f;

    // Playback cursor: two neighbouring frames and the fraction between them.
    uint32_t mNext = 0;
    float mFrameA[2] = {};
    float mFrameB[2] = {};
    uint32_t mPositionA = 0;
    uint32_t mPositionB = 0;
    bool mEndB = false;
    double mFraction = 0.0;

    // A stream's decoded frames waiting to be mixed.
    std::vector<uint8_t> mStreamBuffer;
    uint32_t mStreamFrames = 0;
    uint32_t mStreamCursor = 0;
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
    System& mSystem;
    float mVolume = 1.0f;
    bool mMute = false;
};

} // namespace hxSound
