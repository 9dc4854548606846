/*
 * Tests the display device: delayed release of resources, the staged change of display mode, the
 * render state stack, draw limits, render targets, and the fixed slots for transforms and lights.
 * The device runs on a recording backend, so results are judged by its GPU calls and live object
 * count, by the log, and by messages on the hub. Frame boundaries drive much of this. BeginFrame
 * resets render states and carries out a pending mode change, while EndFrame moves queued releases
 * along.
 */
#include "DisplayFixture.h"

#include "hxdisplay/Texture/PC/PCTexture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"

namespace hxTest {
namespace {

using Op = hxGpu::NullDevice::Op;
using DisplayDeviceTest = NullDisplay;

// Runs one empty frame. If BeginFrame fails, the ASSERT leaves this helper before EndFrame, but
// the calling test continues.
void Frame(PCDisplayDevice& device)
{
    ASSERT_EQ(device.BeginFrame(1), 1);
    device.EndFrame();
}

TEST_F(DisplayDeviceTest, ReleasesTwoEndFramesAfterDestroy)
{
    Texture* texture = mDevice->CreateTexture(16, 16, 1, eTextureFormat_A8R8G8B8, 0);
    // Taken after creation, so the count includes the texture and must drop by exactly one when it
    // is released.
    const int live = mGpu->LiveObjects();
    ASSERT_EQ(mDevice->BeginFrame(1), 1);
    mDevice->DestroyTexture(texture);
    mDevice->DestroyTexture(texture); // a second destroy must not free it twice
    EXPECT_TRUE(mApp.Logged("destroyed twice"));
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 1);
    mDevice->EndFrame();
    // The EndFrame of the frame that destroyed the texture does not free it yet; the one after it
    // does.
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 1);
    EXPECT_EQ(mGpu->LiveObjects(), live);
    Frame(*mDevice);
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 0);
    EXPECT_EQ(mGpu->LiveObjects(), live - 1);
    EXPECT_EQ(mDevice->GetFrameCount(), 2);
}

TEST_F(DisplayDeviceTest, DisplayChangeIsAnnouncedAndResetTwoFramesLater)
{
    // Subscribed before the change is requested, since the first two messages are sent from within
    // that call.
    MessageLog log({"ChangeDisplaySettings", "InvalidateDeviceObjects", "ResetDeviceObjects"});
    DisplayConfig wanted;
    wanted.SetDefaults();
    wanted.SetWidth(1920);
    wanted.SetHeight(1080);
    ASSERT_EQ(mDevice->BeginFrame(1), 1);
    mDevice->ChangeDisplaySettings(&wanted);
    EXPECT_EQ(log.mHeard, (std::vector<std::string>{"ChangeDisplaySettings", "InvalidateDeviceObjects"}));
    EXPECT_TRUE(mApp.Logged("ChangeDisplaySettings: switching default adapter to 1920x1080, -windowed"));
    EXPECT_TRUE(mDevice->IsDeviceGoingDownForReset());
    mDevice->EndFrame();
    Frame(*mDevice);
    EXPECT_EQ(log.mHeard.size(), 2u);
    // Two EndFrames have passed and the old size is still in use. The switch happens inside the
    // next BeginFrame, so objects have that long to let go of device resources.
    EXPECT_EQ(mGpu->BackBufferWidth(), 1280);
    ASSERT_EQ(mDevice->BeginFrame(1), 1);
    EXPECT_EQ(log.mHeard.back(), "ResetDeviceObjects");
    EXPECT_FALSE(mDevice->IsDeviceGoingDownForReset());
    EXPECT_EQ(mGpu->BackBufferWidth(), 1920);
    EXPECT_EQ(mGpu->BackBufferHeight(), 1080);
    mDevice->EndFrame();
}

