/*
 * Takes the game from boot to the front end, and through story movies and the loading screen to a
 * level. Each state asks for its successor from Update, while Enter and Exit create and release
 * what it shows. The loading screen waits for a call from its Flash movie, the cutscene state for
 * its player object to finish. The owner's pending cutscene number selects the movie, its time
 * boost and the state that follows.
 */
#include "GameStates/BootStates.h"

#include "UI/VexaroonFlashPlayer.h"
#include "hxcore/Random.h"
#include "hxcore/string/StringManager.h"
#include "hxcore/string/WideString.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstring>

namespace {

constexpr const char* kLoadingMovie = "loading_01.ffx";

struct StoryMovie {
    const char* name;
    float boost;
};

constexpr StoryMovie kStoryMovies[] = {
    {"pc_cutscene1.ffx", 0.009f},
    {"pc_cutscene2.ffx", 0.045f},
    {"pc_cutscene3.ffx", 0.0155f},
    {"pc_cutscene4.ffx", 0.0225f},
};

} // namespace

void InitialLoadingState::Enter()
{
    mReady = 0;
    // The trophy manager's start-up hook does nothing on this platform.
}

void InitialLoadingState::Update(float)
{
    // The first Update only sets the flag; the second one asks for the front end.
    if (mReady)
        ChangeState("FrontEndState");
    else
        mReady = 1;
}

const char* const LevelLoadState::kHelpPages[kHelpPageCount] = {
    "LoadHelpSpeedchargers_1_0",  "LoadHelpDoubleJump_1_0",   "LoadHelpQuickPress_1_0", "LoadHelpExplosionMeter_1_0",
    "LoadHelpDash_1_0",           "LoadHelpCombo_1_0",        "LoadHelpCounter_1_0",    "LoadHelpBarrier_1_0",
    "LoadHelpCloseExplosion_1_0", "LoadHelpSlide_1_0",        "LoadHelpWallSlide_1_0",  "LoadHelpShop_1_0",
    "LoadHelpEnemyColours_1_0",   "LoadHelpSparkules_1_0",    "LoadHelpAimMode_1_0",    "LoadHelpExplosiveCrates_1_0",
    "LoadHelpRevisit_1_0",        "LoadHelpBoost_phase2_1_0",
};

void LevelLoadState::Enter()
{
    mFinished = 0;
    mHelpPage = Random::RangeInt(0, kHelpPageCount - 1);
    VexaroonFlashPlayer* player = mpOwner->GetFlashPlayer();
    mpMovieDef = player ? player->LoadMovie(kLoadingMovie) : nullptr;
    std::uint32_t movieId = 0;
    mpMovie = player ? player->CreateMovie(mpMovieDef, &movieId, nullptr, false) : nullptr;
    if (!mpMovie) {
        // Nothing would ever report the end of loading: go on at once.
        hxCore::Print("ERROR!  The loading movie %s did not load; the level loads without it\n", kLoadingMovie);
        // Stands in for the movie's report, so the next Update moves on to the level.
        mFinished = 1;
        return;
    }
    player->SetMovieViewport(movieId, mpOwner->GetFlashViewportHigh());
    // Listening starts before the movie is first invoked, so a "Loading_Finished" sent from then
    // on reaches OnCall.
    player->AddListener(this);
    StringManager::GetInstance().GetString(mTexts[0], "cSTRING_LOADING", -1);
    StringManager::GetInstance().GetString(mTexts[1], kHelpPages[mHelpPage], -1);
    hxFlashUI::FUIValue texts[2];
    // A string without a buffer is passed as empty text instead of a null pointer.
    texts[0].SetWideString(mTexts[0].GetBuffer() ? mTexts[0].GetBuffer() : u"");
    texts[1].SetWideString(mTexts[1].GetBuffer() ? mTexts[1].GetBuffer() : u"");
    player->GetActionScriptInterface()->Invoke(mpMovie, "SetLoadingText", texts, 2);
}

void LevelLoadState::Update(float)
{
    if (mFinished)
        ChangeState("LevelState");
}

// The listener goes first so that the teardown cannot call back into this state, then the movie,
// and last the definition it was created from.
void LevelLoadState::Exit()
{
    if (VexaroonFlashPlayer* player = mpOwner->GetFlashPlayer()) {
        player->RemoveListener(this);
        player->DestroyMovie(mpMovie);
        player->ReleaseMovie(mpMovieDef);
    }
    mpMovie = nullptr;
    mpMovieDef = nullptr;
}

// Only notes the report. The switch waits for Update, so the movie is not destroyed from inside
// its own call. Other method names are ignored.
const hxFlashUI::FUIValue* LevelLoadState::OnCall(hxFlashUI::FUIMovie*, const char* method, const hxFlashUI::FUIValue*,
                                                  std::uint32_t)
{
    if (std::strcmp(method, "Loading_Finished") == 0)
        mFinished = 1;
    return nullptr;
}

// Cutscenes count from 1: number 1 reads entry 0 and number 4 entry 3, while 0 or 5 gives null.
const char* CutsceneState::GetMovieName(std::int32_t cutscene)
{
    return cutscene >= 1 && cutscene <= 4 ? kStoryMovies[cutscene - 1].name : nullptr;
}

float CutsceneState::GetTimeBoost(std::int32_t cutscene)
{
    return cutscene >= 1 && cutscene <= 4 ? kStoryMovies[cutscene - 1].boost : 0.0f;
}

// The pending number is left set here because Update reads it again to choose the next state.
void CutsceneState::Enter()
{
    const std::int32_t cutscene = mpOwner->GetPendingCutscene();
    mpOwner->SetFlashTimeBoost(GetTimeBoost(cutscene));
    mPlayer = hxGame::ObjectRef<CutscenePlayer>(
        hxGame::GetObjectManager()->CreateObjectByName(CutscenePlayer::sClassName, CutscenePlayer::kObjectName, 0));
    if (CutscenePlayer* player = mPlayer.Get())
        player->Play(GetMovieName(cutscene));
}

void CutsceneState::Update(float)
{
    // A player that could not be made has no movie to wait for.
    if (CutscenePlayer* player = mPlayer.Get(); player != nullptr && !player->IsFinished())
        return;
    // Exit destroys the player again, which is harmless because the reference has been reset by
    // then.
    DestroyPlayer();
    const std::int32_t cutscene = mpOwner->GetPendingCutscene();
    if (cutscene == 1)
        ChangeState("LevelLoadState");
    else // the later movies, the final one too, go on from the front end: this state has no other exit
        mpOwner->ReturnToFrontEnd();
    // Cleared last, once the number has decided the way out.
    mpOwner->SetPendingCutscene(0);
}

void CutsceneState::Exit()
{
    DestroyPlayer();
    // The boost belongs to this movie alone; left set, it would carry over into the Flash playback
    // of later states.
    mpOwner->SetFlashTimeBoost(0.0f);
}

void CutsceneState::DestroyPlayer()
{
    if (mPlayer.IsValid())
        hxGame::GetObjectManager()->DestroyObject(mPlayer);
    mPlayer.Reset();
}
