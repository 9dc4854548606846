#pragma once

#include "RenderFixture.h"
#include "tests/support/ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxrender/RenderModule/RenderModule.h"

namespace hxTest {

// The render resource handlers over a host folder that holds the effects a test writes.
class EffectFilesFixture : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        RegisterRenderResourceHandlers(mDevice.get());
    }
    void TearDown() override
    {
        UnregisterRenderResourceHandlers();
        FileManager::GetInstance().SetDeviceRoot("host", "");
    }

    // One technique of one pass with the draw tag, under "effect/<file>".
    void WriteEffect(const char* file, std::uint8_t tag, std::uint32_t passMask = 0xFFFFFFFFu)
    {
        KfxWriter::Effect effect;
        KfxWriter::Pass pass;
        pass.vertexCode = "void main() { gl_Position = vec4(0.0); }\n";
        pass.passMask = passMask;
        effect.techniques = {{"Main", 0, tag, {pass}}};
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
        mDir.Write(std::string("effect/") + file, bytes);
    }

    ScratchDir mDir;
};

} // namespace hxTest
