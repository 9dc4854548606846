// Feeds arbitrary bytes to the ".mdl" reader and touches everything it resolves.
#include "hxrender/Model/ModelFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Mdl::File file;
    if (!Mdl::Parse(data, size, "fuzz.mdl", file))
        return 0;
    unsigned sum = 0;
    for (const Mdl::VertexBuffer& vb : file.vertexBuffers)
        if (vb.count)
            sum += vb.vertices[vb.count * Mdl::cVertexSize - 1];
    for (const Mdl::IndexBuffer& ib : file.indexBuffers)
        if (ib.count)
            sum += ib.indices[ib.count * 4 - 1];
    if (file.skeletonSize)
        sum += file.skeleton[file.skeletonSize - 1];
    for (const Mdl::Fragment& f : file.fragments)
        if ((!file.materials.empty() && f.material >= file.materials.size()) ||
            (!file.vertexBuffers.empty() && f.vertexBuffer >= file.vertexBuffers.size()))
            __builtin_trap();
    // Keeps the reads above from being optimised away.
    __asm__ volatile("" : : "g"(sum) : "memory");
    return 0;
}
