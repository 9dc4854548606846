/*
 * Draws one layer of the frame from the fragments collected in mQueue. Render updates the lights,
 * gives the queued fragments their PreRender, draws them, then gives them their PostRender.
 * Without a post effect the fragments draw with their own effects; with one, each of its passes
 * picks a full-screen quad, the fragments' own effects or the pass itself. Render keeps the post
 * effect's running pass in mCurrentPass, where the draw methods read its tag and masks; null means
 * no post effect pass is running. The light volumes join the same queue during Render, so Begin
 * has to clear it between frames.
 */
#include "hxrender/Renderer/Viewport.h"

#include "hxcore/debug/Assert.h"
#include "hxcore/debug/DebugPrim.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Camera/Camera.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/LightVolume.h"

namespace {

constexpr std::uint32_t kAmbientLight = 3;
constexpr std::uint32_t kShadowLighting = 1;

// Fills the unused slots of mLights and stands in for the ambient light when none is enabled.
LightState DisabledLight()
{
    LightState light;
    light.SetEnabled(0);
    return light;
}

} // namespace

// mLights gets its full size here and keeps it, so an index below mLightCount is valid and a
// pointer from GetLightState holds as long as the viewport does.
Viewport::Viewport(DisplayDevice* device, std::uint8_t priority, std::uint32_t lightCount, std::uint32_t queueCapacity)
    : mLightCount(lightCount),
      mDevice(device),
      mQueue(this, queueCapacity),
      mPriority(priority),
      mLights(lightCount, DisabledLight())
{
    StandardVertex quad[6];
    DebugPrim::Quad(quad, Vector3(0, 0, 0), Vector3(0, 0, 0), 2.0f, 2.0f, Colour());
    mPostQuad.SetVertexBuffer(device->CreateVertexBuffer(GetStandardVertexDeclaration(), 6, 1, quad));
    mPostQuad.SetPrimitiveType(1);
    mPostQuad.SetRange(0, 6);
    BuildLightVolumes();
}

// All lights share one fragment, one material and one dynamic buffer with room for mLightCount
// volumes. The buffer starts without data because UpdateLights writes it during Render.
void Viewport::BuildLightVolumes()
{
    mLightVolumeMaterial = std::make_unique<Material>();
    mLightVolumeMaterial->mEffect =
        static_cast<Effect*>(ResourceManager::GetInstance().Load("effect", "lightvolume.kfx"));
    // The fragment gets a bare pointer; mLightVolumeMaterial keeps the ownership.
    mLightVolumes.SetMaterial(mLightVolumeMaterial.get());
    const auto vertices = static_cast<std::int32_t>(mLightCount * LightVolume::kVerticesPerLight);
    mLightVolumes.SetVertexBuffer(mDevice->CreateVertexBuffer(GetStandardVertexDeclaration(), vertices,
                                                              VertexBuffer::eUsageFlag_Dynamic, nullptr));
    mLightVolumes.SetPrimitiveType(1);
    mLightVolumes.SetPassMask(LightVolume::kPassMask);
}

// Needs the device and the resource manager still alive. The effect is released while the material
// that points to it exists, since members go only after this body. The camera and the post effect
// are not owned here and are left alone.
Viewport::~Viewport()
{
    mDevice->DestroyVertexBuffer(mLightVolumes.GetVertexBuffer());
    ResourceManager::GetInstance().Release(mLightVolumeMaterial->mEffect);
    if (mPostQuad.GetVertexBuffer())
        mDevice->DestroyVertexBuffer(mPostQuad.GetVertexBuffer());
}

void Viewport::SetPostEffect(Effect* effect)
{
    mPostEffect = effect;
    if (effect && effect->GetTechniqueType() != Kfx::kPostEffectTechnique)
        HX_FATAL_CHECK(false, "Attempted to set a object shader as a Post Effect");
}

// Stores a copy, so later changes to the caller's light have no effect until it is set again.
void Viewport::SetLightState(std::uint32_t index, const LightState& light)
{
    if (index >= mLightCount) {
        HX_FATAL_CHECK(false, "ERROR: You Have Added Too Many Lights (Invalid LightState Index)");
        // Keeps the bad index away from mLights if the check above lets the program go on.
        return;
    }
    mLights[index] = light;
}

