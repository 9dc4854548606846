// The hero's HUD: the meter, gauge and collectables counter it owns and feeds each frame.
#include "Characters/Player/PlayerCharacter.h"
#include "Characters/Player/PlayerEffects.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/Hud/ExplosionGauge.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/Hud/PlayerHUDElement.h"
#include "UI/ScaleformMessageBox.h"
#include "VexaroonApp.h"

#include <algorithm>

namespace {

constexpr float kEffectStep = 1.0f / 30.0f;

// Keeps a step between 0 and 1/30 s: a long frame of 0.1 s becomes 0.033, and a negative step
// becomes 0.
float ClampStep(float step) { return std::min(std::max(step, 0.0f), kEffectStep); }

} // namespace

void PlayerCharacter::CreateHud()
{
    mpExplosionMeter = std::make_unique<ExplosionMeter>();
    mpExplosionMeter->SetCharge(0.0f);
    mpExplosionGauge = std::make_unique<ExplosionGauge>();
    mpCollectablesCounter = std::make_unique<CollectablesCounter>();
    // The camera is given the meter's raw pointer while this class keeps ownership, so the meter
    // has to be made first.
    mpCamera = std::make_unique<PlayerCamera>(mpExplosionMeter.get(), GetCameraTarget());
}

// Chooses a time step for each consumer, since the close explosion and the HUD can keep moving
// while the game is paused. mpEffects must exist by now; the HUD elements may be absent.
void PlayerCharacter::UpdateEffectsAndHud(float dt)
{
    const VexaroonApp* app = VexaroonApp::GetInstance();
    const float realFrame = app != nullptr ? app->GetFrameTime() : dt;
    const bool pausedByFlag = app != nullptr && app->IsPaused() != 0;
    const bool paused = IsGamePaused();
    // During a pause the close explosion runs on twice the real frame time, still capped: at 60
    // frames per second 2/60 just reaches the limit of 1/30.
    mpEffects->Update(ClampStep(dt), ClampStep(paused ? 2.0f * realFrame : dt));
    // The HUD takes real time only when the game is paused without the application's own pause
    // flag; with that flag set it stays on dt.
    const float hudStep = paused && !pausedByFlag ? realFrame : dt;
    if (mpExplosionMeter)
        mpExplosionMeter->Update(hudStep);
    // The last argument is true only when the hero has the dash and its cooldown is over.
    if (mpExplosionGauge)
        mpExplosionGauge->Update(hudStep, GetExplosionTimerDisplay(), mHasEvasiveDash && mDashCooldown <= 0.0f);
    if (mpCollectablesCounter)
        mpCollectablesCounter->Update(hudStep);
}

void PlayerCharacter::SetHudVisible(bool visible)
{
    if (mpCollectablesCounter)
        mpCollectablesCounter->SetVisible(visible);
    if (mpExplosionGauge)
        mpExplosionGauge->SetVisible(visible);
    if (mpExplosionMeter)
        mpExplosionMeter->SetVisible(visible);
    if (ScaleformMessageBox* box = ScaleformMessageBox::Find())
        box->SetMovieVisible(visible);
}

void PlayerCharacter::ReloadHudMovies()
{
    if (mpExplosionMeter)
        mpExplosionMeter->Reload();
    if (mpExplosionGauge)
        mpExplosionGauge->Reload();
    if (mpCollectablesCounter)
        mpCollectablesCounter->Reload();
}

// Only the movies are unloaded. The elements stay owned here, so ReloadHudMovies can call them
// later.
void PlayerCharacter::UnloadHudMovies()
{
    if (mpExplosionMeter)
        mpExplosionMeter->UnloadMovies();
    for (PlayerHUDElement* element :
         std::initializer_list<PlayerHUDElement*>{mpExplosionGauge.get(), mpCollectablesCounter.get()})
        if (element != nullptr)
            element->Unload();
}

void PlayerCharacter::RefreshRechargeHud()
{
    if (mpExplosionGauge)
        mpExplosionGauge->MarkRechargeDirty();
}

void PlayerCharacter::RefreshCollectablesHud()
{
    if (mpCollectablesCounter)
        mpCollectablesCounter->UpdateSparkules();
}

// A count that arrives before CreateHud is dropped, not stored, so it has to be sent again once
// the counter exists.
void PlayerCharacter::SetHudPickupCount(int32_t count)
{
    if (mpCollectablesCounter)
        mpCollectablesCounter->SetCoins(count);
}
