#pragma once

#include "tools/model/ModelWriter.h"
#include "tools/support/FieldText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// The pieces of a relocatable image that the model writer and the static geometry writer share.
namespace ModelWriter {

// A growing little-endian image and the pointer slots to list in its relocation table.
class ImageOutput {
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
        return hxTools::PutFieldText(mBytes, text, width, error);
    }

    void Vector(const Vector3& v, float w)
    {
        for (float f : {v.x, v.y, v.z, w})
            Put(f);
    }

    std::vector<std::uint8_t> mBytes;
    std::vector<std::uint32_t> mRelocations;
};

// Bounds of the vertex positions; the origin for none.
void Bounds(const std::vector<Vertex>& vertices, Vector3& lo, Vector3& hi);
// One vertex in the 124-byte static layout.
void PutVertex(ImageOutput& o, const Vertex& v);
// The material table at the current position: its count goes to countAt and its position to the
// pointer slot at pointerAt; each record's parameter offset is a pointer slot when relocated.
bool PutMaterials(ImageOutput& o, const std::vector<Material>& materials, std::uint32_t countAt,
                  std::uint32_t pointerAt, bool relocateParameters, std::string& error);
// The relocation table at the current position, its count and offset written at the two places.
void PutRelocations(ImageOutput& o, std::uint32_t countAt, std::uint32_t tableAt);

} // namespace ModelWriter
