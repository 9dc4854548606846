/*
 * Builds an effect from a parsed file image and runs its passes. LoadFromMemory empties the
 * effect, parses the image and lets Build copy the descriptors, create each technique's passes and
 * bind default textures; Unload undoes all this. One technique is current at a time, and BeginPass
 * and EndPass bracket a single active pass taken from it. Techniques and render targets are
 * identified by a CRC32 of their name, so lookups compare hashes. Effects share render targets
 * through RenderTargetUsers, which destroys one when its last user lets go.
 */
#include "hxrender/Effect/Effect.h"

#include "hxcore/Hash.h"
#include "hxcore/debug/Assert.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Shader/PC/PCShaderProgram.h"
#include "hxdisplay/Texture/Texture.h"

#include <strings.h>

Effect* NewEffect() { return new Effect(); }

// An existing target with this id is reused as it is, so the size and formats of a later request
// are ignored. A successful call adds one use and needs one Release; when creation fails, null
// comes back and nothing is counted.
Texture* RenderTargetUsers::Acquire(DisplayDevice* device, std::int32_t id, std::int32_t width, std::int32_t height,
                                    std::int32_t format, std::int32_t depthFormat)
{
    Texture* target = device->GetRenderTarget(id);
    if (!target) {
        // A width of -1 asks for the display size and replaces the height too: on a 1280x720
        // display, -1 by 64 becomes 1280x720.
        if (width == -1) {
            const DisplayConfig* config = device->GetDisplayConfig();
            width = static_cast<std::int32_t>(config->GetWidth());
            height = static_cast<std::int32_t>(config->GetHeight());
        }
        target = device->CreateRenderTarget(id, width, height, format, depthFormat);
    }
    if (target)
        ++mUsers[target];
    return target;
}

void RenderTargetUsers::Release(DisplayDevice* device, Texture* target)
{
    const auto it = mUsers.find(target);
    // The end test must come first, as the decrement would otherwise touch a missing entry. With
    // two users, the first call lowers the count from 2 to 1 and stops; the second reaches 0 and
    // destroys the target.
    if (it == mUsers.end() || --it->second > 0)
        return;
    mUsers.erase(it);
    device->DestroyRenderTarget(target);
}

bool Effect::LoadFromMemory(DisplayDevice* device, const void* data, std::size_t size, const char* path,
                            RenderTargetUsers* targets)
{
    Unload();
    mDevice = device;
    mTargets = targets;
    Kfx::File file;
    if (!Kfx::Parse(data, size, path, file))
        return false;
    return Build(device, file);
}

bool Effect::Build(DisplayDevice* device, const Kfx::File& file)
{
    // Parameters come first: BuildPass matches semantics to shader constants through mParameters,
    // and an empty list would yield no semantic bindings.
    for (const Kfx::ParameterDesc& p : file.parameters)
        mParameters.push_back({std::string(p.name), std::string(p.semantic), p.count});
    for (const Kfx::SamplerDesc& s : file.samplers) {
        // The descriptor's texts are redirected to strings the effect owns, since Load frees the
        // file image once this returns. Each set sits behind a unique_ptr so that its characters
        // stay put when the vector grows.
        auto names = std::make_unique<SamplerNames>(
            SamplerNames{std::string(s.textureName), std::string(s.samplerName), std::string(s.defaultTexture)});
        Kfx::SamplerDesc copy = s;
        copy.textureName = names->texture;
        copy.samplerName = names->sampler;
        copy.defaultTexture = names->defaultTexture;
        mSamplers.push_back(copy);
        // Slot 0 is not recorded; GetSamplerIndex answers 0 when nothing matches, which gives the
        // same result.
        if (s.slot != 0)
            mSamplerSlots[s.slot] = CRC32String(names->texture.c_str(), 1);
        mSamplerNames.push_back(std::move(names));
    }
    for (const Kfx::Technique& t : file.techniques) {
        auto technique = std::make_unique<EffectTechnique>();
        technique->id = t.id;
        technique->type = t.type;
        technique->tag = t.tag;
        mTechniques.push_back(std::move(technique));
        // Passes look up descriptors through the effect, so the technique is listed before they are built.
        for (const Kfx::Pass& record : t.passes)
            mTechniques.back()->passes.push_back(BuildPass(device, record));
    }
    // Must precede LoadDefaultTextures, whose parameters resolve against the current technique.
    mCurrent = mTechniques.front().get();
    LoadDefaultTextures();
    return true;
}

void Effect::LoadDefaultTextures()
{
    for (const auto& names : mSamplerNames) {
        if (names->defaultTexture.empty())
            continue;
        const char* file = names->defaultTexture.c_str();
        auto* texture = static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", file));
        if (!texture) {
            HX_FATAL_CHECK(false, "Unable to load default texture %s", file);
            continue;
        }
        EffectParameter* parameter = GetParameter(names->sampler.c_str());
        SetTexture(mDevice, parameter, texture, SamplerSettings());
        mDefaultTextures.push_back(texture);
        mDefaultParameters.emplace_back(parameter);
    }
}

