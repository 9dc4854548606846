/*
 * Keeps the hero's charge and the level derived from it, and shows them through a meter movie and
 * a separate danger movie. AddCharge and TakeCharge change the charge at once and leave a pending
 * level change, which the next Update acts on and then clears. The danger movie is created when
 * first needed; its finished call-out only sets a flag, and a later Update destroys it. While the
 * level is frozen the charge still moves, but the level stays put and no level change is raised.
 */
#include "UI/Hud/ExplosionMeter.h"

#include "Input/RumbleController.h"
#include "Level/LevelSounds.h"
#include "Managers/TrophyManager.h"
#include "Settings/TuningConstants.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

struct LevelTuning {
    float chargeDivisor;
    float groundSpeed; // world units a second
    float jumpSpeed;
    float wallJumpFactor;
    float moveSpeedFactor;
};

// Indexed by level. Levels 0 and 1 carry the same values, so falling into danger from level 1
// costs no speed.
constexpr std::array<LevelTuning, 5> kLevels = {{
    {1.2f, ConvertTuningValue(4.0f), ConvertTuningValue(7.0f), 1.3f, 1.75f},
    {1.2f, ConvertTuningValue(4.0f), ConvertTuningValue(7.0f), 1.3f, 1.75f},
    {1.4f, ConvertTuningValue(4.33f), ConvertTuningValue(7.18f), 1.35f, 1.85f},
    {1.6f, ConvertTuningValue(4.66f), ConvertTuningValue(7.36f), 1.4f, 1.9f},
    {1.8f, ConvertTuningValue(5.0f), ConvertTuningValue(7.54f), 1.45f, 2.0f},
}};

constexpr float kMaxCharge = 300.0f;
constexpr float kMinCharge = -100.0f;
constexpr float kHitCharge = 40.0f;
constexpr float kSnap = 0.1f;
constexpr float kLossRumbleSeconds = 0.35f;
constexpr float kLossRumbleLevel = 0.45f;
constexpr float kMeterFrames = 30.0f;
constexpr std::int32_t kFullFrame = 32;

const LevelTuning& Tuning(std::int32_t level) { return kLevels[static_cast<std::size_t>(std::clamp(level, 0, 4))]; }

RumbleController* Rumble()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetRumbleController() : nullptr;
}

hxFlashUI::FUIPlayer* FlashPlayer()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetFlashPlayer() : nullptr;
}

} // namespace

ExplosionMeter::ExplosionMeter()
{
    // A charge of 0 is level 1; the field's initial 0 would mean danger.
    SetCharge(0.0f);
    Load(kMovie);
    LoadDangerDefinition();
}

ExplosionMeter::~ExplosionMeter() { UnloadMovies(); }

void ExplosionMeter::LoadDangerDefinition()
{
    if (hxFlashUI::FUIPlayer* player = FlashPlayer()) {
        mpDangerPlayer = player;
        mpDangerDef = player->LoadMovie(kDangerMovie);
        player->AddListener(this);
    }
}

// May run again in the destructor after an earlier call: the second pass finds the pointers
// cleared and releases nothing twice.
void ExplosionMeter::UnloadMovies()
{
    Unload();
    // The stored pointers are used only while their player is still the application's. The movie
    // is destroyed before the definition it was made from is released.
    if (mpDangerPlayer != nullptr && FlashPlayer() == mpDangerPlayer) {
        mpDangerPlayer->RemoveListener(this);
        DestroyDangerMovie();
        mpDangerPlayer->ReleaseMovie(mpDangerDef);
    }
    ForgetDangerMovie();
}

void ExplosionMeter::ForgetDangerMovie()
{
    mpDangerMovie = nullptr;
    mDangerMovieId = 0xFFFFFFFFu;
    mpDangerDef = nullptr;
    mpDangerPlayer = nullptr;
}

// A charge within 0.1 of a boundary snaps onto it, so float drift does not hold a level back:
// 99.95 becomes 100 and level 2, and -0.05 becomes 0 and ends danger.
void ExplosionMeter::UpdateLevel()
{
    for (const float step : {0.0f, 100.0f, 200.0f, 300.0f}) {
        if (std::fabs(mCharge - step) < kSnap) {
            mCharge = step;
            break;
        }
    }
    mLevel = mCharge < 0.0f ? 0 : mCharge < 100.0f ? 1 : mCharge < 200.0f ? 2 : mCharge < 300.0f ? 3 : 4;
}

