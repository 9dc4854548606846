// The effect's emitter, affector and flip-book lists.
#include "hxrender/Particles/ParticleFX.h"

#include "hxrender/Particles/LitParticleEmitter.h"
#include "hxrender/Particles/ParticleAffector.h"
#include "hxrender/Particles/ParticleEmitter.h"

#include <algorithm>

namespace {

// Takes the item out without deleting it and keeps the order of the rest. The null result tells
// callers that the item was not in the list, so they leave its state and the counts alone.
template <class T>
T* Unlink(std::vector<T*>& list, T* item)
{
    const auto found = std::find(list.begin(), list.end(), item);
    if (found == list.end())
        return nullptr;
    list.erase(found);
    return item;
}

// A linear search; when several items share an id, the first in list order wins.
template <class T>
T* FindById(const std::vector<T*>& list, uint32_t id)
{
    const auto found = std::find_if(list.begin(), list.end(), [id](const T* item) { return item->GetId() == id; });
    return found == list.end() ? nullptr : *found;
}

} // namespace

// The sort index is taken before the count goes up, so the first emitter gets 0 and the third gets
// 2. This relies on emitterCount matching the list size, which is why Build and Unload set it to
// zero.
uint32_t ParticleFX::AddEmitter(ParticleEmitter* emitter, bool assignSortIndex)
{
    mEmitters.push_back(emitter);
    if (assignSortIndex)
        emitter->SetSortIndex(mHeader.emitterCount);
    emitter->SetOwner(this);
    ++mHeader.emitterCount;
    return emitter->GetId();
}

ParticleEmitter* ParticleFX::FindEmitter(uint32_t id) const { return FindById(mEmitters, id); }

// An unknown id reaches RemoveEmitter as null, which it answers with null.
ParticleEmitter* ParticleFX::RemoveEmitterById(uint32_t id) { return RemoveEmitter(FindEmitter(id)); }

ParticleEmitter* ParticleFX::RemoveEmitter(ParticleEmitter* emitter)
{
    // The list is searched by pointer before the emitter is touched, so one that belongs to
    // another effect is refused unchanged.
    if (!emitter || !Unlink(mEmitters, emitter))
        return nullptr;
    // A lit emitter may point at one of this effect's flip-books, which it must not outlive.
    if (auto* lit = dynamic_cast<LitParticleEmitter*>(emitter))
        lit->KeepOwnTextureAnimation();
    // The emitters that remain keep their sort indices, so removal leaves a gap in the numbering.
    emitter->SetOwner(nullptr);
    --mHeader.emitterCount;
    return emitter;
}

// Turns ids into list positions. A missing id makes FindEmitter return null, which is not in the
// list, so the search ends at end() and nothing is swapped.
uint32_t ParticleFX::SwapEmittersById(uint32_t first, uint32_t second)
{
    const auto a = std::find(mEmitters.begin(), mEmitters.end(), FindEmitter(first));
    const auto b = std::find(mEmitters.begin(), mEmitters.end(), FindEmitter(second));
    if (a == mEmitters.end() || b == mEmitters.end())
        return 0;
    return SwapEmittersByIndex(static_cast<uint32_t>(a - mEmitters.begin()),
                               static_cast<uint32_t>(b - mEmitters.begin()));
}

// Each place keeps its sort index while the emitters trade places: if places 0 and 2 hold indices
// 0 and 5, they still do afterwards. A later SortEmitters therefore does not undo the swap. Equal
// arguments change nothing and still return 1.
uint32_t ParticleFX::SwapEmittersByIndex(uint32_t first, uint32_t second)
{
    if (first >= mEmitters.size() || second >= mEmitters.size())
        return 0;
    ParticleEmitter* a = mEmitters[first];
    ParticleEmitter* b = mEmitters[second];
    const uint32_t sortA = a->GetSortIndex();
    a->SetSortIndex(b->GetSortIndex());
    b->SetSortIndex(sortA);
    std::swap(mEmitters[first], mEmitters[second]);
    return 1;
}