// Points into mLights, so a change made through it counts from the next Render. The result is null
// for a bad index.
LightState* Viewport::GetLightState(std::uint32_t index)
{
    if (index >= mLightCount) {
        HX_FATAL_CHECK(false, "Invalid LightState Index");
        return nullptr;
    }
    return &mLights[index];
}

std::uint32_t Viewport::UpdateLights()
{
    const LightState* ambient = nullptr;
    // The loop runs to the end, so the last enabled ambient light wins: with ambient lights in
    // slots 1 and 4, slot 4 is used.
    for (const LightState& light : mLights)
        if (light.IsEnabled() && light.GetType() == static_cast<std::int32_t>(kAmbientLight))
            ambient = &light;
    // Slot 0 is written even without an ambient light; otherwise the one from an earlier frame
    // would stay on.
    mDevice->SetLightState(0, ambient ? *ambient : DisabledLight());

    std::uint32_t n = 0;
    StandardVertex volume[LightVolume::kVertexCount];
    for (const LightState& light : mLights) {
        if (!light.IsEnabled() || light.GetType() == static_cast<std::int32_t>(kAmbientLight))
            continue;
        LightVolume::Write(volume, light);
        // n is the first free vertex, so volumes lie packed without gaps: if only lights 0 and 2
        // are enabled, light 2 starts at kVertexCount, not at twice that.
        mLightVolumes.GetVertexBuffer()->SetData(volume, static_cast<std::int32_t>(n),
                                                 static_cast<std::int32_t>(LightVolume::kVertexCount));
        n += LightVolume::kVertexCount;
    }
    // Limits the draw to the volumes written just now; vertices of earlier frames may still lie
    // behind them.
    mLightVolumes.SetRange(0, n);
    return n;
}

void Viewport::SetCameraTransforms()
{
    if (!mCamera)
        return;
    mDevice->SetTransform(kTransformProjection, *mCamera->GetProjectionMatrix());
    mDevice->SetTransform(kTransformView, *mCamera->GetViewMatrix());
}

// Mode 0 takes the camera's matrices and mode 1 a shadow light's; any other mode leaves the
// device's transforms as they are.
void Viewport::SetLightingTransforms(std::uint32_t lightingMode)
{
    if (lightingMode == 0) {
        SetCameraTransforms();
        return;
    }
    if (lightingMode != kShadowLighting)
        return;
    const std::uint32_t lights = mDevice->GetDisplayConfig()->GetLightCount();
    for (std::uint32_t i = 0; i < lights; ++i) {
        const LightState* light = mDevice->GetLightState(i);
        if (!light || light->GetCastsShadow() != 1)
            continue;
        Matrix44 view;
        const Vector3 p = *light->GetPosition();
        // The light looks at a point 10 units along its direction: from (0, 0, 20) facing (1, 0,
        // 0) it looks at (10, 0, 20). Each shadow caster overwrites the same view transform, so
        // the last one stands.
        BuildLookAtMatrix(view, p, p + *light->GetDirection() * 10.0f, Vector3(0, 0, 1));
        mDevice->SetTransform(kTransformView, view);
    }
    // A fixed box without perspective: x = 30, y = 20 and z = 100 each map to -1. It is set
    // whether or not a light casts shadows.
    mDevice->SetTransform(kTransformProjection, Matrix44(Vector4(-0.033333335f, 0, 0, 0), Vector4(0, -0.05f, 0, 0),
                                                         Vector4(0, 0, -0.01f, 0), Vector4::UnitW()));
}

