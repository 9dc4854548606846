/*
 * Drives the renderer on the null backend and judges it by the recorded GPU calls, the queue
 * contents and the dialog texts. A test makes a viewport, wraps the shared quad in fragments with
 * a material, and queues them between Begin and End; the draws are issued in End, which is why the
 * call log is cleared just before it. Sorting is checked on the queue itself, through its keys and
 * the order they give. Other tests cover viewport order, post effects, light slots and the
 * grouping of render state changes.
 */
#include "RenderFixture.h"
#include "tests/support/RecordingDialog.h"

#include "hxcore/debug/DebugPrim.h"
#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Renderer.h"
#include "hxrender/Renderer/Viewport.h"

namespace hxTest {
namespace {

const char kVertex[] = "uniform mat4 WvpXf;\nvoid main() { gl_Position = WvpXf * vec4(1.0); }\n";

// With type 0 the result is an object effect, which SetPostEffect refuses; the post effect test
// builds its own technique with type 1. The tag decides where a fragment sorts unless its material
// sets another.
KfxWriter::Effect OnePass(std::uint8_t tag, std::uint8_t type = 0)
{
    KfxWriter::Effect e;
    KfxWriter::Pass pass;
    pass.vertexCode = kVertex;
    e.techniques = {{"Main", type, tag, {pass}}};
    return e;
}

class RendererTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        mRenderer = std::make_unique<Renderer>(mDevice.get());
        StandardVertex quad[6];
        DebugPrim::Quad(quad, Vector3(0, 0, 0), Vector3(0, 0, 0), 1, 1, Colour());
        mBuffer = mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), 6, 1, quad);
    }
    void TearDown() override
    {
        // The renderer goes first, while the buffer and the device still exist. The device itself
        // belongs to the base fixture and is destroyed after this returns.
        mRenderer.reset();
        mDevice->DestroyVertexBuffer(mBuffer);
    }

    // The fragment keeps the material's address, so the material must live until the frame that
    // draws it has ended.
    hxRender::Fragment& AddFragment(Material* material)
    {
        auto& f = mFragments.emplace_back(std::make_unique<hxRender::Fragment>());
        f->SetVertexBuffer(mBuffer);
        f->SetPrimitiveType(1);
        f->SetRange(0, 6);
        f->SetMaterial(material);
        return *f;
    }

    std::unique_ptr<Renderer> mRenderer;
    VertexBuffer* mBuffer = nullptr;
    // Held by pointer so that the references AddFragment returns stay valid when the vector grows.
    std::vector<std::unique_ptr<hxRender::Fragment>> mFragments;
};

TEST_F(RendererTest, QueueOrdersManyKeysAndKeepsTiesInQueueOrder)
{
    // Keys that differ in every byte the sort reads, with many ties among them.
    Viewport* viewport = mRenderer->CreateViewport(1, 4, 300);
    Camera camera(1.0f);
    viewport->SetCamera(&camera);
    auto near = MakeEffect(OnePass(1));
    auto far = MakeEffect(OnePass(6));
    Material materials[4];
    for (int i = 0; i < 4; ++i) {
        materials[i].mEffect = (i % 2 ? near : far).get();
        materials[i].mBatched = 1;
        materials[i].mSortBias = static_cast<std::uint32_t>(i * 37);
    }
    mRenderer->Begin();
    for (int i = 0; i < 300; ++i) {
        hxRender::Fragment& f = AddFragment(&materials[i % 4]);
        // 7919 leaves 10 when divided by 11, so z steps through eleven depths from 0 to -4000.
        // With four materials that makes 44 combinations for 300 fragments, so at least 256
        // entries repeat an earlier key.
        const float z = -static_cast<float>((i * 7919) % 11) * 400.0f;
        mRenderer->DrawFragment(viewport, &f, Matrix44::MakeTranslation(Vector3(0, 0, z)));
    }
    const RenderQueue& queue = viewport->GetQueue();
    const auto sorted = queue.GetSorted();
    ASSERT_EQ(sorted.size(), 300u);
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        ASSERT_LE(sorted[i - 1].key, sorted[i].key) << i;
        // Equal keys must keep rising indices, which holds only if the sort is stable.
        if (sorted[i - 1].key == sorted[i].key) {
            ASSERT_LT(sorted[i - 1].index, sorted[i].index) << "a tie left queue order at " << i;
        }
        EXPECT_EQ(sorted[i].fragment, queue.GetEntry(sorted[i]).fragment);
        // Recomputing the key from the stored fragment and world matrix shows that the sort moved
        // keys and entries together.
        EXPECT_EQ(sorted[i].key, queue.MakeSortKey(sorted[i].fragment, queue.GetEntry(sorted[i]).world));
    }
    // Pre- and post-render walks go in queue order, sorted or not.
    const auto queued = queue.GetQueued();
    for (std::size_t i = 0; i < queued.size(); ++i)
        ASSERT_EQ(queued[i].index, i);
    mRenderer->End();
}

