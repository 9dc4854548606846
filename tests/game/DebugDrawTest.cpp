/*
 * Checks two debug drawing aids: a post effect that temporarily replaces a viewport's normal one,
 * and a fragment that collects the physics engine's debug lines. The post effect is loaded by
 * Create from a file that the test writes first; its switches are only recorded until Update
 * applies them to the viewport, and Release hands the viewport back before the effect is freed. A
 * stub viewport records what it is given. The fragment is driven through the physics interface and
 * judged by how much its used count grows.
 */
#include "tests/hxrender/EffectFilesFixture.h"

#include "Debug/DebugPostEffect.h"
#include "Debug/vxDebugFragment.h"
#include "hxrender/Renderer/ViewportBase.h"

namespace {

// Keeps the post effect it is given.
class PostEffectViewport : public ViewportBase {
public:
    std::uint8_t GetPriority() const override { return 2; }
    void SetPostEffect(Effect* effect) override
    {
        postEffect = effect;
        // Counts calls, not differences, so a test can tell an untouched viewport from one that
        // was given the same effect, or null, again.
        ++changes;
    }
    std::uint32_t GetTypeId() const override { return 0; }
    void Begin() override {}
    void Render() override {}
    void SetPriority(std::uint8_t) override {}
    void SetOwned(std::uint32_t) override {}
    std::uint32_t IsOwned() const override { return 0; }

    Effect* postEffect = nullptr;
    int changes = 0;
};

class DebugPostEffectTest : public hxTest::EffectFilesFixture {
protected:
    void SetUp() override
    {
        EffectFilesFixture::SetUp();
        normal = MakeEffect(TwoTechniques());
    }

    // The order matters: SetMode picks a technique by its index, so 0 is "Main" and 1 is
    // "UVDetective". Both share one pass, which leaves the name as the way to tell them apart.
    static KfxWriter::Effect TwoTechniques()
    {
        KfxWriter::Pass pass;
        pass.vertexCode = "void main() { gl_Position = vec4(0.0); }\n";
        KfxWriter::Effect effect;
        effect.techniques = {{"Main", 1, 0, {pass}}, {"UVDetective", 1, 0, {pass}}};
        return effect;
    }

    // Must run before Create, which looks for the file. A failed ASSERT in here leaves only this
    // function, not the test that called it.
    void WriteDebugEffect()
    {
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(KfxWriter::Write(TwoTechniques(), bytes, error)) << error;
        mDir.Write("effect/postdebugshaders.kfx", bytes);
    }

    // Declared before the viewport and the debug object, so it is destroyed after them and their
    // plain pointers to it don't outlive it.
    std::unique_ptr<Effect> normal;
    PostEffectViewport viewport;
    DebugPostEffect debug;
};

} // namespace

TEST_F(DebugPostEffectTest, AMissingEffectIsOnlyReported)
{
    debug.Create(&viewport);
    EXPECT_TRUE(mApp.Logged("WARNING:  No debug shader post effect found (postdebugshaders.kfx).."));
    // Even switched on, Update must leave the viewport alone when no effect was loaded; handing it
    // null would count as a change.
    debug.SetActive(true);
    debug.Update(&viewport);
    EXPECT_EQ(viewport.changes, 0);
}

TEST_F(DebugPostEffectTest, SwitchingOffRestoresTheRecordedEffect)
{
    WriteDebugEffect();
    debug.Create(&viewport);
    ASSERT_NE(debug.GetDebugEffect(), nullptr);
    debug.SetNormalPostEffect(normal.get());
    debug.Update(&viewport);
    EXPECT_EQ(viewport.changes, 0) << "nothing changes while the switches stay";
    debug.SetActive(true);
    debug.Update(&viewport);
    EXPECT_EQ(viewport.postEffect, debug.GetDebugEffect());
    debug.SetActive(false);
    debug.Update(&viewport);
    EXPECT_EQ(viewport.postEffect, normal.get());

    // The debug effect is switched off at this point, yet the mode still selects its technique.
    debug.SetMode(1);
    debug.Update(&viewport);
    EXPECT_TRUE(debug.GetDebugEffect()->IsCurrentTechnique("UVDetective"));
    // The effect has two techniques, so only 0 and 1 are valid; any other mode keeps the current
    // one.
    debug.SetMode(7); // outside the technique list
    debug.Update(&viewport);
    EXPECT_TRUE(debug.GetDebugEffect()->IsCurrentTechnique("UVDetective"));
}

