/*
 * Routes key calls by table: eKeys_Colour goes to mColourKeys, with white as the default, and any
 * other table number is passed on to mKeys.
 */
#include "hxrender/Particles/LitParticleEmitter.h"

namespace {

const Vector4 kWhite(1.0f, 1.0f, 1.0f, 1.0f);

} // namespace

void LitParticleEmitter::SetKeyCount(std::uint32_t table, std::uint32_t count)
{
    if (table == eKeys_Colour)
        mColourKeys.SetCount(count, kWhite);
    else
        mKeys.SetKeyCount(table, count);
}

void LitParticleEmitter::ResetKeys(std::uint32_t table)
{
    // Refills at the current count, so the number of keys stays the same.
    if (table == eKeys_Colour)
        mColourKeys.Fill(mColourKeys.GetCount(), kWhite);
    else
        mKeys.ResetKeys(table);
}

std::uint32_t LitParticleEmitter::GetKeyCount(std::uint32_t table) const
{
    return table == eKeys_Colour ? mColourKeys.GetCount() : mKeys.GetKeyCount(table);
}

void LitParticleEmitter::SetColourKey(std::uint32_t i, const Colour& colour)
{
    Vector4 v;
    colour.ToVector4(v);
    // Colour keys are held as float vectors, so both accessors convert.
    mColourKeys.Set(i, v);
}

Colour LitParticleEmitter::GetColourKey(std::uint32_t i) const
{
    const Vector4 v = mColourKeys.Get(i, kWhite);
    return Colour::FromFloats(v.x, v.y, v.z, v.w);
}
