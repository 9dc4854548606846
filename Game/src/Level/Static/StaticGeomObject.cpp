/*
 * Turns a parsed geometry resource into drawable fragments on activation and gives everything back
 * on deactivation. Build creates the vertex buffers, then the materials through MakeMaterial, and
 * last the fragments, which point at both by index. MakeMaterial sends each parameter record to
 * BindTexture or BindValue, which note the effect handles and textures they took so that Release
 * can return them. Render submits the finished fragments while the object is visible.
 */
#include "Level/Static/StaticGeomObject.h"

#include "Level/LevelServices.h"
#include "Level/Static/StaticGeomData.h"
#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxdisplay/VertexBuffer/VertexBuffer.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Renderer/Viewport.h"

#include <string>

HX_REGISTER_CLASS(StaticGeomObject, hxGame::Object, nullptr)
HX_REGISTER_PROPERTIES(StaticGeomObject)

namespace {

// A resource of the type, or the type's fallback file after logging the name that failed.
hxCore::Resource* LoadOrFallback(const char* type, const std::string& name, const char* fallback)
{
    ResourceManager& resources = ResourceManager::GetInstance();
    if (hxCore::Resource* resource = resources.Load(type, name.c_str()))
        return resource;
    hxCore::Print("Unable to load %s. Using %s\n", name.c_str(), fallback);
    // The fallback can fail to load too, so callers must still expect null.
    return resources.Load(type, fallback);
}

} // namespace

void StaticGeomObject::DeclareProperties(hxGame::Serialiser<StaticGeomObject>& table)
{
    using T = StaticGeomObject;
    table.Add(std::make_unique<hxGame::Serialise_ASSET<T>>("GeomFilename", &T::GeomFilename, "static.geo", "none"));
}

StaticGeomObject::StaticGeomObject() = default;

StaticGeomObject::~StaticGeomObject() { Release(); }

void StaticGeomObject::OnCreate()
{
    hxGame::Object::OnCreate();
    hxGame::GetObjectManager()->EnableUpdate(GetId(), 1);
}

void StaticGeomObject::OnActivate()
{
    // A second activation without a deactivation between them must not build again, as Build
    // appends to the vectors without clearing them.
    if (mBuilt)
        return;
    hxGame::Object::OnActivate();
    Build();
    // Set even when Build returned early, so a missing device or file is not tried again until the
    // object has been deactivated.
    mBuilt = 1;
}

void StaticGeomObject::OnDeactivate()
{
    if (!mBuilt)
        return;
    Release();
    hxGame::Object::OnDeactivate();
    mBuilt = 0;
}

void StaticGeomObject::Build()
{
    DisplayDevice* device = GetLevelServices().mpDisplayDevice;
    if (device == nullptr)
        return;
    mpData = static_cast<StaticGeomData*>(ResourceManager::GetInstance().Load("staticgeom", GeomFilename));
    if (mpData == nullptr)
        return;
    const Geo::File& file = mpData->GetFile();
    for (const Geo::VertexBuffer& record : file.vertexBuffers) {
        const MeshVertexData data{record.count, record.vertices};
        mVertexBuffers.push_back(device->CreateVertexBuffer(nullptr, 0, VertexBuffer::eUsageFlag_Static, &data));
    }
    for (const Mdl::Material& record : file.materials)
        MakeMaterial(record);
    // Sized once before the loop and left alone until Release, because Render passes the addresses
    // of these elements to the viewport.
    mFragments.resize(file.fragments.size());
    // The reader has checked every index against the buffers and materials.
    for (size_t i = 0; i < file.fragments.size(); ++i) {
        const Geo::Fragment& record = file.fragments[i];
        hxRender::Fragment& f = mFragments[i];
        // A file without vertex buffers still gets its fragments, each with a null buffer and an
        // empty range.
        VertexBuffer* buffer = mVertexBuffers.empty() ? nullptr : mVertexBuffers[record.vertexBuffer];
        f.SetVertexBuffer(buffer);
        f.SetPrimitiveType(ePrimitive_TriangleList);
        f.SetMaterial(mMaterials[record.material].get());
        // Each fragment draws its whole buffer, so the range comes from the buffer and the record
        // holds no start or count.
        f.SetRange(0, buffer != nullptr ? static_cast<uint32_t>(buffer->GetMaxVertices()) : 0);
        f.SetPassMask(kPassMask);
        f.SetBounds(AABB(record.boundsMin, record.boundsMax));
    }
}

void StaticGeomObject::MakeMaterial(const Mdl::Material& record)
{
    // The reference is to the heap object, so it outlives any growth of mMaterials.
    Material& material = *mMaterials.emplace_back(std::make_unique<Material>());
    // Batched, the material's values stay set across its fragments' draws, and its sort bias (its index
    // plus 1) keeps those fragments together in the draw order.
    material.mBatched = 1;
    material.mSortBias = static_cast<uint32_t>(mMaterials.size());
    // Added before the early return below, so mHandles[i] belongs to mMaterials[i] even for a
    // material without an effect; Release depends on that pairing. The reference holds only until
    // the next material is added.
    std::vector<EffectParameter*>& handles = mHandles.emplace_back();
    material.mEffect = static_cast<Effect*>(LoadOrFallback("effect", std::string(record.effect), "default.kfx"));
    if (material.mEffect == nullptr)
        return;
    for (const Mdl::Parameter& parameter : record.parameters) {
        if (parameter.kind == Mdl::eParam_Texture)
            BindTexture(material, handles, parameter);
        else
            BindValue(material, handles, parameter);
    }
}