void ParticleFX::SortEmitters()
{
    // The index is stored unsigned but compared as signed, so 0xFFFFFFFF counts as -1 and comes
    // before 0. List order is also the order in which Render draws.
    std::stable_sort(mEmitters.begin(), mEmitters.end(), [](const ParticleEmitter* a, const ParticleEmitter* b) {
        return static_cast<int32_t>(a->GetSortIndex()) < static_cast<int32_t>(b->GetSortIndex());
    });
}

// The header's count is set from the list after each change, and no owner is set on the affector,
// unlike in AddEmitter.
void ParticleFX::AddAffector(ParticleAffector* affector)
{
    mAffectors.push_back(affector);
    mHeader.affectorCount = GetAffectorCount();
}

ParticleAffector* ParticleFX::FindAffector(uint32_t id) const { return FindById(mAffectors, id); }

// Checks its range, which GetEmitter does not do.
ParticleAffector* ParticleFX::GetAffector(uint32_t index) const
{
    return index < mAffectors.size() ? mAffectors[index] : nullptr;
}

ParticleAffector* ParticleFX::RemoveAffectorById(uint32_t id) { return RemoveAffector(FindAffector(id)); }

ParticleAffector* ParticleFX::RemoveAffector(ParticleAffector* affector)
{
    if (!affector || !Unlink(mAffectors, affector))
        return nullptr;
    mHeader.affectorCount = GetAffectorCount();
    return affector;
}

void ParticleFX::SetAffectorEnabled(uint32_t id, bool enabled)
{
    if (ParticleAffector* affector = FindAffector(id))
        affector->SetEnabled(enabled);
}

TextureAnimation* ParticleFX::FindTextureAnimation(uint32_t id) const
{
    for (const auto& animation : mTextureAnimations) {
        if (animation->GetId() == id)
            return animation.get();
    }
    return nullptr;
}

// The list holds pointers, so the returned address stays valid when the list grows, until Unload
// clears it. An id already present is not replaced, and FindTextureAnimation keeps returning the
// earlier one.
TextureAnimation* ParticleFX::AddTextureAnimation(std::unique_ptr<TextureAnimation> animation)
{
    mTextureAnimations.push_back(std::move(animation));
    return mTextureAnimations.back().get();
}

// The scale is not stored in the effect, so emitters added later do not receive it from here.
void ParticleFX::SetEmissionScale(float scale)
{
    for (ParticleEmitter* emitter : mEmitters)
        emitter->SetEmissionScale(scale);
}

namespace {

// Adds one value per emitter, giving 0 for an empty list. The total is 32 bits wide and wraps on
// overflow.
template <class F>
uint32_t Sum(const std::vector<ParticleEmitter*>& emitters, F&& term)
{
    uint32_t total = 0;
    for (const ParticleEmitter* emitter : emitters)
        total += term(*emitter);
    return total;
}

} // namespace

// Update stops a finishing effect when this reaches zero.
uint32_t ParticleFX::GetParticleCount() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetParticleCount(); });
}

uint32_t ParticleFX::GetMaxParticleCount() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetMaxParticles(); });
}

// Memory for live particles only: size 64 with 10 alive out of 100 gives 640 here and 6400 in
// GetMaxParticleMemory.
uint32_t ParticleFX::GetParticleMemory() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetParticleSize() * e.GetParticleCount(); });
}

uint32_t ParticleFX::GetMaxParticleMemory() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetParticleSize() * e.GetMaxParticles(); });
}

uint32_t ParticleFX::GetLiveVertexMemory() const
{
    return Sum(mEmitters,
               [](const ParticleEmitter& e) { return e.GetVertexBytesPerParticle() * e.GetParticleCount(); });
}

uint32_t ParticleFX::GetMaxVertexMemory() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetVertexBytesPerParticle() * e.GetMaxParticles(); });
}

// Taken as each emitter reports it, without multiplying by a particle count.
uint32_t ParticleFX::GetExternalVertexMemory() const
{
    return Sum(mEmitters, [](const ParticleEmitter& e) { return e.GetExternalVertexBytes(); });
}
