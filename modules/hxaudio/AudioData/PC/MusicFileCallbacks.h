#pragma once

#include "platform/sound/SoundTypes.h"

namespace hxAudio {

// Music files read through the engine's file streams, past their 8-byte header. The callbacks
// keep nothing of their own: each open makes its own engine stream, which is the handle.
class MusicFileCallbacks {
public:
    static hxSound::CreateInfo Info();

    static hxSound::Result Open(const char* name, uint32_t* fileSize, void** handle, void* stream);
    static hxSound::Result Close(void* handle, void* stream);
    static hxSound::Result Read(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* stream);
    static hxSound::Result Seek(void* handle, uint32_t position, void* stream);
};

} // namespace hxAudio
