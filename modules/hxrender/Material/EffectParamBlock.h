#pragma once

#include "hxrender/Material/EffectParam.h"

#include <list>

class DisplayDevice;
class Effect;
class EffectParameter;

using EffectParam = EffectParamRecord<EffectParameter*>;

// Typed parameter values in insertion order, sent to an effect before each draw, with the
// material's extra texture slots.
class EffectParamBlock {
public:
    static constexpr std::uint32_t kTextureSlots = 4;

    EffectParamBlock() = default;
    EffectParamBlock(const EffectParamBlock&) = delete;
    EffectParamBlock& operator=(const EffectParamBlock&) = delete;
    ~EffectParamBlock() { Clear(); }

    void SetMatrix(EffectParameter* parameter, const Matrix44& m);
    void SetFloats(EffectParameter* parameter, const float* values, std::uint32_t count);
    void SetInts(EffectParameter* parameter, const std::int32_t* values, std::uint32_t count);
    void SetBools(EffectParameter* parameter, const std::int32_t* values, std::uint32_t count);
    void SetTexture(EffectParameter* parameter, Texture* texture, const SamplerSettings& settings);

    EffectParam* FindEntry(const EffectParameter* parameter);
    const std::list<EffectParam>& GetEntries() const { return mParams; }
    Texture* GetTexture(std::uint32_t slot) const { return slot < kTextureSlots ? mTextures[slot] : nullptr; }

    // Inline: a block is applied for every draw, and most are empty.
    void Apply(DisplayDevice* device, Effect* effect) const
    {
        if (!mParams.empty())
            Send(device, effect);
    }
    void Clear();

private:
    EffectParam& Entry(EffectParameter* parameter);
    void Send(DisplayDevice* device, Effect* effect) const;

    std::list<EffectParam> mParams;
    Texture* mTextures[kTextureSlots] = {nullptr, nullptr, nullptr, nullptr};
};
