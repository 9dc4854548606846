/*
 * Packs vertex elements into 32-bit words and hands out the shared vertex layouts built from them.
 * Each layout starts as a constant table of words, which a VertexDeclaration copies together with
 * its stride. The standard and compact layouts are made on request and can be freed, while the
 * others live as static objects. Element counts and strides are written by hand beside the tables,
 * so a change to a table must be carried over to them.
 */
#include "hxdisplay/Display/VertexDeclaration.h"

#include <memory>

// Offsets must stay below 256, as higher bits are shifted out; the other fields are masked so that
// they cannot spill into their neighbours. Offset 2, Int16 (1), Normal (1), count 3 and usage
// index 0 give 0x02010013.
std::uint32_t PackVertexElement(std::uint32_t offset, std::uint32_t type, std::uint32_t usage, std::uint32_t count,
                                std::uint32_t usageIndex)
{
    return (offset << 24) + ((usage & 0xFF) << 16) + ((usageIndex & 0xFF) << 8) + ((type & 0xF) << 4) + (count & 0xF);
}

// The words are copied, so the array may go away afterwards; count must not exceed its length, as
// nothing checks it.
VertexDeclaration::VertexDeclaration(const std::uint32_t* elements, std::uint32_t count, std::int32_t stride)
    : mElements(elements, elements + count), mStride(stride)
{
}

namespace {

// Shorthand for the tables below, whose elements all have usage index 0.
std::uint32_t E(std::uint32_t offset, std::uint32_t type, std::uint32_t usage, std::uint32_t count)
{
    return PackVertexElement(offset, type, usage, count, 0);
}

// The last element starts at 48 and takes 3 floats of 4 bytes, which gives the stride of 60.
const std::uint32_t kStandard[] = {
    E(0, eVertexType_Float, eVertexUsage_Position, 4), E(16, eVertexType_Float, eVertexUsage_Normal, 4),
    E(32, eVertexType_Float, eVertexUsage_Colour, 4), E(48, eVertexType_Float, eVertexUsage_TexCoord, 3)};

// The compact layout as the engine lists it; its offsets overlap, and nothing turns it on.
const std::uint32_t kCompact[] = {
    E(0, eVertexType_Int16, eVertexUsage_TexCoord, 2), E(4, eVertexType_Int16, eVertexUsage_Colour, 1),
    E(2, eVertexType_Int16, eVertexUsage_Normal, 3), E(6, eVertexType_Float, eVertexUsage_Position, 3)};

// Blend indices are stored as floats too: 108 + 4 * 4 = 124, the value of
// kSkinnedMeshVertexStride.
const std::uint32_t kSkinnedMesh[] = {
    E(0, eVertexType_Float, eVertexUsage_Position, 4),     E(16, eVertexType_Float, eVertexUsage_Normal, 4),
    E(32, eVertexType_Float, eVertexUsage_Binormal, 4),    E(48, eVertexType_Float, eVertexUsage_Tangent, 4),
    E(64, eVertexType_Float, eVertexUsage_Colour, 4),      E(80, eVertexType_Float, eVertexUsage_TexCoord, 3),
    E(92, eVertexType_Float, eVertexUsage_BlendWeight, 4), E(108, eVertexType_Float, eVertexUsage_BlendIndices, 4)};

const std::uint32_t kParticle[] = {E(0, eVertexType_Float, eVertexUsage_Position, 3),
                                   E(12, eVertexType_Float, eVertexUsage_Colour, 4),
                                   E(28, eVertexType_Float, eVertexUsage_TexCoord, 2)};

// The stride is 48 + 3 * 4 = 60, equal to that of the standard layout, though the elements differ.
// Equal strides therefore don't mean equal layouts.
const std::uint32_t kLitParticle[] = {
    E(0, eVertexType_Float, eVertexUsage_Position, 3), E(12, eVertexType_Float, eVertexUsage_Normal, 3),
    E(24, eVertexType_Float, eVertexUsage_Colour, 4), E(40, eVertexType_Float, eVertexUsage_TexCoord, 2),
    E(48, eVertexType_Float, eVertexUsage_Tangent, 3)};

std::unique_ptr<VertexDeclaration> gStandard;
std::unique_ptr<VertexDeclaration> gCompact;

// Made at start-up, not on first use: a layout first asked for during the run would otherwise hold
// engine heap that the exit report counts as leaked, as it is only freed after the report.
const VertexDeclaration gSkinnedMesh(kSkinnedMesh, 8, kSkinnedMeshVertexStride);
// Objects at namespace scope are initialised in the order of their definitions, so the tables must
// stay above the declarations that copy them.
const VertexDeclaration gParticle(kParticle, 3, 36);
const VertexDeclaration gLitParticle(kLitParticle, 5, 60);
// Shares its table with gCompact but is an object of its own, so freeing the standard layouts
// leaves it alone.
const VertexDeclaration gCompactParticle(kCompact, 4, 24);

} // namespace

const VertexDeclaration* GetStandardVertexDeclaration()
{
    if (!gStandard) {
        gStandard = std::make_unique<VertexDeclaration>(kStandard, 4, 60);
    }
    return gStandard.get();
}

const VertexDeclaration* GetCompactVertexDeclaration()
{
    if (!gCompact) {
        gCompact = std::make_unique<VertexDeclaration>(kCompact, 4, 24);
    }
    return gCompact.get();
}

// Pointers handed out earlier for these two layouts dangle after this call; the next request
// builds a new object.
void FreeStandardVertexDeclarations()
{
    gStandard.reset();
    gCompact.reset();
}

const VertexDeclaration* GetSkinnedMeshVertexDeclaration() { return &gSkinnedMesh; }

const VertexDeclaration* GetParticleVertexDeclaration() { return &gParticle; }

const VertexDeclaration* GetLitParticleVertexDeclaration() { return &gLitParticle; }

const VertexDeclaration* GetCompactParticleVertexDeclaration() { return &gCompactParticle; }
