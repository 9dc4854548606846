/*
 * Reaches three tables of float keys by number, so callers can resize, fill and read them without
 * naming a field. Each access by number goes through Find; for an unknown number, changes do
 * nothing and reads give 0.
 */
#include "hxrender/Particles/ParticleKeyTable.h"

ParticleKeyTable<float>* ParticleKeyTables::Find(std::uint32_t table)
{
    switch (table) {
    case eKeys_SizeScale: return &sizeScale;
    case eKeys_Acceleration: return &acceleration;
    case eKeys_RotationSpeed: return &rotationSpeed;
    default: return nullptr;
    }
}

const ParticleKeyTable<float>* ParticleKeyTables::Find(std::uint32_t table) const
{
    // Casting const away lets both overloads share one switch; the other Find only takes an
    // address and changes nothing.
    return const_cast<ParticleKeyTables*>(this)->Find(table);
}

void ParticleKeyTables::SetKeyCount(std::uint32_t table, std::uint32_t count)
{
    if (ParticleKeyTable<float>* keys = Find(table))
        keys->SetCount(count, 0.0f);
}

void ParticleKeyTables::ResetKeys(std::uint32_t table)
{
    ParticleKeyTable<float>* keys = Find(table);
    if (!keys)
        return;
    const std::uint32_t n = keys->GetCount();
    // Four size-scale keys become 1.0, 0.85, 0.7 and 0.55, so the last stays above 0.4. An empty
    // table skips the loop and with it the division by n.
    for (std::uint32_t i = 0; i < n; ++i)
        keys->Set(i, table == eKeys_SizeScale ? (1.0f - static_cast<float>(i) / static_cast<float>(n)) * 0.6f + 0.4f
                                              : 0.0f);
}

std::uint32_t ParticleKeyTables::GetKeyCount(std::uint32_t table) const
{
    const ParticleKeyTable<float>* keys = Find(table);
    return keys ? keys->GetCount() : 0;
}

void ParticleKeyTables::SetKey(std::uint32_t table, std::uint32_t i, float value)
{
    if (ParticleKeyTable<float>* keys = Find(table))
        keys->Set(i, value);
}

float ParticleKeyTables::GetKey(std::uint32_t table, std::uint32_t i) const
{
    const ParticleKeyTable<float>* keys = Find(table);
    return keys ? keys->Get(i, 0.0f) : 0.0f;
}

void ParticleKeyTables::Clear()
{
    sizeScale.Clear();
    acceleration.Clear();
    rotationSpeed.Clear();
}
