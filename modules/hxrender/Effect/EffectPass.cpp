/*
 * Runs one pass on a device: Begin selects the programs, sends per-pass semantics, binds
 * render-target textures and pushes the render states; Apply sends what belongs to a draw; Commit
 * pops the states. mDevice is set from Begin to Commit, and the steps in between depend on it.
 * Setting a program also works out which semantics it uses, so that drawing needs no name lookups
 * for them.
 */
#include "hxrender/Effect/EffectPass.h"

#include "hxcore/Hash.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Effect/EffectSemantics.h"
#include "hxrender/Material/Material.h"

// The pass owns its programs, but mRenderTarget is released by Effect::Unload.
EffectPass::~EffectPass()
{
    delete mVertexProgram;
    delete mPixelProgram;
}

void EffectPass::SetVertexProgram(ShaderProgram* program)
{
    // Setting the program already held must not delete it; its bindings are still rebuilt.
    if (program != mVertexProgram)
        delete mVertexProgram;
    mVertexProgram = program;
    BuildSemanticBindings(program, false);
}

void EffectPass::SetPixelProgram(ShaderProgram* program)
{
    if (program != mPixelProgram)
        delete mPixelProgram;
    mPixelProgram = program;
    BuildSemanticBindings(program, true);
}

// Two steps join a semantic to a constant: the effect names the parameter carrying the semantic,
// then the program must contain that name. A null program just leaves both of its lists empty.
void EffectPass::BuildSemanticBindings(ShaderProgram* program, bool pixel)
{
    for (int perDraw = 0; perDraw < 2; ++perDraw) {
        std::vector<SemanticBinding>& list = mSemantics[pixel][perDraw];
        list.clear();
        if (!program)
            continue;
        const auto kind = perDraw ? EffectSemantics::eKind_PerDraw : EffectSemantics::eKind_PerPass;
        for (std::uint32_t i = 0; i < EffectSemantics::kCount; ++i) {
            if (EffectSemantics::GetKind(i) != kind)
                continue;
            const char* semantic = EffectSemantics::GetName(i);
            const char* name = mEffect->GetParameterNameForSemantic(semantic);
            ShaderParameter handle{};
            if (name && program->FindParameter(name, handle))
                list.push_back({EffectSemantics::FindSemantic(semantic), handle,
                                static_cast<std::uint8_t>(mEffect->GetParameterCountForSemantic(semantic))});
        }
    }
}

// Inline: passes send their per-draw semantics for every draw.
inline void EffectPass::SendSemantics(bool perDraw)
{
    for (const SemanticBinding& b : mSemantics[0][perDraw])
        EffectSemantics::Apply(mDevice, mVertexProgram, b, &mViewProjection);
    for (const SemanticBinding& b : mSemantics[1][perDraw])
        EffectSemantics::Apply(mDevice, mPixelProgram, b, &mViewProjection);
}

void EffectPass::Begin(DisplayDevice* device)
{
    mDevice = device;
    mViewProjection = {}; // a device made where an old one stood may count the same camera changes
    if (mPixelProgram)
        device->SetShaderProgram(mPixelProgram);
    if (mVertexProgram)
        device->SetShaderProgram(mVertexProgram);
    SendSemantics(false);
    BindRenderTargetTextures();
    device->PushRenderStateBlock(&mRenderStates);
}

void EffectPass::Apply(const Material* material, bool skipValues)
{
    if (!mDevice)
        return;
    if (material)
        material->Apply(mDevice, mEffect);
    if (!skipValues) {
        if (mVertexProgram)
            mValues.Apply(mDevice, mVertexProgram);
        if (mPixelProgram)
            mValues.Apply(mDevice, mPixelProgram);
    }
    // Per-draw semantics go out even when skipValues is set, since that flag covers mValues alone.
    SendSemantics(true);
}

void EffectPass::Commit()
{
    if (mDevice)
        mDevice->PopRenderStateBlock();
    // Clearing the device makes a second Commit or a late Apply do nothing, so the states are
    // popped once per Begin.
    mDevice = nullptr;
}

void EffectPass::SetSamplerOnPrograms(const char* samplerName, Texture* texture, const SamplerStates& states)
{
    for (ShaderProgram* program : {mVertexProgram, mPixelProgram}) {
        ShaderParameter handle{};
        if (program && program->FindParameter(samplerName, handle))
            program->SetSamplerByParam(mDevice, handle, texture, states);
    }
}

void EffectPass::BindMaterialTextures(const Material* material)
{
    if (!material || !mDevice)
        return;
    // A materialSlot of 0 means the sampler takes nothing from the material; a slot without a
    // texture leaves the sampler as it was.
    for (const Kfx::SamplerDesc& s : mEffect->GetSamplers())
        if (Texture* texture = s.materialSlot ? material->GetTexture(s.materialSlot) : nullptr)
            SetSamplerOnPrograms(std::string(s.samplerName).c_str(), texture, SamplerStates{0, 0, 0});
}

void EffectPass::BindRenderTargetTextures()
{
    for (const Kfx::SamplerDesc& s : mEffect->GetSamplers()) {
        if (s.renderTarget != 1)
            continue;
        const std::string texture(s.textureName);
        // The texture name's hash is the id under which Effect::BuildPass acquires a target; a
        // sampler whose target does not exist is passed over.
        if (Texture* target = mDevice->GetRenderTarget(static_cast<std::int32_t>(CRC32String(texture.c_str(), 1))))
            SetSamplerOnPrograms(std::string(s.samplerName).c_str(), target,
                                 SamplerStates{s.address, s.minFilter, s.magFilter});
    }
}
