/*
 * Builds and keeps what one emitter's billboards are drawn with, taking the settings from the
 * emitter's record. Create must run first, since it stores the record pointer that other methods
 * read through. To draw, BeginVertices hands out scratch room, the caller writes vertices there,
 * and Submit copies them to the vertex buffer and queues the fragment. Whether a normal map is
 * held decides both the vertex layout and the choice of effect, so the first one to arrive
 * rebuilds both.
 */
#include "hxrender/Particles/ParticleRenderResources.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Particles/ParticleRenderStates.h"
#include "hxrender/RenderModule/RenderModule.h"
#include "hxrender/Renderer/Renderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

const SamplerSettings kParticleSampler{0, 1, 1, 0, 0}; // wrap, linear, linear

constexpr float kUntexturedSize = 10.0f;

// In the order of the Lighting enum, as are the offsets and counts in StoreLighting; a new value
// must take the same place in each.
const char* const kLightingNames[] = {"BumpPower",     "SpecPower",   "PtlLightPos",
                                      "PtlLightColor", "PtlAmbColor", "PtlVolumeContrib"};

Texture* LoadTextureResource(const char* name)
{
    return static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", name));
}

} // namespace

// The fields are kept by reference, so they must outlive this object.
ParticleRenderResources::ParticleRenderResources(const BillboardRecordFields& fields) : mFields(fields) {}

ParticleRenderResources::~ParticleRenderResources() { Release(); }

std::uint32_t ParticleRenderResources::ReadU32(std::uint32_t offset) const
{
    std::uint32_t v;
    std::memcpy(&v, mRecord + offset, sizeof(v));
    return v;
}

float ParticleRenderResources::ReadF32(std::uint32_t offset) const
{
    float v;
    std::memcpy(&v, mRecord + offset, sizeof(v));
    return v;
}

void ParticleRenderResources::WriteF32(std::uint32_t offset, float value)
{
    std::memcpy(mRecord + offset, &value, sizeof(value));
}

void ParticleRenderResources::WriteName(std::uint32_t offset, const char* name)
{
    // The name may already lie in the field; longer names are cut to fit.
    char* field = reinterpret_cast<char*>(mRecord + offset);
    // One byte is kept for the terminator: with nameSize 4, "smoke" is stored as "smo" and a zero.
    // nameSize must be at least 1, or the subtraction wraps.
    const std::size_t length = std::min<std::size_t>(std::strlen(name), mFields.nameSize - 1);
    std::memmove(field, name, length);
    std::memset(field + length, 0, mFields.nameSize - length);
}

void ParticleRenderResources::SetUVRectValues(float u0, float v0, float u1, float v1)
{
    const float rect[4] = {u0, v0, u1, v1};
    std::memcpy(mRecord + mFields.uvRect, rect, sizeof(rect));
}

std::uint32_t ParticleRenderResources::Create(DisplayDevice* device, std::uint8_t* record, std::uint32_t capacity,
                                              std::uint32_t verticesPerParticle, const char* diffuseName,
                                              const char* normalMapName)
{
    Release();
    RegisterRenderResourceHandlers(device);
    mRegistered = true;
    mDevice = device;
    // Has to be set before the steps below, which read pass, refraction and blending from the
    // record.
    mRecord = record;
    mCapacity = capacity;
    mVerticesPerParticle = verticesPerParticle;
    mVisible = true;
    // Written directly, because SetUVRect does nothing while no diffuse texture is held.
    SetUVRectValues(0.0f, 0.0f, 1.0f, 1.0f);

    mMaterial = std::make_unique<Material>();
    // No normal map is held yet, so the effect and the vertex layout start out as those for plain
    // particles; SetNormalMap below swaps both if a map loads.
    LoadEffect();
    mStates = std::make_unique<RenderStateBlock>();
    FillParticleRenderStates(*mStates, ReadU32(mFields.alphaBlend), ReadU32(mFields.blendMode), mFields.lit);
    mMaterial->mRenderStates = Refracts() ? nullptr : mStates.get();
    mFragment = std::make_unique<hxRender::Fragment>();
    mFragment->SetMaterial(mMaterial.get());
    CreateVertexBuffer();
    BindParameters();

    std::uint32_t result = SetTexture(diffuseName, 0.0f, 0.0f, 1.0f, 1.0f);
    // When a normal map is asked for, its result replaces that of the diffuse texture.
    if (mFields.lit && normalMapName && normalMapName[0])
        result = SetNormalMap(normalMapName);
    return result;
}