TEST_F(DisplayDeviceTest, PoppingRestoresDefaultsAndReappliesTheNewTop)
{
    RenderStateBlock lower;
    lower.AddState(eRenderState_AlphaBlend, 1);
    lower.AddState(eRenderState_SrcBlend, 4);
    RenderStateBlock upper;
    upper.AddState(eRenderState_SrcBlend, 6);
    upper.AddState(eRenderState_SrcBlend, 7); // the later entry wins
    upper.AddState(eRenderState_DepthFunc, 7);
    // The stack keeps the pointer itself, as the pops below return it, so a block must stay alive
    // and in place while it is pushed.
    mDevice->PushRenderStateBlock(&lower);
    mDevice->PushRenderStateBlock(&upper);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_SrcBlend), 7);
    EXPECT_EQ(mDevice->PopRenderStateBlock(), &upper);
    // Popping first puts the states of the removed block back to their defaults and then applies
    // the block beneath. SrcBlend goes from 7 to the default 1 and on to 4, while DepthFunc, which
    // the lower block does not set, stays at its default 3.
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_SrcBlend), 4);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_DepthFunc), 3);
    EXPECT_EQ(mDevice->PopRenderStateBlock(), &lower);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_SrcBlend), 1);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_AlphaBlend), 0);
    mGpu->ClearCalls();
    // Popping an empty stack returns null and, like pushing null below, sends nothing to the GPU.
    EXPECT_EQ(mDevice->PopRenderStateBlock(), nullptr);
    EXPECT_TRUE(mGpu->Calls().empty());
    mDevice->PushRenderStateBlock(nullptr);
    EXPECT_TRUE(mGpu->Calls().empty());
}

TEST_F(DisplayDeviceTest, RenderStatesReachTheGraphicsLayer)
{
    // Searches backwards for the latest recorded call of one kind. When there is none the
    // arguments are all -1, which matches no value expected below.
    const auto last = [this](Op op) {
        for (auto it = mGpu->Calls().rbegin(); it != mGpu->Calls().rend(); ++it) {
            if (it->op == op) {
                return *it;
            }
        }
        return hxGpu::NullDevice::Call{op, -1, -1, -1, -1, -1};
    };
    mDevice->SetRenderState(eRenderState_WriteMask, 15);
    EXPECT_EQ(last(Op::SetWriteMask).a, 15); // colour on, depth off
    mDevice->SetRenderState(eRenderState_WriteMask, 16);
    // The four low bits of the mask, 15 together, stand for colour, and bit 16 stands for depth.
    EXPECT_EQ(last(Op::SetWriteMask).a, 16);

    // The mode applies at once, even while culling is enabled; enabling re-applies the stored mode.
    mDevice->SetRenderState(eRenderState_CullMode, 2);
    EXPECT_EQ(last(Op::SetCullMode).a, static_cast<int>(hxGpu::CullMode::None));
    mDevice->SetRenderState(eRenderState_CullEnable, 1);
    EXPECT_EQ(last(Op::SetCullMode).a, static_cast<int>(hxGpu::CullMode::None));
    mDevice->SetRenderState(eRenderState_CullEnable, 0);
    mDevice->SetRenderState(eRenderState_CullMode, 0);
    // The new mode was sent although culling had just been switched off.
    EXPECT_EQ(last(Op::SetCullMode).a, static_cast<int>(hxGpu::CullMode::CounterClockwise));

    mDevice->SetRenderState(eRenderState_AlphaTest, 1);
    mDevice->SetRenderState(eRenderState_AlphaFunc, 5);
    mDevice->SetRenderState(eRenderState_AlphaRef, 128);
    // Three render states share one GPU call, so the latest call carries the enable flag, the
    // comparison and the reference value together.
    const auto alpha = last(Op::SetAlphaTest);
    EXPECT_EQ(alpha.a, 1);
    EXPECT_EQ(alpha.b, static_cast<int>(hxGpu::Compare::GreaterEqual));
    EXPECT_EQ(alpha.c, 128);

    // A value outside its table is kept but never sent.
    mGpu->ClearCalls();
    mDevice->SetRenderState(eRenderState_DestBlend, 10);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_DestBlend), 10);
    EXPECT_EQ(mGpu->Count(Op::SetBlend), 0);
    EXPECT_TRUE(mApp.Logged("Render state 8 has no translation for 10"));
    // eRenderState_Count is one past the last state: setting it is ignored and reading it gives 0.
    mDevice->SetRenderState(eRenderState_Count, 1);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_Count), 0);

    // Every frame starts from the defaults with an empty stack.
    RenderStateBlock block;
    block.AddState(eRenderState_DepthTest, 0);
    // Deliberately left on the stack, so that the next BeginFrame has something to discard.
    mDevice->PushRenderStateBlock(&block);
    ASSERT_EQ(mDevice->BeginFrame(0), 1);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_DestBlend), 0);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_DepthTest), 1);
    EXPECT_EQ(mDevice->PopRenderStateBlock(), nullptr);
    mDevice->EndFrame();
}

