#pragma once

#include "hxcore/resource/ResourceHandler.h"
#include "hxrender/Model/ModelFile.h"

#include <cstdint>

// The "model" resource: one ".mdl" file loaded whole and read in place, shared by every model
// made from it.
class ModelData : public hxCore::GenericResource {
public:
    ModelData() = default;
    ~ModelData() override { Unload(); }

    // Refuses (with an "ERROR!  " line, nothing kept) a file that is missing or fails its checks,
    // the skeleton blob's included.
    bool Load(const char* path) override;
    void Unload() override;
    // The checks a loaded image passes before it is used: the reader's, the relocation table's (which
    // marks the image relocated) and the skeleton blob's. Logs an "ERROR!  " line on refusal.
    static bool CheckImage(void* image, std::uint32_t size, const char* path, Mdl::File& out);

    const void* GetData() const { return mBlock; }
    const Mdl::File& GetFile() const { return mFile; }
    std::uint32_t GetVertexBufferCount() const { return static_cast<std::uint32_t>(mFile.vertexBuffers.size()); }
    std::uint32_t GetIndexBufferCount() const { return static_cast<std::uint32_t>(mFile.indexBuffers.size()); }
    std::uint32_t GetTotalIndexCount() const { return mFile.GetTotalIndexCount(); }
    std::uint32_t GetMaterialCount() const { return static_cast<std::uint32_t>(mFile.materials.size()); }
    // Null when i is not below the count.
    const Mdl::VertexBuffer* GetVertexBufferRecord(std::uint32_t i) const;
    std::uint32_t GetModelWord() const { return mFile.modelWord; }

private:
    void* mBlock = nullptr;
    Mdl::File mFile;
};

// Registered by the render module under "model"; a file that does not load is never handed out.
using ModelResHandler = hxCore::GenericResHandler<ModelData>;
