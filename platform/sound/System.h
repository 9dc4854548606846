#pragma once

#include "platform/sound/Channel.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundTypes.h"
#include "platform/sound/Spatial.h"
#include "platform/sound/mixer/Mixer.h"
#include "platform/sound/mixer/PcmRing.h"
#include "platform/sound/output/Output.h"

#include <memory>
#include <mutex>
#include <vector>

namespace hxSound {

// The sound system: the mixer, its channels, its sounds and the output it feeds.
// Public calls take the system lock; the output's thread only runs Mix, which never takes it.
// Streams are decoded ahead on the calling thread (Update, PlaySound, Feed), so PCM and file
// callbacks never run on the sound card's thread and may call back into the system.
class System {
public:
    static constexpr uint32_t kVersion = 0x00050000;
    static constexpr int kMaxChannels = 1024;
    static constexpr int kMaxListeners = 4;
    static constexpr int kOutputRate = 48000;

    System();
    ~System();
    System(const System&) = delete;
    System& operator=(const System&) = delete;

    Result GetVersion(uint32_t* version);
    // Before Init: Auto opens the sound card and falls back to no sound when none opens.
    Result SetOutput(OutputType type);
    Result GetOutput(OutputType* type);
    Result GetNumDrivers(int* count);
    Result GetDriverCaps(int driver, uint32_t* caps, SpeakerMode* mode);
    Result SetSpeakerMode(SpeakerMode mode);
    Result SetDSPBufferSize(uint32_t frames, int count);
    Result Init(int maxChannels);
    // Once a game frame: decodes streams ahead (they must be updated more often than twice the
    // output's latency), lets go of finished plays and runs the sync callbacks that are due.
    Result Update();

    Result CreateSound(const char* nameOrData, uint32_t mode, const CreateInfo* info, Sound** sound);
    Result CreateStream(const char* nameOrData, uint32_t mode, const CreateInfo* info, Sound** sound);
    // A negative index takes a free channel, else steals the least important one no more important than the sound.
    Result PlaySound(int index, Sound* sound, bool paused, Channel** channel);
    Result GetChannel(int index, Channel** channel);
    Result GetChannelsPlaying(int* count);
    Result GetMasterChannelGroup(ChannelGroup** group);

    Result Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    Result Set3DNumListeners(int count);
    Result Set3DListenerAttributes(int listener, const Vector* position, const Vector* velocity, const Vector* forward,
                                   const Vector* up);

    // The test output when the system runs on one, else null.
    ManualOutput* GetManualOutput();

    // Mixes the next frames of stereo float into out; outputs call it from any one thread.
    void Mix(float* out, uint32_t frames);
    // Decodes playing streams ahead; outputs that mix on the game thread call it between mixes.
    void Feed();

private:
    friend class Sound;
    friend class Channel;
    friend class ChannelGroup;

    struct SyncEvent {
        Channel* channel;
        ChannelCallback callback;
        void* callbackData;
        int point;
        uint32_t offset;
    };

    // Memory a released sound lent the mixer, freed once the mixer has seen the stop.
    struct Retired {
        uint64_t serial;
        std::vector<uint8_t> data;
        std::unique_ptr<PcmRing> ring;
    };

    std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock<std::recursive_mutex>(mMutex); }
    Channel* FindChannelFor(const Sound& sound);
    void ReleaseSound(Sound* sound);
    void Send(Command command);
    void SendBacklog();
    // Turns the mixer's reports of played frames into sync events for the next Update.
    void TakeSpans();
    void FreeRetired();
    void UpdateMixes(bool onlyThreeD);
    PcmRing& RingFor(Sound& sound);
    // Frames of a stream kept decoded ahead of the mixer.
    uint32_t FeedTarget(const Sound& sound) const;

    std::recursive_mutex mMutex;
    OutputType mOutputType = OutputType::Auto;
    SpeakerMode mSpeakerMode = SpeakerMode::Stereo;
    uint32_t mBufferFrames = 1024;
    int mBufferCount = 4;
    std::unique_ptr<Output> mOutput;
    std::unique_ptr<Mixer> mMixer;
    std::vector<std::unique_ptr<Channel>> mChannels;
    std::vector<std::unique_ptr<Sound>> mSounds;
    ChannelGroup mMaster;
    std::vector<Listener> mListeners;
    Settings3D mSettings3D;
    std::vector<SyncEvent> mSyncEvents;
    std::vector<Retired> mRetired;
    std::vector<Command> mBacklog; // commands waiting for room in the mixer's queue
    // Lent to the running Feed, which hands it back when done.
    std::vector<uint8_t> mDecodeScratch;
    uint64_t mSerial = 0;
    Sound* mFeeding = nullptr; // the stream whose callbacks are running
};

} // namespace hxSound