TEST_F(DisplayDeviceTest, DrawsCountPrimitivesAndStayInsideTheirBuffers)
{
    VertexBuffer* buffer =
        mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 8, VertexBuffer::eUsageFlag_Dynamic, nullptr);
    IndexBuffer* indices = mDevice->CreateIndexBuffer(0, 6);
    // Start and count refer to vertices, or to indices when an index buffer is given. Lists drop
    // an incomplete primitive, so 7 vertices make 2 triangles, while strips and fans make count -
    // 2. A range past the end draws nothing at all: 6 + 3 = 9 passes the 8 vertices, and 3 + 6 = 9
    // passes the 6 indices.
    const struct {
        std::int32_t type;
        std::int32_t start;
        std::int32_t count;
        IndexBuffer* indices;
        std::int64_t primitives;
    } cases[] = {
        {ePrimitive_TriangleList, 0, 7, nullptr, 2},
        {ePrimitive_TriangleStrip, 0, 2, nullptr, 0},
        {ePrimitive_TriangleStrip, 2, 5, nullptr, 3},
        {ePrimitive_TriangleFan, 0, 8, nullptr, 6},
        {ePrimitive_LineList, 0, 5, nullptr, 2},
        {ePrimitive_PointList, 0, 3, nullptr, 3},
        {9, 0, 6, nullptr, 0},
        {ePrimitive_TriangleList, 6, 3, nullptr, 0},
        {ePrimitive_TriangleList, -1, 3, nullptr, 0},
        {ePrimitive_TriangleList, 0, 6, indices, 2},
        {ePrimitive_TriangleList, 3, 6, indices, 0},
        {ePrimitive_TriangleList, 0, 0, nullptr, 0},
    };
    for (const auto& c : cases) {
        // Clears the primitive total too, so the count below belongs to this case alone.
        mGpu->ClearCalls();
        mDevice->DrawPrimitives(buffer, c.type, c.start, c.count, c.indices);
        EXPECT_EQ(mGpu->Primitives(), c.primitives)
            << "type " << c.type << " start " << c.start << " count " << c.count;
    }
    EXPECT_TRUE(mApp.Logged("passes the buffer's"));
    // Nothing is checked afterwards; the test only needs the call to return with a null vertex
    // buffer.
    mDevice->DrawPrimitives(nullptr, ePrimitive_TriangleList, 0, 3, nullptr);
    mDevice->DestroyVertexBuffer(buffer);
    mDevice->DestroyIndexBuffer(indices);
}

TEST_F(DisplayDeviceTest, RenderTargetsByIdAndTheirRelease)
{
    Texture* target = mDevice->CreateRenderTarget(7, 64, 32, eTextureFormat_A8R8G8B8, eDepthFormat_D24S8);
    EXPECT_EQ(mDevice->GetRenderTarget(7), target);
    // A taken id still yields a texture, but the id keeps pointing at the first one. The caller
    // therefore has to destroy the duplicate with DestroyTexture.
    Texture* duplicate = mDevice->CreateRenderTarget(7, 8, 8, eTextureFormat_A8R8G8B8, eDepthFormat_None);
    EXPECT_TRUE(mApp.Logged("Rendertarget Already Exists!"));
    EXPECT_EQ(mDevice->GetRenderTarget(7), target);

    mDevice->SetRenderTarget(target);
    EXPECT_EQ(mDevice->GetCurrentRenderTarget(), target);
    Texture* plain = mDevice->CreateTexture(8, 8, 1, eTextureFormat_L8, 0);
    mDevice->SetRenderTarget(plain); // not a render target: nothing changes
    EXPECT_EQ(mDevice->GetCurrentRenderTarget(), target);

    mDevice->DestroyRenderTarget(duplicate); // not in the map: not queued
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 0);
    mDevice->DestroyRenderTarget(target);
    EXPECT_EQ(mDevice->GetRenderTarget(7), nullptr);
    // Destroying the bound target also unbinds it, so the device keeps no pointer to a texture
    // that is waiting for release.
    EXPECT_EQ(mDevice->GetCurrentRenderTarget(), nullptr);
    mDevice->DestroyTexture(duplicate);
    mDevice->DestroyTexture(plain);
    // The target, the duplicate and the plain texture are all still queued, because no frame has
    // ended.
    EXPECT_EQ(mDevice->GetPendingReleaseCount(), 3);
}