TEST_F(DebugPostEffectTest, ReleasingNeverLeavesTheViewportOnTheFreedEffect)
{
    WriteDebugEffect();
    // The first round has a normal effect to return to, the second has none. The second also shows
    // that the same object can be created again after Release.
    for (Effect* recorded : {normal.get(), static_cast<Effect*>(nullptr)}) {
        debug.SetNormalPostEffect(recorded);
        debug.Create(&viewport);
        debug.SetActive(true);
        debug.Update(&viewport);
        ASSERT_EQ(viewport.postEffect, debug.GetDebugEffect());
        // With nothing recorded, switching off has no effect to put back, so the viewport still
        // points at the debug effect when Release is called.
        if (!recorded) {
            debug.SetActive(false);
            debug.Update(&viewport);
            EXPECT_EQ(viewport.postEffect, debug.GetDebugEffect()) << "nothing recorded: the debug effect stays";
        }
        // Release must change the viewport even when nothing was recorded: in the second round it
        // sets null, since the debug effect is about to go.
        debug.Release(&viewport);
        EXPECT_EQ(viewport.postEffect, recorded);
        EXPECT_EQ(debug.GetDebugEffect(), nullptr);
    }
}

class DebugFragmentTest : public hxTest::EffectFilesFixture {
protected:
    void SetUp() override
    {
        EffectFilesFixture::SetUp();
        WriteEffect("diffuse.kfx", 4);
    }
};

TEST_F(DebugFragmentTest, PhysicsDrawingLandsInTheFragment)
{
    // Calls go through the physics interface to exercise the overrides, while the second pointer
    // to the same object reads the fragment's count.
    btIDebugDraw* draw = new vxDebugFragment(mDevice.get());
    auto* fragment = static_cast<vxDebugFragment*>(draw);
    const btVector3 a(0, 0, 0), b(1, 2, 3), red(1, 0, 0);
    struct Step {
        const char* what;
        std::function<void()> call;
        std::uint32_t added;
    };
    // A line adds two to the count and a triangle six, as its three edges drawn as lines would.
    // Spheres, contact points and reports are accepted but draw nothing.
    const Step steps[] = {
        {"line", [&] { draw->drawLine(a, b, red); }, 2},
        {"two-colour line", [&] { draw->drawLine(a, b, red, btVector3(0, 1, 0)); }, 2},
        {"triangle", [&] { draw->drawTriangle(a, b, btVector3(1, 0, 0), red, 1); }, 6},
        {"sphere", [&] { draw->drawSphere(b, 1.0f, red); }, 0},
        {"transformed sphere", [&] { draw->drawSphere(1.0f, btTransform::getIdentity(), red); }, 0},
        {"contact", [&] { draw->drawContactPoint(a, b, 1.0f, 1, red); }, 0},
        {"report", [&] { draw->reportErrorWarning("x"); }, 0},
    };
    for (const Step& s : steps) {
        // Taken anew for each step because the count accumulates: the first three steps together
        // raise it by 2 + 2 + 6 = 10.
        const std::uint32_t before = fragment->GetUsedCount();
        s.call();
        EXPECT_EQ(fragment->GetUsedCount() - before, s.added) << s.what;
    }
    const std::uint32_t before = fragment->GetUsedCount();
    draw->draw3dText(b, "AB");
    // Text is only required to add something; no exact amount is fixed for it.
    EXPECT_GT(fragment->GetUsedCount(), before);

    // The mode starts at zero, and the drawing calls above added their lines without one being
    // set.
    EXPECT_EQ(draw->getDebugMode(), 0);
    draw->setDebugMode(btIDebugDraw::DBG_DrawWireframe);
    EXPECT_EQ(draw->getDebugMode(), btIDebugDraw::DBG_DrawWireframe);
    delete draw; // through the physics side: the whole fragment goes
}
