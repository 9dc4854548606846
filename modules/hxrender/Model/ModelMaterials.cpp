/*
 * Turns a parsed material record into a Material with an effect and bound parameter values.
 * MakeMaterial loads the effect, then sends each parameter to BindTexture or BindValue by its
 * kind. Both look the parameter up in the effect, pass it through Keep so that the model owns it,
 * and store the value in the material under that pointer. A parameter the effect lacks is logged
 * and skipped, while an effect or texture that does not load is replaced by a default file.
 */
#include "hxcore/Application.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxrender/Effect/Effect.h"
#include "hxrender/Material/Material.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Model/ModelFile.h"

#include <string>

namespace {

// Loads a resource of the type, or the type's default file after logging the name that failed.
hxCore::Resource* LoadOrDefault(const char* type, const std::string& name, const char* fallback)
{
    // Null comes back only when the default fails too, so callers test for it. What is returned is
    // theirs to release, which Model does in Unload.
    ResourceManager& resources = ResourceManager::GetInstance();
    if (hxCore::Resource* resource = resources.Load(type, name.c_str()))
        return resource;
    hxCore::Print("Unable to load %s. Using %s\n", name.c_str(), fallback);
    hxCore::Resource* resource = resources.Load(type, fallback);
    if (!resource)
        hxCore::Print("ERROR!  Unable to load %s\n", fallback);
    return resource;
}

} // namespace

void Model::MakeMaterial(const Mdl::Material& record)
{
    // Added before the effect is loaded, so a material without one still takes its place and the
    // fragments' material indices keep matching.
    Material& material = *mMaterials.emplace_back(std::make_unique<Material>());
    material.mEffect = static_cast<Effect*>(LoadOrDefault("effect", std::string(record.effect), "default.kfx"));
    // With no effect at all nothing can be bound; the viewport skips a material without one.
    if (!material.mEffect)
        return;
    for (const Mdl::Parameter& parameter : record.parameters) {
        if (parameter.kind == Mdl::eParam_Texture)
            BindTexture(material, parameter);
        else
            BindValue(material, parameter);
    }
}

void Model::BindTexture(Material& material, const Mdl::Parameter& record)
{
    Effect& effect = *material.mEffect;
    const std::string name(record.name);
    // The record names a texture, but the value is stored under the parameter of the sampler the
    // effect pairs with it.
    const char* sampler = effect.GetSamplerParameterName(name.c_str());
    if (!sampler) {
        hxCore::Print("Error: Unable to Find Sampler for Texture: %s\n", name.c_str());
        return;
    }
    EffectParameter* parameter = Keep(effect.GetParameter(sampler));
    // Slot 0 means no extra slot, so the default texture used for an empty name does not fill one.
    SamplerSettings settings(0, 1, 1, 0, 0);
    Texture* texture = nullptr;
    if (record.texture.empty()) {
        texture = static_cast<Texture*>(ResourceManager::GetInstance().Load("texture", "default.tex"));
        if (!texture)
            hxCore::Print("ERROR!  Unable to load default.tex\n");
    } else {
        texture = static_cast<Texture*>(LoadOrDefault("texture", std::string(record.texture), "default.tex"));
        // An index of 2 also puts the texture in the material's slot 2, even when the default file
        // stands in for the named one.
        settings.words[4] = effect.GetSamplerIndex(name.c_str());
    }
    // A sampler left without a texture keeps whatever the effect gives it.
    if (!texture)
        return;
    // Records the load made above so that unloading the model releases it.
    AddLoadedTexture(texture);
    material.SetTexture(parameter, texture, settings);
}

void Model::BindValue(Material& material, const Mdl::Parameter& record)
{
    // The order must follow ParameterKind; the index needs no check here because the reader
    // refuses kinds above Float4.
    static const char* const kKindNames[] = {"Texture", "Integer", "Boolean", "Float", "Float2", "Float3", "Float4"};
    const std::string name(record.name);
    // Kept before the test below, so the object is freed with the model even when it has no
    // bindings and is not used.
    EffectParameter* parameter = Keep(material.mEffect->GetParameter(name.c_str()));
    if (parameter->mBindings.empty()) {
        hxCore::Print("Error: Unable to Locate %s\n", kKindNames[record.kind]);
        return;
    }
    switch (record.kind) {
    case Mdl::eParam_Integer: material.SetInts(parameter, &record.integer, 1); break;
    case Mdl::eParam_Boolean: {
        const std::int32_t value = record.boolean ? 1 : 0;
        material.SetBools(parameter, &value, 1);
        break;
    }
    // Float3 is 5 and Float is 3, so 5 - 3 + 1 = 3 floats are stored. Textures do not get here, as
    // MakeMaterial sends them to BindTexture.
    default: material.SetFloats(parameter, record.floats, record.kind - Mdl::eParam_Float + 1u); break;
    }
}

// Takes ownership, so each call needs an object of its own: the same pointer kept twice would be
// deleted twice. Materials use the returned pointer as a key, which is why it must live as long as
// they do.
EffectParameter* Model::Keep(EffectParameter* parameter)
{
    mParameters.emplace_back(parameter);
    return parameter;
}
