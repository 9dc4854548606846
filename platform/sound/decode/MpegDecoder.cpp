/*
 * Decodes MPEG audio by letting libmpg123 pull bytes from a ByteSource through two callbacks. Open
 * must succeed first: it fixes the output encoding, connects the callbacks and fills in the layout
 * that FrameBytes, and so Read, depends on. Read and Seek then work through the same library
 * handle, which moves the shared source position as it needs.
 */
#include "platform/sound/decode/Decoder.h"

#include <mpg123.h>

#include <cstdio>

namespace hxSound {
namespace {

ssize_t ReadCallback(void* source, void* buffer, size_t size)
{
    uint32_t got = 0;
    const auto want = static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX));
    // The library takes -1 as a failed read and 0 as the end of the data.
    return static_cast<ByteSource*>(source)->Read(buffer, want, &got) == Ok ? static_cast<ssize_t>(got) : -1;
}

off_t SeekCallback(void* source, off_t offset, int whence)
{
    auto* bytes = static_cast<ByteSource*>(source);
    const off_t base = whence == SEEK_CUR ? bytes->Tell() : whence == SEEK_END ? bytes->Size() : 0;
    const off_t target = base + offset;
    // The range is checked before narrowing to 32 bits. In a 1000-byte source, SEEK_END with -128
    // gives 872, and a target of exactly 1000 is allowed.
    if (target < 0 || target > bytes->Size() || bytes->Seek(static_cast<uint32_t>(target)) != Ok)
        return -1;
    return target;
}

// MPEG audio through libmpg123, decoded to signed 16-bit PCM.
class MpegDecoder : public Decoder {
public:
    explicit MpegDecoder(std::unique_ptr<ByteSource> source) : mSource(std::move(source)) {}
    ~MpegDecoder() override
    {
        if (mHandle != nullptr) {
            // The handle still refers to mSource, which is destroyed only after this body has run.
            mpg123_close(mHandle);
            mpg123_delete(mHandle);
        }
    }

    Result Open()
    {
        mHandle = mpg123_new(nullptr, nullptr);
        if (mHandle == nullptr)
            return ErrFormat;
        mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
        mpg123_format_none(mHandle);
        const long* rates = nullptr;
        size_t count = 0;
        mpg123_rates(&rates, &count);
        // With every format cleared above, allowing just 16-bit output at the library's own rates
        // makes it deliver nothing else.
        for (size_t i = 0; i < count; ++i)
            mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        if (mpg123_replace_reader_handle(mHandle, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
            mpg123_open_handle(mHandle, mSource.get()) != MPG123_OK)
            return ErrFormat;
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK ||
            !ValidLayout(channels, static_cast<int>(rate)))
            return ErrFormat;
        mChannels = channels;
        mRate = static_cast<int>(rate);
        mFormat = SampleFormat::Pcm16;
        mType = SoundType::Mpeg;
        mEncodedBytes = mSource->Size();
        // Scanning walks the whole stream, so the length does not rest on an estimate. If it
        // fails, or the length does not fit below kUnknownLength, the length stays unknown.
        if (mpg123_scan(mHandle) == MPG123_OK) {
            const off_t length = mpg123_length(mHandle);
            if (length >= 0 && length < kUnknownLength)
                mLengthFrames = static_cast<uint32_t>(length);
        }
        return Ok;
    }

    Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) override
    {
        // Rounds down to whole frames: with 4-byte stereo frames, 1023 becomes 1020.
        size = size / FrameBytes() * FrameBytes();
        uint32_t done = 0;
        while (done < size) {
            size_t got = 0;
            const int status = mpg123_read(mHandle, static_cast<uint8_t*>(buffer) + done, size - done, &got);
            // Counted before the status is looked at, because the last bytes can arrive together
            // with MPG123_DONE.
            done += static_cast<uint32_t>(got);
            if (status == MPG123_DONE)
                break;
            // A different channel count would change the frame size in the middle of the buffer.
            if (status == MPG123_NEW_FORMAT && !SameLayout())
                return ErrFormat;
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT)
                return ErrFormat;
        }
        *bytesRead = done / FrameBytes() * FrameBytes();
        return Ok;
    }

    Result Seek(uint32_t frame) override
    {
        return mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET) >= 0 ? Ok : ErrFileCouldNotSeek;
    }

private:
    bool SameLayout()
    {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        return mpg123_getformat(mHandle, &rate, &channels, &encoding) == MPG123_OK && channels == mChannels;
    }

    std::unique_ptr<ByteSource> mSource;
    mpg123_handle* mHandle = nullptr;
};

} // namespace

Result CreateMpegDecoder(std::unique_ptr<ByteSource> source, std::unique_ptr<Decoder>& out)
{
    auto decoder = std::make_unique<MpegDecoder>(std::move(source));
    const Result result = decoder->Open();
    if (result == Ok)
        out = std::move(decoder);
    return result;
}

} // namespace hxSound
