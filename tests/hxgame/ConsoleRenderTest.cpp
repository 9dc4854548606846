/*
 * Draws the console through the real renderer onto a device that records its calls, and checks
 * what was drawn by counting vertices. A test initialises the console, prints or updates it, and
 * calls DrawFrame; only then do the viewport's queue and the recorded calls describe that frame.
 * The queue shows what the console submitted, the calls what reached the device. At six vertices a
 * glyph, the counts tell which lines, which font pages and whether the background were drawn.
 */
#include "tests/hxrender/FontFixture.h"

#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Display/TextureResHandler.h"
#include "hxgame/Console/Console.h"
#include "hxrender/Font/BMFontData.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Viewport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace hxTest {
namespace {

using hxGame::Console;
using Op = hxGpu::NullDevice::Op;

// A console on the recording backend: its background effect and font from a scratch folder, the
// text effect from the render module. The font has lower case on page 0, capitals on page 1, and
// the prompt and cursor characters on page 0.
class ConsoleRenderTest : public TextFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the font, the effect and the renderer below need its folder
        // and device.
        TextFixture::SetUp();
        FontBaker::Font font = MakeTestFont();
        // An untouched edit line is just these two characters, 2 * 6 = 12 vertices. The other
        // tests count on that.
        for (char16_t c : std::u16string(u">_"))
            font.chars.push_back({static_cast<std::uint16_t>(c), 0, 0, 8, 12, 1, 2, 10, 0, 0});
        WriteFont("font/console.bmf", font);

        KfxWriter::Effect effect;
        KfxWriter::Pass pass;
        // The background only has to load and be drawn, so the smallest vertex shader will do.
        pass.vertexCode = "void main() { gl_Position = vec4(1.0); }\n";
        effect.techniques = {{"Main", 0, 0, {pass}}};
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(KfxWriter::Write(effect, bytes, error)) << error;
        mDir.Write("effect/console.kfx", bytes);

        mRenderer = std::make_unique<Renderer>(mDevice.get());
        mViewport = mRenderer->CreateViewport(1, 4, 16);
    }
    void TearDown() override
    {
        // The console gives back its effect and font while the renderer and the device are still
        // there, so it has to come first.
        mConsole.Shutdown();
        mRenderer.reset();
        TextFixture::TearDown();
    }

    // No keyboard is passed; these tests change the console through its methods alone.
    void Initialise(const char* effect = "console.kfx", const char* font = "console.bmf")
    {
        mConsole.Initialise(mDevice.get(), 0, nullptr, font, effect);
    }
    // One frame of the renderer with the console queued; the backend's calls are those of the frame's end.
    void DrawFrame()
    {
        mRenderer->Begin();
        mRenderer->DrawRenderable(mViewport, &mConsole);
        mGpu->ClearCalls();
        mRenderer->End();
    }
    // The fragments in the order the queue sorted them, still readable after the frame has ended.
    std::vector<const hxRender::Fragment*> Queued() const
    {
        std::vector<const hxRender::Fragment*> fragments;
        for (const RenderQueueKey& queued : mViewport->GetQueue().GetSorted())
            fragments.push_back(queued.fragment);
        return fragments;
    }
    // The vertex counts of the frame's draws, sorted.
    std::vector<std::int64_t> DrawnVertices() const
    {
        std::vector<std::int64_t> counts;
        for (const hxGpu::NullDevice::Call& call : mGpu->Calls())
            if (call.op == Op::Draw)
                counts.push_back(call.d);
        // Sorting keeps the expected counts independent of the order in which the font pages are
        // drawn.
        std::sort(counts.begin(), counts.end());
        return counts;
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
        // Without any draw the answer is null, even if the call was seen: a state that no draw
        // used does not count.
        return nullptr;
    }

    std::unique_ptr<Renderer> mRenderer;
    Viewport* mViewport = nullptr;
    Console mConsole;
};

