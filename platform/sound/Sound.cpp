/*
 * Holds a sound's samples or decoder, its defaults and its sync points. Setup takes one of three
 * routes: InitSample decodes everything into mData, InitUserSample makes a zeroed buffer that the
 * game fills through Lock, and InitStream keeps the decoder for Channel::Feed to read during play.
 * Most other calls run under the system lock through Locked. Positions are kept in frames, with
 * ToFrames and FromFrames converting at the edges, and Channel::Start copies the defaults into
 * each new play.
 */
#include "platform/sound/Sound.h"

#include "platform/sound/System.h"

#include <algorithm>
#include <cstring>

namespace hxSound {
namespace {

// Decoded samples beyond this are refused rather than held in memory.
constexpr uint64_t kMaxSampleBytes = 256u << 20;

} // namespace

// Without a system there is no lock to take, so body does not run and the caller's outputs stay as
// they were.
template <typename Body>
Result Sound::Locked(Body&& body)
{
    if (mSystem == nullptr)
        return ErrNotReady;
    auto lock = mSystem->Lock();
    return body();
}

// Owns the decoder just for this call; once the samples are in mData it is destroyed, which is why
// ReadData and SeekData refuse such a sound.
Result Sound::InitSample(std::unique_ptr<Decoder> decoder)
{
    mType = decoder->Type();
    mFormat = decoder->Format();
    mChannels = decoder->Channels();
    mRate = decoder->Rate();
    mEncodedBytes = decoder->EncodedBytes();
    mDefaultFrequency = static_cast<float>(mRate);
    constexpr uint32_t kChunk = 64 * 1024;
    for (;;) {
        const size_t used = mData.size();
        // Tests for a whole chunk before reading, and the empty read that ends the loop passes
        // here too, so the data must end at least 64 KiB below the limit.
        if (used + kChunk > kMaxSampleBytes)
            return ErrFormat;
        // Grows by a full chunk, then trims to what was read, so a short read leaves no gap before
        // the next one.
        mData.resize(used + kChunk);
        uint32_t got = 0;
        const Result result = decoder->Read(mData.data() + used, kChunk, &got);
        mData.resize(used + got);
        if (result != Ok)
            return result;
        if (got == 0)
            break;
    }
    mData.shrink_to_fit();
    // A trailing partial frame is not counted: with 4-byte frames, 10 bytes make 2 frames.
    mLengthFrames = static_cast<uint32_t>(mData.size() / FrameBytes());
    return mLengthFrames > 0 ? Ok : ErrFormat;
}

Result Sound::InitUserSample(const CreateInfo& info)
{
    mType = SoundType::User;
    mFormat = info.format;
    mChannels = info.numChannels;
    mRate = info.defaultFrequency;
    // Checked before FrameBytes serves as a divisor below. Only mono and stereo are accepted.
    if (mFormat == SampleFormat::None || mChannels < 1 || mChannels > 2 || mRate <= 0 || info.length > kMaxSampleBytes)
        return ErrInvalidParam;
    // The length is in bytes and rounds down to whole frames, so less than one frame is refused.
    mLengthFrames = info.length / FrameBytes();
    if (mLengthFrames == 0)
        return ErrInvalidParam;
    mData.assign(static_cast<size_t>(mLengthFrames) * FrameBytes(), 0);
    mEncodedBytes = static_cast<uint32_t>(mData.size());
    mDefaultFrequency = static_cast<float>(mRate);
    return Ok;
}

void Sound::InitStream(std::unique_ptr<Decoder> decoder)
{
    // The move empties the parameter, so everything after it must read through mDecoder. The
    // length may be kUnknownLength, which users of mLengthFrames have to test for.
    mDecoder = std::move(decoder);
    mType = mDecoder->Type();
    mFormat = mDecoder->Format();
    mChannels = mDecoder->Channels();
    mRate = mDecoder->Rate();
    mEncodedBytes = mDecoder->EncodedBytes();
    mLengthFrames = mDecoder->LengthFrames();
    mDefaultFrequency = static_cast<float>(mRate);
}

// After Ok the caller must treat the sound as gone, even when a running Feed performs the release
// later. Nothing here may read a member once ReleaseSound has been called.
Result Sound::Release()
{
    if (mSystem == nullptr) {
        delete this;
        return Ok;
    }
    auto lock = mSystem->Lock();
    // From inside this stream's own callback the decoder is still in use: release after it.
    if (mSystem->mFeeding == this)
        mReleaseWanted = true;
    else
        mSystem->ReleaseSound(this);
    return Ok;
}

// Rounds down and does not compare with the sound's length; callers do that. Encoded bytes have no
// fixed relation to frames, so UnitRawBytes fails and leaves the output unwritten.
Result Sound::ToFrames(uint32_t value, TimeUnit unit, uint32_t* frames) const
{
    switch (unit) {
    // The product needs 64 bits: 100000 ms at 48000 Hz is 4.8 billion before the division brings
    // it to 4800000 frames.
    case UnitMs: *frames = static_cast<uint32_t>(static_cast<uint64_t>(value) * mRate / 1000); return Ok;
    case UnitPcm: *frames = value; return Ok;
    case UnitPcmBytes: *frames = value / FrameBytes(); return Ok;
    case UnitRawBytes: break;
    }
    return ErrInvalidParam;
}

// Milliseconds round down, so a round trip can lose frames: at 44100 Hz frame 100 becomes 2 ms,
// which converts back to frame 88.
Result Sound::FromFrames(uint32_t frames, TimeUnit unit, uint32_t* value) const
{
    switch (unit) {
    case UnitMs: *value = static_cast<uint32_t>(static_cast<uint64_t>(frames) * 1000 / mRate); return Ok;
    case UnitPcm: *value = frames; return Ok;
    // Byte counts that do not fit stop at UINT32_MAX instead of wrapping to a small number.
    case UnitPcmBytes:
        *value = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(frames) * FrameBytes(), UINT32_MAX));
        return Ok;
    case UnitRawBytes: break;
    }
    return ErrInvalidParam;
}

