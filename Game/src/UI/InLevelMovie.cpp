/*
 * Manages one movie in the level and its share in a definition used by several movies of the same
 * file. The first user loads the definition and the last to leave gives it up, with
 * mHoldsDefinition recording whether this object is counted. Showing, hiding and invoking go
 * through LivePlayer, so they do nothing once the Flash player no longer holds the movie.
 */
#include "UI/InLevelMovie.h"

#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <utility>

namespace {

hxFlashUI::FUIPlayer* AppPlayer()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetFlashPlayer() : nullptr;
}

} // namespace

void InLevelMovie::Create(float width, float height)
{
    // Gives up any earlier movie and share first, so this object is never counted twice.
    Destroy();
    hxFlashUI::FUIPlayer* player = AppPlayer();
    if (player == nullptr)
        return;
    if (mShared.users == 0) {
        mShared.def = player->LoadMovie(mShared.fileName);
        mShared.player = player;
    } else if (mShared.player != player) {
        // The shared definition belongs to a Flash UI that has since been replaced.
        return;
    }
    // Counted before the movie is made: a failed creation keeps its share, and Destroy returns it.
    ++mShared.users;
    mHoldsDefinition = true;
    mpMovie = player->CreateMovie(mShared.def, &mMovieId, nullptr, false);
    if (mpMovie == nullptr) {
        // The flag is shared, so a file that fails for many movies is reported once.
        if (!std::exchange(mShared.failureLogged, true))
            hxCore::Print("ERROR!  The movie %s did not load: nothing is shown with it\n", mShared.fileName);
        return;
    }
    const float size[2] = {width, height};
    mpMovie->GetRoot()->SetSize(size);
    player->SetMovieViewport(mMovieId, VexaroonApp::GetInstance()->GetFlashViewportMid());
    mpMovie->SetVisible(0);
}

void InLevelMovie::Destroy()
{
    // The movie goes first, since ReleaseDefinition may drop the definition it was made from.
    if (hxFlashUI::FUIPlayer* player = LivePlayer())
        player->DestroyMovie(mpMovie);
    mpMovie = nullptr;
    mMovieId = kNoMovie;
    ReleaseDefinition();
}

void InLevelMovie::ReleaseDefinition()
{
    // Clearing the flag makes a repeated release harmless. With three users, the first two
    // releases only count down to 2 and 1; the third goes on.
    if (!std::exchange(mHoldsDefinition, false) || --mShared.users > 0)
        return;
    // A definition whose Flash UI has been replaced went with that UI's kit: it is only forgotten.
    if (mShared.player == AppPlayer())
        mShared.player->ReleaseMovie(mShared.def);
    mShared.def = nullptr;
    mShared.player = nullptr;
}

hxFlashUI::FUIPlayer* InLevelMovie::LivePlayer() const
{
    hxFlashUI::FUIPlayer* player = AppPlayer();
    // The id must still lead to the same pointer, so a movie of a replaced player counts as gone.
    return mpMovie != nullptr && player != nullptr && player->FindMovie(mMovieId) == mpMovie ? player : nullptr;
}

void InLevelMovie::InvokeFloat(const char* method, float value) const
{
    if (hxFlashUI::FUIPlayer* player = LivePlayer()) {
        const hxFlashUI::FUIValue argument(value);
        player->GetActionScriptInterface()->Invoke(mpMovie, method, &argument, 1);
    }
}

void InLevelMovie::Hide() const
{
    if (LivePlayer() != nullptr)
        mpMovie->SetVisible(0);
}

void InLevelMovie::ShowAt(float x, float y) const
{
    if (LivePlayer() == nullptr)
        return;
    const float position[2] = {x, y};
    mpMovie->GetRoot()->SetPosition(position);
    mpMovie->SetVisible(1);
}

bool InLevelMovie::IsShown() const { return LivePlayer() != nullptr && mpMovie->GetVisible() != 0; }
