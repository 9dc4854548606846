#pragma once

#include "platform/sound/SoundTypes.h"

#include <memory>

namespace hxSound {

// Encoded bytes of one sound: memory, the creator's file callbacks or a plain file.
// Positions count from the payload start (the create info's file offset).
class ByteSource {
public:
    // Memory when mode has OpenMemory, else the file callbacks when set, else the named file.
    static Result Open(const char* nameOrData, uint32_t mode, const CreateInfo& info, std::unique_ptr<ByteSource>& out);

    virtual ~ByteSource() = default;
    virtual Result Read(void* buffer, uint32_t size, uint32_t* bytesRead) = 0;
    virtual Result Seek(uint32_t position) = 0;
    uint32_t Size() const { return mSize; }
    uint32_t Tell() const { return mPosition; }

protected:
    uint32_t mSize = 0;
    uint32_t mPosition = 0;
};

} // namespace hxSound
