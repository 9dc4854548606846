/*
 * Points the "host" device root at a scratch folder and registers the render and texture handlers,
 * so a test loads its own files through the resource manager. The Write methods turn descriptions
 * held in memory into files under model, effect and texture, and the test then loads them by bare
 * name.
 */
#pragma once

#include "RenderFixture.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Model/ModelData.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "tools/model/ModelWriter.h"
#include "tools/texture/TexWriter.h"

namespace hxTest {

// Models, effects and textures as files below a scratch folder, loaded through the resource
// manager with the render and texture handlers registered.
class ModelFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The base set-up comes first because both handlers are given the fixture's device.
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterRenderResourceHandlers(mDevice.get());
        RegisterTextureResourceHandler(mDevice.get());
    }

    void TearDown() override
    {
        UnregisterRenderResourceHandlers();
        UnregisterTextureResourceHandler();
        // The file manager is a singleton that outlives the test, so the root is cleared here.
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    void WriteModel(const std::string& name, const ModelWriter::Model& model)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        // A fatal assertion leaves only this helper: the calling test goes on without the file.
        ASSERT_TRUE(ModelWriter::Write(model, bytes, error)) << error;
        mDir.Write("model/" + name, bytes);
    }

    void WriteEffect(const std::string& name, const KfxWriter::Effect& effect)
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
        mDir.Write("effect/" + name, bytes);
    }

    void WriteTexture(const std::string& name, int width)
    {
        // One row of opaque white; tests tell textures apart by width alone.
        const hxTools::RgbaImage image{width, 1, std::vector<std::uint8_t>(width * 4, 255)};
        mDir.Write("texture/" + name,
                   hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false))));
    }

    ScratchDir mDir;
};

} // namespace hxTest