TEST_F(RendererTest, AStateBlockSendsEachGroupItTouchesOnce)
{
    using Op = hxGpu::NullDevice::Op;
    RenderStateBlock blend;
    blend.AddState(eRenderState_AlphaBlend, 1);
    blend.AddState(eRenderState_SrcBlend, 4);
    blend.AddState(eRenderState_DestBlend, 5);
    blend.AddState(eRenderState_DepthTest, 0);
    RenderStateBlock inner;
    inner.AddState(eRenderState_DestBlend, 1);
    // Returns the count for one operation but clears the log for all of them, so SetDepthTest has
    // to be counted before this is called for SetBlend.
    const auto sent = [this](Op op) {
        const int count = mGpu->Count(op);
        mGpu->ClearCalls();
        return count;
    };
    mGpu->ClearCalls();
    // Three of the four states belong to blending and go out as one SetBlend; the depth state
    // makes the one SetDepthTest.
    mDevice->PushRenderStateBlock(&blend);
    EXPECT_EQ(mGpu->Count(Op::SetDepthTest), 1);
    ASSERT_EQ(sent(Op::SetBlend), 1);
    mDevice->PushRenderStateBlock(&inner);
    EXPECT_EQ(sent(Op::SetBlend), 1);
    // DestBlend goes from 1 back to the outer block's 5, not to the value from before both blocks.
    mDevice->PopRenderStateBlock(); // the outer block's blend comes back in one call
    EXPECT_EQ(sent(Op::SetBlend), 1);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_DestBlend), 5);
    mDevice->PopRenderStateBlock();
    EXPECT_EQ(mGpu->Count(Op::SetDepthTest), 1);
    EXPECT_EQ(sent(Op::SetBlend), 1);
    EXPECT_EQ(mDevice->GetRenderState(eRenderState_AlphaBlend), 0);
}

TEST_F(RendererTest, SortKeyFromTagAndDistance)
{
    Viewport* viewport = mRenderer->CreateViewport(1, 4, 16);
    Camera camera(1.0f);
    viewport->SetCamera(&camera);
    auto effect = MakeEffect(OnePass(4));
    Material material;
    material.mEffect = effect.get();
    hxRender::Fragment& f = AddFragment(&material);
    const RenderQueue& queue = viewport->GetQueue();
    struct Case {
        float z;
        std::uint32_t q;
    };
    // The full world transform places the bounds centre; 2500 of 4999 gives 32774 before the inversion.
    for (const Case& c : {Case{-2500, 65535 - 32774}, Case{-5000, 0}, Case{-9000, 0}, Case{0, 65535 - 13}})
        EXPECT_EQ(queue.MakeSortKey(&f, Matrix44::MakeTranslation(Vector3(0, 0, c.z))), (4u << 28) + (c.q << 12))
            << c.z;
    // The material's own tag takes over from the effect's 4, and for tag 1 the distance goes in
    // without inversion.
    material.mTechniqueTag = 1; // near first for tag 1
    EXPECT_EQ(queue.MakeSortKey(&f, Matrix44::MakeTranslation(Vector3(0, 0, -2500))), (1u << 28) + (32774u << 12));
    material.mBatched = 1;
    material.mSortBias = 3;
    // Without a camera the distance bits stay zero, and the bias of 3 shows from bit 4 up, adding
    // 48.
    viewport->SetCamera(nullptr);
    EXPECT_EQ(queue.MakeSortKey(&f, Matrix44::Identity()), (1u << 28) + (3u << 4));
}

