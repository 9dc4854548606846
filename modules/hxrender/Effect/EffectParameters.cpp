/*
 * Routes values by parameter name to the shader constants of the current technique and answers
 * lookups in the effect's descriptors. GetParameter makes a handle, Resolve works out which passes
 * and programs use its name, and the setters that take a handle store the value in those passes'
 * lists through ForEachBinding. The stored values reach a shader program when EffectPass::Apply
 * sends the lists. After a technique switch a handle is resolved again at its next use, but values
 * stored earlier remain with the former technique's passes.
 */
#include "hxrender/Effect/Effect.h"

#include "hxcore/Hash.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"

#include <strings.h>

// The caller owns the result and gives it back through ReleaseParameter; a name that no pass uses
// still yields a handle, one without bindings.
EffectParameter* Effect::GetParameter(const char* name)
{
    auto* parameter = new EffectParameter();
    parameter->mName = name;
    Resolve(parameter);
    return parameter;
}

void Effect::ReleaseParameter(EffectParameter* parameter) { delete parameter; }

void Effect::Resolve(EffectParameter* parameter) const
{
    if (parameter->mTechnique == mCurrent)
        return;
    parameter->mTechnique = mCurrent;
    // With no current technique the bindings end up empty, so the loop in ForEachBinding does not
    // run and a null mCurrent is not dereferenced.
    parameter->mBindings.clear();
    if (!mCurrent)
        return;
    const char* name = parameter->mName.c_str();
    const std::uint32_t id = CRC32String(name, 1);
    for (std::uint32_t i = 0; i < mCurrent->passes.size(); ++i) {
        const EffectPass& pass = *mCurrent->passes[i];
        for (const SamplerBinding& b : pass.mSamplerBindings)
            if (b.nameId == id) {
                parameter->mBindings.push_back({i, ShaderParameter{0, 0}, static_cast<std::int32_t>(b.index)});
                break;
            }
        // Both programs are searched, so a constant used by each gives two bindings per pass: over
        // two passes, four.
        for (ShaderProgram* program : {pass.GetVertexProgram(), pass.GetPixelProgram()}) {
            ShaderParameter handle{};
            if (program && program->FindParameter(name, handle))
                parameter->mBindings.push_back({i, handle, -1});
        }
    }
}

template <typename Store>
void Effect::ForEachBinding(EffectParameter* parameter, Store store)
{
    if (!parameter)
        return;
    Resolve(parameter);
    // An index of -1 marks a shader constant; sampler indices are left to SetTexture.
    for (const EffectParameter::Binding& b : parameter->mBindings)
        if (b.samplerIndex < 0)
            store(mCurrent->passes[b.pass]->GetValues(), b.handle);
}

void Effect::SetMatrix(DisplayDevice*, EffectParameter* parameter, const Matrix44& m)
{
    ForEachBinding(parameter, [&](EffectParamList& list, const ShaderParameter& h) { list.SetMatrix(h, m); });
}

void Effect::SetFloats(DisplayDevice*, EffectParameter* parameter, const float* values, std::uint32_t count)
{
    ForEachBinding(parameter,
                   [&](EffectParamList& list, const ShaderParameter& h) { list.SetFloats(h, values, count); });
}

void Effect::SetInts(DisplayDevice*, EffectParameter* parameter, const std::int32_t* values, std::uint32_t count)
{
    ForEachBinding(parameter, [&](EffectParamList& list, const ShaderParameter& h) { list.SetInts(h, values, count); });
}

void Effect::SetBools(DisplayDevice*, EffectParameter* parameter, const std::int32_t* values, std::uint32_t count)
{
    ForEachBinding(parameter,
                   [&](EffectParamList& list, const ShaderParameter& h) { list.SetBools(h, values, count); });
}

void Effect::SetTexture(DisplayDevice* device, EffectParameter* parameter, Texture* texture,
                        const SamplerSettings& settings)
{
    // This call also resolves the parameter, which the loop over mBindings below relies on.
    ForEachBinding(parameter,
                   [&](EffectParamList& list, const ShaderParameter& h) { list.SetTexture(h, texture, settings); });
    // Fixed-function sampler bindings do nothing on this platform.
    if (parameter && device)
        for (const EffectParameter::Binding& b : parameter->mBindings)
            if (b.samplerIndex >= 0)
                device->SetFixedFunctionTexture(b.samplerIndex, texture);
}

// The value goes to the effect's own parameter block, not to the passes' lists. Cached handles sit
// behind unique_ptr, so the pointer given to the block stays valid as mNameCache grows.
void Effect::SetFloatsByName(DisplayDevice*, const char* name, const float* values, std::uint32_t count)
{
    const std::uint32_t id = CRC32String(name);
    EffectParameter* parameter = nullptr;
    for (auto& [cachedId, cached] : mNameCache)
        if (cachedId == id)
            parameter = cached.get();
    if (!parameter) {
        mNameCache.emplace_back(id, std::unique_ptr<EffectParameter>(GetParameter(name)));
        parameter = mNameCache.back().second.get();
    }
    mOwnParameters.SetFloats(parameter, values, count);
}

// A result of 0 stands for slot 0 as well as for no match.
std::uint32_t Effect::GetSamplerIndex(const char* name) const
{
    const std::uint32_t id = CRC32String(name, 1);
    for (std::uint32_t slot = 0; slot < 4; ++slot)
        if (mSamplerSlots[slot] == id)
            return slot;
    return 0;
}

// The first descriptor with the semantic wins, ignoring case; the text belongs to mParameters and
// lasts until Unload.
const char* Effect::GetParameterNameForSemantic(const char* semantic) const
{
    for (const Descriptor& d : mParameters)
        if (strcasecmp(d.semantic.c_str(), semantic) == 0)
            return d.name.c_str();
    return nullptr;
}

const char* Effect::FindParameterSemantic(const char* name) const
{
    for (const Descriptor& d : mParameters)
        if (strcasecmp(d.name.c_str(), name) == 0)
            return d.semantic.empty() ? nullptr : d.semantic.c_str();
    return nullptr;
}

// Takes the same first match as GetParameterNameForSemantic, so name and count describe one
// parameter.
std::uint32_t Effect::GetParameterCountForSemantic(const char* semantic) const
{
    for (const Descriptor& d : mParameters)
        if (strcasecmp(d.semantic.c_str(), semantic) == 0)
            return d.count;
    return 0;
}

const char* Effect::GetSamplerParameterName(const char* textureName) const
{
    // Build adds to mSamplers and mSamplerNames together, so one index serves both.
    for (std::size_t i = 0; i < mSamplers.size(); ++i)
        if (strcasecmp(mSamplerNames[i]->texture.c_str(), textureName) == 0)
            return mSamplerNames[i]->sampler.c_str();
    return nullptr;
}

const Kfx::SamplerDesc* Effect::FindSamplerByParameter(const char* samplerName) const
{
    for (std::size_t i = 0; i < mSamplers.size(); ++i)
        if (strcasecmp(mSamplerNames[i]->sampler.c_str(), samplerName) == 0)
            return &mSamplers[i];
    return nullptr;
}