Result Sound::GetLength(uint32_t* length, TimeUnit unit)
{
    return Locked([&] {
        *length = 0;
        // Answered from the encoded size because FromFrames refuses this unit.
        if (unit == UnitRawBytes) {
            *length = mEncodedBytes;
            return Ok;
        }
        // The marker is returned as it is in the remaining units; converting it would yield a
        // number that looks like a real length.
        if (mLengthFrames == Decoder::kUnknownLength) {
            *length = Decoder::kUnknownLength;
            return Ok;
        }
        return FromFrames(mLengthFrames, unit, length);
    });
}

// Outputs may be null when not wanted. The bits are those of one sample, not of a whole frame.
Result Sound::GetFormat(SoundType* type, SampleFormat* format, int* channels, int* bits)
{
    return Locked([&] {
        if (type != nullptr)
            *type = mType;
        if (format != nullptr)
            *format = mFormat;
        if (channels != nullptr)
            *channels = mChannels;
        if (bits != nullptr)
            *bits = BytesPerSample(mFormat) * 8;
        return Ok;
    });
}

Result Sound::GetDefaults(float* frequency, float* volume, float* pan, int* priority)
{
    return Locked([&] {
        if (frequency != nullptr)
            *frequency = mDefaultFrequency;
        if (volume != nullptr)
            *volume = mDefaultVolume;
        if (pan != nullptr)
            *pan = mDefaultPan;
        if (priority != nullptr)
            *priority = mDefaultPriority;
        return Ok;
    });
}

