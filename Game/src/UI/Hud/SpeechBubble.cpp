#include "UI/Hud/SpeechBubble.h"

#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"

namespace {

hxFlashUI::FUIPlayer* AppPlayer()
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    return app != nullptr ? app->GetFlashPlayer() : nullptr;
}

} // namespace

void SpeechBubble::Create()
{
    hxFlashUI::FUIPlayer* player = AppPlayer();
    if (mCreated || player == nullptr)
        return;
    mCreated = true;
    if (mShared.def == nullptr)
        mShared.def = player->LoadMovie(mShared.fileName);
    ++mShared.users;
    mMovie = player->CreateMovie(mShared.def, &mMovieId, nullptr, false);
    if (mMovie == nullptr)
        return;
    mRoot = mMovie->GetRoot();
    const float size[2] = {kSize, kSize};
    mRoot->SetSize(size);
    player->SetMovieViewport(mMovieId, VexaroonApp::GetInstance()->GetFlashViewportMid());
    mMovie->SetVisible(0);
}

void SpeechBubble::Destroy()
{
    if (!mCreated)
        return;
    mCreated = false;
    if (hxFlashUI::FUIPlayer* player = Player())
        player->DestroyMovie(mMovie);
    mMovie = nullptr;
    mRoot = nullptr;
    mMovieId = 0xFFFFFFFFu;
    if (--mShared.users > 0)
        return;
    if (hxFlashUI::FUIPlayer* player = AppPlayer())
        player->ReleaseMovie(mShared.def);
    mShared.def = nullptr;
}

void SpeechBubble::Place(const Vector3& anchor)
{
    if (Player() == nullptr)
        return;
    const ScreenPosition screen = VexaroonApp::GetInstance()->WorldToScreen(anchor);
    const float xy[2] = {screen.x - kSize / 2.0f, VexaroonApp::GetScreenHeight() - screen.y - kSize / 2.0f};
    // Only the left, top and right edges hide it.
    if (xy[0] < 0.0f || xy[1] < 0.0f || xy[0] > VexaroonApp::GetScreenWidth()) {
        mMovie->SetVisible(0);
        return;
    }
    mRoot->SetPosition(xy);
    mMovie->SetVisible(1);
}

void SpeechBubble::Hide()
{
    if (Player() != nullptr)
        mMovie->SetVisible(0);
}

bool SpeechBubble::IsShown() const { return Player() != nullptr && mMovie->GetVisible() != 0; }

hxFlashUI::FUIPlayer* SpeechBubble::Player() const
{
    hxFlashUI::FUIPlayer* player = AppPlayer();
    return mMovie != nullptr && player != nullptr && player->FindMovie(mMovieId) == mMovie ? player : nullptr;
}
