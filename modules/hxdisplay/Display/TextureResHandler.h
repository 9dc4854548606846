#pragma once

#include "hxcore/resource/ResourceHandler.h"

#include <memory>

class DisplayDevice;
class PackFile;

// The "texture" resource handler: loads and destroys textures through the device it was made for.
class TextureResHandler : public hxCore::ResourceHandler {
public:
    explicit TextureResHandler(DisplayDevice* device) : mDevice(device) {}
    hxCore::Resource* Create(const char* path) override;
    void Destroy(hxCore::Resource* resource) override;

private:
    DisplayDevice* mDevice;
};

// Counted: the first registration makes the handler and the display module, the last
// unregistration removes them.
void RegisterTextureResourceHandler(DisplayDevice* device);
void UnregisterTextureResourceHandler();

// The display library's module: a resident pack with no entries.
class DisplayModule {
public:
    static void Create();
    static void Destroy();
    static PackFile* Get();
};
