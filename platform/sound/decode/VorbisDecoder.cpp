/*
 * Decodes Ogg Vorbis by giving libvorbisfile stdio-like callbacks over a ByteSource. Open must
 * succeed before Read or Seek, because it sets up mFile and the layout that FrameBytes uses. Read
 * then gathers the library's small pieces until the buffer is full or the stream ends, and Seek
 * moves by PCM frame.
 */
#include "platform/sound/decode/Decoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>

namespace hxSound {
namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source)
{
    uint32_t got = 0;
    const uint64_t want = static_cast<uint64_t>(size) * count;
    // A zero item size would divide by zero below. A failed read returns no items, as the end of
    // the data does.
    if (size == 0 || static_cast<ByteSource*>(source)->Read(
                         buffer, static_cast<uint32_t>(std::min<uint64_t>(want, UINT32_MAX)), &got) != Ok)
        return 0;
    return got / size;
}

int SeekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* bytes = static_cast<ByteSource*>(source);
    const int64_t base = whence == SEEK_CUR ? bytes->Tell() : whence == SEEK_END ? bytes->Size() : 0;
    const int64_t target = base + offset;
    if (target < 0 || target > bytes->Size())
        return -1;
    // Follows fseek: 0 for success, -1 for failure, not the new position.
    return bytes->Seek(static_cast<uint32_t>(target)) == Ok ? 0 : -1;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<ByteSource*>(source)->Tell()); }

// Ogg Vorbis through libvorbisfile, decoded to signed 16-bit PCM.
class VorbisDecoder : public Decoder {
public:
    explicit VorbisDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    ~VorbisDecoder() override
    {
        // Set only after a successful open; when opening fails, the library has already cleaned up
        // the struct itself.
        if (mOpen)
            ov_clear(&mFile);
    }

    Result Open()
    {
        // The close callback is null because mSource owns the bytes and frees them after ov_clear.
        const ov_callbacks callbacks = {ReadCallback, SeekCallback, nullptr, TellCallback};
        if (ov_open_callbacks(mSource.get(), &mFile, nullptr, 0, callbacks) != 0)
            return ErrFormat;
        // Set before the layout check, so a refused layout is still cleared by the destructor.
        mOpen = true;
        const vorbis_info* info = ov_info(&mFile, -1);
        if (info == nullptr || !ValidLayout(info->channels, static_cast<int>(info->rate)))
            return ErrFormat;
        mChannels = info->channels;
        mRate = static_cast<int>(info->rate);
        mFormat = SampleFormat::Pcm16;
        mType = SoundType::OggVorbis;
        mEncodedBytes = mSource->Size();
        const ogg_int64_t total = ov_pcm_total(&mFile, -1);
        // A negative total is an error code. It leaves the length at kUnknownLength, as does a
        // total too large to store.
        if (total >= 0 && total < kUnknownLength)
            mLengthFrames = static_cast<uint32_t>(total);
        return Ok;
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        const uint32_t frameBytes = FrameBytes();
        size = size / frameBytes * frameBytes;
        uint32_t done = 0;
        while (done < size) {
            int section = 0;
            // One call may return far less than asked, hence the loop. The cap of 1 << 20 keeps
            // the request within int, and 0, 2, 1 ask for little-endian, two-byte, signed samples.
            const long got = ov_read(&mFile, static_cast<char*>(buffer) + done,
                                     static_cast<int>(std::min<uint32_t>(size - done, 1 << 20)), 0, 2, 1, &section);
            // A hole is a gap in the data; decoding can go on after it, so it is not treated as an
            // error.
            if (got == OV_HOLE)
                continue;
            if (got < 0)
                return ErrFormat;
            if (got == 0)
                break;
            // A chained stream that changes its layout would garble the frames.
            const vorbis_info* info = ov_info(&mFile, section);
            if (info == nullptr || info->channels != mChannels)
                return ErrFormat;
            done += static_cast<uint32_t>(got);
        }
        *bytesRead = done / frameBytes * frameBytes;
        return Ok;
    }

    Result Seek(uint32_t frame) override { return ov_pcm_seek(&mFile, frame) == 0 ? Ok : ErrFileCouldNotSeek; }

private:
    std::unique_ptr<ByteSource> mSource;
    OggVorbis_File mFile{};
    bool mOpen = false;
};

} // namespace

Result CreateVorbisDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<VorbisDecoder>(std::move(source));
    const Result result = decoder->Open();
    if (result == Ok)
        out = std::move(decoder);
    return result;
}

} // namespace hxSound
