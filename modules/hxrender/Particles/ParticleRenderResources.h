#pragma once

#include "hxrender/Particles/BillboardVertices.h"

#include <cstdint>
#include <memory>

class DisplayDevice;
class Effect;
class EffectParameter;
class Material;
class RenderStateBlock;
class Renderer;
class Texture;
class VertexBuffer;
class ViewportBase;
namespace hxRender {
class Fragment;
}

// Where an emitter's record keeps what its billboards are drawn with (offsets into the record body).
// Quads have no normal map and no lighting: their offsets are 0.
struct BillboardRecordFields {
    bool lit;
    std::uint32_t textureName, normalMapName, nameSize;
    std::uint32_t uvRect, flipU, flipV, width, height;
    std::uint32_t alphaBlend, blendMode, pass, refraction;
    std::uint32_t bumpPower, specularPower, lightPosition, lightColour, ambientColour, volumeLighting,
        volumeContribution;
};

// What the quad and lit emitters draw their particles with: the textures, the particle effect and its
// parameters, the render states, the fragment and a vertex buffer with room for every particle.
// It reads and writes its settings in the emitter's record.
class ParticleRenderResources {
public:
    explicit ParticleRenderResources(const BillboardRecordFields& fields);
    ~ParticleRenderResources();
    ParticleRenderResources(const ParticleRenderResources&) = delete;
    ParticleRenderResources& operator=(const ParticleRenderResources&) = delete;

    // Releases what it held, then builds everything anew. The result is that of binding the textures.
    std::uint32_t Create(DisplayDevice* device, std::uint8_t* record, std::uint32_t capacity,
                         std::uint32_t verticesPerParticle, const char* diffuseName, const char* normalMapName);
    void Release();
    // Gives the diffuse texture back; the emitter draws untextured until it binds a new one.
    void ReleaseTextures();

    std::uint32_t LoadTexture(const char* name);
    std::uint32_t SetTexture(const char* name, float u0, float v0, float u1, float v1);
    std::uint32_t SetTextureResource(const char* name, Texture* texture, float u0, float v0, float u1, float v1);
    // Nothing without a diffuse texture.
    void SetUVRect(float u0, float v0, float u1, float v1);
    // Lit only: the first normal map turns the emitter normal-mapped (60-byte vertices, lit effect).
    std::uint32_t SetNormalMap(const char* name);
    std::uint32_t SetNormalMapResource(const char* name, Texture* texture);
    // After a change of pass, refraction or volume lighting.
    void RebindEffect();
    void SetBlendMode(std::uint32_t mode);
    void SetAlphaBlend(std::uint32_t alphaBlend);
    void SetCapacity(std::uint32_t capacity);
    // Lit: the lighting values of the record into the material.
    void StoreLighting();
    void SetEmitterPosition(const Vector3& position);

    // Room in the shared scratch memory for the live particles' vertices, never more than the buffer holds.
    ParticleVertexWriter BeginVertices(std::uint32_t liveCount);
    // Copies what the writer wrote into the vertex buffer and queues the fragment; centre is the
    // emitter position as drawn with drawMatrix.
    void Submit(ViewportBase* viewport, Renderer* renderer, const ParticleVertexWriter& written, const Vector3& centre,
                const Matrix44& drawMatrix);

    bool IsVisible() const { return mVisible; }
    bool HasTexture() const { return mDiffuse != nullptr; }
    bool IsNormalMapped() const { return mNormalMap != nullptr; }
    std::uint32_t GetStride() const { return IsNormalMapped() ? kLitParticleVertexStride : kParticleVertexStride; }
    std::uint32_t GetVerticesPerParticle() const { return mVerticesPerParticle; }
    // The record's W and H while a texture is bound, 10 x 10 otherwise.
    float GetDrawnWidth() const;
    float GetDrawnHeight() const;
    std::uint32_t GetDiffuseNameId() const { return mDiffuseNameId; }
    Texture* GetDiffuse() const { return mDiffuse; }
    Texture* GetNormalMap() const { return mNormalMap; }
    Effect* GetEffect() const { return mEffect; }
    Material* GetMaterial() const { return mMaterial.get(); }
    RenderStateBlock* GetRenderStates() const { return mStates.get(); }
    hxRender::Fragment* GetFragment() const { return mFragment.get(); }

private:
    enum Lighting { eBump, eSpecular, eLightPosition, eLightColour, eAmbient, eVolume, eLightingCount };

    std::uint32_t ReadU32(std::uint32_t offset) const;
    float ReadF32(std::uint32_t offset) const;
    void WriteF32(std::uint32_t offset, float value);
    void WriteName(std::uint32_t offset, const char* name);
    void SetUVRectValues(float u0, float v0, float u1, float v1);
    bool Refracts() const { return ReadU32(mFields.refraction) == 1; }
    bool VolumeLit() const { return mFields.lit && ReadU32(mFields.volumeLighting) == 1; }

    void LoadEffect();
    void BindParameters();
    void ReleaseParameters();
    void CreateVertexBuffer();
    void DestroyVertexBuffer();
    void BindTexture(EffectParameter* sampler, Texture* texture);

    const BillboardRecordFields& mFields;
    std::uint8_t* mRecord = nullptr;
    DisplayDevice* mDevice = nullptr;
    bool mRegistered = false;
    bool mVisible = false;
    std::uint32_t mCapacity = 0;
    std::uint32_t mVerticesPerParticle = kBillboardVertexCount;
    Texture* mDiffuse = nullptr;
    Texture* mNormalMap = nullptr;
    std::uint32_t mDiffuseNameId = 0;
    std::unique_ptr<Material> mMaterial;
    Effect* mEffect = nullptr;
    EffectParameter* mSampler = nullptr;
    EffectParameter* mNormalSampler = nullptr;
    EffectParameter* mEmitterPosition = nullptr;
    EffectParameter* mLighting[eLightingCount] = {};
    std::unique_ptr<RenderStateBlock> mStates;
    std::unique_ptr<hxRender::Fragment> mFragment;
    VertexBuffer* mVertexBuffer = nullptr;
};
