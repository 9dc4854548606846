#pragma once

#include "hxcore/resource/ResourceHandler.h"
#include "hxrender/Effect/EffectPass.h"
#include "hxrender/Effect/KfxFile.h"
#include "hxrender/Material/EffectParamBlock.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct EffectTechnique {
    std::uint32_t id = 0;
    std::vector<std::unique_ptr<EffectPass>> passes;
    std::uint32_t type = 0;
    std::uint32_t tag = 0;
};

// Where a parameter's values go in each pass of the technique it was resolved for.
class EffectParameter {
public:
    struct Binding {
        std::uint32_t pass;
        ShaderParameter handle;
        std::int32_t samplerIndex; // -1: a shader constant
    };
    std::string mName;
    const EffectTechnique* mTechnique = nullptr;
    std::vector<Binding> mBindings;
};

// Counts the effects that use each render target of a device, so a target named by several
// effects lives until the last of them unloads.
class RenderTargetUsers {
public:
    Texture* Acquire(DisplayDevice* device, std::int32_t id, std::int32_t width, std::int32_t height,
                     std::int32_t format, std::int32_t depthFormat);
    void Release(DisplayDevice* device, Texture* target);

private:
    std::map<Texture*, int> mUsers;
};

// A shader effect read from a ".kfx" file; the "effect" resource.
class Effect : public hxCore::Resource {
public:
    Effect() = default;
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;
    ~Effect() override { Unload(); }

    // Reads the file through the file manager; false (logged) when it is missing or refused.
    bool Load(DisplayDevice* device, const char* path, RenderTargetUsers* targets);
    // Reads a file image; a refused image leaves the effect empty (every call then does nothing).
    bool LoadFromMemory(DisplayDevice* device, const void* data, std::size_t size, const char* path,
                        RenderTargetUsers* targets);
    void Unload();
    bool IsLoaded() const { return !mTechniques.empty(); }

    void SetTechnique(const char* name);
    void SetTechniqueById(std::uint32_t id);
    std::uint32_t FindTechnique(const char* name) const;
    std::uint32_t GetTechniqueId() const;
    bool IsCurrentTechnique(const char* name) const;
    std::uint32_t GetTechniqueType() const { return mCurrent ? mCurrent->type : 0; }
    std::uint32_t GetTechniqueTag() const { return mCurrent ? mCurrent->tag : 0; }
    std::uint32_t GetPassCount() const { return mCurrent ? static_cast<std::uint32_t>(mCurrent->passes.size()) : 0; }
    EffectPass* GetPass(std::uint32_t i) const;

    std::uint32_t BeginPass(std::uint32_t i, DisplayDevice* device);
    std::uint32_t EndPass();

    EffectParameter* GetParameter(const char* name);
    void ReleaseParameter(EffectParameter* parameter);
    void SetMatrix(DisplayDevice* device, EffectParameter* parameter, const Matrix44& m);
    void SetFloats(DisplayDevice* device, EffectParameter* parameter, const float* values, std::uint32_t count);
    void SetInts(DisplayDevice* device, EffectParameter* parameter, const std::int32_t* values, std::uint32_t count);
    void SetBools(DisplayDevice* device, EffectParameter* parameter, const std::int32_t* values, std::uint32_t count);
    void SetTexture(DisplayDevice* device, EffectParameter* parameter, Texture* texture,
                    const SamplerSettings& settings);
    void SetFloatsByName(DisplayDevice* device, const char* name, const float* values, std::uint32_t count);
    const EffectParamBlock& GetOwnParameters() const { return mOwnParameters; }

    std::uint32_t GetSamplerIndex(const char* name) const;
    const char* GetParameterNameForSemantic(const char* semantic) const;
    // The semantic text of the named parameter; null when there is none or it has no semantic.
    const char* FindParameterSemantic(const char* name) const;
    std::uint32_t GetParameterCountForSemantic(const char* semantic) const;
    const char* GetSamplerParameterName(const char* textureName) const;
    const Kfx::SamplerDesc* FindSamplerByParameter(const char* samplerName) const;
    const std::vector<Kfx::SamplerDesc>& GetSamplers() const { return mSamplers; }

private:
    struct Descriptor {
        std::string name;
        std::string semantic;
        std::uint8_t count;
    };
    struct SamplerNames {
        std::string texture, sampler, defaultTexture;
    };

    bool Build(DisplayDevice* device, const Kfx::File& file);
    // Binds each sampler's default texture; one that cannot be loaded is reported and left out.
    void LoadDefaultTextures();
    std::unique_ptr<EffectPass> BuildPass(DisplayDevice* device, const Kfx::Pass& record);
    // Binds the parameter to the current technique when it was resolved for another.
    void Resolve(EffectParameter* parameter) const;
    template <typename Store>
    void ForEachBinding(EffectParameter* parameter, Store store);

    std::vector<Kfx::SamplerDesc> mSamplers; // texts point into mSamplerNames
    std::vector<std::unique_ptr<SamplerNames>> mSamplerNames;
    std::vector<Descriptor> mParameters;
    std::uint32_t mSamplerSlots[4] = {0, 0, 0, 0};
    std::vector<std::unique_ptr<EffectTechnique>> mTechniques;
    DisplayDevice* mActiveDevice = nullptr;
    DisplayDevice* mDevice = nullptr;
    EffectTechnique* mCurrent = nullptr;
    EffectPass* mActivePass = nullptr;
    EffectParamBlock mOwnParameters;
    std::vector<std::pair<std::uint32_t, std::unique_ptr<EffectParameter>>> mNameCache;
    std::vector<Texture*> mDefaultTextures; // resource references
    std::vector<std::unique_ptr<EffectParameter>> mDefaultParameters;
    RenderTargetUsers* mTargets = nullptr;
};

Effect* NewEffect();

// Makes and destroys "effect" resources on one display device, counting the render targets
// its effects share.
class EffectResHandler : public hxCore::ResourceHandler {
public:
    explicit EffectResHandler(DisplayDevice* device) : mDevice(device) {}
    hxCore::Resource* Create(const char* path) override;
    void Destroy(hxCore::Resource* resource) override;

private:
    DisplayDevice* mDevice;
    RenderTargetUsers mTargets;
};
