/*
 * Runs a timed cinematic whose progress is held in mPlaying, mCountdown and mFinished. OnEnter
 * takes HUD and control away, sets the countdown and starts the movie; Update runs the countdown
 * down and asks the movie to fade. The movie's call, or the countdown when there is no movie, sets
 * mFinished, and a later Update switches the trigger off. Giving HUD and control back is left to
 * OnDeactivate, so an outside switch-off gets the same cleanup.
 */
#include "Objects/Triggers/LetterboxTrigger.h"

#include "Characters/Player/PlayerCharacter.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

#include <cstring>

HX_REGISTER_CLASS(LetterboxTrigger, TriggerZone, "Visible")
HX_REGISTER_PROPERTIES(LetterboxTrigger)

namespace {

// A frame this long or longer does not count down.
constexpr float kLongFrame = 1.0f;

hxFlashUI::FUIPlayer* FlashPlayer()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetFlashPlayer() : nullptr;
}

} // namespace

void LetterboxTrigger::DeclareProperties(hxGame::Serialiser<LetterboxTrigger>& table)
{
    using T = LetterboxTrigger;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_F32<T>>("Duration", &T::Duration, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_BOOL<T>>("AlwaysTrigger", &T::AlwaysTrigger, 0, "none"));
}

void LetterboxTrigger::OnCreate()
{
    TriggerZone::OnCreate();
    // The definition is loaded once here and released in OnDestroy; each accepted entry creates
    // its own movie from it.
    if (hxFlashUI::FUIPlayer* player = FlashPlayer())
        mMovieDef = player->LoadMovie(kMovie);
}

void LetterboxTrigger::OnDestroy()
{
    if (hxFlashUI::FUIPlayer* player = FlashPlayer()) {
        // The player must not keep a pointer to a listener that is about to go.
        player->RemoveListener(this);
        player->ReleaseMovie(mMovieDef);
    }
    mMovieDef = nullptr;
    TriggerZone::OnDestroy();
}

void LetterboxTrigger::OnEnter()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    // In a completed level only a trigger with AlwaysTrigger set plays.
    if (mPlaying || app == nullptr || (app->IsCurrentLevelCompleted() != 0 && AlwaysTrigger == 0))
        return;
    mPlaying = true;
    app->SetLetterboxActive(1);
    if (PlayerCharacter* hero = GetPlayerCharacter()) {
        hero->SetHudVisible(false);
        hero->SuspendControl(-1.0f);
        hero->LimitSpeed();
    }
    // Update counts only while the countdown is above 0, so a plain 0 would never start the fade
    // and the letterbox would stay up.
    mCountdown = Duration == 0.0f ? kShortestDuration : Duration;
    hxFlashUI::FUIPlayer* player = app->GetFlashPlayer();
    // Returning here is enough, as the countdown already runs and will finish the letterbox
    // without a movie.
    if (player == nullptr)
        return;
    mMovie = player->CreateMovie(mMovieDef, &mMovieId, nullptr, true);
    if (mMovie != nullptr)
        player->SetMovieViewport(mMovieId, app->GetFlashViewportHigh());
    player->AddListener(this);
}

void LetterboxTrigger::Update(float seconds)
{
    TriggerZone::Update(seconds);
    // With a Duration of 2 and frames of 0.5, the fourth frame reaches 0 and starts the fade. The
    // countdown is then no longer positive, so later updates skip this block and wait for
    // mFinished.
    if (mCountdown > 0.0f && seconds < kLongFrame) {
        mCountdown -= seconds;
        if (mCountdown > 0.0f)
            return;
        // Without a movie nothing would ever call back: the countdown ends the letterbox.
        if (hxFlashUI::FUIMovie* movie = Movie())
            movie->GetRoot()->GotoAndPlay("fade_out");
        else
            mFinished = 1;
        // The camera offsets go as the fade starts, not when it ends.
        if (PlayerCamera* camera = GetPlayerCamera())
            camera->ClearOffsets();
        return;
    }
    if (mFinished == 0)
        return;
    if (hxFlashUI::FUIPlayer* player = FlashPlayer())
        player->RemoveListener(this);
    SetActive(0);
    if (VexaroonApp* app = VexaroonApp::GetInstance())
        app->SetLetterboxActive(0);
}

void LetterboxTrigger::OnDeactivate()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    // Switched off from outside while the letterbox is up: the trigger ends it itself.
    if (mFinished == 0 && app != nullptr && app->IsLetterboxActive() != 0)
        mFinished = 1;
    hxFlashUI::FUIPlayer* player = FlashPlayer();
    if (player != nullptr)
        player->RemoveListener(this);
    if (app != nullptr)
        app->SetLetterboxActive(0);
    if (PlayerCharacter* hero = GetPlayerCharacter()) {
        hero->SetHudVisible(true);
        // Control is given back only if the input focus is still the suspended one; a focus that
        // something else has since taken is left as it is.
        if (app != nullptr && app->GetInputFocus() == PlayerCharacter::kSuspendedFocus)
            hero->ResumeControl();
    }
    // Movie() is non-null only when the Flash player exists, so player needs no test of its own
    // here.
    if (hxFlashUI::FUIMovie* movie = Movie())
        player->DestroyMovie(movie);
    mMovie = nullptr;
    mMovieId = 0xFFFFFFFFu;
    mPlaying = false;
    TriggerZone::OnDeactivate();
}

const hxFlashUI::FUIValue* LetterboxTrigger::OnCall(hxFlashUI::FUIMovie*, const char* method,
                                                    const hxFlashUI::FUIValue*, uint32_t)
{
    if (method != nullptr && std::strcmp(method, "LetterboxFinished") == 0)
        mFinished = 1;
    return nullptr;
}

hxFlashUI::FUIMovie* LetterboxTrigger::Movie() const
{
    hxFlashUI::FUIPlayer* player = FlashPlayer();
    // The id is looked up and compared with the kept pointer, so a movie the player has already
    // dropped gives null and the stale pointer is not followed.
    return mMovie != nullptr && player != nullptr && player->FindMovie(mMovieId) == mMovie ? mMovie : nullptr;
}
