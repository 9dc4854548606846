/*
 * Reads a model file into one memory block and keeps a parsed view of it. Load has CheckImage
 * parse the block, apply its relocation table and check its skeleton, and drops the block if a
 * step refuses it. The view's names and data pointers refer into the block, so the two are kept
 * and cleared together.
 */
#include "hxrender/Model/ModelData.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"
#include "hxrender/Animation/SkeletonBlock.h"

bool ModelData::Load(const char* path)
{
    Unload();
    FileManager& files = FileManager::GetInstance();
    const std::int32_t size = files.GetFileSize(path);
    std::uint32_t delivered = 0;
    if (size < 0 || !files.LoadFile(path, &mBlock, static_cast<std::uint32_t>(size), 16, 0, 0, &delivered)) {
        hxCore::Print("ERROR!  %s: model could not be read\n", path);
        // Cleared so that a later Unload does not try to free a block from a failed read.
        mBlock = nullptr;
        return false;
    }
    if (!CheckImage(mBlock, delivered, path, mFile)) {
        Unload();
        return false;
    }
    return true;
}

bool ModelData::CheckImage(void* image, std::uint32_t size, const char* path, Mdl::File& out)
{
    if (!Mdl::Parse(image, size, path, out))
        return false;
    // Parse comes first because it confirms that the relocation table itself lies inside the
    // image.
    if (!hxCore::Resource::FixUpPointers(image, size)) {
        hxCore::Print("ERROR!  %s: relocation names a slot outside the file\n", path);
        // Parse has already filled the view, so a later refusal must empty it again.
        out = Mdl::File();
        return false;
    }
    // A skeleton the model cannot hand to its Skeleton would leave it half made.
    if (out.skeletonSize && !CheckSkeletonBlock(out.skeleton, out.skeletonSize)) {
        hxCore::Print("ERROR!  %s: skeleton refused\n", path);
        out = Mdl::File();
        return false;
    }
    return true;
}

void ModelData::Unload()
{
    // The view goes before the memory it points into.
    mFile = Mdl::File();
    if (mBlock)
        FileManager::GetInstance().UnloadFile(&mBlock);
    mBlock = nullptr;
}

const Mdl::VertexBuffer* ModelData::GetVertexBufferRecord(std::uint32_t i) const
{
    return i < mFile.vertexBuffers.size() ? &mFile.vertexBuffers[i] : nullptr;
}
