/*
 * Stores typed values keyed by effect parameter and replays them to an effect. Each setter goes
 * through Entry, which finds the record for the key or appends one, so setting a parameter again
 * overwrites its value and keeps its place in the send order. Send walks the list in that order
 * and picks the effect call from the record's kind.
 */
#include "hxrender/Material/EffectParamBlock.h"

#include "hxrender/Effect/Effect.h"

EffectParam* EffectParamBlock::FindEntry(const EffectParameter* parameter)
{
    for (EffectParam& p : mParams)
        if (p.key == parameter)
            return &p;
    return nullptr;
}

EffectParam& EffectParamBlock::Entry(EffectParameter* parameter)
{
    if (EffectParam* found = FindEntry(parameter))
        return *found;
    // Appending to a list does not move earlier records, so pointers from FindEntry hold until
    // Clear.
    mParams.emplace_back();
    mParams.back().key = parameter;
    return mParams.back();
}

void EffectParamBlock::SetMatrix(EffectParameter* parameter, const Matrix44& m) { Entry(parameter).SetMatrix(m); }

void EffectParamBlock::SetFloats(EffectParameter* parameter, const float* values, std::uint32_t count)
{
    Entry(parameter).SetWords(eParamKind_Floats, values, count);
}

void EffectParamBlock::SetInts(EffectParameter* parameter, const std::int32_t* values, std::uint32_t count)
{
    Entry(parameter).SetWords(eParamKind_Ints, values, count);
}

void EffectParamBlock::SetBools(EffectParameter* parameter, const std::int32_t* values, std::uint32_t count)
{
    Entry(parameter).SetWords(eParamKind_Bools, values, count);
}

void EffectParamBlock::SetTexture(EffectParameter* parameter, Texture* texture, const SamplerSettings& settings)
{
    Entry(parameter).SetTexture(texture, settings);
    // Word 4 is the extra slot and 0 means none, so only slots 1 to 3 are filled. A value of 5
    // still stores the parameter but leaves mTextures alone.
    const std::uint32_t slot = settings.words[4];
    if (slot != 0 && slot < kTextureSlots)
        mTextures[slot] = texture;
}

void EffectParamBlock::Send(DisplayDevice* device, Effect* effect) const
{
    for (const EffectParam& p : mParams)
        switch (p.kind) {
        case eParamKind_Matrix: effect->SetMatrix(device, p.key, p.matrix); break;
        case eParamKind_Floats: effect->SetFloats(device, p.key, p.values.floats, p.count); break;
        case eParamKind_Bools: effect->SetBools(device, p.key, p.values.ints, p.count); break;
        case eParamKind_Ints: effect->SetInts(device, p.key, p.values.ints, p.count); break;
        default: effect->SetTexture(device, p.key, p.texture, p.settings); break;
        }
}

void EffectParamBlock::Clear()
{
    // Texture pointers are only forgotten here; releasing them is left to whoever loaded them.
    mParams.clear();
    for (Texture*& t : mTextures)
        t = nullptr;
}
