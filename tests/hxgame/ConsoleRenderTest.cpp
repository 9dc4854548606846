#include "RecordingApp.h"
#include "ScratchDir.h"

#include "hxcore/filesystem/FileManager.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/PC/PCDisplayDevice.h"
#include "hxgame/Console/Console.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Renderer/Viewport.h"
#include "platform/gpu/null/NullDevice.h"
#include "tools/effect/KfxWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using hxGame::Console;
using Op = hxGpu::NullDevice::Op;

// A console on the recording backend, with its background effect served from a scratch folder.
class ConsoleRenderTest : public ::testing::Test {
protected:
    ConsoleRenderTest()
    {
        mDevice = std::make_unique<PCDisplayDevice>(GpuBackend::Null);
        DisplayConfig config;
        config.SetDefaults();
        mDevice->Initialise(nullptr, &config);
        mGpu = static_cast<hxGpu::NullDevice*>(&mDevice->GetGpu());
        mRenderer = std::make_unique<Renderer>(mDevice.get());
        mViewport = mRenderer->CreateViewport(1, 4, 16);

        KfxWriter::Effect effect;
        KfxWriter::Pass pass;
        pass.vertexCode = "void main() { gl_Position = vec4(1.0); }\n";
        effect.techniques = {{"Main", 0, 0, {pass}}};
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
        mDir.Write("effect/console.kfx", bytes);
        FileManager::GetInstance().SetDeviceRoot("host", mDir.Name().c_str());
        ResourceManager::GetInstance().RegisterHandler("effect", std::make_unique<EffectResHandler>(mDevice.get()));
    }
    ~ConsoleRenderTest() override
    {
        mConsole.Shutdown();
        mRenderer.reset();
        ResourceManager::GetInstance().UnregisterHandler("effect");
        FileManager::GetInstance().SetDeviceRoot("host", "");
        mDevice->Shutdown();
    }

    // One frame of the renderer with the console queued; the backend's calls are those of the frame's end.
    void DrawFrame()
    {
        mRenderer->Begin();
        mRenderer->DrawRenderable(mViewport, &mConsole);
        mGpu->ClearCalls();
        mRenderer->End();
    }
    std::vector<const hxRender::Fragment*> Queued() const
    {
        std::vector<const hxRender::Fragment*> fragments;
        for (const auto& [key, entry] : mViewport->GetQueue().GetSortedTree())
            fragments.push_back(entry->fragment);
        return fragments;
    }
    // The last call of that kind before the first draw.
    const hxGpu::NullDevice::Call* LastBeforeDraw(Op op) const
    {
        const hxGpu::NullDevice::Call* found = nullptr;
        for (const hxGpu::NullDevice::Call& call : mGpu->Calls()) {
            if (call.op == Op::Draw)
                return found;
            if (call.op == op)
                found = &call;
        }
        return nullptr;
    }

    RecordingApp mApp;
    ScratchDir mDir;
    std::unique_ptr<PCDisplayDevice> mDevice;
    hxGpu::NullDevice* mGpu = nullptr;
    std::unique_ptr<Renderer> mRenderer;
    Viewport* mViewport = nullptr;
    Console mConsole;
};

TEST_F(ConsoleRenderTest, TheBackgroundIsOneBlendedQuadWithoutDepthTest)
{
    mConsole.Initialise(mDevice.get(), 0, nullptr, "console.bmf", "console.kfx");
    DrawFrame();
    const std::vector<const hxRender::Fragment*> queued = Queued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0]->GetPrimitiveType(), 1u);
    EXPECT_EQ(queued[0]->GetStart(), 0u);
    EXPECT_EQ(queued[0]->GetCount(), 6u);

    ASSERT_EQ(mGpu->Count(Op::Draw), 1);
    EXPECT_EQ(mGpu->Primitives(), 2);
    const hxGpu::NullDevice::Call* blend = LastBeforeDraw(Op::SetBlend);
    ASSERT_NE(blend, nullptr);
    EXPECT_EQ(blend->a, 1);
    EXPECT_EQ(blend->b, static_cast<int>(hxGpu::BlendFactor::SrcAlpha));
    EXPECT_EQ(blend->c, static_cast<int>(hxGpu::BlendFactor::InvSrcAlpha));
    const hxGpu::NullDevice::Call* depth = LastBeforeDraw(Op::SetDepthTest);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->a, 0);
}

TEST_F(ConsoleRenderTest, AHiddenConsoleDrawsNothing)
{
    mConsole.Initialise(mDevice.get(), 0, nullptr, "console.bmf", "console.kfx");
    mConsole.SetShown(0);
    DrawFrame();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(mGpu->Count(Op::Draw), 0);
}

TEST_F(ConsoleRenderTest, AMissingEffectLeavesTheBackgroundOut)
{
    mConsole.Initialise(mDevice.get(), 0, nullptr, "console.bmf", "missing.kfx");
    DrawFrame();
    EXPECT_TRUE(Queued().empty());
}

TEST_F(ConsoleRenderTest, ShutdownReleasesTheEffect)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    hxCore::Resource* effect = resources.Load("effect", "console.kfx");
    ASSERT_NE(effect, nullptr);
    mConsole.Initialise(mDevice.get(), 0, nullptr, "console.bmf", "console.kfx");
    EXPECT_EQ(effect->GetRefCount(), 2);
    mConsole.Shutdown();
    EXPECT_EQ(effect->GetRefCount(), 1);
    resources.Release(effect);
}

} // namespace
} // namespace hxTest
