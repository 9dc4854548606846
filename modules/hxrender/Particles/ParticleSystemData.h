#pragma once

#include "hxcore/resource/ResourceHandler.h"

#include <cstdint>

// The "particlefx" resource: one ".ptl" file loaded whole into a 16-byte aligned buffer and read in
// place by the effects that use it. The whole file is checked before it is handed out.
class ParticleSystemData : public hxCore::GenericResource {
public:
    ParticleSystemData() = default;
    ~ParticleSystemData() override { Unload(); }

    // Refuses (with an "ERROR!  " line, nothing kept) a file that is missing or fails the checks.
    bool Load(const char* path) override;
    void Unload() override;

    const uint8_t* GetData() const { return static_cast<const uint8_t*>(mBlock); }
    uint32_t GetSize() const { return mSize; }

private:
    void* mBlock = nullptr;
    uint32_t mSize = 0;
};

ParticleSystemData* NewParticleSystemData();

// The render module registers one under "particlefx"; a refused file is never handed out.
using ParticleFXResHandler = hxCore::GenericResHandler<ParticleSystemData>;
