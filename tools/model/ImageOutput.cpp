/*
 * Appends the blocks an image is built from: materials with their parameters, vertices and the
 * relocation table; it also computes bounds. Blocks go at the end of the image, while their counts
 * and offsets are written back into header fields the caller has already reserved. PutRelocations
 * lists the slots gathered by earlier calls, so it has to run after them.
 */
#include "tools/model/ImageOutput.h"

#include <algorithm>

namespace ModelWriter {
namespace {

bool PutParameter(ImageOutput& o, const Parameter& p, std::string& error)
{
    o.Put(static_cast<std::uint8_t>(p.kind));
    if (!o.Text(p.name, Mdl::kParameterNameSize, error))
        return false;
    const std::uint32_t value = o.Here();
    if (p.kind == Mdl::eParam_Texture)
        return o.Text(p.texture, Mdl::kValueSize, error);
    // The whole value field is zeroed first, so the bytes behind a shorter value, such as the
    // one-byte boolean, stay zero.
    o.mBytes.resize(value + Mdl::kValueSize, 0);
    if (p.kind == Mdl::eParam_Integer)
        o.PutAt(value, p.integer);
    else if (p.kind == Mdl::eParam_Boolean)
        o.PutAt(value, static_cast<std::uint8_t>(p.boolean));
    else
        o.PutAt(value, p.floats);
    return true;
}

} // namespace

void Bounds(const std::vector<Vertex>& vertices, Vector3& lo, Vector3& hi)
{
    // Starting from the first vertex keeps the origin out: x values 5 and 8 give 5 to 8, not 0 to
    // 8. No vertices give a zero box.
    lo = hi = vertices.empty() ? Vector3(0, 0, 0) : vertices[0].position;
    for (const Vertex& v : vertices) {
        lo = Vector3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z));
        hi = Vector3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z));
    }
}

void PutVertex(ImageOutput& o, const Vertex& v)
{
    o.Vector(v.position, 1.0f);
    o.Vector(v.normal, 0.0f);
    o.Vector(Vector3(0, 0, 0), 0.0f); // binormal
    o.Vector(Vector3(0, 0, 0), 0.0f); // tangent
    o.Put(v.colour);
    o.Put(v.texCoord);
    o.Put(0.0f);
    o.Put(v.weights);
    // Joint indices are stored as floats, 3 as 3.0.
    for (std::uint32_t joint : v.joints)
        o.Put(static_cast<float>(joint));
}

bool PutMaterials(ImageOutput& o, const std::vector<Material>& materials, std::uint32_t countAt,
                  std::uint32_t pointerAt, bool relocateParameters, std::string& error)
{
    o.Align();
    o.PutAt(countAt, static_cast<std::uint32_t>(materials.size()));
    o.Pointer(pointerAt, o.Here());
    const std::uint32_t table = o.Here();
    o.mBytes.resize(table + materials.size() * Mdl::kMaterialSize, 0);
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        // Records are addressed by offset because the parameters appended below can reallocate the
        // bytes.
        const std::uint32_t record = table + static_cast<std::uint32_t>(i * Mdl::kMaterialSize);
        // An exact fit is refused too: the name is copied without a terminator, and a zero byte of
        // the record must remain to end it.
        if (m.effect.size() >= Mdl::kEffectNameSize) {
            error = "name too long for its field: " + m.effect;
            return false;
        }
        std::memcpy(o.mBytes.data() + record, m.effect.data(), m.effect.size());
        o.PutAt(record + Mdl::kEffectNameSize, static_cast<std::uint32_t>(m.parameters.size()));
        // The caller chooses between a Pointer call and a plain offset; WriteGeometry takes the
        // plain one.
        if (relocateParameters)
            o.Pointer(record + Mdl::kEffectNameSize + 4, o.Here());
        else
            o.PutAt(record + Mdl::kEffectNameSize + 4, o.Here());
        for (const Parameter& p : m.parameters)
            if (!PutParameter(o, p, error))
                return false;
    }
    return true;
}

void PutRelocations(ImageOutput& o, std::uint32_t countAt, std::uint32_t tableAt)
{
    o.Align();
    const std::vector<std::uint32_t> relocations = o.mRelocations;
    o.PutAt(countAt, static_cast<std::uint32_t>(relocations.size()));
    // Written with PutAt, not Pointer, so the table does not list its own slot.
    o.PutAt(tableAt, o.Here());
    for (std::uint32_t slot : relocations)
        o.Put(slot);
}

} // namespace ModelWriter
