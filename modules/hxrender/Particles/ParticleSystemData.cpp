/*
 * Loads a particle effect file into one block and keeps it only if CheckParticleFile accepts it,
 * so that effects can follow its offsets in place.
 */
#include "hxrender/Particles/ParticleSystemData.h"

#include "hxrender/Particles/PtlCheck.h"

#include "hxcore/Application.h"
#include "hxcore/filesystem/FileManager.h"

bool ParticleSystemData::Load(const char* path)
{
    Unload();
    FileManager& files = FileManager::GetInstance();
    uint32_t size = 0;
    if (files.GetFileSize(path) < 0 || !files.LoadFile(path, &mBlock, 0, 16, 0, 0, &size)) {
        hxCore::Print("ERROR!  particle effect \"%s\" could not be read\n", path);
        return false;
    }
    if (!CheckParticleFile(static_cast<const uint8_t*>(mBlock), size, path)) {
        Unload();
        return false;
    }
    // Set only after the check, so GetSize stays 0 for a refused file.
    mSize = size;
    return true;
}

void ParticleSystemData::Unload()
{
    if (mBlock)
        FileManager::GetInstance().UnloadFile(&mBlock);
    mBlock = nullptr;
    mSize = 0;
}

ParticleSystemData* NewParticleSystemData() { return new ParticleSystemData(); }
