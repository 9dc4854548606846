/*
 * Builds a drawable model from shared model data and hands its fragments to a renderer. Load
 * fetches the data, then makes the skeleton, buffers, materials and fragments in that order,
 * because fragments are wired to buffers and materials by index. Unload gives these back and
 * resets the instance; Load runs it first and the destructor runs it last. Between them, the
 * setters change the state that Render passes on with the fragments.
 */
#include "hxrender/Model/Model.h"

#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/ModelData.h"

#include <algorithm>

Model* NewModel() { return new Model(); }

void DeleteModel(Model* model) { delete model; }

Model::Model() { mPalette.fill(Matrix44::Identity()); }

Model::~Model() { Unload(); }

bool Model::Load(DisplayDevice* device, const char* name)
{
    // The Make functions append to the buffer and material lists, so leftovers from an earlier
    // load would shift the indices that fragments use.
    Unload();
    ResourceManager& resources = ResourceManager::GetInstance();
    mData = static_cast<ModelData*>(resources.Load("model", name));
    if (!mData) {
        hxCore::Print("Unable to load %s. Using default.mdl\n", name);
        mData = static_cast<ModelData*>(resources.Load("model", "default.mdl"));
    }
    // Unload destroys the buffers through this pointer, so it is set before any are made and the
    // device must outlive them.
    mDevice = device;
    if (!mData) {
        hxCore::Print("ERROR!  Unable to load default.mdl\n");
        return false;
    }
    const Mdl::File& file = mData->GetFile();
    mBounds = AABB(file.boundsMin, file.boundsMax);
    // Without a blob the model has no skeleton and draws unskinned.
    if (file.skeletonSize) {
        mSkeleton.reset(NewSkeleton());
        mSkeleton->SetData(file.skeleton, file.skeletonSize);
    }
    MakeBuffers();
    for (const Mdl::Material& record : file.materials)
        MakeMaterial(record);
    MakeFragments();
    return true;
}

void Model::MakeBuffers()
{
    const Mdl::File& file = mData->GetFile();
    for (const Mdl::VertexBuffer& record : file.vertexBuffers) {
        const MeshVertexData data{record.count, record.vertices};
        mVertexBuffers.push_back(mDevice->CreateVertexBuffer(nullptr, 0, VertexBuffer::eUsageFlag_Static, &data));
    }
    for (const Mdl::IndexBuffer& record : file.indexBuffers) {
        IndexBuffer* buffer = mDevice->CreateIndexBuffer(1, static_cast<std::int32_t>(record.count));
        buffer->SetData(record.indices, record.count);
        mIndexBuffers.push_back(buffer);
    }
}

void Model::MakeFragments()
{
    const Mdl::File& file = mData->GetFile();
    mFragments.resize(file.fragments.size());
    // The reader has checked that every index names a record when there are any.
    for (std::size_t i = 0; i < file.fragments.size(); ++i) {
        const Mdl::Fragment& record = file.fragments[i];
        hxRender::Fragment& f = mFragments[i];
        // When a list is empty the reader let any index through, so the record's index must not be
        // used; the same goes for index buffers and materials.
        VertexBuffer* vertices = mVertexBuffers.empty() ? nullptr : mVertexBuffers[record.vertexBuffer];
        IndexBuffer* indices = mIndexBuffers.empty() ? nullptr : mIndexBuffers[record.indexBuffer];
        f.SetVertexBuffer(vertices);
        f.SetIndexBuffer(indices);
        f.SetPrimitiveType(ePrimitive_TriangleList);
        f.SetMaterial(mMaterials.empty() ? nullptr : mMaterials[record.material].get());
        f.SetBounds(AABB(record.boundsMin, record.boundsMax));
        // The range covers the whole buffer: 36 indices over 24 vertices give 36, the same
        // vertices without an index buffer give 24, and with neither the range is empty.
        const std::uint32_t count = indices    ? indices->GetIndexCount()
                                    : vertices ? static_cast<std::uint32_t>(vertices->GetMaxVertices())
                                               : 0;
        f.SetRange(0, count);
    }
}

void Model::Unload()
{
    ResourceManager& resources = ResourceManager::GetInstance();
    if (mSkeleton)
        mSkeleton->Release();
    mSkeleton.reset();
    // Fragments hold raw pointers to the materials and buffers given back below, so they go first.
    mFragments.clear();
    // A material does not release its effect, so this has to happen while the materials still
    // exist to name it.
    for (const std::unique_ptr<Material>& material : mMaterials)
        resources.Release(material->mEffect);
    mMaterials.clear();
    ReleaseTextures();
    for (VertexBuffer* buffer : mVertexBuffers)
        mDevice->DestroyVertexBuffer(buffer);
    mVertexBuffers.clear();
    for (IndexBuffer* buffer : mIndexBuffers)
        mDevice->DestroyIndexBuffer(buffer);
    mIndexBuffers.clear();
    // The materials' values are keyed by these objects, so they are freed only after the
    // materials.
    mParameters.clear();
    resources.Release(mData);
    mData = nullptr;
    mBounds = AABB();
    mWorld = Matrix44::Identity();
    mBonePalette = nullptr;
    mBoneCount = 0;
    mUserValue = 0;
}

void Model::Render(ViewportBase* viewport, Renderer* renderer)
{
    for (hxRender::Fragment& f : mFragments) {
        // SetBonePalette changes only the model, so the pointer is passed on to the fragments at
        // each render.
        f.SetBonePalette(mBonePalette);
        renderer->DrawFragment(viewport, &f, mWorld);
    }
}

void Model::SetBonePalette(const Matrix44* matrices, std::uint32_t count)
{
    if (!matrices) {
        mBonePalette = nullptr;
        mBoneCount = 0;
        return;
    }
    // The viewport always sends the whole palette, so the caller's array is never read past its joints.
    const std::uint32_t joints = mSkeleton ? mSkeleton->GetJointCount() : 0;
    // With 12 matrices and 30 joints, 12 are copied, provided the palette holds that many, and the
    // rest become identity. Without a skeleton nothing is copied, yet the all-identity palette is
    // still set.
    mBoneCount = std::min({count, joints, hxRender::kBonePaletteSize});
    std::copy_n(matrices, mBoneCount, mPalette.begin());
    std::fill(mPalette.begin() + mBoneCount, mPalette.end(), Matrix44::Identity());
    mBonePalette = mPalette.data();
}

// The override is stored in the material, so fragments that share one share the override too. Null
// removes it. Load makes new materials, so it has to be set again after a reload.
void Model::SetMaterialOverride(Material* material)
{
    for (hxRender::Fragment& f : mFragments)
        if (Material* own = f.GetMaterial())
            own->mOverride = material;
}

// Call this after Load: unloading zeroes the value and drops the fragments that were given it.
void Model::SetUserValue(std::int32_t value)
{
    mUserValue = value;
    for (hxRender::Fragment& f : mFragments)
        f.SetUserValue(value);
}

// Each entry stands for one release in ReleaseTextures, so a texture added twice is released
// twice.
void Model::AddLoadedTexture(Texture* texture)
{
    if (texture)
        mLoadedTextures.push_back(texture);
}

// Unload calls this once the materials, whose values hold the same pointers, are gone.
void Model::ReleaseTextures()
{
    for (Texture* texture : mLoadedTextures)
        ResourceManager::GetInstance().Release(texture);
    mLoadedTextures.clear();
}
