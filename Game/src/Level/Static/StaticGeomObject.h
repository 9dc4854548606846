/*
 * Declares a scenery object whose contents follow its activation. OnActivate fills the private
 * vectors through Build, and OnDeactivate and the destructor empty them through Release, while
 * Render only submits what is there. The count getters therefore give zero outside an active
 * spell, and visibility is a separate switch that builds and frees nothing.
 */
#pragma once

#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"
#include "hxrender/Fragment/Fragment.h"

#include <cstdint>
#include <memory>
#include <vector>

class EffectParameter;
class Material;
class StaticGeomData;
class Texture;
class VertexBuffer;
namespace Mdl {
struct Material;
struct Parameter;
} // namespace Mdl

// The static scenery of a room: a ".geo" resource built into vertex buffers, materials and
// fragments while the room is active, drawn in world space with the identity matrix.
class StaticGeomObject : public hxGame::Object {
    HX_CLASS(StaticGeomObject)

public:
    static void DeclareProperties(hxGame::Serialiser<StaticGeomObject>& table);

    // Build puts this mask on every fragment.
    static constexpr uint32_t kPassMask = 2;

    StaticGeomObject();

    void Render() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnCreate() override;

    void SetGeomVisible(int32_t visible) { mVisible = visible; }
    int32_t IsGeomVisible() const { return mVisible; }
    bool IsBuilt() const { return mBuilt != 0; }
    uint32_t GetVertexBufferCount() const { return static_cast<uint32_t>(mVertexBuffers.size()); }
    uint32_t GetMaterialCount() const { return static_cast<uint32_t>(mMaterials.size()); }
    uint32_t GetFragmentCount() const { return static_cast<uint32_t>(mFragments.size()); }
    // Null when i is out of range; the pointer is good only until the object is deactivated.
    const Material* GetMaterial(uint32_t i) const { return i < mMaterials.size() ? mMaterials[i].get() : nullptr; }
    uint32_t GetTextureCount() const { return static_cast<uint32_t>(mTextures.size()); }

protected:
    ~StaticGeomObject() override;

private:
    void Build();
    void Release();
    void MakeMaterial(const Mdl::Material& record);
    void BindTexture(Material& material, std::vector<EffectParameter*>& handles, const Mdl::Parameter& record);
    void BindValue(Material& material, std::vector<EffectParameter*>& handles, const Mdl::Parameter& record);

    // Held from Build to Release; Render takes null as nothing to draw.
    StaticGeomData* mpData = nullptr;
    // Owned, but as plain pointers: the display device has to destroy them.
    std::vector<VertexBuffer*> mVertexBuffers;
    std::vector<std::unique_ptr<Material>> mMaterials;
    std::vector<hxRender::Fragment> mFragments;
    // One reference per load, so the same texture may appear twice.
    std::vector<Texture*> mTextures;
    int32_t mVisible = 1;
    // Guards OnActivate and OnDeactivate against running twice in a row.
    int32_t mBuilt = 0;
    char GeomFilename[64] = {};
    std::vector<std::vector<EffectParameter*>> mHandles; // per material
};
