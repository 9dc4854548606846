/*
 * Loads textures and shader programs from real files in a scratch folder, through the "host"
 * device root of the FileManager. SetUp writes the files and then points the root at them;
 * TearDown clears the root again, since the manager is shared and outlives the folder. Texture
 * loads go through the ResourceManager to the registered handler, while shader programs are read
 * by file name directly.
 */
#include "DisplayFixture.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/Shader/PC/PCShaderProgram.h"
#include "hxdisplay/Texture/Texture.h"
#include "tools/texture/TexWriter.h"

namespace hxTest {
namespace {

// Textures through the resource manager from files on the "host" device.
class TextureResourceTest : public NullDisplay {
protected:
    void SetUp() override
    {
        NullDisplay::SetUp();
        // 4 x 2 pixels of 4 bytes make the 32 bytes.
        const hxTools::RgbaImage image{4, 2, std::vector<std::uint8_t>(32, 200)};
        const auto good =
            hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false)));
        auto wrongVersion = good;
        // Byte 4 of the file holds the version, and 99 is one the loader rejects.
        wrongVersion[4] = 99;
        // The resource manager looks below a folder named after the type.
        mDir.Write("texture/good.tex", good);
        mDir.Write("texture/wrong.tex", wrongVersion);
        mDir.Write("fill.glsl", std::string("uniform vec4 uColour;\nvoid main() { hxFragColour = uColour; }\n"));
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
    }
    void TearDown() override { FileManager::GetInstance().SetDeviceRoot("host", ""); }

    ScratchDir mDir;
};

TEST_F(TextureResourceTest, HandlerLoadsAndRefusesThroughTheDevice)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    const std::uint32_t type = CRC32String("texture");
    RegisterTextureResourceHandler(mDevice.get());
    // Registrations are counted: after two of them, one unregister leaves the handler in place,
    // and the second one further down removes it and the module.
    RegisterTextureResourceHandler(mDevice.get());
    ASSERT_NE(DisplayModule::Get(), nullptr);
    UnregisterTextureResourceHandler();
    ASSERT_NE(resources.FindHandler(type), nullptr);

    auto* texture = static_cast<Texture*>(resources.Load("texture", "good.tex"));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(texture->GetHeight(), 2);
    EXPECT_EQ(resources.Load("texture", "wrong.tex"), nullptr);
    EXPECT_TRUE(mApp.Logged("Invalid TEX File Version"));
    EXPECT_EQ(resources.Load("texture", "missing.tex"), nullptr);

    EXPECT_EQ(resources.Release(texture), 0);
    // Dropping the last reference does not destroy the texture at once; the device keeps it in its
    // list of pending releases.
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 1);

    UnregisterTextureResourceHandler();
    EXPECT_EQ(resources.FindHandler(type), nullptr);
    EXPECT_EQ(DisplayModule::Get(), nullptr);
    UnregisterTextureResourceHandler(); // at zero: nothing
}

TEST_F(TextureResourceTest, ShaderProgramsLoadFromFiles)
{
    PCShaderProgram program;
    // A missing file gives 0 and leaves the program unloaded, and the same object can then load
    // another file.
    EXPECT_EQ(program.LoadFromFile(mDevice.get(), "missing.glsl", eShaderProgram_Pixel), 0);
    EXPECT_FALSE(program.IsLoaded());
    program.LoadFromFile(mDevice.get(), "fill.glsl", eShaderProgram_Pixel);
    ShaderParameter colour{};
    EXPECT_TRUE(program.FindParameter("UCOLOUR", colour));
}

} // namespace
} // namespace hxTest