// A viewport that logs its draws, to see the renderer's order.
class LoggingViewport : public ViewportBase {
public:
    LoggingViewport(std::uint8_t priority, std::vector<int>& log, int name)
        : mPriority(priority), mLog(log), mName(name)
    {
    }
    std::uint8_t GetPriority() const override { return mPriority; }
    void SetPostEffect(Effect*) override {}
    std::uint32_t GetTypeId() const override { return 0; }
    void Begin() override {}
    void Render() override { mLog.push_back(mName); }
    void SetPriority(std::uint8_t p) override { mPriority = p; }
    void SetOwned(std::uint32_t o) override { mOwned = o; }
    std::uint32_t IsOwned() const override { return mOwned; }

private:
    std::uint8_t mPriority;
    // A reference, so several viewports write to one log and their relative order can be read from
    // it.
    std::vector<int>& mLog;
    int mName;
    // Starts at a value that is neither 0 nor 1, so reading 0 after AddViewport proves that the
    // renderer called SetOwned.
    std::uint32_t mOwned = 7;
};

TEST_F(RendererTest, ViewportsRenderByPriorityThenArrival)
{
    std::vector<int> log;
    LoggingViewport a(2, log, 1), b(1, log, 2), c(2, log, 3), d(255, log, 4);
    // Added as names 4, 1, 2, 3 with priorities 255, 2, 1, 2. The lowest priority renders first
    // and the tie at 2 keeps the order of adding, which gives 2, 1, 3, 4.
    for (ViewportBase* v : {static_cast<ViewportBase*>(&d), static_cast<ViewportBase*>(&a),
                            static_cast<ViewportBase*>(&b), static_cast<ViewportBase*>(&c)})
        mRenderer->AddViewport(v);
    EXPECT_EQ(a.IsOwned(), 0u);
    mRenderer->Begin();
    mRenderer->End();
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3, 4}));
    // These viewports live on the stack and the renderer lasts until TearDown, so they are taken
    // out before they go out of scope.
    for (ViewportBase* v : {&a, &b, &c, &d})
        mRenderer->RemoveViewport(v);
}

TEST_F(RendererTest, CustomViewportsTakeNoFragments)
{
    RecordingDialog dialog;
    std::vector<int> log;
    LoggingViewport custom(1, log, 1);
    Material material;
    // No frame has begun, and the message still appears: the refusal depends on the kind of
    // viewport, not on an open frame.
    EXPECT_EQ(mRenderer->DrawFragment(&custom, &AddFragment(&material), Matrix44::Identity()), nullptr);
    ASSERT_EQ(dialog.mTexts.size(), 1u);
    EXPECT_NE(dialog.mTexts[0].find("Cannot draw fragments on custom viewports."), std::string::npos);
}

TEST_F(RendererTest, QueueDrawsByTagThenInsertionAndOnlyInAFrame)
{
    Viewport* viewport = mRenderer->CreateViewport(1, 4, 3);
    auto late = MakeEffect(OnePass(6));
    auto early = MakeEffect(OnePass(2));
    Material lateMaterial, earlyMaterial, noEffect;
    lateMaterial.mEffect = late.get();
    earlyMaterial.mEffect = early.get();
    hxRender::Fragment& f1 = AddFragment(&lateMaterial);
    hxRender::Fragment& f2 = AddFragment(&earlyMaterial);
    hxRender::Fragment& f3 = AddFragment(&earlyMaterial);
    hxRender::Fragment& f4 = AddFragment(&noEffect);
    // Refused because no frame is open, and it must not use up a slot: the queue holds three and
    // all three are needed below.
    EXPECT_EQ(mRenderer->DrawFragment(viewport, &f1, Matrix44::Identity()), nullptr);
    mRenderer->Begin();
    for (hxRender::Fragment* f : {&f1, &f2, &f3})
        EXPECT_NE(mRenderer->DrawFragment(viewport, f, Matrix44::Identity()), nullptr);
    EXPECT_EQ(mRenderer->DrawFragment(viewport, &f4, Matrix44::Identity()), nullptr); // past capacity
    std::vector<const hxRender::Fragment*> order;
    for (const RenderQueueKey& queued : viewport->GetQueue().GetSorted())
        order.push_back(queued.fragment);
    // Tag 2 comes before tag 6, and the two fragments with tag 2 stay in the order they were
    // queued.
    EXPECT_EQ(order, (std::vector<const hxRender::Fragment*>{&f2, &f3, &f1}));
    mGpu->ClearCalls();
    mRenderer->End();
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::Draw), 3);

    // A material without an effect is skipped, not drawn and not a crash.
    mRenderer->Begin();
    mRenderer->DrawFragment(viewport, &f4, Matrix44::Identity());
    mRenderer->DrawFragment(viewport, &f2, Matrix44::Identity());
    mGpu->ClearCalls();
    mRenderer->End();
    EXPECT_EQ(mGpu->Count(hxGpu::NullDevice::Op::Draw), 1);
}

