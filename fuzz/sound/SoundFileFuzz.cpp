// Feeds arbitrary bytes to the sound readers the way ".sfx" and ".mus" files reach them: the payload past
// the 8-byte header, decoded whole from memory as an effect and streamed through file callbacks as
// music, each then played and mixed for a moment.
#include "platform/sound/System.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kHeader = 8;

struct Bytes {
    const uint8_t* data;
    uint32_t size;
    uint32_t position;
};

hxSound::Result Open(const char*, uint32_t* size, void** handle, void* user)
{
    auto* bytes = static_cast<Bytes*>(user);
    bytes->position = 0;
    *size = bytes->size;
    *handle = bytes;
    return hxSound::Ok;
}

hxSound::Result Close(void*, void*) { return hxSound::Ok; }

hxSound::Result Read(void* handle, void* buffer, uint32_t size, uint32_t* read, void*)
{
    auto* bytes = static_cast<Bytes*>(handle);
    *read = std::min(size, bytes->size - bytes->position);
    std::memcpy(buffer, bytes->data + bytes->position, *read);
    bytes->position += *read;
    return hxSound::Ok;
}

hxSound::Result Seek(void* handle, uint32_t position, void*)
{
    auto* bytes = static_cast<Bytes*>(handle);
    if (position > bytes->size)
        return hxSound::ErrFileCouldNotSeek;
    bytes->position = position;
    return hxSound::Ok;
}

void PlayBriefly(hxSound::System& system, hxSound::Sound* sound)
{
    hxSound::Channel* channel = nullptr;
    if (system.PlaySound(-1, sound, false, &channel) == hxSound::Ok)
    {
        channel->SetPosition(1, hxSound::UnitMs);
        system.GetManualOutput()->Render(2048);
    }
    sound->Release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < kHeader || size > (1u << 20))
        return 0;
    static hxSound::System* system = [] {
        auto* made = new hxSound::System;
        made->SetOutput(hxSound::OutputType::Manual);
        made->Init(4);
        return made;
    }();

    // An effect: decoded whole from a copy of the payload, as the loader hands it over.
    std::vector<uint8_t> payload(data + kHeader, data + size);
    hxSound::CreateInfo info;
    info.length = static_cast<uint32_t>(payload.size());
    hxSound::Sound* sound = nullptr;
    if (system->CreateSound(reinterpret_cast<const char*>(payload.data()), hxSound::OpenMemory | hxSound::Mode3D,
                            &info, &sound) == hxSound::Ok)
        PlayBriefly(*system, sound);

    // Music: the whole file through callbacks, the header skipped by offset.
    Bytes bytes{data, static_cast<uint32_t>(size), 0};
    hxSound::CreateInfo streamInfo;
    streamInfo.fileOffset = kHeader;
    streamInfo.fileOpen = Open;
    streamInfo.fileClose = Close;
    streamInfo.fileRead = Read;
    streamInfo.fileSeek = Seek;
    streamInfo.fileUserData = &bytes;
    if (system->CreateStream("fuzz.mus", hxSound::LoopNormal, &streamInfo, &sound) == hxSound::Ok)
        PlayBriefly(*system, sound);
    return 0;
}
