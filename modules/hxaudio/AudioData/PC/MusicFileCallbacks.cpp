/*
 * Lets the sound system stream a music file through the engine's file layer. Info fills a creation
 * record with the four callbacks, Open allocates the stream that later calls get back as their
 * handle, and Close frees it. Positions and sizes given to the sound system count from the end of
 * the header.
 */
#include "hxaudio/AudioData/PC/MusicFileCallbacks.h"

#include "hxaudio/AudioData/AudioResource.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxcore/filesystem/Streams/FileStream.h"

#include <algorithm>
#include <memory>

namespace hxAudio {

hxSound::CreateInfo MusicFileCallbacks::Info()
{
    hxSound::CreateInfo info;
    info.fileOpen = Open;
    info.fileClose = Close;
    info.fileRead = Read;
    info.fileSeek = Seek;
    return info;
}

hxSound::Result MusicFileCallbacks::Open(const char* name, uint32_t* fileSize, void** handle, void*)
{
    // Kept signed so that a negative size also fails the check below. A 100-byte file reports 92
    // playable bytes.
    const int32_t size = FileManager::GetInstance().GetFileSize(name);
    // The header is not part of the stream: a file no longer than it holds nothing to play.
    if (size <= static_cast<int32_t>(AudioResource::kHeaderSize))
        return hxSound::ErrFileBad;
    auto file = std::make_unique<hxCore::FileStream>();
    if (!file->OpenRead(name, false) || !file->Seek(AudioResource::kHeaderSize, 0))
        return hxSound::ErrFileBad;
    *fileSize = static_cast<uint32_t>(size) - AudioResource::kHeaderSize;
    *handle = file.release();
    return hxSound::Ok;
}

hxSound::Result MusicFileCallbacks::Close(void* handle, void*)
{
    // Takes back the ownership Open released, so the stream is deleted even when closing fails.
    std::unique_ptr<hxCore::FileStream> file(static_cast<hxCore::FileStream*>(handle));
    return file->Close() ? hxSound::Ok : hxSound::ErrFileBad;
}

hxSound::Result MusicFileCallbacks::Read(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void*)
{
    // A short count is the end of the file, also when the stream calls it a failure.
    uint32_t got = 0;
    static_cast<hxCore::FileStream*>(handle)->Read(buffer, size, &got);
    *bytesRead = std::min(got, size);
    return hxSound::Ok;
}

hxSound::Result MusicFileCallbacks::Seek(void* handle, uint32_t position, void*)
{
    auto* file = static_cast<hxCore::FileStream*>(handle);
    // Widened to 64 bits because 4294967295 + 8 would wrap to 7 in 32; the largest position
    // accepted is 2147483639.
    const uint64_t target = static_cast<uint64_t>(position) + AudioResource::kHeaderSize;
    if (target > INT32_MAX)
        return hxSound::ErrFileCouldNotSeek;
    return file->Seek(static_cast<int32_t>(target), 0) ? hxSound::Ok : hxSound::ErrFileCouldNotSeek;
}

} // namespace hxAudio
