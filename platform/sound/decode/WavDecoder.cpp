/*
 * Reads RIFF WAVE files by walking their chunks until the sample data is found. Parse must succeed
 * first: it takes the layout from the format chunk, records where the data lies and leaves the
 * source at its first byte, so reading can start without a seek. Read and Seek then work on that
 * range of the source and rely on its position staying inside it.
 */
#include "platform/sound/decode/Decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace hxSound {
namespace {

// The bytes 44 AC 00 00 give 44100. The top byte is cast first so that its shift does not run into
// the sign bit of int.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// RIFF WAVE with integer PCM (8 or 16 bits) or 32-bit float, mono or stereo.
class WavDecoder : public Decoder {
public:
    explicit WavDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}

    Result Parse()
    {
        constexpr int kMaxChunks = 64;
        uint8_t header[12];
        uint32_t got = 0;
        if (mSource->Read(header, 12, &got) != Ok || got != 12)
            return ErrFormat;
        bool haveFormat = false;
        // The limit bounds the work on a file made of many tiny chunks.
        for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
            uint8_t head[8];
            if (mSource->Read(head, 8, &got) != Ok || got != 8)
                return ErrFormat;
            const uint32_t size = Le32(head + 4);
            const uint32_t start = mSource->Tell();
            const uint32_t remaining = mSource->Size() - start;
            if (std::memcmp(head, "fmt ", 4) == 0) {
                if (size < 16 || ReadFormat() != Ok)
                    return ErrFormat;
                haveFormat = true;
            } else if (std::memcmp(head, "data", 4) == 0) {
                // The data size is rounded by FrameBytes, which is zero until a format has been
                // read.
                if (!haveFormat)
                    return ErrFormat;
                mDataStart = start;
                // A declared size beyond the end of the file is cut: 1000 declared with 501 left
                // and 4-byte frames gives 500.
                mDataBytes = std::min(size, remaining) / FrameBytes() * FrameBytes();
                mLengthFrames = mDataBytes / FrameBytes();
                mEncodedBytes = mDataBytes;
                mType = SoundType::Wav;
                return Ok;
            }
            if (size > remaining)
                return ErrFormat;
            // Chunks are padded to an even length: one of 17 bytes starting at 20 is followed by
            // the next at 38. Seeking from start also skips format bytes beyond the 16 that were
            // read.
            const uint32_t next = start + size + (size & 1);
            if (next > mSource->Size() || mSource->Seek(next) != Ok)
                return ErrFormat;
        }
        return ErrFormat;
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        // Stops at the end of the data chunk, so chunks stored after it are not played as sound.
        const uint32_t left = mDataStart + mDataBytes - mSource->Tell();
        size = std::min(size, left) / FrameBytes() * FrameBytes();
        Result result = mSource->Read(buffer, size, bytesRead);
        *bytesRead = *bytesRead / FrameBytes() * FrameBytes();
        // Flipping the top bit equals subtracting 128: 128 becomes 0, 0 becomes -128 and 255
        // becomes 127.
        if (mFormat == SampleFormat::Pcm8) {
            auto* bytes = static_cast<uint8_t*>(buffer);
            for (uint32_t i = 0; i < *bytesRead; ++i)
                bytes[i] ^= 0x80; // unsigned on disk, signed in the mixer
        }
        return result;
    }

    Result Seek(uint32_t frame) override
    {
        if (frame > mLengthFrames)
            return ErrInvalidParam;
        return mSource->Seek(mDataStart + frame * FrameBytes());
    }

private:
    Result ReadFormat()
    {
        uint8_t fmt[16];
        uint32_t got = 0;
        if (mSource->Read(fmt, 16, &got) != Ok || got != 16)
            return ErrFormat;
        const uint16_t tag = Le16(fmt);
        mChannels = Le16(fmt + 2);
        // Clamped so the cast cannot turn negative; ValidLayout then refuses the oversized rate.
        mRate = static_cast<int>(std::min<uint32_t>(Le32(fmt + 4), INT32_MAX));
        const uint16_t bits = Le16(fmt + 14);
        // Tag 1 is integer PCM and tag 3 is float; other pairs, such as 24-bit PCM, are refused.
        if (tag == 1 && bits == 8)
            mFormat = SampleFormat::Pcm8;
        else if (tag == 1 && bits == 16)
            mFormat = SampleFormat::Pcm16;
        else if (tag == 3 && bits == 32)
            mFormat = SampleFormat::PcmFloat;
        else
            return ErrFormat;
        return ValidLayout(mChannels, mRate) ? Ok : ErrFormat;
    }

    std::unique_ptr<ByteSource> mSource;
    uint32_t mDataStart = 0;
    uint32_t mDataBytes = 0;
};

} // namespace

Result CreateWavDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<WavDecoder>(std::move(source));
    const Result result = decoder->Parse();
    if (result == Ok)
        out = std::move(decoder);
    return result;
}

} // namespace hxSound
