/*
 * Takes the hero from dying to the restart, and halts it at the level's end. Each death's Enter
 * calls StartDeath, which prepares sound and movie and listens for the movie's calls. Update then
 * waits for an animation or a delay before ShowGameOver pauses the game. The movie answers through
 * OnCall, first or last as it likes: one call starts the failure music, the other ends the pause
 * and asks for the restart. Exit undoes what StartDeath and the movie set up.
 */
#include "Characters/Player/States/DeathStates.h"

#include "Level/LevelSounds.h"
#include "Level/LevelState.h"
#include "UI/Hud/ExplosionMeter.h"
#include "UI/ScaleformMessageBox.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxaudio/AudioData/AudioResource.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Random.h"
#include "hxcore/resource/ResourceManager.h"
#include "hxflashui/Movie/FUIMovieRect.h"

#include <cstring>

namespace {

constexpr std::uint32_t kDeathSound = 29;
constexpr float kBlend = 0.1f;

hxAudio::AudioManager& Audio() { return hxAudio::AudioManager::GetInstance(); }

} // namespace

void CCDeathBase::PauseLevelMusic(bool paused)
{
    // Does nothing without a level or with a negative channel, which stands for no music playing.
    const LevelState* level = PlayerCharacter::GetLevelState();
    if (level != nullptr && level->GetMusicChannel() >= 0)
        Audio().PauseMusic(level->GetMusicChannel(), paused);
}

void CCDeathBase::StartDeath()
{
    Audio().MuteSoundEffects();
    PlayLevelSound(kDeathSound);
    PauseLevelMusic(true);

    if (VexaroonFlashPlayer* player = VexaroonApp::GetInstance()->GetFlashPlayer()) {
        const auto width = static_cast<std::int32_t>(VexaroonApp::GetScreenWidth());
        const auto height = static_cast<std::int32_t>(VexaroonApp::GetScreenHeight());
        const hxFlashUI::FUIMovieRect rect{width, height, width, height, 5};
        mpMovieDef = player->LoadMovie(kGameOverMovie);
        // A failed load leaves the movie null, which ShowGameOver later takes as the sign to
        // restart without it.
        mpMovie = mpMovieDef != nullptr ? player->CreateMovie(mpMovieDef, &mMovieId, &rect, false) : nullptr;
        player->AddListener(this);
    }
    if (ExplosionMeter* meter = Player().GetExplosionMeter())
        meter->RequestDangerMovieRemoval();
    // The same state object serves each death, so the flag must be cleared here or a second death
    // would show nothing.
    mShown = false;
}

void CCDeathBase::ShowGameOver()
{
    // The updates keep calling this after the wait is over; the flag lets only the first call
    // through.
    if (mShown)
        return;
    mShown = true;
    if (ScaleformMessageBox* box = ScaleformMessageBox::Find())
        box->Close();
    VexaroonApp* app = VexaroonApp::GetInstance();
    VexaroonFlashPlayer* player = app->GetFlashPlayer();
    if (player == nullptr || mpMovie == nullptr) {
        EndMovie();
        return;
    }
    Audio().MuteSoundEffects();
    app->SetPaused(1);
    player->SetMovieViewport(mMovieId, app->GetFlashViewportHigh());
    player->AddListener(this);
}

const hxFlashUI::FUIValue* CCDeathBase::OnCall(hxFlashUI::FUIMovie*, const char* method, const hxFlashUI::FUIValue*,
                                               std::uint32_t)
{
    // The names must match the movie's calls exactly, including case; other calls are ignored.
    if (std::strcmp(method, "End_Movie") == 0)
        EndMovie();
    else if (std::strcmp(method, "Start_music") == 0)
        StartMusic();
    return nullptr;
}

// The player's next update restarts the hero, which leaves this state.
void CCDeathBase::EndMovie()
{
    // Ends the pause made by ShowGameOver. When there was no movie, that pause was never made.
    VexaroonApp::GetInstance()->SetPaused(0);
    Player().mRespawnPending = true;
}

void CCDeathBase::StartMusic()
{
    // A repeated call would overwrite the resource and channel that EndDeath needs to stop and
    // release the music.
    if (mpMusic != nullptr)
        return;
    mpMusic = static_cast<hxAudio::AudioResource*>(ResourceManager::GetInstance().Load("music", kFailureMusic));
    if (mpMusic != nullptr)
        mMusicChannel = Audio().PlayMusic(mpMusic, -1, false, 1.0f, 0.5f);
}

