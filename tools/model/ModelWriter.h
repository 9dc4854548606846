#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxrender/Fragment/Fragment.h"
#include "hxrender/Model/ModelFile.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds ".mdl" files from simple meshes: one vertex buffer, one index buffer and one fragment a mesh.
namespace ModelWriter {

constexpr std::uint32_t kMaxJoints = hxRender::kBonePaletteSize;

struct Vertex {
    Vector3 position{0, 0, 0};
    Vector3 normal{0, 0, 1};
    float texCoord[2] = {0, 0};
    float colour[4] = {1, 1, 1, 1};
    float weights[4] = {1, 0, 0, 0};
    std::uint32_t joints[4] = {0, 0, 0, 0};
};

struct Parameter {
    Mdl::ParameterKind kind = Mdl::eParam_Float;
    std::string name;
    std::string texture;
    std::int32_t integer = 0;
    bool boolean = false;
    float floats[4] = {0, 0, 0, 0};
};

struct Material {
    std::string effect;
    std::vector<Parameter> parameters;
};

struct Mesh {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices; // every mesh indexed, or none
    std::uint32_t material = 0;
};

struct Model {
    std::vector<Material> materials;
    std::vector<Mesh> meshes;
    std::vector<std::uint8_t> skeleton;  // the skeleton blob as its writer made it
    std::uint32_t jointCount = 0;        // joints in that blob
    std::vector<std::string> jointNames; // in skeleton order
};

// False with a reason for a model the engine cannot draw: more joints than the palette, a vertex
// naming a joint the skeleton lacks, an index past its mesh, a name too long for its field.
bool Write(const Model& model, std::vector<std::uint8_t>& out, std::string& error);

} // namespace ModelWriter
