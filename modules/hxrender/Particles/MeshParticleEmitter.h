#pragma once

#include "hxrender/Particles/ParticleEmitter.h"
#include "hxrender/Particles/ParticleKeyTable.h"

#include <memory>
#include <vector>

class Model;

// One particle of a mesh emitter; also the layout of its snapshot records in ".ptl" files.
struct MeshParticle {
    Matrix44 startOrientation;
    Vector3 position;
    Vector3 previousPosition;
    Vector3 direction;
    Vector3 velocity;
    Vector3 spinAxis;
    float spinAngle;
    float spinSign; // 1 or -1
    float sizeScale;
    float size;
    float age;
    float lifetime;
    float accelerationFactor;
    std::uint32_t modelIndex;
    std::uint32_t alive;
};
static_assert(sizeof(MeshParticle) == 180, "mesh particles are 180-byte records");

// Names LoadResources takes for a mesh emitter; each search path may be null.
struct MeshResourceNames {
    std::uint32_t count;
    const char* const* names;
    const char* const* searchPaths;
};

// Emitter type 4: every particle is an instance of one of the emitter's models, with a random start
// orientation, spinning about an axis chosen by the rotation-axis mode (mode 2: facing along its velocity).
class MeshParticleEmitter : public ParticleEmitter {
public:
    // Rotation-axis modes 1-10; any other keeps the slot's axis.
    enum AxisMode : std::uint32_t { eAxis_AwayFromUp = 1, eAxis_AlongVelocity = 2, eAxis_Random = 10 };

    MeshParticleEmitter();
    ~MeshParticleEmitter() override;

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    void Load(ParticleFX* owner, DisplayDevice* device, const std::uint8_t* body) override;
    void Shutdown() override;
    // Unloads every model and empties the list.
    void ReleaseTextures() override;
    void LoadResources(const void* names) override;
    std::uint32_t GetType() const override { return 4; }
    std::uint32_t GetVertexBytesPerParticle() const override { return 0; }
    void EmitParticle(std::uint32_t slot) override;

    void Create(std::uint32_t id, DisplayDevice* device, std::uint32_t capacity, const char* modelName,
                ParticleFX* owner, std::uint32_t keyCount);
    void SetCapacity(std::uint32_t capacity);

    // 0 for a null or empty name; reassign draws every particle's model anew.
    std::uint32_t AddModel(const char* name, bool reassign);
    // 0 when no model has the name.
    std::uint32_t RemoveModel(const char* name);
    void RandomizeModelIndices();
    std::uint32_t GetModelCount() const { return static_cast<std::uint32_t>(mModels.size()); }
    Model* GetModel(std::uint32_t i) const { return i < mModels.size() ? mModels[i].model.get() : nullptr; }

    ParticleKeyTables& GetKeyTables() { return mKeys; }
    void SetRotationAxisMode(std::uint32_t mode);
    // Start orientation angles (x, y, z radians) drawn between min and max.
    void SetOrientationRange(const Vector3& min, const Vector3& max);
    void AddAcceleration(float x, float y, float z) { mGravity.Add(x, y, z); }
    void AddAccelerations(const Vector4* accelerations, std::uint32_t count) { mGravity.AddAll(accelerations, count); }
    void ClearAcceleration() { mGravity.Clear(); }

    // Scale, start orientation, spin (or alignment with the velocity), then the particle position.
    Matrix44 GetParticleMatrix(const MeshParticle& particle) const;
    MeshParticle* GetParticles() { return Particles<MeshParticle>(); }

protected:
    void ResetParticles() override;
    void UpdateParticles(float dt) override;
    void DrawBirthRotation(ParticleBirth& birth) override;

private:
    struct ModelDelete {
        void operator()(Model* model) const;
    };
    struct Entry {
        std::unique_ptr<Model, ModelDelete> model; // null for an empty name
        std::uint32_t nameId;
    };

    void LoadModel(const char* name);
    // Random model index; 0 when there is no model (such particles are not drawn).
    std::uint32_t RandomModelIndex() const;
    Vector3 SpinAxis(const Vector3& direction, const Vector3& current) const;

    ParticleKeyTables mKeys;
    ParticleGravity mGravity;
    std::vector<Entry> mModels;
};
