#pragma once

#include "hxcore/maths/Colour.h"
#include "hxrender/Particles/ParticleEmitter.h"
#include "hxrender/Particles/ParticleRenderResources.h"

// One particle of a quad emitter; also the layout of its snapshot records in ".ptl" files.
struct QuadParticle {
    Vector3 position;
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
static_assert(sizeof(QuadParticle) == 96, "quad particles are 96-byte records");

// Names LoadResources takes for a quad emitter.
struct QuadResourceNames {
    const char* diffuse;
    const char* searchPath; // pushed on the resource manager around the load; may be null
};

// Emitter type 9: unlit camera-facing quads whose size, colour, spin and acceleration move linearly
// from a birth value to a death value, pushed by up to four fixed forces. It has no attached affectors.
class QuadParticleEmitter : public ParticleEmitter {
public:
    static constexpr std::uint32_t kForceCount = 4;
    enum Attribute : std::uint32_t {
        eAttr_Colour,
        eAttr_SizeScale,
        eAttr_Acceleration,
        eAttr_RotationSpeed,
        eAttr_Force
    };

    QuadParticleEmitter();
    ~QuadParticleEmitter() override;

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    void Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body) override;
    void Shutdown() override;
    void ReleaseTextures() override { mRender.ReleaseTextures(); }
    void LoadResources(const void* names) override;
    bool AttachAffector(ParticleAffector*) override { return false; }
    std::uint32_t GetType() const override { return 9; }
    std::uint32_t GetVertexBytesPerParticle() const override;
    void EmitParticle(std::uint32_t slot) override;
    // The quad's update applies its bound itself.
    Vector3& ConstrainPosition(Vector3& out, const Vector3& position, const Vector3&) const override
    {
        return out = position;
    }

    // A new emitter from defaults: continuous, sphere shape of radius 0. The result is SetTexture's.
    std::uint32_t Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity, const char* textureName,
                         ParticleFX* owner);
    void SetCapacity(std::uint32_t capacity);

    void SetColour(const Colour& colour, bool atDeath);
    Colour GetColour(bool atDeath) const;
    void SetSizeScale(float scale, bool atDeath);
    void SetAcceleration(float acceleration, bool atDeath);
    void SetRotationSpeed(float radiansPerSecond, bool atDeath);
    void SetForceStrength(std::uint32_t force, float strength, bool atDeath);
    void SetForceDirection(std::uint32_t force, const Vector3& direction);
    void ClearForces();
    void ResetAttribute(std::uint32_t kind);
    void SetFlips(bool flipU, bool flipV);
    void SetSortFlag(std::uint32_t sort);
    // W and H: the drawn size while a texture is bound.
    void SetParticleSize(float width, float height);
    void SetPass(std::uint32_t pass);
    void SetRefraction(std::uint32_t refraction);
    void SetBlendMode(std::uint32_t mode);
    void SetAlphaBlend(std::uint32_t alphaBlend);
    std::uint32_t SetTexture(const char* name, float u0, float v0, float u1, float v1)
    {
        return mRender.SetTexture(name, u0, v0, u1, v1);
    }
    std::uint32_t SetTextureResource(const char* name, Texture* texture, float u0, float v0, float u1, float v1)
    {
        return mRender.SetTextureResource(name, texture, u0, v0, u1, v1);
    }

    const ParticleRenderResources& GetRenderResources() const { return mRender; }
    QuadParticle* GetParticles() { return Particles<QuadParticle>(); }

protected:
    void ResetParticles() override;
    void UpdateParticles(float dt) override;

private:
    // Creates the render resources with the record's texture, keeping the record's UV rectangle.
    void CreateRenderResources(const char* textureName);
    void WriteDefaults();

    ParticleRenderResources mRender;
};
