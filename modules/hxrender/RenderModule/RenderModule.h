#pragma once

#include <cstddef>

class DisplayDevice;
class PackFile;

// The render library's entry point for the application. Counted: the first registration adds the
// "effect", "model" and "particlefx" handlers and creates the render module, the last
// unregistration removes them.
void RegisterRenderResourceHandlers(DisplayDevice* device);
void UnregisterRenderResourceHandlers();

// The built-in effect pack ("halcyx/effect/..."), mounted on the resource manager while it exists.
class RenderModule {
public:
    static void Create();
    static void Destroy();
    static PackFile* Get();
};

// Memory the particle emitters share to build their vertices in; it only grows.
struct ParticleScratchBuffer {
    void* data = nullptr;
    std::size_t size = 0;

    // At least bytes long; the old contents are not kept when it grows.
    void* Reserve(std::size_t bytes);
};

ParticleScratchBuffer& GetParticleScratchBuffer();
// The application frees it when it destroys the device and when a level ends.
void FreeParticleScratchBuffer();