void Viewport::Render()
{
    mCurrentPass = nullptr;
    // The volumes go in before the PreRender walk, so they are prepared and sorted like any other
    // fragment.
    if (UpdateLights() > 0)
        mQueue.Insert(&mLightVolumes, Matrix44::Identity());
    const std::span<const RenderQueueKey> queued = mQueue.GetQueued();
    for (std::size_t i = 0; i < queued.size(); ++i) {
        RenderQueue::PrefetchFragment(queued, i);
        queued[i].fragment->PreRender();
    }
    if (mClearDepth == 1)
        mDevice->Clear(eClear_Depth, 0, 1.0f, 0);
    if (mPostEffect) {
        for (std::uint32_t i = 0; i < mPostEffect->GetPassCount(); ++i) {
            mCurrentPass = mPostEffect->GetPass(i);
            mDevice->SetRenderTarget(mCurrentPass->mRenderTarget);
            if (mCurrentPass->mClearFlags)
                mDevice->Clear(mCurrentPass->mClearFlags, mCurrentPass->mClearColour, mCurrentPass->mClearDepth, 0);
            // Mode 0 draws the quad, mode 1 the queue with the fragments' own effects, mode 2 the
            // queue with this pass. Any other mode only sets the target and does the clear.
            if (mCurrentPass->mMode == 0) {
                DrawPostQuad(i);
            } else if (mCurrentPass->mMode == 1 || mCurrentPass->mMode == 2) {
                SetLightingTransforms(mCurrentPass->mLightingMode);
                if (mPostEffect->BeginPass(i, mDevice)) {
                    if (mCurrentPass->mMode == 1)
                        DrawQueue();
                    else
                        DrawQueueForPostEffect();
                    mPostEffect->EndPass();
                }
            }
        }
        mCurrentPass = nullptr;
    } else {
        mDevice->SetRenderTarget(nullptr);
        SetCameraTransforms();
        DrawQueue();
    }
    const std::span<const RenderQueueKey> drawn = mQueue.GetQueued(); // with any queued while drawing
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        RenderQueue::PrefetchFragment(drawn, i);
        drawn[i].fragment->PostRender();
    }
}

// A full-screen pass reads the camera's matrices; without a camera it is skipped.
void Viewport::DrawPostQuad(std::uint32_t pass)
{
    if (!mCamera)
        return;
    SetCameraTransforms();
    // Without this the quad would be placed by the world matrix of whatever was drawn last.
    mDevice->SetTransform(kTransformWorld, Matrix44::Identity());
    if (!mPostEffect->BeginPass(pass, mDevice))
        return;
    mPostEffect->GetOwnParameters().Apply(mDevice, mPostEffect);
    mCurrentPass->Apply(nullptr, false);
    mPostQuad.Render(mDevice);
    mPostEffect->EndPass();
}

bool Viewport::PassesTagTest(const Material* m) const
{
    if (!mCurrentPass || mCurrentPass->mTargetTag == 0)
        return true;
    // A material's own tag goes before its effect's. For a pass with tag 7, a material with tag 0
    // and an effect with tag 7 passes, while a material with tag 5 on that effect fails.
    const std::uint32_t tag = m->mTechniqueTag ? m->mTechniqueTag : (m->mEffect ? m->mEffect->GetTechniqueTag() : 0);
    return tag == mCurrentPass->mTargetTag;
}

// Inline: every draw sets its bones, and most fragments have none.
inline void Viewport::SetBones(const hxRender::Fragment* fragment)
{
    // The count is reset to 0 for a fragment without a palette, or it would keep the bones of the
    // skinned one before it.
    if (const Matrix44* palette = fragment->GetBonePalette())
        SetBonePalette(palette);
    else
        mDevice->SetSkinnedBoneCount(0);
}

// Reads kBonePaletteSize matrices whatever the fragment uses, so a palette must be at least that
// long.
void Viewport::SetBonePalette(const Matrix44* palette)
{
    mDevice->SetSkinnedBoneCount(static_cast<std::int32_t>(hxRender::kBonePaletteSize));
    for (std::uint32_t i = 0; i < hxRender::kBonePaletteSize; ++i)
        mDevice->SetTransform(kTransformFirstBone + static_cast<std::int32_t>(i), palette[i]);
}

void Viewport::DrawQueue()
{
    // A pass that no effect in the queue has would draw nothing, so the walk stops before it.
    bool more = true;
    // With effects of 1 and 3 passes, pass 0 and pass 1 leave more true and pass 2 clears it,
    // which ends the loop after three walks. A pass that draws nothing ends it sooner.
    for (std::uint32_t pass = 0; more && DrawQueuePass(pass, more) > 0; ++pass) {
    }
}