// Leaves mLevelChange alone, so a charge set below zero changes the level without starting the
// danger movie.
void ExplosionMeter::SetCharge(float charge)
{
    mCharge = charge;
    if (!mLevelFrozen)
        UpdateLevel();
}

void ExplosionMeter::SetLevel(std::int32_t level)
{
    mLevel = std::clamp(level, 0, 4);
    mLevelFrozen = true;
}

void ExplosionMeter::Unfreeze()
{
    // The level catches up with whatever the charge did while frozen; no level change is raised
    // for the jump.
    UpdateLevel();
    mLevelFrozen = false;
}

void ExplosionMeter::AddCharge(float amount)
{
    mCharge = std::min(mCharge + amount, kMaxCharge);
    if (mLevelFrozen)
        return;
    const std::int32_t before = mLevel;
    UpdateLevel();
    if (mLevel == before)
        return;
    // Reached only when the gain crosses into another level. From -10, a gain of 60 reaches 50 and
    // level 1, and the charge restarts at 0.
    switch (mLevel) {
    case 0: mLevelChange = eDangerBegins; break;
    case 1:
        // What came in beyond zero on leaving danger is dropped.
        mCharge = 0.0f;
        mLevelChange = eRecoveryBegins;
        break;
    // Reported on the crossing into level 4, so further gains at the maximum do not repeat it.
    case 4:
        mLevelChange = eMaximum;
        if (TrophyManager* trophies = TrophyManager::Find())
            trophies->OnMaximumExplosionLevel();
        break;
    default: mLevelChange = eGained; break;
    }
}

// A direct loss subtracts its amount from any charge. A hit does so only from zero or above; in
// danger it costs a flat 40.
bool ExplosionMeter::TakeCharge(float amount, bool direct)
{
    const std::int32_t before = mLevel;
    bool drained = false;
    if (direct || mCharge < 0.0f) {
        // In danger every hit takes the same, whatever its amount.
        mCharge -= direct ? amount : kHitCharge;
        // A hit at -70 would reach -110; it is held at -100 and reported as drained.
        if (mCharge < kMinCharge) {
            mCharge = kMinCharge;
            drained = true;
        }
        // Each hit in danger restarts the recovery delay; a direct loss does so when it ends below
        // zero without passing -100.
        if (!direct || (!drained && mCharge < 0.0f))
            mDangerDelay = kDangerDelay;
    } else {
        // A hit from positive charge never drains the hero at once.
        mCharge = std::max(mCharge - amount, kMinCharge);
        if (mCharge < 0.0f) {
            // Entry into danger has two depths: charge 10 less 12 is -2 and becomes -1, while 10
            // less 30 is -20 and becomes -40.
            mCharge = mCharge < -5.0f ? -kHitCharge : -1.0f;
            mDangerDelay = kDangerDelay;
        }
    }
    if (mLevelFrozen)
        return drained;
    UpdateLevel();
    if (mLevel == before)
        return drained;
    if (mLevel == 0) {
        mLevelChange = eDangerBegins;
    } else {
        mLevelChange = eLost;
        if (RumbleController* rumble = Rumble())
            rumble->Rumble(kLossRumbleSeconds, kLossRumbleLevel);
    }
    return drained;
}

float ExplosionMeter::GetChargeDivisor() const { return Tuning(mLevel).chargeDivisor; }
float ExplosionMeter::GetGroundSpeed() const { return Tuning(mLevel).groundSpeed; }
float ExplosionMeter::GetJumpSpeed() const { return Tuning(mLevel).jumpSpeed; }
float ExplosionMeter::GetWallJumpFactor() const { return Tuning(mLevel).wallJumpFactor; }
float ExplosionMeter::GetMoveSpeedFactor() const { return Tuning(mLevel).moveSpeedFactor; }