void CCDeathBase::EndDeath()
{
    Audio().RestoreSoundEffectVolume();
    if (mpMusic != nullptr) {
        // The music stops before its resource is released, and the level's own music resumes only
        // after that.
        Audio().StopMusic(mMusicChannel);
        mMusicChannel = -1;
        ResourceManager::GetInstance().Release(mpMusic);
        mpMusic = nullptr;
    }
    PauseLevelMusic(false);
    if (VexaroonFlashPlayer* player = VexaroonApp::GetInstance()->GetFlashPlayer()) {
        // The listener goes first, then the movie, then the definition it was created from.
        player->RemoveListener(this);
        if (mpMovie != nullptr)
            player->DestroyMovie(mpMovie);
        if (mpMovieDef != nullptr)
            player->ReleaseMovie(mpMovieDef);
    }
    mpMovie = nullptr;
    mpMovieDef = nullptr;
    mMovieId = kNoMovie;
}

void CCDeathBase::Update(float)
{
    if (!Player().IsAnyChannelPlaying())
        ShowGameOver();
}

void CCDeathBase::Exit()
{
    Player().mDying = false;
    EndDeath();
}

// --- Death ---

void CCDeath::Enter()
{
    StartDeath();
    // Other directions start no animation, so Update waits only for what is already playing.
    switch (Player().mDeathDirection) {
    case 0:
        Play(PlayerAnim::kIdleToDieDramatic, false, kBlend);
        // A draw of 0.15 adds the second animation, a draw of 0.5 does not.
        if (Random::NextUnit() < kReachChance)
            Queue(PlayerAnim::kIdleToDieReach, false, kBlend);
        break;
    case 1: Play(PlayerAnim::kIdleToDieBack, false, kBlend); break;
    default: break;
    }
    Player().SetTargetHorizontalSpeed(0.0f);
}

// --- DeathAcid ---

void CCDeathAcid::Enter()
{
    StartDeath();
    Play(PlayerAnim::kDieAcid, false, kBlend);
    Player().SetTargetHorizontalSpeed(0.0f);
    Player().SetHorizontalSpeed(0.0f);
}

// --- DeathAir ---

void CCDeathAir::Enter()
{
    StartDeath();
    // Loops because the length of the fall is unknown; the landing in Update replaces it.
    Play(PlayerAnim::kDieAirCycle, true, 0.2f);
    Player().SetTargetHorizontalSpeed(0.0f);
    Player().mMinVerticalSpeed = kTerminalFallSpeed;
    mLanded = false;
}

void CCDeathAir::Update(float)
{
    PlayerCharacter& p = Player();
    if (p.IsOnGround() && !mLanded) {
        // Probe 3 tells acid from other ground. On acid the dissolve starts 0.45 of the way in, so
        // a 2 s clip would start at 0.9 s.
        if (p.GetSweepProbe(3)->IsHitInGroup(PlayerCharacter::kGroupAcid))
            Play(PlayerAnim::kDieAcid, false, 0.4f, kAcidLandingPhase);
        else
            Play(PlayerAnim::kDieAirLand, false, kBlend);
        mLanded = true;
    }
    // Requiring the landing keeps the movie back during the fall, whatever the channels report.
    if (mLanded && !p.IsAnyChannelPlaying())
        ShowGameOver();
}

// --- DeathTimed ---

void CCDeathTimed::Enter()
{
    StartDeath();
    Play(PlayerAnim::kDieAcid, false, kBlend);
    mDelay = kDelay;
}

void CCDeathTimed::Update(float dt)
{
    // Runs on time, not on the animation. With steps of 0.25 s the delay goes 0.5, 0.25, 0, and
    // the movie shows on the fourth update, the first below zero.
    mDelay -= dt;
    if (mDelay < 0.0f)
        ShowGameOver();
}

// --- EndLevel ---

void CCStateEndLevel::Enter()
{
    // Clearing the current speed as well stops the hero at once instead of letting it brake. Input
    // stays off: neither Update nor Exit here turns it back on.
    Player().SetTargetHorizontalSpeed(0.0f);
    Player().SetHorizontalSpeed(0.0f);
    Player().SetInputEnabled(false);
}
