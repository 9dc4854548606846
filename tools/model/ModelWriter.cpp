#include "tools/model/ModelWriter.h"

#include <algorithm>
#include <cstring>

namespace ModelWriter {
namespace {

class Output {
public:
    std::uint32_t Here() const { return static_cast<std::uint32_t>(mBytes.size()); }
    void Align() { mBytes.resize((mBytes.size() + 15) & ~std::size_t{15}, 0); }

    template <typename T>
    void Put(const T& value)
    {
        const auto at = mBytes.size();
        mBytes.resize(at + sizeof(T));
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }

    template <typename T>
    void PutAt(std::uint32_t at, const T& value)
    {
        std::memcpy(mBytes.data() + at, &value, sizeof(T));
    }

    // A pointer slot: holds an offset, listed in the relocation table.
    void Pointer(std::uint32_t at, std::uint32_t offset)
    {
        PutAt(at, offset);
        mRelocations.push_back(at);
    }

    bool Text(const std::string& text, std::size_t width, std::string& error)
    {
        if (text.size() >= width) {
            error = "name too long for its field: " + text;
            return false;
        }
        const auto at = mBytes.size();
        mBytes.resize(at + width, 0);
        std::memcpy(mBytes.data() + at, text.data(), text.size());
        return true;
    }

    void Vector(const Vector3& v, float w)
    {
        for (float f : {v.x, v.y, v.z, w})
            Put(f);
    }

    std::vector<std::uint8_t> mBytes;
    std::vector<std::uint32_t> mRelocations;
};

// The joint count a skeleton blob declares (offset 12), so a blob cannot slip past the palette check.
std::uint32_t BlobJoints(const std::vector<std::uint8_t>& skeleton)
{
    std::uint16_t joints = 0;
    if (skeleton.size() >= 14)
        std::memcpy(&joints, skeleton.data() + 12, 2);
    return joints;
}

bool Check(const Model& model, std::string& error)
{
    const std::uint32_t jointCount = std::max(model.jointCount, BlobJoints(model.skeleton));
    if (jointCount > cMaxJoints) {
        error = "more joints than a bone palette holds";
        return false;
    }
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
        for (const Vertex& v : mesh.vertices)
            for (std::uint32_t joint : v.joints)
                if (joint >= std::max<std::uint32_t>(jointCount, 1)) {
                    error = "vertex names a joint the skeleton does not have";
                    return false;
                }
    }
    return true;
}

void Bounds(const std::vector<Vertex>& vertices, Vector3& lo, Vector3& hi)
{
    lo = hi = vertices.empty() ? Vector3(0, 0, 0) : vertices[0].position;
    for (const Vertex& v : vertices) {
        lo = Vector3(std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z));
        hi = Vector3(std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z));
    }
}

void PutVertex(Output& o, const Vertex& v)
{
    o.Vector(v.position, 1.0f);
    o.Vector(v.normal, 0.0f);
    o.Vector(Vector3(0, 0, 0), 0.0f); // binormal
    o.Vector(Vector3(0, 0, 0), 0.0f); // tangent
    o.Put(v.colour);
    o.Put(v.texCoord);
    o.Put(0.0f);
    o.Put(v.weights);
    for (std::uint32_t joint : v.joints)
        o.Put(static_cast<float>(joint));
}

bool PutParameter(Output& o, const Parameter& p, std::string& error)
{
    o.Put(static_cast<std::uint8_t>(p.kind));
    if (!o.Text(p.name, Mdl::cParameterNameSize, error))
        return false;
    const std::uint32_t value = o.Here();
    if (p.kind == Mdl::eParam_Texture)
        return o.Text(p.texture, Mdl::cValueSize, error);
    o.mBytes.resize(value + Mdl::cValueSize, 0);
    if (p.kind == Mdl::eParam_Integer)
        o.PutAt(value, p.integer);
    else if (p.kind == Mdl::eParam_Boolean)
        o.PutAt(value, static_cast<std::uint8_t>(p.boolean));
    else
        o.PutAt(value, p.floats);
    return true;
}

} // namespace

bool Write(const Model& model, std::vector<std::uint8_t>& out, std::string& error)
{
    if (!Check(model, error))
        return false;
    Output o;
    o.mBytes.resize(Mdl::cHeaderSize, 0);
    std::memcpy(o.mBytes.data(), "MDL ", 4);
    o.PutAt(4, Mdl::cVersion);
    o.PutAt(5, Mdl::cPlatform);

    o.Align();
    o.PutAt(44, static_cast<std::uint32_t>(model.skeleton.size()));
    o.Pointer(48, o.Here());
    o.mBytes.insert(o.mBytes.end(), model.skeleton.begin(), model.skeleton.end());

    o.Align();
    o.PutAt(52, static_cast<std::uint32_t>(model.materials.size()));
    o.Pointer(56, o.Here());
    const std::uint32_t materials = o.Here();
    o.mBytes.resize(materials + model.materials.size() * Mdl::cMaterialSize, 0);
    for (std::size_t i = 0; i < model.materials.size(); ++i) {
        const Material& m = model.materials[i];
        const std::uint32_t record = materials + static_cast<std::uint32_t>(i * Mdl::cMaterialSize);
        if (m.effect.size() >= Mdl::cEffectNameSize) {
            error = "name too long for its field: " + m.effect;
            return false;
        }
        std::memcpy(o.mBytes.data() + record, m.effect.data(), m.effect.size());
        o.PutAt(record + 128, static_cast<std::uint32_t>(m.parameters.size()));
        o.Pointer(record + 132, o.Here());
        for (const Parameter& p : m.parameters)
            if (!PutParameter(o, p, error))
                return false;
    }

    const auto putBuffers = [&](std::uint32_t countAt, bool vertices) {
        o.Align();
        const std::uint32_t count = model.meshes.empty() || (!vertices && model.meshes[0].indices.empty())
                                        ? 0
                                        : static_cast<std::uint32_t>(model.meshes.size());
        o.PutAt(countAt, count);
        o.Pointer(countAt + 4, o.Here());
        o.PutAt(countAt + 8, static_cast<std::uint32_t>(Mdl::cBufferRecordSize));
        const std::uint32_t records = o.Here();
        o.mBytes.resize(records + count * Mdl::cBufferRecordSize, 0);
        for (std::uint32_t i = 0; i < count; ++i) {
            const Mesh& mesh = model.meshes[i];
            const std::uint32_t record = records + i * static_cast<std::uint32_t>(Mdl::cBufferRecordSize);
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
        modelLo = i ? Vector3(std::min(modelLo.x, lo.x), std::min(modelLo.y, lo.y), std::min(modelLo.z, lo.z)) : lo;
        modelHi = i ? Vector3(std::max(modelHi.x, hi.x), std::max(modelHi.y, hi.y), std::max(modelHi.z, hi.z)) : hi;
        for (std::uint32_t word : {i, i, model.meshes[i].material})
            o.Put(word);
        for (float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
            o.Put(f);
    }
    const float bounds[6] = {modelLo.x, modelLo.y, modelLo.z, modelHi.x, modelHi.y, modelHi.z};
    o.PutAt(20, bounds);

    o.Align();
    const std::vector<std::uint32_t> relocations = o.mRelocations;
    o.PutAt(8, static_cast<std::uint32_t>(relocations.size()));
    o.PutAt(12, o.Here());
    for (std::uint32_t slot : relocations)
        o.Put(slot);
    out = std::move(o.mBytes);
    return true;
}

} // namespace ModelWriter
