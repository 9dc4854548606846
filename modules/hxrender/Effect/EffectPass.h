/*
 * Holds the programs, values and states for one drawing step, plus the settings Effect::BuildPass
 * copies from the file. Calls go in the order Begin, Apply for each draw, Commit; values may be
 * stored outside that bracket, as their list persists. A pass points back to its effect, which
 * supplies parameter names and samplers and must outlive it.
 */
#pragma once

#include "hxdisplay/DisplayDevice/RenderState.h"
#include "hxrender/Effect/EffectParamList.h"
#include "hxrender/Effect/EffectSemantics.h"

#include <memory>
#include <vector>

class Effect;
class Material;
class Texture;

struct SamplerBinding {
    std::uint32_t index;
    // CRC32 of a parameter name, compared in Effect::Resolve.
    std::uint32_t nameId;
};

// One pass of a technique: two programs, render states and what the viewport does with it.
class EffectPass {
public:
    explicit EffectPass(Effect* effect) : mEffect(effect) {}
    ~EffectPass();

    void Begin(DisplayDevice* device);
    void Apply(const Material* material, bool skipValues);
    void Commit();
    void BindMaterialTextures(const Material* material);

    void SetVertexProgram(ShaderProgram* program);
    void SetPixelProgram(ShaderProgram* program);
    ShaderProgram* GetVertexProgram() const { return mVertexProgram; }
    ShaderProgram* GetPixelProgram() const { return mPixelProgram; }
    EffectParamList& GetValues() { return mValues; }
    RenderStateBlock& GetRenderStates() { return mRenderStates; }
    const std::vector<SemanticBinding>& GetBindings(bool pixel, bool perDraw) const
    {
        // The flags serve as indices: pixel true and perDraw false give mSemantics[1][0], the
        // pixel program's per-pass list.
        return mSemantics[pixel][perDraw];
    }

    std::uint32_t mMode = 1;
    // Counted in the effect's RenderTargetUsers and not owned here; null when the file names no
    // target.
    Texture* mRenderTarget = nullptr;
    std::uint32_t mClearColour = 0;
    float mClearDepth = -1.0f; // replaced by the file's value at load
    std::uint8_t mClearFlags = 0;
    std::uint32_t mPassMask = 0xFFFFFFFFu;
    std::uint32_t mLightingMode = 0;
    std::uint32_t mTargetTag = 0;
    std::vector<SamplerBinding> mSamplerBindings;

private:
    void BuildSemanticBindings(ShaderProgram* program, bool pixel);
    void SendSemantics(bool perDraw);
    void BindRenderTargetTextures();
    void SetSamplerOnPrograms(const char* samplerName, Texture* texture, const SamplerStates& states);

    Effect* mEffect;
    DisplayDevice* mDevice = nullptr;
    ShaderProgram* mVertexProgram = nullptr;
    ShaderProgram* mPixelProgram = nullptr;
    EffectParamList mValues;
    RenderStateBlock mRenderStates;
    std::vector<SemanticBinding> mSemantics[2][2]; // [vertex, pixel][per pass, per draw]
    // Shared by both programs' semantics and reset by each Begin.
    EffectSemantics::ViewProjectionCache mViewProjection;
};
