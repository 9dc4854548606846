/*
 * Serialises level information, static collision and static geometry into byte vectors. The first
 * two are flat streams, appended front to back. Geometry is an image with offsets: a zeroed header
 * is reserved, blocks are appended behind it, and their counts and offsets are patched into the
 * header. The two writers that can fail change the caller's vector only once their checks have
 * passed.
 */
#include "tools/level/LevelWriter.h"

#include "tools/model/ImageOutput.h"

#include <cstring>

namespace LevelWriter {
namespace {

constexpr size_t kMaxName = 63;

// Names are not padded, so a word can start at an unaligned offset; memcpy allows that, a store
// through a uint32_t pointer would not.
void PutWord(std::vector<uint8_t>& out, uint32_t value)
{
    const size_t at = out.size();
    out.resize(at + 4);
    std::memcpy(out.data() + at, &value, 4);
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
}

bool CheckName(const std::string& name, std::string& error)
{
    if (name.empty() || name.size() > kMaxName) {
        error = "name empty or longer than 63 characters: '" + name + "'";
        return false;
    }
    return true;
}

} // namespace

bool WriteInfo(const std::string& levelPak, const std::vector<RoomEntry>& rooms, std::vector<uint8_t>& out,
               std::string& error)
{
    if (!CheckName(levelPak, error))
        return false;
    for (const RoomEntry& room : rooms)
        if (!CheckName(room.name, error) || !CheckName(room.pak, error))
            return false;
    out.assign({'L', 'I', 'N', 'F'});
    PutWord(out, 0);
    PutWord(out, static_cast<uint32_t>(rooms.size()));
    // Stored lengths count the terminating zero that PutName adds: a pak named "hub" gives length
    // 4.
    PutWord(out, static_cast<uint32_t>(levelPak.size() + 1));
    PutName(out, levelPak);
    for (const RoomEntry& room : rooms) {
        PutWord(out, static_cast<uint32_t>(room.name.size() + 1));
        PutWord(out, static_cast<uint32_t>(room.pak.size() + 1));
        PutName(out, room.name);
        PutName(out, room.pak);
    }
    return true;
}

std::vector<uint8_t> WriteCollision(const std::vector<Box>& boxes)
{
    std::vector<uint8_t> out{'C', 'O', 'L', ' '};
    PutWord(out, 0);
    PutWord(out, static_cast<uint32_t>(boxes.size()));
    // Twenty bytes a box after a twelve-byte header, so two boxes make 52 bytes.
    for (const Box& box : boxes) {
        for (float value : {box.x, box.y, box.width, box.height}) {
            uint32_t word;
            std::memcpy(&word, &value, 4);
            PutWord(out, word);
        }
        PutWord(out, box.tag);
    }
    return out;
}

bool WriteGeometry(const Geometry& geometry, std::vector<uint8_t>& out, std::string& error)
{
    // A mesh with the default material 0 is refused too when the geometry has no materials.
    for (const GeoMesh& mesh : geometry.meshes)
        if (mesh.material >= geometry.materials.size()) {
            error = "mesh names a material the geometry does not have";
            return false;
        }
    ModelWriter::ImageOutput o;
    o.mBytes.resize(52, 0);
    std::memcpy(o.mBytes.data(), "GEO ", 4);
    if (!ModelWriter::PutMaterials(o, geometry.materials, 24, 28, false, error))
        return false;

    constexpr uint32_t kRecordSize = 8;
    o.Align();
    o.PutAt(40u, static_cast<uint32_t>(geometry.meshes.size()));
    o.Pointer(44, o.Here());
    o.PutAt(48u, kRecordSize);
    const uint32_t records = o.Here();
    // The whole table is reserved before vertices are appended, which keeps the records
    // contiguous: mesh 2's record starts at records + 16.
    o.mBytes.resize(records + geometry.meshes.size() * kRecordSize, 0);
    for (size_t i = 0; i < geometry.meshes.size(); ++i) {
        const uint32_t record = records + static_cast<uint32_t>(i) * kRecordSize;
        o.PutAt(record, static_cast<uint32_t>(geometry.meshes[i].vertices.size()));
        o.Pointer(record + 4, o.Here());
        for (const ModelWriter::Vertex& v : geometry.meshes[i].vertices)
            ModelWriter::PutVertex(o, v);
    }

    o.Align();
    o.PutAt(32u, static_cast<uint32_t>(geometry.meshes.size()));
    o.Pointer(36, o.Here());
    // The counter is uint32_t because the braced list below needs elements of one type.
    for (uint32_t i = 0; i < geometry.meshes.size(); ++i) {
        Vector3 lo, hi;
        ModelWriter::Bounds(geometry.meshes[i].vertices, lo, hi);
        for (uint32_t word : {i, 0u, geometry.meshes[i].material})
            o.Put(word);
        for (float f : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
            o.Put(f);
    }
    // Comes last, since a pointer recorded after this call would be absent from the table.
    ModelWriter::PutRelocations(o, 16, 20);
    out = std::move(o.mBytes);
    return true;
}

} // namespace LevelWriter
