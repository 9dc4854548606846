#pragma once

#include "hxcore/maths/Colour.h"
#include "hxrender/Particles/ParticleEmitter.h"
#include "hxrender/Particles/ParticleKeyTable.h"
#include "hxrender/Particles/ParticleRenderResources.h"

#include <memory>

class TextureAnimation;

// One particle of a lit emitter; also the layout of its snapshot records in ".ptl" files.
struct LitParticle {
    Vector3 position;
    Vector3 previousPosition;
    Vector3 direction;
    Vector3 velocity;
    Vector4 colour;
    float rotation;
    std::uint32_t rotationSign; // 0 turns forwards, 1 backwards
    float sizeScale;
    float size;
    float age;
    float lifetime;
    float accelerationFactor;
    std::uint32_t alive;
};
static_assert(sizeof(LitParticle) == 112, "lit particles are 112-byte records");

// Names LoadResources takes for a lit emitter; search paths may be null.
struct LitResourceNames {
    const char* diffuse;
    const char* diffuseSearchPath;
    const char* normalMap; // null or empty: none
    const char* normalMapSearchPath;
};

// Emitter types 0-3: camera-facing quads or lines whose colour, size, acceleration and spin follow
// over-life tables, with gravity, affectors, a shared texture flip-book and optional normal-mapped
// lighting. The type is both the spawn shape and the position bound.
class LitParticleEmitter : public ParticleEmitter {
public:
    // The colour table; the others are numbered as in ParticleKeyTables.
    static constexpr std::uint32_t eKeys_Colour = 0;
    enum RenderMode : std::uint32_t { eRender_Quads, eRender_Lines };

    ~LitParticleEmitter() override;

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    void Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body) override;
    void Shutdown() override;
    void ReleaseTextures() override { mRender.ReleaseTextures(); }
    void LoadResources(const void* names) override;
    std::uint32_t GetType() const override { return mType; }
    std::uint32_t GetVertexBytesPerParticle() const override;
    void EmitParticle(std::uint32_t slot) override;

    // A new emitter from defaults with keyCount keys in every table. The result is that of binding
    // the textures.
    std::uint32_t Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity, std::uint32_t renderMode,
                         const char* diffuseName, ParticleFX* owner, std::uint32_t keyCount, const char* normalMapName);
    void SetCapacity(std::uint32_t capacity);

    // Over-life tables.
    void SetKeyCount(std::uint32_t table, std::uint32_t count);
    void ResetKeys(std::uint32_t table);
    std::uint32_t GetKeyCount(std::uint32_t table) const;
    void SetColourKey(std::uint32_t i, const Colour& colour);
    Colour GetColourKey(std::uint32_t i) const;
    ParticleKeyTables& GetKeyTables() { return mKeys; }

    void AddAcceleration(float x, float y, float z) { mGravity.Add(x, y, z); }
    void AddAccelerations(const Vector4* accelerations, std::uint32_t count) { mGravity.AddAll(accelerations, count); }
    void ClearAcceleration() { mGravity.Clear(); }
    const Vector3& GetAcceleration() const { return mGravity.value; }

    // Drawing: textures, render mode, blending and lighting.
    std::uint32_t SetTexture(const char* name, float u0, float v0, float u1, float v1)
    {
        return mRender.SetTexture(name, u0, v0, u1, v1);
    }
    std::uint32_t SetNormalMap(const char* name) { return mRender.SetNormalMap(name); }
    void SetRenderMode(std::uint32_t mode, const char* diffuseName, const char* normalMapName);
    void RemoveNormalMap(const char* diffuseName);
    void SetParticleSize(float width, float height);
    void SetSortFlag(std::uint32_t sort);
    void SetBlendMode(std::uint32_t mode);
    void SetAlphaBlend(std::uint32_t alphaBlend);
    void SetPass(std::uint32_t pass);
    void SetRefraction(std::uint32_t refraction);
    void SetBumpPower(float power);
    void SetSpecularPower(float power);
    void SetLightPosition(const Vector3& position);
    void SetLightColour(const Colour& colour);
    void SetAmbientColour(const Colour& colour);
    void SetVolumeContribution(float contribution);
    void SetVolumeLighting(bool on);

    const ParticleRenderResources& GetRenderResources() const { return mRender; }
    const TextureAnimation* GetTextureAnimation() const { return mAnimation; }
    // On leaving its effect: the effect's flip-book dies with the effect, so the emitter keeps a copy
    // of its own, as a load without an effect gives it.
    void KeepOwnTextureAnimation();
    LitParticle* GetParticles() { return Particles<LitParticle>(); }

protected:
    explicit LitParticleEmitter(std::uint32_t type);

    void ResetParticles() override;
    void UpdateParticles(float dt) override;
    void DrawBirthRotation(ParticleBirth& birth) override;

private:
    void LoadTextureAnimation(const std::uint8_t* body);
    // Render resources for the record's render mode and the given textures, keeping the record's UV rectangle.
    void CreateRenderResources(const char* diffuseName, const char* normalMapName);
    void KeepUVRectPositive();
    void WriteDefaults(std::uint32_t renderMode, std::uint32_t keyCount);
    void WriteShapeDefaults();
    std::uint32_t ReadRenderMode() const;
    const char* RecordName(std::uint32_t offset) const;
    void SetLightingValue(std::uint32_t offset, const float* values, std::uint32_t count);

    void BuildBillboards(ParticleVertexWriter& writer, const BillboardAxes& axes);
    void BuildLines(ParticleVertexWriter& writer);
    // Centre of the live particles' box.
    Vector3 ParticleCentre() const;

    const std::uint32_t mType;
    ParticleKeyTable<Vector4> mColourKeys;
    ParticleKeyTables mKeys;
    ParticleGravity mGravity;
    TextureAnimation* mAnimation = nullptr;          // the effect's, or mOwnAnimation
    std::unique_ptr<TextureAnimation> mOwnAnimation; // kept without an effect or after leaving one
    ParticleRenderResources mRender;
};

// Point shape with a cone of directions, no bound.
class UnboundedEmitter : public LitParticleEmitter {
public:
    UnboundedEmitter() : LitParticleEmitter(0) {}

    void SetAxis(const Vector3& axis);
    void SetConeAngles(float inner, float outer);
    void SetInnerConeProbability(float probability);
};

// Rectangle shape; particles are kept behind a plane.
class PlaneBoundedEmitter : public LitParticleEmitter {
public:
    PlaneBoundedEmitter() : LitParticleEmitter(1) {}

    // Normalised, as a loaded axis is.
    void SetAxis(const Vector3& axis);
    void SetCorners(const Vector3& p0, const Vector3& p1, const Vector3& p2);
    void SetPlaneDistance(float distance);
    void SetBandWeights(float w0, float w1, float w2);
};

// Sphere shape; particles leaving the bound sphere are put back along their birth direction.
class SphereDirectedEmitter : public LitParticleEmitter {
public:
    SphereDirectedEmitter() : LitParticleEmitter(2) {}

    void SetRadius(float radius);
    void SetBoundRadius(float radius);
    void SetRandomRadius(bool random);
    void SetExtents(const Vector3& extents);
};

// Ring shape; particles are clamped into a sphere.
class SphereBoundedEmitter : public LitParticleEmitter {
public:
    SphereBoundedEmitter() : LitParticleEmitter(3) {}

    // The ring's orientation: its three rows.
    void SetRows(const Vector3& r0, const Vector3& r1, const Vector3& r2);
    void SetRing(float innerRadius, float width, float height);
    void SetBoundRadius(float radius);
    void SetAngleRange(float min, float max);
    void SetDirectionOffsetRange(float min, float max);
};
