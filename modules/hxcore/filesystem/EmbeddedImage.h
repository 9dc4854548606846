#pragma once

#include <cstdint>

// A data image built into the program at build time (tools/packfile writes the source that defines it).
struct EmbeddedImage {
    void* data; // 16-byte aligned
    uint32_t size;
};

namespace hxCore {

// The core pack: the engine's own string tables. Defined by the generated hxcore_corepack library.
EmbeddedImage GetCorePackImage();

} // namespace hxCore
