/*
 * Sets up and tears down what the render library shares across the application: its resource
 * handlers, the mounted effect pack and one scratch buffer. The first registration installs the
 * handlers and then mounts the pack, and the matching last unregistration undoes this in the same
 * order. The scratch buffer is outside that count and is freed by its own call.
 */
#include "hxrender/RenderModule/RenderModule.h"

#include "hxcore/Application.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxrender/Effect/BuiltInEffects.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Model/ModelData.h"
#include "hxrender/Particles/ParticleSystemData.h"

#include <memory>
#include <new>

namespace {

int gRegistrations = 0;
PackFile* gModule = nullptr; // owned by the file manager while mounted
ParticleScratchBuffer gScratch;

} // namespace

void RegisterRenderResourceHandlers(DisplayDevice* device)
{
    // Only the first call's device reaches the effect handler; later calls just raise the count.
    if (gRegistrations++ == 0) {
        ResourceManager& resources = ResourceManager::GetInstance();
        resources.RegisterHandler("effect", std::make_unique<EffectResHandler>(device));
        resources.RegisterHandler("model", std::make_unique<ModelResHandler>());
        resources.RegisterHandler("particlefx", std::make_unique<ParticleFXResHandler>());
        RenderModule::Create();
    }
}

void UnregisterRenderResourceHandlers()
{
    if (gRegistrations == 0) {
        RenderModule::Destroy(); // reports the unbalanced call
        return;
    }
    if (--gRegistrations == 0) {
        ResourceManager& resources = ResourceManager::GetInstance();
        for (const char* type : {"effect", "model", "particlefx"})
            resources.UnregisterHandler(type);
        RenderModule::Destroy();
    }
}

void RenderModule::Create()
{
    if (gModule) {
        HX_FATAL_CHECK(false, "ERROR!  Already created..");
        return;
    }
    const EmbeddedImage image = hxRender::GetEffectPackImage();
    std::unique_ptr<PackFile> pack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
    if (!pack) {
        hxCore::Print("ERROR!  The built-in effect pack is damaged\n");
        return;
    }
    // Gives up ownership before mounting, as the unique_ptr would otherwise delete the pack on
    // return.
    gModule = pack.release();
    ResourceManager::GetInstance().MountPackFile(gModule);
}

void RenderModule::Destroy()
{
    if (!gModule) {
        HX_FATAL_CHECK(false, "ERROR!  Already deleted..");
        return;
    }
    // A file still loaded from the pack keeps it alive until that file is unloaded.
    ResourceManager::GetInstance().ReleasePackFile(gModule);
    gModule = nullptr;
}

PackFile* RenderModule::Get() { return gModule; }

void* ParticleScratchBuffer::Reserve(std::size_t bytes)
{
    // Requests of 100, 300 and 200 bytes allocate, reallocate and then reuse the 300-byte block.
    // Growing frees the old block, so pointers from earlier calls become invalid.
    if (bytes > size) {
        ::operator delete(data);
        data = ::operator new(bytes);
        size = bytes;
    }
    return data;
}

ParticleScratchBuffer& GetParticleScratchBuffer() { return gScratch; }

void FreeParticleScratchBuffer()
{
    ::operator delete(gScratch.data);
    // Resetting size along with data makes the next Reserve allocate again.
    gScratch = ParticleScratchBuffer();
}
