#pragma once

#include "hxcore/resource/Resource.h"

#include <cstdint>

namespace hxGame {

// A "script" resource, loaded through GenericResHandler<ScriptResource>: plain Lua text when the path ends in "lua",
// else text after a 16-byte header.
class ScriptResource : public hxCore::GenericResource {
public:
    static constexpr uint32_t kHeaderSize = 16;

    // False, with a log line, for a missing file or one too short for its form.
    bool Load(const char* path) override;
    void Unload() override;

    const char* GetData() const;
    uint32_t GetSize() const;
    bool IsRunnable() const { return mRunnable != 0; }

private:
    char mPath[256] = {};
    void* mpData = nullptr;
    uint32_t mSize = 0;
    uint8_t mRawText = 0;
    uint8_t mRunnable = 0;
};

} // namespace hxGame