void ParticleRenderResources::ReleaseTextures()
{
    ResourceManager::GetInstance().Release(mDiffuse);
    mDiffuse = nullptr;
    mDiffuseNameId = 0;
    // The normal map stays: it decides the vertex layout the buffer was made for.
    ReleaseParameters();
    BindParameters();
}

void ParticleRenderResources::Release()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    resources.Release(mDiffuse);
    resources.Release(mNormalMap);
    mDiffuse = mNormalMap = nullptr;
    mDiffuseNameId = 0;
    // The handles are given back through mEffect, so this comes before the effect is released.
    ReleaseParameters();
    // The material points at the state block without owning it, so the pointer is cleared before
    // the block goes.
    if (mMaterial)
        mMaterial->mRenderStates = nullptr;
    mStates.reset();
    resources.Release(mEffect);
    mEffect = nullptr;
    mMaterial.reset();
    DestroyVertexBuffer();
    mFragment.reset();
    mVisible = false;
    // Matches one registration with one removal: a second Release, such as the destructor's, does
    // not unregister again.
    if (mRegistered)
        UnregisterRenderResourceHandlers();
    mRegistered = false;
}

void ParticleRenderResources::LoadEffect()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    const bool pushed = RenderModule::Get() && resources.PushSearchPath("halcyx");
    // The choice depends on the record and on mNormalMap, so a change in either shows only after
    // RebindEffect.
    const char* name = ChooseParticleEffect(ReadU32(mFields.pass), Refracts(), IsNormalMapped(), VolumeLit());
    mEffect = static_cast<Effect*>(resources.Load("effect", name));
    // Popped only if the push succeeded, so that a path pushed elsewhere stays in place.
    if (pushed)
        resources.PopSearchPath();
    mMaterial->mEffect = mEffect;
}

// The handles must be null on entry, as ReleaseParameters leaves them, because they are
// overwritten here without being given back. Those skipped by the early returns stay null, which
// StoreLighting and SetEmitterPosition take to mean there is nothing to store.
void ParticleRenderResources::BindParameters()
{
    if (!mEffect || !mMaterial)
        return;
    mSampler = mEffect->GetParameter(Refracts() ? "PtlRefractionSampler" : "PtlDiffuseSampler");
    BindTexture(mSampler, mDiffuse);
    if (!mFields.lit)
        return;
    // Only the handle is fetched; the value comes from SetEmitterPosition.
    mEmitterPosition = mEffect->GetParameter("PtlEmitterPos");
    if (!IsNormalMapped())
        return;
    mNormalSampler = mEffect->GetParameter("PtlNormalSampler");
    BindTexture(mNormalSampler, mNormalMap);
    for (int i = 0; i < eLightingCount; ++i)
        mLighting[i] = mEffect->GetParameter(kLightingNames[i]);
    StoreLighting();
}

void ParticleRenderResources::ReleaseParameters()
{
    if (mMaterial)
        mMaterial->Clear(); // its entries are keyed by the handles released here
    EffectParameter** handles[] = {&mSampler, &mNormalSampler, &mEmitterPosition};
    for (EffectParameter** h : handles) {
        if (mEffect && *h)
            mEffect->ReleaseParameter(*h);
        *h = nullptr;
    }
    for (EffectParameter*& h : mLighting) {
        if (mEffect && h)
            mEffect->ReleaseParameter(h);
        h = nullptr;
    }
}

void ParticleRenderResources::BindTexture(EffectParameter* sampler, Texture* texture)
{
    if (sampler && texture)
        mMaterial->SetTexture(sampler, texture, kParticleSampler);
}

void ParticleRenderResources::RebindEffect()
{
    if (!mMaterial)
        return;
    ReleaseParameters();
    // The material's copy of the pointer is cleared before the effect is released; LoadEffect sets
    // it again.
    mMaterial->mEffect = nullptr;
    ResourceManager::GetInstance().Release(mEffect);
    mEffect = nullptr;
    LoadEffect();
    BindParameters();
}