void ExplosionMeter::Update(float dt)
{
    // Once the delay has run out, recovery from -40 takes 40 / 21, about 1.9 seconds. It goes
    // through AddCharge, and before the level change is read below, so reaching zero starts the
    // recovery animation in the same frame.
    if (mCharge < 0.0f) {
        if (mDangerDelay > 0.0f)
            mDangerDelay -= dt;
        else
            AddCharge(kRecoveryRate * dt);
    }
    // The request is made inside a call-out, so the movie is destroyed here and not under its own
    // call. Doing it before the show calls keeps it from taking down a movie needed for this
    // frame's change.
    if (mRemoveDangerMovie) {
        DestroyDangerMovie();
        mRemoveDangerMovie = false;
    }
    if (mLevelChange == eDangerBegins) {
        PlayLevelSound(kDangerSound);
        ShowDangerMovie("DangerBegin");
    } else if (mLevelChange == eRecoveryBegins) {
        ShowDangerMovie("RecoverBegin");
    }
    mLevelChange = eNone;
    UpdateDisplay();
}

void ExplosionMeter::UpdateDisplay()
{
    // GetCharge truncates toward zero, so -0.5 already shows the plain meter while the level is
    // still 0.
    if (GetCharge() >= 0) {
        mDangerPulse = false;
        // A charge of 150 gives 150 / 300 * 30 + 1 = frame 16, and 299 gives 30; the exact maximum
        // jumps to 32.
        const std::int32_t frame =
            mCharge == kMaxCharge ? kFullFrame
                                  : static_cast<std::int32_t>(std::floor(GetCharge() / kMaxCharge * kMeterFrames)) + 1;
        InvokeInt("SetMeterFill", frame);
        return;
    }
    if (!mDangerPulse) {
        InvokeInt("StartDangerPulse", 0);
        mDangerPulse = true;
    }
    if (mCharge <= kMinCharge)
        return;
    // The pad throbs with the meter's beat.
    float beat = 0.0f;
    if (hxFlashUI::FUIPlayer* player = GetPlayer())
        player->GetActionScriptInterface()->GetVariableFloat(GetMovie(), &beat, "bigThrob");
    // A beat of 5 asks for a level of 0.45; without a player the beat stays 0, and so does the
    // level.
    if (RumbleController* rumble = Rumble())
        rumble->SetMinimumLevel(std::clamp(beat * 0.45f / 5.0f, 0.0f, 1.0f));
}

void ExplosionMeter::ShowDangerMovie(const char* method)
{
    hxFlashUI::FUIPlayer* player = FlashPlayer();
    if (player == nullptr || player != mpDangerPlayer)
        return;
    // Both animations play on one movie, so recovery reuses the one danger made if it is still
    // there.
    if (mpDangerMovie == nullptr) {
        mpDangerMovie = player->CreateMovie(mpDangerDef, &mDangerMovieId, nullptr, true);
        if (mpDangerMovie == nullptr)
            return;
        player->SetMovieViewport(mDangerMovieId, VexaroonApp::GetInstance()->GetFlashViewportHigh());
    }
    hxFlashUI::FUIValue zero;
    zero.SetInt(0);
    player->GetActionScriptInterface()->Invoke(mpDangerMovie, method, &zero, 1);
}

void ExplosionMeter::DestroyDangerMovie()
{
    // The id must still lead to this very pointer before the player is asked to destroy it.
    if (mpDangerMovie != nullptr && FlashPlayer() == mpDangerPlayer &&
        mpDangerPlayer->FindMovie(mDangerMovieId) == mpDangerMovie)
        mpDangerPlayer->DestroyMovie(mpDangerMovie);
    mpDangerMovie = nullptr;
    mDangerMovieId = 0xFFFFFFFFu;
}

void ExplosionMeter::Reload()
{
    Unload();
    Load(kMovie);
    // The danger movie stays, unless the Flash UI has been made anew since it was loaded.
    if (mpDangerPlayer != FlashPlayer()) {
        ForgetDangerMovie();
        LoadDangerDefinition();
    }
}

const hxFlashUI::FUIValue* ExplosionMeter::OnCall(hxFlashUI::FUIMovie*, const char* method, const hxFlashUI::FUIValue*,
                                                  std::uint32_t)
{
    if (std::strcmp(method, "DangerFinished") == 0)
        RequestDangerMovieRemoval();
    return nullptr;
}
