/*
 * Stores one record per shader constant and replays the records into a shader program. The setters
 * write through Entry, which finds or adds a record, and Apply hands a non-empty list to Send.
 */
#include "hxrender/Effect/EffectParamList.h"

const EffectParamList::Record* EffectParamList::Find(const ShaderParameter& handle) const
{
    // The nameId alone identifies a constant, so setting the same name again overwrites its
    // record, even with another kind of value.
    for (const Record& r : mRecords)
        if (r.key.nameId == handle.nameId)
            return &r;
    return nullptr;
}

EffectParamList::Record& EffectParamList::Entry(const ShaderParameter& handle)
{
    if (const Record* found = Find(handle))
        return const_cast<Record&>(*found);
    mRecords.emplace_back();
    mRecords.back().key = handle;
    return mRecords.back();
}

void EffectParamList::Send(DisplayDevice* device, ShaderProgram* program) const
{
    for (const Record& r : mRecords)
        switch (r.kind) {
        case eParamKind_Matrix: program->SetMatrixByParam(device, r.key, r.matrix); break;
        case eParamKind_Floats: program->SetFloatArrayByParam(device, r.key, r.values.floats, r.count); break;
        case eParamKind_Bools: program->SetBoolArrayByParam(device, r.key, r.values.ints, r.count); break;
        case eParamKind_Ints: program->SetIntArrayByParam(device, r.key, r.values.ints, r.count); break;
        // Other kinds are sent as a texture, with the three setting words turned into sampler
        // states.
        default: {
            const SamplerStates states{static_cast<std::int32_t>(r.settings.words[0]),
                                       static_cast<std::int32_t>(r.settings.words[1]),
                                       static_cast<std::int32_t>(r.settings.words[2])};
            program->SetSamplerByParam(device, r.key, r.texture, states);
        }
        }
}