void ParticleRenderResources::CreateVertexBuffer()
{
    // Worked out in 64 bits: 1,073,741,824 particles of 4 vertices would wrap to 0 in 32 bits and
    // pass the check. When the count is too large mVertexBuffer stays null, so BeginVertices gives
    // no room and Submit draws nothing.
    const std::uint64_t count = std::uint64_t{mCapacity} * mVerticesPerParticle;
    if (count > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        hxCore::Print("ERROR!  %u particles need more vertices than a buffer holds\n", mCapacity);
        return;
    }
    const VertexDeclaration* layout =
        IsNormalMapped() ? GetLitParticleVertexDeclaration() : GetParticleVertexDeclaration();
    mVertexBuffer = mDevice->CreateVertexBuffer(layout, static_cast<std::int32_t>(count),
                                                VertexBuffer::eUsageFlag_Dynamic, nullptr);
    mFragment->SetVertexBuffer(mVertexBuffer);
    mFragment->SetPrimitiveType(mVerticesPerParticle == kLineVertexCount ? ePrimitive_LineList
                                                                         : ePrimitive_TriangleList);
    mFragment->SetRange(0, 0);
}

void ParticleRenderResources::DestroyVertexBuffer()
{
    if (mVertexBuffer)
        mDevice->DestroyVertexBuffer(mVertexBuffer);
    mVertexBuffer = nullptr;
    // The fragment holds its own pointer, which would otherwise still name the destroyed buffer.
    if (mFragment)
        mFragment->SetVertexBuffer(nullptr);
}

void ParticleRenderResources::SetCapacity(std::uint32_t capacity)
{
    mCapacity = capacity;
    // Before Create there is no buffer to replace, and Create brings its own capacity.
    if (!mFragment)
        return;
    DestroyVertexBuffer();
    CreateVertexBuffer();
}

// Fills mDiffuse and its name id but leaves binding the new texture to SetTexture. The old texture
// is released first, so a failed load leaves none.
std::uint32_t ParticleRenderResources::LoadTexture(const char* name)
{
    ResourceManager::GetInstance().Release(mDiffuse);
    mDiffuse = LoadTextureResource(name);
    if (!mDiffuse) {
        // Untextured from now on: the material must not keep drawing with the texture just released.
        ReleaseParameters();
        BindParameters();
        return 0;
    }
    mDiffuseNameId = CRC32String(name);
    return 1;
}

std::uint32_t ParticleRenderResources::SetTexture(const char* name, float u0, float v0, float u1, float v1)
{
    if (!name || !name[0] || !mMaterial || !LoadTexture(name))
        return 0;
    // The record changes only after the load succeeded; a failed load leaves its name and
    // rectangle as they were.
    WriteName(mFields.textureName, name);
    SetUVRect(u0, v0, u1, v1);
    BindTexture(mSampler, mDiffuse);
    return 1;
}

std::uint32_t ParticleRenderResources::SetTextureResource(const char* name, Texture* texture, float u0, float v0,
                                                          float u1, float v1)
{
    if (!name || !name[0] || !texture || !mMaterial)
        return 0;
    // From here on the texture belongs to this object, which releases it later; when 0 is returned
    // above, it stays with the caller.
    ResourceManager::GetInstance().Release(mDiffuse);
    mDiffuse = texture;
    mDiffuseNameId = CRC32String(name);
    WriteName(mFields.textureName, name);
    SetUVRect(u0, v0, u1, v1);
    BindTexture(mSampler, mDiffuse);
    return 1;
}

void ParticleRenderResources::SetUVRect(float u0, float v0, float u1, float v1)
{
    if (mDiffuse)
        SetUVRectValues(u0, v0, u1, v1);
}

std::uint32_t ParticleRenderResources::SetNormalMap(const char* name)
{
    if (!mFields.lit || !name || !name[0] || !mMaterial)
        return 0;
    Texture* texture = LoadTextureResource(name);
    if (!texture)
        return 0;
    return SetNormalMapResource(name, texture);
}