TEST_F(ConsoleRenderTest, TheBackgroundIsOneBlendedQuadWithoutDepthTest)
{
    Initialise();
    DrawFrame();
    const std::vector<const hxRender::Fragment*> queued = Queued();
    ASSERT_EQ(queued.size(), 2u); // the background, then the edit line's page
    EXPECT_EQ(queued[0]->GetPrimitiveType(), 1u);
    EXPECT_EQ(queued[0]->GetStart(), 0u);
    // Six vertices are the two triangles of the quad.
    EXPECT_EQ(queued[0]->GetCount(), 6u);

    // Nothing is printed yet, so no capitals are shown and page 1 of the font needs no draw.
    ASSERT_EQ(mGpu->Count(Op::Draw), 2);
    const hxGpu::NullDevice::Call* blend = LastBeforeDraw(Op::SetBlend);
    ASSERT_NE(blend, nullptr);
    // Blending is on, with the background laid over the picture by its own alpha.
    EXPECT_EQ(blend->a, 1);
    EXPECT_EQ(blend->b, static_cast<int>(hxGpu::BlendFactor::SrcAlpha));
    EXPECT_EQ(blend->c, static_cast<int>(hxGpu::BlendFactor::InvSrcAlpha));
    const hxGpu::NullDevice::Call* depth = LastBeforeDraw(Op::SetDepthTest);
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->a, 0);
}

TEST_F(ConsoleRenderTest, AHiddenConsoleDrawsNothing)
{
    Initialise();
    mConsole.SetShown(0);
    DrawFrame();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(mGpu->Count(Op::Draw), 0);
}

TEST_F(ConsoleRenderTest, TheNewestVisibleLinesAndTheEditLineAreDrawn)
{
    Initialise();
    // Three of the four lines fit, so "A" is left out. The others have 2 + 3 + 4 = 9 glyphs on one
    // page, which makes 9 * 6 = 54 vertices.
    mConsole.SetNumVisibleLines(3);
    for (const char* line : {"A", "BB", "CCC", "DDDD"})
        mConsole.Print("%s", line);
    // Six vertices a glyph: the background, ">_" on page 0, "BB", "CCC" and "DDDD" on page 1.
    DrawFrame();
    EXPECT_EQ(DrawnVertices(), (std::vector<std::int64_t>{6, 12, 54}));

    // With the cursor off the edit line is a lone ">", 6 vertices. The one visible line is "DDDD",
    // 4 * 6 = 24.
    mConsole.Update(0.6f); // the cursor blinks off
    mConsole.SetNumVisibleLines(1);
    DrawFrame();
    EXPECT_EQ(DrawnVertices(), (std::vector<std::int64_t>{6, 6, 24}));
    EXPECT_FALSE(mApp.Logged("ERROR!  ")) << mApp.All();
}

TEST_F(ConsoleRenderTest, WhatDoesNotLoadIsLeftOut)
{
    struct Case {
        const char* effect;
        const char* font;
        std::vector<std::int64_t> drawn;
        const char* logged;
    };
    // Each part stands alone: without the effect the edit line's 12 vertices remain, without the
    // font the background's 6.
    const Case cases[] = {
        {"missing.kfx", "console.bmf", {12}, "ERROR!  Console: effect missing.kfx did not load"},
        {"console.kfx", "missing.bmf", {6}, "ERROR!  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effect);
        // The second round initialises the same console again. Its missing font must not leave the
        // first round's font in use, or the count would be 18 in all and not 6.
        Initialise(c.effect, c.font);
        DrawFrame();
        EXPECT_EQ(DrawnVertices(), c.drawn);
        EXPECT_TRUE(mApp.Logged(c.logged)) << mApp.All();
    }
}

TEST_F(ConsoleRenderTest, ShutdownReleasesTheEffect)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    // The test holds a reference of its own, so the effect outlives the console's and its count
    // can still be read: 1 here, 2 with the console, 1 after the shutdown.
    hxCore::Resource* effect = resources.Load("effect", "console.kfx");
    ASSERT_NE(effect, nullptr);
    Initialise();
    EXPECT_EQ(effect->GetRefCount(), 2);
    // TearDown shuts the console down once more, so a second Shutdown must not release the effect
    // again.
    mConsole.Shutdown();
    EXPECT_EQ(effect->GetRefCount(), 1);
    resources.Release(effect);
}

} // namespace
} // namespace hxTest
