/*
 * Handles sounds whose layout comes from the create info instead of a header: raw PCM from a
 * ByteSource, and PCM made on demand by a callback. The factories build the decoder, check its
 * layout with Valid and hand it out only if that passes. Both decoders work in whole frames, so
 * Read rounds sizes down to a multiple of FrameBytes.
 */
#include "platform/sound/decode/Decoder.h"

#include <algorithm>

namespace hxSound {
namespace {

// Headerless PCM whose layout the creator gives.
class RawDecoder : public Decoder {
public:
    RawDecoder(std::unique_ptr<ByteSource> source, const CreateInfo& info) : mSource(std::move(source))
    {
        mType = SoundType::Raw;
        mFormat = info.format;
        mChannels = info.numChannels;
        mRate = info.defaultFrequency;
    }

    bool Valid() const { return ValidLayout(mChannels, mRate) && mFormat != SampleFormat::None; }

    void Measure()
    {
        // Divides by FrameBytes, so Valid must have passed. With 4-byte frames, 1003 bytes make
        // 250 frames and the last 3 bytes are ignored.
        mLengthFrames = mSource->Size() / FrameBytes();
        mEncodedBytes = mSource->Size();
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        const Result result = mSource->Read(buffer, size / FrameBytes() * FrameBytes(), bytesRead);
        *bytesRead = *bytesRead / FrameBytes() * FrameBytes();
        return result;
    }

    Result Seek(uint32_t frame) override
    {
        if (frame > mLengthFrames)
            return ErrInvalidParam;
        // The product cannot overflow, since a frame within mLengthFrames lies within the source's
        // 32-bit size. Seeking to the length itself is allowed and leaves nothing to read.
        return mSource->Seek(frame * FrameBytes());
    }

private:
    std::unique_ptr<ByteSource> mSource;
};

// PCM produced by the creator's read callback; silence without one.
class UserDecoder : public Decoder {
public:
    UserDecoder(const CreateInfo& info, Sound* owner) : mInfo(info), mOwner(owner)
    {
        mType = SoundType::User;
        mFormat = info.format;
        mChannels = info.numChannels;
        mRate = info.defaultFrequency;
        if (info.length > 0)
            mLengthFrames = info.length / FrameBytes();
    }

    bool Valid() const { return ValidLayout(mChannels, mRate) && mFormat != SampleFormat::None; }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        size = size / FrameBytes() * FrameBytes();
        *bytesRead = size;
        if (mInfo.pcmReadCallback == nullptr) {
            // Zero bytes are silence in all the formats, as 8-bit samples are signed here.
            std::fill_n(static_cast<uint8_t*>(buffer), size, 0);
            return Ok;
        }
        // The callback returns only a Result and no byte count, so the full rounded size was
        // reported above.
        return mInfo.pcmReadCallback(mOwner, buffer, size, mInfo.userData);
    }

    Result Seek(uint32_t frame) override
    {
        // Without a position callback a seek succeeds and changes nothing.
        return mInfo.pcmSetPositionCallback != nullptr
                   ? mInfo.pcmSetPositionCallback(mOwner, frame, UnitPcm, mInfo.userData)
                   : Ok;
    }

private:
    CreateInfo mInfo;
    // Not owned; it is only passed on to the callbacks.
    Sound* mOwner;
};

} // namespace

Result CreateRawDecoder(std::unique_ptr<ByteSource> source, const CreateInfo& info, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<RawDecoder>(std::move(source), info);
    if (!decoder->Valid())
        return ErrFormat;
    decoder->Measure();
    out = std::move(decoder);
    return Ok;
}

Result CreateUserDecoder(const CreateInfo& info, Sound* owner, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<UserDecoder>(info, owner);
    if (!decoder->Valid())
        return ErrInvalidParam;
    out = std::move(decoder);
    return Ok;
}

} // namespace hxSound