std::unique_ptr<EffectPass> Effect::BuildPass(DisplayDevice* device, const Kfx::Pass& record)
{
    auto pass = std::make_unique<EffectPass>(this);
    pass->mMode = record.mode;
    pass->mLightingMode = record.lightingMode;
    pass->mClearFlags = record.clearFlags;
    pass->mClearColour = record.clearColour;
    pass->mClearDepth = record.clearDepth;
    pass->mPassMask = record.passMask;
    pass->mTargetTag = record.targetTag;
    for (std::uint32_t k = 0; k < record.bindingCount; ++k)
        pass->mSamplerBindings.push_back({record.bindingIndices[k], record.bindingIds[k]});
    // The hash of the target's name is its device id; EffectPass::BindRenderTargetTextures hashes
    // sampler texture names the same way to find it.
    if (!record.targetName.empty() && mTargets) {
        const std::string name(record.targetName);
        pass->mRenderTarget =
            mTargets->Acquire(device, static_cast<std::int32_t>(CRC32String(name.c_str(), 1)), record.targetWidth,
                              record.targetHeight, record.targetFormat, record.targetDepthFormat);
    }
    const auto program = [&](std::string_view code, std::int32_t type) -> ShaderProgram* {
        if (code.empty())
            return nullptr;
        ShaderProgram* p = NewPCShaderProgram();
        p->LoadFromMemory(device, code.data(), static_cast<std::uint32_t>(code.size()), type);
        return p;
    };
    pass->SetVertexProgram(program(record.vertexCode, eShaderProgram_Vertex));
    pass->SetPixelProgram(program(record.pixelCode, eShaderProgram_Pixel));
    for (const Kfx::RenderState& state : record.states)
        pass->GetRenderStates().AddState(static_cast<std::int32_t>(state.kind), static_cast<std::int32_t>(state.value));
    return pass;
}

// Also runs before each load and from the destructor, so it must cope with an effect that is
// already empty. Render targets are released while the passes and mDevice are still there, because
// the pass destructor does not release them.
void Effect::Unload()
{
    for (Texture* texture : mDefaultTextures)
        ResourceManager::GetInstance().Release(texture);
    mDefaultTextures.clear();
    mDefaultParameters.clear();
    for (auto& technique : mTechniques)
        for (auto& pass : technique->passes)
            if (pass->mRenderTarget && mTargets) {
                mTargets->Release(mDevice, pass->mRenderTarget);
                pass->mRenderTarget = nullptr;
            }
    mTechniques.clear();
    mSamplers.clear();
    mSamplerNames.clear();
    mParameters.clear();
    mNameCache.clear();
    mOwnParameters.Clear();
    for (std::uint32_t& slot : mSamplerSlots)
        slot = 0;
    mCurrent = nullptr;
    mActivePass = nullptr;
    mActiveDevice = nullptr;
    mDevice = nullptr;
}

// An unknown name keeps the current technique, unlike SetTechniqueById, which falls back to the
// first.
void Effect::SetTechnique(const char* name)
{
    const std::uint32_t id = CRC32String(name, 1);
    for (auto& t : mTechniques)
        if (t->id == id) {
            mCurrent = t.get();
            return;
        }
}

void Effect::SetTechniqueById(std::uint32_t id)
{
    if (mTechniques.empty())
        return;
    mCurrent = mTechniques.front().get();
    for (auto& t : mTechniques)
        if (t->id == id) {
            mCurrent = t.get();
            return;
        }
}

std::uint32_t Effect::FindTechnique(const char* name) const
{
    const std::uint32_t id = CRC32String(name, 1);
    for (const auto& t : mTechniques)
        if (t->id == id)
            return id;
    return 0;
}

std::uint32_t Effect::GetTechniqueId() const
{
    if (mCurrent)
        return mCurrent->id;
    return mTechniques.empty() ? 0 : mTechniques.front()->id;
}

bool Effect::IsCurrentTechnique(const char* name) const { return mCurrent && mCurrent->id == CRC32String(name, 1); }

EffectPass* Effect::GetPass(std::uint32_t i) const
{
    return mCurrent && i < mCurrent->passes.size() ? mCurrent->passes[i].get() : nullptr;
}

// Returns 0 for a bad index or while another pass is open, so passes cannot nest; a result of 1
// needs a matching EndPass.
std::uint32_t Effect::BeginPass(std::uint32_t i, DisplayDevice* device)
{
    EffectPass* pass = GetPass(i);
    if (!pass || mActivePass)
        return 0;
    mActiveDevice = device;
    mActivePass = pass;
    pass->Begin(device);
    return 1;
}

std::uint32_t Effect::EndPass()
{
    if (!mActivePass)
        return 0;
    // Works from mActivePass rather than mCurrent, so a technique switch in between still closes
    // the pass that was opened.
    mActivePass->Commit();
    mActivePass = nullptr;
    mActiveDevice = nullptr;
    return 1;
}
