// Feeds arbitrary bytes to the checks a ".mdl" image passes when it loads as a model resource,
// then touches everything they resolved and hands the skeleton blob to a Skeleton.
#include "QuietStart.h"

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Model/ModelData.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Loaded images are 16-byte aligned, exactly as large as the file, and written by the relocation.
    AlignedBytes image = MakeAlignedBytes(size == 0 ? 1 : size);
    if (size != 0)
        std::memcpy(image.get(), data, size);
    Mdl::File file;
    if (!ModelData::CheckImage(image.get(), static_cast<std::uint32_t>(size), "fuzz.mdl", file))
        return 0;
    unsigned sum = 0;
    for (const Mdl::VertexBuffer& vb : file.vertexBuffers)
        if (vb.count)
            sum += vb.vertices[vb.count * Mdl::kMdlVertexSize - 1];
    for (const Mdl::IndexBuffer& ib : file.indexBuffers)
        if (ib.count)
            sum += ib.indices[ib.count * 4 - 1];
    if (file.skeletonSize) {
        Skeleton skeleton;
        if (!skeleton.SetData(file.skeleton, file.skeletonSize))
            __builtin_trap();
        JointNode* joints = skeleton.BuildJoints();
        skeleton.FreeJoints(joints);
    }
    for (const Mdl::Fragment& f : file.fragments)
        if ((!file.materials.empty() && f.material >= file.materials.size()) ||
            (!file.vertexBuffers.empty() && f.vertexBuffer >= file.vertexBuffers.size()))
            __builtin_trap();
    // Keeps the reads above from being optimised away.
    __asm__ volatile("" : : "g"(sum) : "memory");
    return 0;
}
