/*
 * Runs a cutscene movie from loading to teardown. Play creates the movie, pauses the game and
 * moves input focus; the movie then calls OnCall to ask for buttons and to report its end.
 * OnDestroy undoes what Play did, using mMovieId to tell whether a movie was started. Since the
 * Flash player can be replaced in between, teardown goes through GetMoviePlayer.
 */
#include "UI/CutscenePlayer.h"

#include "Input/vxInputActionMapper.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxgame/Objects/ObjectManager.h"

#include <cstring>

HX_REGISTER_CLASS(CutscenePlayer, hxGame::Object, nullptr)

void CutscenePlayer::Play(const char* movieName)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    if (app->GetFlashPlayer() == nullptr)
        app->RecreateFlashUI();
    VexaroonFlashPlayer* player = app->GetFlashPlayer();
    hxFlashUI::FUIMovieDef* def = player->LoadMovie(movieName);
    std::uint32_t id = kNoMovie;
    hxFlashUI::FUIMovie* movie = player->CreateMovie(def, &id, nullptr, true);
    if (movie == nullptr) {
        // Nothing would ever report the end: the owner goes on at once, and the game was never paused.
        hxCore::Print("ERROR!  The cutscene movie %s did not load; it is skipped\n", movieName ? movieName : "");
        // Gives back the definition even though no movie came of it. mMovieId stays kNoMovie, so
        // OnDestroy will not touch pause or focus.
        player->ReleaseMovie(def);
        return;
    }
    app->SetPaused(1);
    app->SetInputFocus(VexaroonApp::kFocusCutscene);
    mpPlayer = player;
    mpMovieDef = def;
    mpMovie = movie;
    mMovieId = id;
    player->SetMovieViewport(id, app->GetFlashViewportHigh());
    player->AddListener(this);
    if (hxGame::ObjectManager* objects = hxGame::GetObjectManager())
        objects->EnableUpdate(GetId(), 1);
    SetActive(1);
    // Cleared only once the movie is running; its initial true is what makes a failed load count
    // as finished.
    mFinished = false;
}

const hxFlashUI::FUIValue* CutscenePlayer::OnCall(hxFlashUI::FUIMovie*, const char* method, const hxFlashUI::FUIValue*,
                                                  std::uint32_t)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    const vxInputActionMapper* input = app->GetInputMapper();
    auto held = [input](std::uint32_t action) {
        return input != nullptr && input->IsHeld(action, VexaroonApp::kFocusCutscene);
    };
    // Checked on every call-out, whatever its method, so a release of start is noticed between two
    // questions.
    if (!held(kActionStart))
        app->SetStartReleased(true);
    if (std::strcmp(method, "GetStartPress") == 0) {
        mResult.SetBool(held(kActionStart));
        // Start must be seen up again on a later call-out before confirm counts, so while start
        // stays held GetConfirmPress answers false.
        app->SetStartReleased(false);
        return &mResult;
    }
    if (std::strcmp(method, "GetConfirmPress") == 0) {
        // The answer lives in a member because the movie receives a pointer to it; the next answer
        // overwrites it.
        mResult.SetBool(held(kActionConfirm) && app->IsStartReleased());
        return &mResult;
    }
    if (std::strcmp(method, "GetCancelPress") == 0) {
        mResult.SetBool(held(kActionCancel));
        return &mResult;
    }
    if (std::strcmp(method, "CutsceneFinished") == 0)
        mFinished = true;
    return nullptr;
}

hxFlashUI::FUIPlayer* CutscenePlayer::GetMoviePlayer() const
{
    // A Flash UI made anew since Play has already freed the movie.
    VexaroonApp* app = VexaroonApp::GetInstance();
    // The pointers are compared first, so mpPlayer is dereferenced only while it is still the
    // application's player. The id lookup then confirms that this movie is still there.
    if (app == nullptr || app->GetFlashPlayer() != mpPlayer || mpPlayer->FindMovie(mMovieId) != mpMovie)
        return nullptr;
    return mpPlayer;
}

void CutscenePlayer::OnDestroy()
{
    if (mMovieId != kNoMovie) {
        VexaroonApp* app = VexaroonApp::GetInstance();
        app->SetPaused(0);
        app->SetInputFocus(VexaroonApp::kFocusGameplay);
        if (hxFlashUI::FUIPlayer* player = GetMoviePlayer()) {
            // The movie goes before the definition it was created from.
            player->DestroyMovie(mpMovie);
            player->ReleaseMovie(mpMovieDef);
            player->RemoveListener(this);
        }
        mMovieId = kNoMovie;
        mpMovie = nullptr;
        mpMovieDef = nullptr;
        mpPlayer = nullptr;
    }
    hxGame::Object::OnDestroy();
}
