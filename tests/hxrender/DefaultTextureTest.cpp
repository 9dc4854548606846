/*
 * Checks that loading an effect also loads the default textures its samplers name, and that the
 * effect owns a reference to what it loaded. The fixture puts a real texture file on the host
 * device and registers the texture handler, so the lookup runs through the resource manager. A
 * default that can't be found is reported in a dialog, but the effect still loads.
 */
#include "RenderFixture.h"
#include "tests/support/RecordingDialog.h"
#include "tests/support/ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxdisplay/Texture/Texture.h"
#include "tools/texture/TexWriter.h"

namespace hxTest {
namespace {

// Effects whose samplers name default textures, with one texture on the host device.
class DefaultTextureTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Two by two pixels of four bytes make the 16 bytes.
        const hxTools::RgbaImage image{2, 2, std::vector<std::uint8_t>(16, 255)};
        mDir.Write("texture/white.tex",
                   hxTools::WriteTex(0, hxTools::WriteDds(hxTools::FromRgba(image, hxGpu::Format::A8R8G8B8, false))));
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterTextureResourceHandler(mDevice.get());
    }
    void TearDown() override
    {
        UnregisterTextureResourceHandler();
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    const EffectParamList::Record* SamplerValue(Effect& effect, const char* sampler)
    {
        ShaderParameter handle{};
        // Null is returned both when the pixel program has no such sampler and when the pass holds
        // no value for it.
        if (!effect.GetPass(0)->GetPixelProgram()->FindParameter(sampler, handle))
            return nullptr;
        return effect.GetPass(0)->GetValues().Find(handle);
    }

    ScratchDir mDir;
};

TEST_F(DefaultTextureTest, MissingDefaultIsReportedAndLeftUnbound)
{
    // The recorder has to exist before MakeEffect, because the missing texture is reported during
    // the load.
    RecordingDialog dialog;
    KfxWriter::Effect description;
    description.samplers = {{"DiffuseTexture", "DiffuseSampler", "white.tex"},
                            {"NormalTexture", "NormalSampler", "missing.tex"}};
    KfxWriter::Pass pass;
    pass.pixelCode = "uniform sampler2D DiffuseSampler;\nuniform sampler2D NormalSampler;\n"
                     "void main() { hxFragColour = texture(DiffuseSampler, vec2(0.0)) + "
                     "texture(NormalSampler, vec2(0.0)); }\n";
    description.techniques = {{"Main", 0, 4, {pass}}};
    auto effect = MakeEffect(description);

    ASSERT_EQ(dialog.mTexts.size(), 1u);
    EXPECT_NE(dialog.mTexts[0].find("Unable to load default texture missing.tex"), std::string::npos);
    ASSERT_TRUE(effect->IsLoaded());
    ResourceManager& resources = ResourceManager::GetInstance();
    // This load takes a reference on top of the effect's own, making two. Release returns what
    // remains, hence 1 further down.
    auto* white = static_cast<Texture*>(resources.Load("texture", "white.tex"));
    ASSERT_NE(white, nullptr);
    const EffectParamList::Record* diffuse = SamplerValue(*effect, "DiffuseSampler");
    ASSERT_NE(diffuse, nullptr);
    EXPECT_EQ(diffuse->texture, white);
    EXPECT_EQ(SamplerValue(*effect, "NormalSampler"), nullptr);

    // The effect holds the other reference and gives it back when it unloads.
    EXPECT_EQ(resources.Release(white), 1);
    // Loading again brings the count back to two, so Unload followed by Release must reach 0; a
    // reference kept by the effect would leave 1.
    white = static_cast<Texture*>(resources.Load("texture", "white.tex"));
    effect->Unload();
    EXPECT_EQ(resources.Release(white), 0);
}

} // namespace
} // namespace hxTest
