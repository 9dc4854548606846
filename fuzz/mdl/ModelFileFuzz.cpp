// Feeds arbitrary bytes to the checks a ".mdl" image passes when it loads as a model resource, then
// touches everything they resolved and hands the skeleton blob to a Skeleton. An accepted image is then
// loaded as a Model on the recording device, so its buffers, materials (effects, textures and values
// bound by name) and fragments are built from it.
#include "MemoryFile.h"
#include "Once.h"
#include "RenderWorld.h"

#include "hxrender/Animation/AlignedBuffer.h"
#include "hxrender/Animation/Skeleton.h"
#include "hxrender/Model/Model.h"
#include "hxrender/Model/ModelData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

struct Setup {
    // Materials name the compiled effects and textures, and fall back on "default.kfx" and "default.tex".
    hxFuzz::RenderWorld world{{"effect/", "texture/"}};
    hxFuzz::MemoryFile file{"model/fuzz.mdl"};
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    hxFuzz::Once<Setup>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Setup& setup = hxFuzz::Once<Setup>();
    setup.file.Set(data, size);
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

    PCDisplayDevice* device = setup.world.Device();
    {
        Model model;
        // The loader reads the same bytes, so it takes what the checks took rather than "default.mdl".
        if (!model.Load(device, "fuzz.mdl") || model.GetMaterialCount() != file.materials.size() ||
            model.GetFragmentCount() != file.fragments.size())
            hxFuzz::Fail("the accepted input does not reach the model loader", "model/fuzz.mdl");
        static const std::array<Matrix44, hxRender::kBonePaletteSize + 1> palette = [] {
            std::array<Matrix44, hxRender::kBonePaletteSize + 1> matrices;
            matrices.fill(Matrix44::Identity());
            return matrices;
        }();
        model.SetBonePalette(palette.data(), static_cast<std::uint32_t>(palette.size()));
        model.SetUserValue(1);
    }
    hxFuzz::EndInput(device);
    return 0;
}