Result Sound::SetDefaults(float frequency, float volume, float pan, int priority)
{
    return Locked([&] {
        // Values out of range are refused, with nothing stored, where a channel clamps: a pan of
        // 1.5 fails here but becomes 1 in Channel::SetPan. Plays already running keep the values
        // they started with.
        if (frequency <= 0.0f || volume < 0.0f || pan < -1.0f || pan > 1.0f || priority < 0 || priority > 256)
            return ErrInvalidParam;
        mDefaultFrequency = frequency;
        mDefaultVolume = volume;
        mDefaultPan = pan;
        mDefaultPriority = priority;
        return Ok;
    });
}

// Loop and rolloff bits are replaced as separate groups, so naming one leaves the other alone.
// Channels copy the loop bits at Start, so a new loop mode waits for the next play, while
// UpdateMix reads the rolloff from the sound.
Result Sound::SetMode(uint32_t mode)
{
    return Locked([&] {
        constexpr uint32_t kLoop = LoopOff | LoopNormal;
        constexpr uint32_t kRolloff = Rolloff3DLog | Rolloff3DLinear;
        if (mode & kLoop)
            mMode = (mMode & ~kLoop) | (mode & kLoop);
        if (mode & kRolloff)
            mMode = (mMode & ~kRolloff) | (mode & kRolloff);
        // Channels playing the sound follow its rolloff at once.
        for (const std::unique_ptr<Channel>& channel : mSystem->mChannels)
            if (channel->mSound == this)
                channel->UpdateMix();
        return Ok;
    });
}

// Start copies the distances, so running plays keep theirs; Channel::Set3DMinMaxDistance changes
// those.
Result Sound::Set3DMinMaxDistance(float minDistance, float maxDistance)
{
    return Locked([&] {
        if (minDistance <= 0.0f || maxDistance < minDistance)
            return ErrInvalidParam;
        mMinDistance = minDistance;
        mMaxDistance = maxDistance;
        return Ok;
    });
}

Result Sound::SetUserData(void* userData)
{
    return Locked([&] {
        mUserData = userData;
        return Ok;
    });
}

Result Sound::GetUserData(void** userData)
{
    return Locked([&] {
        *userData = mUserData;
        return Ok;
    });
}

// Treats the samples as a ring. With 1000 bytes, offset 900 and length 300 give 100 bytes at 900
// and 200 from the front. The pointers lead into mData, the memory Start hands to the mixer, and
// the system lock is no longer held when the caller writes.
Result Sound::Lock(uint32_t offset, uint32_t length, void** ptr1, void** ptr2, uint32_t* len1, uint32_t* len2)
{
    return Locked([&] {
        *ptr1 = *ptr2 = nullptr;
        *len1 = *len2 = 0;
        const uint32_t size = static_cast<uint32_t>(mData.size());
        // A stream has no bytes in mData and is refused. Capping length at the size keeps the
        // wrapped part from running past offset.
        if (size == 0 || offset >= size || length > size)
            return ErrInvalidParam;
        *ptr1 = mData.data() + offset;
        *len1 = std::min(length, size - offset);
        if (*len1 < length) {
            *ptr2 = mData.data();
            *len2 = length - *len1;
        }
        return Ok;
    });
}

// Checks the ranges and copies nothing, since the caller wrote straight into mData.
Result Sound::Unlock(void* ptr1, void* ptr2, uint32_t len1, uint32_t len2)
{
    return Locked([&] {
        const uint8_t* begin = mData.data();
        const uint8_t* end = begin + mData.size();
        // An empty part passes with any pointer, as the null second part of an unwrapped Lock
        // must. Testing p against end first keeps the subtraction from going negative.
        const auto inside = [&](const void* ptr, uint32_t len) {
            const auto* p = static_cast<const uint8_t*>(ptr);
            return len == 0 || (p >= begin && p <= end && len <= static_cast<size_t>(end - p));
        };
        return inside(ptr1, len1) && inside(ptr2, len2) ? Ok : ErrInvalidParam;
    });
}

