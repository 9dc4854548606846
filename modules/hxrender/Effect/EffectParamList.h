#pragma once

#include "hxdisplay/Shader/ShaderProgram.h"
#include "hxrender/Material/EffectParam.h"

#include <list>

// A pass's explicit values, keyed by shader constant; they persist and go to both programs
// whenever the pass is applied.
class EffectParamList {
public:
    using Record = EffectParamRecord<ShaderParameter>;

    void SetMatrix(const ShaderParameter& handle, const Matrix44& m) { Entry(handle).SetMatrix(m); }
    void SetFloats(const ShaderParameter& handle, const float* values, std::uint32_t count)
    {
        Entry(handle).SetWords(eParamKind_Floats, values, count);
    }
    void SetInts(const ShaderParameter& handle, const std::int32_t* values, std::uint32_t count)
    {
        Entry(handle).SetWords(eParamKind_Ints, values, count);
    }
    void SetBools(const ShaderParameter& handle, const std::int32_t* values, std::uint32_t count)
    {
        Entry(handle).SetWords(eParamKind_Bools, values, count);
    }
    void SetTexture(const ShaderParameter& handle, Texture* texture, const SamplerSettings& settings)
    {
        Entry(handle).SetTexture(texture, settings);
    }

    const Record* Find(const ShaderParameter& handle) const;
    const std::list<Record>& GetRecords() const { return mRecords; }
    // Inline: a list is applied for every draw, and most are empty.
    void Apply(DisplayDevice* device, ShaderProgram* program) const
    {
        if (!mRecords.empty())
            Send(device, program);
    }
    void Clear() { mRecords.clear(); }

private:
    Record& Entry(const ShaderParameter& handle);
    void Send(DisplayDevice* device, ShaderProgram* program) const;

    std::list<Record> mRecords;
};