std::uint32_t ParticleRenderResources::SetNormalMapResource(const char* name, Texture* texture)
{
    if (!mFields.lit || !name || !name[0] || !texture || !mMaterial)
        return 0;
    WriteName(mFields.normalMapName, name);
    const bool wasNormalMapped = IsNormalMapped();
    ResourceManager::GetInstance().Release(mNormalMap);
    mNormalMap = texture;
    // Only the first map changes the vertex layout and the effect; a later one just replaces the
    // texture. mNormalMap has to be set by now, since CreateVertexBuffer and LoadEffect both ask
    // IsNormalMapped.
    if (!wasNormalMapped) {
        DestroyVertexBuffer();
        CreateVertexBuffer();
        RebindEffect();
    }
    BindTexture(mNormalSampler, mNormalMap);
    return 1;
}

void ParticleRenderResources::SetBlendMode(std::uint32_t mode)
{
    // Changes the state block but not the record, from which the next Create reads the mode.
    if (mStates)
        SetParticleBlendMode(*mStates, mode, mFields.lit);
}

void ParticleRenderResources::SetAlphaBlend(std::uint32_t alphaBlend)
{
    if (mStates)
        SetParticleAlphaBlend(*mStates, alphaBlend);
}

void ParticleRenderResources::StoreLighting()
{
    // The first handle stands for the whole set, as BindParameters fetches them together.
    if (!mMaterial || !IsNormalMapped() || !mLighting[eBump])
        return;
    const std::uint32_t offsets[eLightingCount] = {mFields.bumpPower,     mFields.specularPower,
                                                   mFields.lightPosition, mFields.lightColour,
                                                   mFields.ambientColour, mFields.volumeContribution};
    const std::uint32_t counts[eLightingCount] = {1, 1, 3, 4, 4, 1};
    for (int i = 0; i < eLightingCount; ++i) {
        if (i == eVolume && !VolumeLit())
            continue;
        float values[4];
        std::memcpy(values, mRecord + offsets[i], counts[i] * sizeof(float));
        mMaterial->SetFloats(mLighting[i], values, counts[i]);
    }
}

void ParticleRenderResources::SetEmitterPosition(const Vector3& position)
{
    if (!mMaterial || !mEmitterPosition)
        return;
    const float values[3] = {position.x, position.y, position.z};
    mMaterial->SetFloats(mEmitterPosition, values, 3);
}

float ParticleRenderResources::GetDrawnWidth() const { return mDiffuse ? ReadF32(mFields.width) : kUntexturedSize; }

float ParticleRenderResources::GetDrawnHeight() const { return mDiffuse ? ReadF32(mFields.height) : kUntexturedSize; }

ParticleVertexWriter ParticleRenderResources::BeginVertices(std::uint32_t liveCount)
{
    // Taken in 64 bits, then cut to the buffer: 100 live particles of 6 vertices want 600, but a
    // buffer of 480 gives room for 480. Without a buffer the writer gets no memory and a room of
    // 0.
    const std::uint64_t wanted = std::uint64_t{liveCount} * mVerticesPerParticle;
    const std::uint32_t room = mVertexBuffer ? static_cast<std::uint32_t>(std::min<std::uint64_t>(
                                                   wanted, static_cast<std::uint64_t>(mVertexBuffer->GetMaxVertices())))
                                             : 0;
    void* memory = room ? GetParticleScratchBuffer().Reserve(std::size_t{room} * GetStride()) : nullptr;
    return ParticleVertexWriter(memory, room, GetStride());
}

void ParticleRenderResources::Submit(ViewportBase* viewport, Renderer* renderer, const ParticleVertexWriter& written,
                                     const Vector3& centre, const Matrix44& drawMatrix)
{
    if (!mFragment || !mVertexBuffer || written.GetCount() == 0)
        return;
    mVertexBuffer->SetData(written.GetData(), 0, static_cast<std::int32_t>(written.GetCount()));
    mFragment->SetRange(0, written.GetCount());
    mFragment->SetBounds(AABB(centre, 0.1f, 0.1f, 0.1f));
    // Refraction is read from the record again at each submit. The setters keep mStates up to date
    // even while refraction leaves it unused, so switching back needs no refill.
    mMaterial->mRenderStates = Refracts() ? nullptr : mStates.get();
    mFragment->SetMaterial(mMaterial.get());
    renderer->DrawFragment(viewport, mFragment.get(), drawMatrix);
}
