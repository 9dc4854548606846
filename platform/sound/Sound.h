#pragma once

#include "platform/sound/SoundTypes.h"
#include "platform/sound/decode/Decoder.h"
#include "platform/sound/mixer/PcmRing.h"

#include <memory>
#include <string>
#include <vector>

namespace hxSound {

class System;

// A named moment in a sound; channels playing past it raise a sync-point callback.
struct SyncPoint {
    std::string name;
    uint32_t offset = 0; // PCM frames
};

// A sound made by System::CreateSound: PCM held in memory (a sample) or a decoder read while
// it plays (a stream). Owned by the system: Release frees it and stops the channels playing it.
// A sound outliving its system keeps only Release.
class Sound {
public:
    Result Release();

    Result GetLength(uint32_t* length, TimeUnit unit);
    Result GetFormat(SoundType* type, SampleFormat* format, int* channels, int* bits);
    Result GetDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result SetDefaults(float frequency, float volume, float pan, int priority);
    Result SetMode(uint32_t mode); // loop and rolloff bits
    Result Set3DMinMaxDistance(float minDistance, float maxDistance);
    Result SetUserData(void* userData);
    Result GetUserData(void** userData);

    // Direct access to a sample's PCM; a region past the end wraps to the start. The mixer may be
    // reading the sample meanwhile, so write where it is not playing.
    Result Lock(uint32_t offset, uint32_t length, void** ptr1, void** ptr2, uint32_t* len1, uint32_t* len2);
    Result Unlock(void* ptr1, void* ptr2, uint32_t len1, uint32_t len2);

    // Decoding by hand, for streams that are never played.
    Result ReadData(void* buffer, uint32_t length, uint32_t* bytesRead);
    Result SeekData(uint32_t pcm);

    Result AddSyncPoint(uint32_t offset, TimeUnit unit, const char* name, SyncPoint** point);
    Result GetSyncPoint(int index, SyncPoint** point);
    Result GetNumSyncPoints(int* count);
    Result GetSyncPointInfo(SyncPoint* point, char* name, int nameLength, uint32_t* offset, TimeUnit unit);
    Result DeleteSyncPoint(SyncPoint* point);

private:
    friend class System;
    friend class Channel;

    Sound(System* system, uint32_t mode) : mSystem(system), mMode(mode) {}
    // Runs body under the system lock, or answers ErrNotReady once the system is gone.
    template <typename Body>
    Result Locked(Body&& body);
    Result InitSample(std::unique_ptr<Decoder> decoder);
    Result InitUserSample(const CreateInfo& info);
    void InitStream(std::unique_ptr<Decoder> decoder);
    bool IsStream() const { return mDecoder != nullptr && mData.empty(); }
    uint32_t FrameBytes() const { return static_cast<uint32_t>(mChannels * BytesPerSample(mFormat)); }
    Result ToFrames(uint32_t value, TimeUnit unit, uint32_t* frames) const;
    Result FromFrames(uint32_t frames, TimeUnit unit, uint32_t* value) const;
    int FindSyncPoint(const SyncPoint* point) const;
    // Tells the mixer whether the channels playing this sound report the frames they play.
    void ReportPlayedFrames(bool wanted);

    System* mSystem;
    uint32_t mMode;
    SoundType mType = SoundType::Unknown;
    SampleFormat mFormat = SampleFormat::None;
    int mChannels = 0;
    int mRate = 0;
    uint32_t mLengthFrames = 0;
    uint32_t mEncodedBytes = 0;
    std::vector<uint8_t> mData;        // a sample's PCM
    std::unique_ptr<Decoder> mDecoder; // a stream's source
    std::unique_ptr<PcmRing> mRing;    // a stream's decoded frames, made on its first play
    bool mReleaseWanted = false;       // Release from inside the stream's own callback
    float mDefaultFrequency = 0.0f;
    float mDefaultVolume = 1.0f;
    float mDefaultPan = 0.0f;
    int mDefaultPriority = 128;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10000.0f;
    void* mUserData = nullptr;
    std::vector<std::unique_ptr<SyncPoint>> mSyncPoints;
};

} // namespace hxSound
