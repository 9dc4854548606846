#pragma once

#include "Fail.h"
#include "NullDisplay.h"
#include "QuietRun.h"

#include "hxcore/filesystem/EmbeddedImage.h"
#include "hxcore/filesystem/PackFile.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/RenderModule/RenderModule.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hxFuzz {

// Every effect the data build compiles as "effect/<name>.kfx", and "texture/default.tex" and
// "texture/syntax16_0.tex". Defined by the generated hx_fuzz_renderdata library.
EmbeddedImage GetRenderDataImage();

// The texture, font and render loaders on the recording device for the whole run, over that pack.
class RenderWorld {
public:
    // Keeps the packed files below the folders loaded: loads that name one then find it ready
    // instead of building it again for every input.
    explicit RenderWorld(std::initializer_list<std::string_view> kept)
    {
        RegisterTextureResourceHandler(mDevice);
        RegisterRenderResourceHandlers(mDevice);
        RegisterFontResourceHandler();
        const EmbeddedImage image = GetRenderDataImage();
        mPack = PackFile::Create(image.data, image.size, PackFile::kResident, 0);
        if (!mPack)
            Fail("the built-in render data is damaged", "hx_fuzz_renderdata");
        ResourceManager& resources = ResourceManager::GetInstance();
        resources.MountPackFile(mPack.get());
        for (int i = 0; i < mPack->GetEntryCount(); ++i) {
            const char* name = mPack->GetEntryName(i);
            const std::string_view entry = name ? name : "";
            const std::size_t slash = entry.find('/');
            if (slash == std::string_view::npos)
                continue;
            for (const std::string_view folder : kept) {
                if (entry.substr(0, slash + 1) != folder)
                    continue;
                const std::string type(entry.substr(0, slash)), file(entry.substr(slash + 1));
                hxCore::Resource* resource = resources.Load(type.c_str(), file.c_str());
                if (!resource)
                    Fail("a built-in file does not load", std::string(entry).c_str());
                mKept.push_back(resource);
            }
        }
        EndInput(mDevice);
    }
    ~RenderWorld()
    {
        for (hxCore::Resource* resource : mKept)
            ResourceManager::GetInstance().Release(resource);
        EndInput(mDevice);
        if (ResourceManager::GetInstance().UnmountPackFile(mPack.get()) != 0)
            ResourceManager::GetInstance().ReleasePackFile(mPack.release());
        UnregisterFontResourceHandler();
        UnregisterRenderResourceHandlers();
        UnregisterTextureResourceHandler();
    }
    RenderWorld(const RenderWorld&) = delete;
    RenderWorld& operator=(const RenderWorld&) = delete;

    PCDisplayDevice* Device() const { return mDevice; }

private:
    QuietRun mRun;
    PCDisplayDevice* mDevice = NullDisplayDevice();
    std::unique_ptr<PackFile> mPack;
    std::vector<hxCore::Resource*> mKept;
};

} // namespace hxFuzz