// Reads from the same decoder that Feed uses, so on a playing stream the bytes taken here are
// skipped by the play.
Result Sound::ReadData(void* buffer, uint32_t length, uint32_t* bytesRead)
{
    return Locked([&] {
        *bytesRead = 0;
        if (mDecoder == nullptr)
            return ErrInvalidParam;
        return mDecoder->Read(buffer, length, bytesRead);
    });
}

// Moves the decoder alone; the ring, the epoch and the play's frame count do not follow.
// Channel::SetPosition moves all of them.
Result Sound::SeekData(uint32_t pcm)
{
    return Locked([&] {
        if (mDecoder == nullptr)
            return ErrInvalidParam;
        return mDecoder->Seek(pcm);
    });
}

Result Sound::AddSyncPoint(uint32_t offset, TimeUnit unit, const char* name, SyncPoint** point)
{
    return Locked([&] {
        uint32_t frames = 0;
        const Result result = ToFrames(offset, unit, &frames);
        if (result != Ok)
            return result;
        auto made = std::make_unique<SyncPoint>();
        made->name = name != nullptr ? name : "";
        made->offset = frames;
        // The handle is the address of the heap object, which stays put when the pointer moves
        // into the vector and when the vector grows.
        if (point != nullptr)
            *point = made.get();
        mSyncPoints.push_back(std::move(made));
        // Only the first point switches the reports on for running plays; later plays learn of it
        // from the sync flag in Start.
        if (mSyncPoints.size() == 1)
            ReportPlayedFrames(true);
        return Ok;
    });
}

// Needs the system lock, since it walks the channels and sends on their behalf.
void Sound::ReportPlayedFrames(bool wanted)
{
    Command fields;
    fields.flag = wanted;
    for (const std::unique_ptr<Channel>& channel : mSystem->mChannels)
        if (channel->mSound == this)
            channel->Send(Command::Kind::Sync, fields);
}

// Points are numbered in the order they were added, not by offset, and deleting one shifts the
// later indexes down. The sound keeps ownership.
Result Sound::GetSyncPoint(int index, SyncPoint** point)
{
    return Locked([&] {
        *point = nullptr;
        if (index < 0 || index >= static_cast<int>(mSyncPoints.size()))
            return ErrInvalidParam;
        *point = mSyncPoints[static_cast<size_t>(index)].get();
        return Ok;
    });
}

Result Sound::GetNumSyncPoints(int* count)
{
    return Locked([&] {
        *count = static_cast<int>(mSyncPoints.size());
        return Ok;
    });
}

// Compares addresses without reading through the pointer, so callers can test a handle before
// using it.
int Sound::FindSyncPoint(const SyncPoint* point) const
{
    for (size_t i = 0; i < mSyncPoints.size(); ++i)
        if (mSyncPoints[i].get() == point)
            return static_cast<int>(i);
    return -1;
}

Result Sound::GetSyncPointInfo(SyncPoint* point, char* name, int nameLength, uint32_t* offset, TimeUnit unit)
{
    return Locked([&] {
        if (FindSyncPoint(point) < 0)
            return ErrInvalidParam;
        if (name != nullptr && nameLength > 0) {
            // Leaves room for the terminator: a 10-character name in a buffer of 8 gives 7
            // characters and the zero.
            const size_t count = std::min(point->name.size(), static_cast<size_t>(nameLength - 1));
            std::memcpy(name, point->name.data(), count);
            name[count] = '\0';
        }
        // The name is already written by now, even if the unit is then refused.
        return offset != nullptr ? FromFrames(point->offset, unit, offset) : Ok;
    });
}

Result Sound::DeleteSyncPoint(SyncPoint* point)
{
    return Locked([&] {
        const int index = FindSyncPoint(point);
        if (index < 0)
            return ErrInvalidParam;
        // Erasing destroys the point, so the caller's handle is dead from here on.
        mSyncPoints.erase(mSyncPoints.begin() + index);
        if (mSyncPoints.empty())
            ReportPlayedFrames(false);
        return Ok;
    });
}

} // namespace hxSound