void StaticGeomObject::BindTexture(Material& material, std::vector<EffectParameter*>& handles,
                                   const Mdl::Parameter& record)
{
    Effect& effect = *material.mEffect;
    const std::string name(record.name);
    const char* semantic = effect.FindParameterSemantic(name.c_str());
    // Without a semantic there is no sampler to look up, so the record is skipped before any
    // handle or texture is taken.
    if (semantic == nullptr) {
        hxCore::Print("Error:Unable to Find Sampler for Texture.\n");
        return;
    }
    // The semantic of a texture parameter names the sampler it is drawn through.
    EffectParameter* handle = effect.GetParameter(semantic);
    // GetParameter hands back a handle even for a name the effect lacks; an empty binding list is
    // what marks it as not found.
    const bool found = !handle->mBindings.empty();
    SamplerSettings settings;
    Texture* texture = nullptr;
    if (!record.texture.empty()) {
        // A named texture is loaded even if its sampler was not found; it is then kept for release
        // but never bound.
        texture = static_cast<Texture*>(LoadOrFallback("texture", std::string(record.texture), "default.tex"));
        settings.words[4] = effect.GetSamplerIndex(name.c_str());
    } else if (found) {
        // A record with no texture name gets the default texture, with the sampler settings left
        // at their defaults.
        texture = static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", "default.tex"));
    }
    // An unmatched handle is returned at once; a matched one is stored, and Release returns it
    // later.
    if (!found) {
        effect.ReleaseParameter(handle);
        handle = nullptr;
    } else {
        handles.push_back(handle);
    }
    if (texture == nullptr)
        return;
    // One entry per successful load, duplicates included, so that Release makes one matching call
    // for each.
    mTextures.push_back(texture);
    if (handle != nullptr)
        material.SetTexture(handle, texture, settings);
}

void StaticGeomObject::BindValue(Material& material, std::vector<EffectParameter*>& handles,
                                 const Mdl::Parameter& record)
{
    static const char* const kKindNames[] = {"", "Integer", "Boolean", "Float", "Float2", "Float3", "Float4"};
    const std::string name(record.name);
    EffectParameter* handle = material.mEffect->GetParameter(name.c_str());
    // Handled as in BindTexture: a handle with no bindings goes straight back and the value is
    // dropped.
    if (handle->mBindings.empty()) {
        hxCore::Print("Error: Unable to Locate %s\n", kKindNames[record.kind]);
        material.mEffect->ReleaseParameter(handle);
        return;
    }
    handles.push_back(handle);
    switch (record.kind) {
    case Mdl::eParam_Integer: material.SetInts(handle, &record.integer, 1); break;
    case Mdl::eParam_Boolean: {
        const int32_t value = record.boolean ? 1 : 0;
        material.SetBools(handle, &value, 1);
        break;
    }
    // The float kinds follow one another, so the distance from Float gives the component count:
    // Float3 is two past Float and passes 3.
    default: material.SetFloats(handle, record.floats, record.kind - Mdl::eParam_Float + 1u); break;
    }
}

void StaticGeomObject::Release()
{
    // Also run by the destructor, so it must cope with an object never built or already released;
    // the cleared vectors and null mpData make a repeat do nothing.
    ResourceManager& resources = ResourceManager::GetInstance();
    if (DisplayDevice* device = GetLevelServices().mpDisplayDevice)
        for (VertexBuffer* buffer : mVertexBuffers)
            device->DestroyVertexBuffer(buffer);
    mVertexBuffers.clear();
    // Fragments hold plain pointers to the materials, so they are dropped before the materials
    // are.
    mFragments.clear();
    for (size_t i = 0; i < mMaterials.size(); ++i) {
        Material& material = *mMaterials[i];
        material.Clear();
        // Handles go back to the effect that issued them, so this must come before the effect
        // itself is released. A material with a null effect has no handles, and the loop body is
        // not reached.
        for (EffectParameter* handle : mHandles[i])
            material.mEffect->ReleaseParameter(handle);
        if (material.mEffect != nullptr)
            resources.Release(material.mEffect);
    }
    mMaterials.clear();
    mHandles.clear();
    for (Texture* texture : mTextures)
        resources.Release(texture);
    mTextures.clear();
    if (mpData != nullptr)
        resources.Release(mpData);
    mpData = nullptr;
}

void StaticGeomObject::Render()
{
    hxGame::Object::Render();
    Viewport* scene = GetLevelServices().mpSceneViewport;
    // A null mpData means Build stopped early or Release has run, so there is nothing to draw.
    if (mVisible != 1 || mpData == nullptr || scene == nullptr)
        return;
    for (hxRender::Fragment& f : mFragments)
        scene->AddFragment(&f, Matrix44::Identity());
}
