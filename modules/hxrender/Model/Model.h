#pragma once

#include "hxcore/geometry/AABB.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Renderer/Renderer.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class DisplayDevice;
class EffectParameter;
class ISkeleton;
class Material;
class ModelData;
class Texture;

namespace Mdl {
struct Material;
struct Parameter;
} // namespace Mdl

// One drawable instance of a ".mdl" file on a display device: its own buffers, materials and
// fragments over the shared model data, queued with its own world matrix and bone palette.
class Model : public Renderable {
public:
    Model();
    // Unloads what Unload has not given back yet.
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Falls back to "default.mdl" when the file gives nothing; false (and empty) when that fails too.
    bool Load(DisplayDevice* device, const char* name);
    void Unload();

    void Render(ViewportBase* viewport, Renderer* renderer) override;
    void SetTransform(const Matrix44& m) override { mWorld = m; }
    const Matrix44* GetTransform() const override { return &mWorld; }

    // Copies the first matrices, as many as the skeleton has joints and the palette holds; the
    // rest of the palette is identity. Null draws unskinned.
    void SetBonePalette(const Matrix44* matrices, std::uint32_t count);
    const Matrix44* GetBonePalette() const { return mBonePalette; }
    std::uint32_t GetBoneCount() const { return mBoneCount; }
    void SetMaterialOverride(Material* material);
    void SetUserValue(std::int32_t value);
    std::int32_t GetUserValue() const { return mUserValue; }

    const AABB& GetBounds() const { return mBounds; }
    ISkeleton* GetSkeleton() const { return mSkeleton.get(); }
    ModelData* GetModelData() const { return mData; }
    std::uint32_t GetMaterialCount() const { return static_cast<std::uint32_t>(mMaterials.size()); }
    Material* GetMaterial(std::uint32_t i) const { return i < mMaterials.size() ? mMaterials[i].get() : nullptr; }
    hxRender::Fragment* GetFragments() { return mFragments.data(); }
    std::uint32_t GetFragmentCount() const { return static_cast<std::uint32_t>(mFragments.size()); }
    const std::list<Texture*>& GetLoadedTextures() const { return mLoadedTextures; }
    void AddLoadedTexture(Texture* texture);
    void ReleaseTextures();

private:
    void MakeBuffers();
    void MakeMaterial(const Mdl::Material& record);
    void BindTexture(Material& material, const Mdl::Parameter& record);
    void BindValue(Material& material, const Mdl::Parameter& record);
    EffectParameter* Keep(EffectParameter* parameter);
    void MakeFragments();

    ModelData* mData = nullptr;
    std::unique_ptr<ISkeleton> mSkeleton;
    AABB mBounds;
    std::list<Texture*> mLoadedTextures;
    std::vector<VertexBuffer*> mVertexBuffers;
    std::vector<IndexBuffer*> mIndexBuffers;
    std::vector<std::unique_ptr<Material>> mMaterials;
    std::vector<hxRender::Fragment> mFragments;
    Matrix44 mWorld = Matrix44::Identity();
    std::array<Matrix44, hxRender::kBonePaletteSize> mPalette;
    const Matrix44* mBonePalette = nullptr; // mPalette once a palette is set
    std::uint32_t mBoneCount = 0;
    DisplayDevice* mDevice = nullptr;
    std::int32_t mUserValue = 0;
    std::vector<std::unique_ptr<EffectParameter>> mParameters;
};

Model* NewModel();
// Null is ignored.
void DeleteModel(Model* model);
