/*
 * Loads the hero's particle effects from .ptl files, starts them at given positions, then advances
 * and draws them frame by frame. Load must run before anything can show, and a slot whose file
 * failed to load holds null, which the later calls check for. Starting a level effect also selects
 * it, and Update and Render look at that selected slot alone among the level effects. Unload stops
 * and frees everything, after which Load can fill the slots again.
 */
#include "Characters/Player/PlayerEffects.h"

#include "Level/LevelServices.h"
#include "hxrender/Particles/ParticleFX.h"
#include "hxrender/Renderer/Viewport.h"

namespace {

// The index is the explosion level: 0 picks the danger effect, 4 the max one.
constexpr const char* kLevelFiles[PlayerEffects::kLevelEffectCount] = {
    "explosion_danger.ptl", "explosion_normal.ptl", "explosion_level_1.ptl", "explosion_level_2.ptl",
    "explosion_max.ptl"};

std::unique_ptr<ParticleFX> LoadEffect(const char* file)
{
    auto effect = std::make_unique<ParticleFX>();
    if (!effect->Load(GetLevelServices().mpDisplayDevice, file))
        return nullptr;
    return effect;
}

bool IsPlaying(const ParticleFX* effect) { return effect != nullptr && !effect->IsStopped(); }

void Advance(ParticleFX* effect, float step)
{
    // A stopped effect gets no more updates until Start is called on it again.
    if (IsPlaying(effect))
        effect->Update(step);
}

void Draw(ParticleFX* effect)
{
    const LevelServices& services = GetLevelServices();
    if (IsPlaying(effect) && services.mpSceneViewport != nullptr && services.mpRenderer != nullptr)
        effect->Render(services.mpSceneViewport, services.mpRenderer);
}

} // namespace

PlayerEffects::PlayerEffects() = default;

PlayerEffects::~PlayerEffects() = default;

void PlayerEffects::Load()
{
    for (int32_t i = 0; i < kLevelEffectCount; ++i)
        mLevel[static_cast<size_t>(i)] = LoadEffect(kLevelFiles[i]);
    mpClose = LoadEffect("close_explosion_effect.ptl");
    mpCombo = LoadEffect("combo_activate.ptl");
}

void PlayerEffects::Unload()
{
    // Effects are stopped while they still exist; the resets below then free them. mCurrentLevel
    // keeps its value, which is harmless because a null slot is skipped.
    StopAll();
    for (auto& effect : mLevel)
        effect.reset();
    mpClose.reset();
    mpCombo.reset();
}

void PlayerEffects::StartLevelEffect(int32_t level, const Vector3& position)
{
    if (level < 0 || level >= kLevelEffectCount)
        return;
    // Selected even when its effect is absent, so the previous level's effect is no longer updated
    // or drawn in either case.
    mCurrentLevel = level;
    if (ParticleFX* effect = mLevel[static_cast<size_t>(level)].get()) {
        effect->SetPosition(position);
        effect->Rewind();
        effect->Start();
    }
}

void PlayerEffects::StartCloseExplosion(const Vector3& position)
{
    if (mpClose) {
        mpClose->SetPosition(position);
        mpClose->Rewind();
        mpClose->Start();
    }
}

void PlayerEffects::SetComboPlaying(bool playing)
{
    // Asking for the state it already has does nothing, so a caller may pass true each frame
    // without rewinding the marker each time.
    if (!mpCombo || playing == IsComboPlaying())
        return;
    if (playing) {
        mpCombo->Rewind();
        mpCombo->Start();
    } else {
        mpCombo->Stop();
    }
}

bool PlayerEffects::IsComboPlaying() const { return IsPlaying(mpCombo.get()); }

void PlayerEffects::PlaceCombo(const Vector3& position)
{
    if (mpCombo)
        mpCombo->SetPosition(position);
}

void PlayerEffects::StopAll()
{
    for (auto& effect : mLevel)
        if (effect)
            effect->Stop();
    if (mpClose)
        mpClose->Stop();
    if (mpCombo)
        mpCombo->Stop();
}

void PlayerEffects::Update(float levelStep, float closeStep)
{
    // The index needs no check: it starts at 0 and changes only after the range test in
    // StartLevelEffect.
    Advance(mLevel[static_cast<size_t>(mCurrentLevel)].get(), levelStep);
    Advance(mpCombo.get(), levelStep);
    Advance(mpClose.get(), closeStep);
}

void PlayerEffects::Render()
{
    Draw(mLevel[static_cast<size_t>(mCurrentLevel)].get());
    Draw(mpCombo.get());
    Draw(mpClose.get());
}
