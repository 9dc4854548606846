#pragma once

#include "platform/sound/SoundTypes.h"
#include "platform/sound/decode/ByteSource.h"

#include <memory>

namespace hxSound {

// Turns a sound's bytes into interleaved PCM of one fixed format.
class Decoder {
public:
    static constexpr uint32_t kUnknownLength = UINT32_MAX;

    // Picks the decoder from the mode (raw, user) or from the data's own signature.
    static Result Create(std::unique_ptr<ByteSource> source, uint32_t mode, const CreateInfo& info, Sound* owner,
                         std::unique_ptr<Decoder>& out);

    virtual ~Decoder() = default;

    // Reads whole frames only; fewer bytes than asked means the end.
    virtual Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) = 0;
    virtual Result Seek(uint32_t frame) = 0;

    SoundType Type() const { return mType; }
    SampleFormat Format() const { return mFormat; }
    int Channels() const { return mChannels; }
    int Rate() const { return mRate; }
    uint32_t FrameBytes() const { return static_cast<uint32_t>(mChannels * BytesPerSample(mFormat)); }
    uint32_t LengthFrames() const { return mLengthFrames; }
    uint32_t EncodedBytes() const { return mEncodedBytes; }

protected:
    static bool ValidLayout(int channels, int rate)
    {
        return channels >= 1 && channels <= 2 && rate > 0 && rate <= 384000;
    }

    SoundType mType = SoundType::Unknown;
    SampleFormat mFormat = SampleFormat::None;
    int mChannels = 0;
    int mRate = 0;
    uint32_t mLengthFrames = kUnknownLength;
    uint32_t mEncodedBytes = 0;
};

// Factories of the concrete decoders; each refuses data it cannot read with ErrFormat.
Result CreateWavDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out);
Result CreateVorbisDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out);
Result CreateMpegDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out);
Result CreateRawDecoder(std::unique_ptr<ByteSource> source, const CreateInfo& info, std::unique_ptr<Decoder>& out);
Result CreateUserDecoder(const CreateInfo& info, Sound* owner, std::unique_ptr<Decoder>& out);

} // namespace hxSound