TEST_F(DisplayDeviceTest, TransformsAndLightsStayInTheirSlots)
{
    Matrix44 m = Matrix44::Identity();
    m.SetElement(3, 0, 5.0f);
    mDevice->SetTransform(42, m);
    // No check is made on slot 43 itself, only that slot 42 still reads back correctly after this
    // write.
    mDevice->SetTransform(43, m);
    Matrix44 out = Matrix44::Identity();
    mDevice->GetTransform(out, 42);
    EXPECT_EQ(out.GetElement(3, 0), 5.0f);

    LightState light;
    light.SetEnabled(1);
    mDevice->SetLightState(7, light);
    mDevice->SetLightState(8, light);
    EXPECT_EQ(mDevice->GetLightState(7)->IsEnabled(), 1u);
    EXPECT_EQ(mDevice->GetLightState(0)->IsEnabled(), 0u);
    // Light slots run from 0 to 7, so the write to slot 8 was ignored and reading it gives null.
    EXPECT_EQ(mDevice->GetLightState(8), nullptr);
}

TEST_F(DisplayDeviceTest, DisplayModesForTheOptionsScreens)
{
    // The fields are width, height, refresh rate and bits per pixel. The default 1280x720 matches
    // index 2.
    mDevice->SetDisplayModes({{800, 600, 60, 32}, {1024, 768, 75, 32}, {1280, 720, 60, 32}, {1920, 1080, 60, 24}});
    EXPECT_EQ(mDevice->GetCurrentDisplayModeIndex(), 2);
    // The 24-bit mode counts as usable, so colour depth does not rule a mode out here as the 75 Hz
    // rate does below.
    EXPECT_EQ(mDevice->FindNextDisplayModeIndex(), 3);
    EXPECT_EQ(mDevice->FindPreviousDisplayModeIndex(), 0); // 1024x768 runs at 75 Hz
    char name[32];
    EXPECT_EQ(mDevice->GetDisplayModeName(1, name, sizeof(name)), 1);
    EXPECT_STREQ(name, "1024x768 32bpp");
    // Valid indices are 0 to 3; for any other the function returns 0.
    EXPECT_EQ(mDevice->GetDisplayModeName(4, name, sizeof(name)), 0);

    MessageLog log({"ChangeDisplaySettings"});
    mDevice->SetDisplayModeByIndex(4);
    EXPECT_TRUE(log.mHeard.empty());
    mDevice->SetDisplayMode(1024, 768); // not usable
    EXPECT_TRUE(log.mHeard.empty());
    mDevice->SelectNextDisplayMode();
    // The configuration holds the new size at once, ahead of the back buffer, which follows at a
    // later BeginFrame.
    EXPECT_EQ(mDevice->GetDisplayConfig()->GetWidth(), 1920u);
    EXPECT_EQ(log.mHeard.size(), 1u);

    mDevice->GetDisplayConfig()->SetWidth(1000);
    // No mode is 1000x1080, so the index falls back to 0. An index of 0 therefore does not prove
    // that the first mode is current, whereas the search for the next mode reports -1.
    EXPECT_EQ(mDevice->GetCurrentDisplayModeIndex(), 0);
    EXPECT_EQ(mDevice->FindNextDisplayModeIndex(), -1);
}

} // namespace
} // namespace hxTest