TEST_F(RendererTest, PostEffectPassesDrawQuadAndQueue)
{
    RecordingDialog dialog;
    Viewport* viewport = mRenderer->CreateViewport(1, 4, 8);
    KfxWriter::Effect post;
    KfxWriter::Pass quad, queue;
    quad.mode = 0;
    quad.vertexCode = kVertex;
    queue.mode = 2;
    queue.vertexCode = kVertex;
    // Limits the queue pass to fragments with tag 3, so the one with tag 4 is queued in both
    // frames but drawn in neither.
    queue.targetTag = 3;
    post.techniques = {{"Post", 1, 0, {quad, queue}}};
    auto effect = MakeEffect(post);
    viewport->SetPostEffect(effect.get());
    EXPECT_TRUE(dialog.mTexts.empty());
    auto tagged = MakeEffect(OnePass(3));
    auto other = MakeEffect(OnePass(4));
    Material taggedMaterial, otherMaterial;
    taggedMaterial.mEffect = tagged.get();
    otherMaterial.mEffect = other.get();

    const auto frame = [&] {
        mRenderer->Begin();
        mRenderer->DrawFragment(viewport, &AddFragment(&taggedMaterial), Matrix44::Identity());
        mRenderer->DrawFragment(viewport, &AddFragment(&otherMaterial), Matrix44::Identity());
        mGpu->ClearCalls();
        mRenderer->End();
        return mGpu->Count(hxGpu::NullDevice::Op::Draw);
    };
    // Without a camera the full-screen pass is skipped; the queue pass draws only tag 3.
    EXPECT_EQ(frame(), 1);
    Camera camera(1.0f);
    viewport->SetCamera(&camera);
    // One draw for the full-screen quad and one for the fragment with tag 3.
    EXPECT_EQ(frame(), 2);

    auto object = MakeEffect(OnePass(4));
    viewport->SetPostEffect(object.get());
    ASSERT_EQ(dialog.mTexts.size(), 1u);
    EXPECT_NE(dialog.mTexts[0].find("Attempted to set a object shader as a Post Effect"), std::string::npos);
    // The effects are locals and die before TearDown destroys the viewport, so its pointer is
    // cleared first.
    viewport->SetPostEffect(nullptr);
}

TEST_F(RendererTest, LightIndicesAreChecked)
{
    RecordingDialog dialog;
    Viewport* viewport = mRenderer->CreateViewport(1, 2, 8);
    LightState light;
    light.SetType(3);
    light.SetEnabled(1);
    light.SetRange(7.0f);
    viewport->SetLightState(1, light);
    // The viewport was made with two light slots, so index 2 is one past the end. Setting it and
    // reading it each raise a message, hence two.
    viewport->SetLightState(2, light);
    EXPECT_EQ(viewport->GetLightState(2), nullptr);
    EXPECT_EQ(dialog.mTexts.size(), 2u);
    mRenderer->Begin();
    mRenderer->End();
    // The light was set at viewport index 1 but arrives in device slot 0, so device slots do not
    // follow viewport indices.
    EXPECT_FLOAT_EQ(mDevice->GetLightState(0)->GetRange(), 7.0f);
}

} // namespace
} // namespace hxTest
