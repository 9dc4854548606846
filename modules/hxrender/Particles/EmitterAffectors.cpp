// The affectors an emitter applies to its own particles; it owns them while they are attached.
#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleEmitter.h"

#include <algorithm>

void ParticleEmitter::StartAffectors()
{
    for (ParticleAffector* affector : mAffectors)
        affector->Start();
}

void ParticleEmitter::StopAffectors()
{
    for (ParticleAffector* affector : mAffectors)
        affector->Stop();
}

// Compares pointers, so attaching the same affector twice is refused; a second entry would be
// deleted twice by DeleteAllAffectors. On success the emitter owns it.
bool ParticleEmitter::AttachAffector(ParticleAffector* affector)
{
    if (std::find(mAffectors.begin(), mAffectors.end(), affector) != mAffectors.end())
        return false;
    mAffectors.push_back(affector);
    affector->SetOwner(this);
    return true;
}

void ParticleEmitter::RemoveAffector(ParticleAffector* affector) { DeleteAffectorById(affector->GetId()); }

void ParticleEmitter::DeleteAffectorById(uint32_t id)
{
    // The affector has left the list and lost its owner before Unload runs. An unknown id does
    // nothing.
    if (ParticleAffector* affector = DetachAffectorById(id)) {
        affector->Unload();
        delete affector;
    }
}

// Hands ownership back to the caller, who must delete the affector or attach it again. Returns
// null when no attached affector has this id.
ParticleAffector* ParticleEmitter::DetachAffectorById(uint32_t id)
{
    const auto found = std::find_if(mAffectors.begin(), mAffectors.end(),
                                    [id](const ParticleAffector* affector) { return affector->GetId() == id; });
    if (found == mAffectors.end())
        return nullptr;
    ParticleAffector* affector = *found;
    mAffectors.erase(found);
    affector->SetOwner(nullptr);
    return affector;
}

ParticleAffector* ParticleEmitter::FindAffector(uint32_t id) const
{
    const auto found = std::find_if(mAffectors.begin(), mAffectors.end(),
                                    [id](const ParticleAffector* affector) { return affector->GetId() == id; });
    return found == mAffectors.end() ? nullptr : *found;
}

// Unlike DeleteAffectorById, this unloads affectors while they are still listed and owned; the
// list is cleared at the end so that no dangling pointers stay behind.
void ParticleEmitter::DeleteAllAffectors()
{
    for (ParticleAffector* affector : mAffectors) {
        affector->Unload();
        delete affector;
    }
    mAffectors.clear();
}

void ParticleEmitter::SetAffectorEnabled(uint32_t id, bool enabled)
{
    if (ParticleAffector* affector = FindAffector(id))
        affector->SetEnabled(enabled);
}

// Nothing is unloaded or deleted here, so the affectors must be held elsewhere or they leak.
void ParticleEmitter::DetachAllAffectors()
{
    for (ParticleAffector* affector : mAffectors)
        affector->SetOwner(nullptr);
    mAffectors.clear();
}
