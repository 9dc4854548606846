#pragma once

#include "hxaudio/AudioData/SoundCreateInfo.h"
#include "hxcore/resource/Resource.h"

#include <cstdint>
#include <memory>

namespace hxSound {
class Sound;
struct SyncPoint;
} // namespace hxSound

namespace hxAudio {

// A sound the audio manager can play: an effect (2D or 3D) or a music stream. The operations on the
// sound behind it answer 0, false or -1 while there is none.
class AudioResource : public hxCore::Resource {
public:
    enum Type { kSoundEffect = 0, kMusicStream = 1, kSoundEffect3D = 2 };
    static constexpr uint32_t kHeaderSize = 8; // ".sfx" and ".mus" files
    static constexpr int kNameSize = 256;

    AudioResource() = default;
    ~AudioResource() override;

    // False, with a log line, when the file cannot be read or holds no sound.
    virtual bool Load(const char* path) = 0;
    virtual void Unload() = 0;
    virtual uint32_t GetLengthMs();
    virtual int GetType() = 0;

    virtual uint32_t GetLengthPcm();
    virtual uint32_t GetLength(hxSound::TimeUnit unit);
    virtual int GetFormat(hxSound::SoundType* type, hxSound::SampleFormat* format, int* channels, int* bits);
    virtual int SetDefaults(float frequency, float volume, float pan, int priority);
    virtual int GetDefaults(float* frequency, float* volume, float* pan, int* priority);
    virtual int AddSyncPoint(uint32_t offset, hxSound::TimeUnit unit, const char* name, hxSound::SyncPoint** point);
    virtual bool GetSyncPoint(int index, hxSound::SyncPoint** point);
    virtual int GetNumSyncPoints();
    virtual bool GetSyncPointInfo(hxSound::SyncPoint* point, char* name, int nameLength, uint32_t* offset,
                                  hxSound::TimeUnit unit);
    virtual bool DeleteSyncPoint(hxSound::SyncPoint* point);
    virtual bool Lock(uint32_t offset, uint32_t length, void** ptr1, void** ptr2, uint32_t* len1, uint32_t* len2);
    virtual bool Unlock(void* ptr1, void* ptr2, uint32_t len1, uint32_t len2);

    const char* GetName() const { return mName; }
    uint32_t GetId() const { return mId; }
    void SetId(uint32_t id) { mId = id; }
    int GetLastChannel() const { return mLastChannel; }
    void SetLastChannel(int channel) { mLastChannel = channel; }
    hxSound::Sound* GetSound() const { return mSound; }

protected:
    friend class AudioResourceCallbacks;

    void SetName(const char* name);
    // "%u%u": a random number and a second number, for sounds made without a file.
    void SetGeneratedName(uint32_t second);
    // Keeps the record of a custom sound; its PCM callbacks then reach this resource.
    void SetCustomInfo(const SoundCreateInfo& record) { mCustomInfo = std::make_unique<SoundCreateInfo>(record); }
    // Sound-system creation info from the kept record.
    hxSound::CreateInfo CustomCreateInfo();
    void ReleaseSound();

    hxSound::Sound* mSound = nullptr;
    std::unique_ptr<SoundCreateInfo> mCustomInfo; // the record of a custom sound, or null

private:
    char mName[kNameSize] = {};
    uint32_t mId = 0;
    int mLastChannel = -1;
};

} // namespace hxAudio
