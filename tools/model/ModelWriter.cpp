/*
 * Lays out a Model as one relocatable image. Write runs Check before it emits anything, then
 * appends the skeleton, materials, vertex buffers, index buffers and fragments, filling in the
 * header's counts and offsets as each position becomes known. Offsets stored through Pointer are
 * also noted for relocation, so the relocation table has to be written last. The caller's output
 * is replaced only on success.
 */
#include "tools/model/ModelWriter.h"

#include "tools/model/ImageOutput.h"

#include <algorithm>
#include <cstring>

namespace ModelWriter {
namespace {

// The joint count a skeleton blob declares (offset 12), so a blob cannot slip past the palette check.
std::uint32_t BlobJoints(const std::vector<std::uint8_t>& skeleton)
{
    std::uint16_t joints = 0;
    // The two-byte count ends at byte 14; a shorter blob counts as 0 and leaves the decision to
    // the model's own jointCount.
    if (skeleton.size() >= 14)
        std::memcpy(&joints, skeleton.data() + 12, 2);
    return joints;
}

bool Check(const Model& model, std::string& error)
{
    const std::uint32_t jointCount = std::max(model.jointCount, BlobJoints(model.skeleton));
    if (jointCount > kMaxJoints) {
        error = "more joints than a bone palette holds";
        return false;
    }
    // The first mesh sets the rule for the rest. If it has indices, a later mesh without them
    // makes both sides of the comparison below true and is refused.
    const bool indexed = !model.meshes.empty() && !model.meshes[0].indices.empty();
    for (const Mesh& mesh : model.meshes) {
        if (mesh.indices.empty() == indexed) {
            error = "either every mesh is indexed or none is";
            return false;
        }
        if (!model.materials.empty() && mesh.material >= model.materials.size()) {
            error = "mesh names a material the model does not have";
            return false;
        }
        for (std::uint32_t index : mesh.indices)
            if (index >= mesh.vertices.size()) {
                error = "index past the mesh's vertices";
                return false;
            }
        // A model without joints is treated as having one, so the default joint 0 in its vertices
        // passes.
        for (const Vertex& v : mesh.vertices)
            for (std::uint32_t joint : v.joints)
                if (joint >= std::max<std::uint32_t>(jointCount, 1)) {
                    error = "vertex names a joint the skeleton does not have";
                    return false;
                }
    }
    return true;
}

} // namespace

bool Write(const Model& model, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!Check(model, error))
        return false;
    ImageOutput o;
    // PutAt overwrites bytes and does not grow the image, so the whole header must exist before
    // its fields are filled in.
    o.mBytes.resize(Mdl::kMdlHeaderSize, 0);
    std::memcpy(o.mBytes.data(), "MDL ", 4);
    o.PutAt(4, Mdl::kMdlVersion);
    o.PutAt(5, Mdl::kMdlPlatform);

    o.Align();
    o.PutAt(44, static_cast<std::uint32_t>(model.skeleton.size()));
    o.Pointer(48, o.Here());
    o.mBytes.insert(o.mBytes.end(), model.skeleton.begin(), model.skeleton.end());

    if (!PutMaterials(o, model.materials, 52, 56, true, error))
        return false;

    // Writes one buffer table and its data. The header triple is count, pointer and record size:
    // 60, 64 and 68 for vertices, 72, 76 and 80 for indices. Testing the first mesh for indices is
    // enough because Check made the meshes agree.
    const auto putBuffers = [&](std::uint32_t countAt, bool vertices) {
        o.Align();
        const std::uint32_t count = model.meshes.empty() || (!vertices && model.meshes[0].indices.empty())
                                        ? 0
                                        : static_cast<std::uint32_t>(model.meshes.size());
        o.PutAt(countAt, count);
        o.Pointer(countAt + 4, o.Here());
        o.PutAt(countAt + 8, static_cast<std::uint32_t>(Mdl::kBufferRecordSize));
        const std::uint32_t records = o.Here();
        // All records are reserved before any data so that they stay contiguous. They are
        // addressed by offset, since appending data can move the image in memory.
        o.mBytes.resize(records + count * Mdl::kBufferRecordSize, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Mesh& mesh = model.meshes[i];
            const std::uint32_t record = records + i * static_cast<std::uint32_t>(Mdl::kBufferRecordSize);
            o.PutAt(record, static_cast<std::uint32_t>(vertices ? mesh.vertices.size() : mesh.indices.size()));
            o.Pointer(record + 4, o.Here());
            if (vertices)
                for (const Vertex& v : mesh.vertices)
                    PutVertex(o, v);
            else
                for (std::uint32_t index : mesh.indices)
                    o.Put(index);
        }
    };
    putBuffers(60, true);
    putBuffers(72, false);

    o.Align();
    o.PutAt(84, static_cast<std::uint32_t>(model.meshes.size()));
    o.Pointer(88, o.Here());
    Vector3 modelLo(0, 0, 0), modelHi(0, 0, 0);
    for (std::uint32_t i = 0; i < model.meshes.size(); ++i) {
        Vector3 lo, hi;
        Bounds(model.meshes[i].vertices, lo, hi);
        // The first mesh seeds the bounds. Starting from the zero vectors would pull in the
        // origin: a mesh spanning x 5 to 7 would get 0 to 7.
        modelLo = i ? Vector3(std::min(modelLo.x, lo.x), std::min(modelLo.y, lo.y), std::min(modelLo.z, lo.z)) : lo;
        modelHi = i ? Vector3(std::max(modelHi.x, hi.x), std::max(modelHi.y, hi.y), std::max(modelHi.z, hi.z)) : hi;
        // A mesh's vertex and index buffers share its number, hence i twice. With the six bounds
        // floats, a fragment takes 36 bytes.
        for (std::uint32_t word : {i, i, model.meshes[i].material})
            o.Put(word);
        for (float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
            o.Put(f);
    }
    const float bounds[6] = {modelLo.x, modelLo.y, modelLo.z, modelHi.x, modelHi.y, modelHi.z};
    o.PutAt(20, bounds);

    PutRelocations(o, 8, 12);
    out = std::move(o.mBytes);
    return true;
}

} // namespace ModelWriter
