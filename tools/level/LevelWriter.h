#pragma once

#include "tools/model/ModelWriter.h"

#include <cstdint>
#include <string>
#include <vector>

// Writers of the level files: level information (".inf"), static collision (".col") and static
// geometry (".geo"). The level compiler, the tests and the fuzz seeds share them.
namespace LevelWriter {

struct RoomEntry {
    std::string name;
    std::string pak;
};

// False with a reason when a name is empty or too long.
bool WriteInfo(const std::string& levelPak, const std::vector<RoomEntry>& rooms, std::vector<uint8_t>& out,
               std::string& error);

struct Box {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
    uint32_t tag = 0;
};

std::vector<uint8_t> WriteCollision(const std::vector<Box>& boxes);

// One unindexed triangle list with its material; each mesh is one vertex buffer and one fragment.
struct GeoMesh {
    std::vector<ModelWriter::Vertex> vertices;
    uint32_t material = 0;
};

struct Geometry {
    std::vector<ModelWriter::Material> materials;
    std::vector<GeoMesh> meshes;
};

// False with a reason for a mesh naming a missing material or a name too long for its field.
// Every pointer field is listed in the relocation table.
bool WriteGeometry(const Geometry& geometry, std::vector<uint8_t>& out, std::string& error);

} // namespace LevelWriter