std::uint32_t Viewport::DrawQueuePass(std::uint32_t pass, bool& more)
{
    more = false;
    const bool tagged = mCurrentPass && mCurrentPass->mTargetTag != 0; // else every material passes
    Effect* effect = nullptr;
    EffectPass* effectPass = nullptr;
    std::uint32_t begun = 0, drawn = 0;
    const Material* previous = nullptr;
    const std::span<const RenderQueueKey> sorted = mQueue.GetSorted();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        mQueue.Prefetch(sorted, i);
        hxRender::Fragment* f = sorted[i].fragment;
        const Material* m = f->GetMaterial();
        if (!m)
            continue;
        // From here the override supplies the effect, tag, states and values; an override of the
        // override is not followed.
        if (m->mOverride)
            m = m->mOverride;
        // Values are sent again unless the fragment before had the same material and that material
        // is batched.
        const bool applyValues = m != previous || !previous || previous->mBatched != 1;
        previous = m;
        if (m->mEffect != effect) {
            // The running effect must end before the next begins; neighbours with the same effect
            // share one BeginPass.
            if (begun)
                effect->EndPass();
            effect = m->mEffect;
            // Counted before the tests below, so an effect whose fragments are all skipped still
            // asks for its later passes.
            more = more || (effect && effect->GetPassCount() > pass + 1);
            begun = effect ? effect->BeginPass(pass, mDevice) : 0;
            // Nothing in the loop changes an effect's technique, so its pass holds until the effect does.
            effectPass = effect ? effect->GetPass(pass) : nullptr;
        }
        if (!begun || !f->IsValid() || (tagged && !PassesTagTest(m)) || !effectPass ||
            (f->GetPassMask() & effectPass->mPassMask) == 0)
            continue;
        if (m->mRenderStates)
            mDevice->PushRenderStateBlock(m->mRenderStates);
        // Pushed after the material's block and popped before it, so the two nest.
        if (f->GetRenderStateBlock())
            mDevice->PushRenderStateBlock(f->GetRenderStateBlock());
        SetBones(f);
        mDevice->SetTransform(kTransformWorld, mQueue.GetEntry(sorted[i]).world);
        if (applyValues) {
            effect->GetOwnParameters().Apply(mDevice, effect);
            effectPass->Apply(m, false);
        }
        f->Render(mDevice);
        if (f->GetRenderStateBlock())
            mDevice->PopRenderStateBlock();
        if (m->mRenderStates)
            mDevice->PopRenderStateBlock();
        ++drawn;
    }
    // The loop ends an effect only when the next one differs, so the last is still open here.
    if (begun)
        effect->EndPass();
    return drawn;
}

// Draws under the post effect pass that Render has already begun. Fragments supply geometry and
// material textures, but their own effects and material overrides are not used.
void Viewport::DrawQueueForPostEffect()
{
    // Render's first clear came before this pass set its target, so depth is cleared again for it.
    if (mClearDepth == 1)
        mDevice->Clear(eClear_Depth, 0, 1.0f, 0);
    const Material* previous = nullptr;
    bool first = true;
    const std::span<const RenderQueueKey> sorted = mQueue.GetSorted();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        mQueue.Prefetch(sorted, i);
        hxRender::Fragment* f = sorted[i].fragment;
        const Material* m = f->GetMaterial();
        const bool applyValues = !m || first || m != previous || previous->mBatched != 1;
        previous = m;
        first = false;
        if (!f->IsValid() || !PassesTagTest(m) || (f->GetPassMask() & mCurrentPass->mPassMask) == 0)
            continue;
        SetBones(f);
        mDevice->SetTransform(kTransformWorld, mQueue.GetEntry(sorted[i]).world);
        if (applyValues) {
            mCurrentPass->Apply(nullptr, false);
            mCurrentPass->BindMaterialTextures(m);
        }
        f->Render(mDevice);
    }
}
