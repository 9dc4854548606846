/*
 * Loads a HUD movie, sizes and places it by the current HUD step, and forwards calls to it. Load
 * sets the pointers and the id together once a movie exists, and Unload clears them together. Load
 * overwrites these fields without releasing what they held, so a reload has to call Unload first.
 * Later calls to the movie depend on GetPlayer, which returns null once the application's player
 * no longer holds it.
 */
#include "UI/Hud/PlayerHUDElement.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelServices.h"
#include "UI/VexaroonFlashPlayer.h"
#include "VexaroonApp.h"
#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"
#include "hxflashui/Movie/FUIMovie.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

std::int32_t gHUDScaleIndex = 2;
const std::array<float, 4> gHUDScaleTable = {0.0f, 0.015f, 0.03f, 0.06f};

void CycleHUDScale()
{
    PlayerCharacter* player = GetPlayerCharacter();
    if (player == nullptr)
        return;
    // The step wraps from 3 to 0, and must change before the reload because Load reads it.
    gHUDScaleIndex = (gHUDScaleIndex + 1) % static_cast<std::int32_t>(gHUDScaleTable.size());
    player->ReloadHudMovies();
    MessageHub::GetInstance().Send(CRC32String("PlayerHUDElementScaleChange"), 0, 0);
}

void PlayerHUDElement::Load(const char* fileName)
{
    VexaroonApp* app = VexaroonApp::GetInstance();
    hxFlashUI::FUIPlayer* player = app != nullptr ? app->GetFlashPlayer() : nullptr;
    // Set ahead of the early returns, so a load resets the flag even when no movie results.
    mVisible = true;
    if (player == nullptr)
        return;
    hxFlashUI::FUIMovieDef* def = player->LoadMovie(fileName);
    std::uint32_t id = 0xFFFFFFFFu;
    hxFlashUI::FUIMovie* movie = player->CreateMovie(def, &id, nullptr, false);
    if (movie == nullptr) {
        hxCore::Print("WARNING!  No HUD movie %s; the element runs without it\n", fileName);
        // The definition was requested before the movie failed, so it is given back here; the
        // fields stay as they were.
        player->ReleaseMovie(def);
        return;
    }
    mpPlayer = player;
    mpMovieDef = def;
    mpMovie = movie;
    mMovieId = id;

    // Enlarged about the screen's centre, so elements at the movie's edges move outward by s.
    const float s = gHUDScaleTable[static_cast<std::size_t>(gHUDScaleIndex) % gHUDScaleTable.size()];
    const float w = VexaroonApp::GetScreenWidth();
    // The height follows the width in the proportion of the two constants, and the offset centres
    // that picture vertically.
    const float h = w / VexaroonApp::kScreenWidth * VexaroonApp::kScreenHeight;
    const float offset = (VexaroonApp::kScreenHeight - h) / 2.0f;
    // With s = 0.03 and w = 1000 the movie is 1060 wide and starts at -30, so 30 stick out on
    // either side.
    const float size[2] = {(1.0f + 2.0f * s) * w, (1.0f + 2.0f * s) * h};
    const float position[2] = {-w * s, offset - h * s};
    movie->GetRoot()->SetSize(size);
    movie->GetRoot()->SetPosition(position);
    player->SetMovieViewport(id, app->GetFlashViewportHigh());
}

void PlayerHUDElement::Unload()
{
    // The movie goes before its definition. If the player no longer holds the movie, both pointers
    // are only cleared.
    if (hxFlashUI::FUIPlayer* player = GetPlayer()) {
        player->DestroyMovie(mpMovie);
        player->ReleaseMovie(mpMovieDef);
    }
    mpMovie = nullptr;
    mpMovieDef = nullptr;
    mpPlayer = nullptr;
    mMovieId = 0xFFFFFFFFu;
}

void PlayerHUDElement::SetVisible(bool visible)
{
    mVisible = visible;
    if (mpMovie != nullptr && GetPlayer() != nullptr)
        mpMovie->SetVisible(visible ? 1 : 0);
}

hxFlashUI::FUIPlayer* PlayerHUDElement::GetPlayer() const
{
    // A Flash UI made anew since the load has forgotten the old movies: the movie must still be this
    // player's, even should a new player stand at the old one's address.
    VexaroonApp* app = VexaroonApp::GetInstance();
    // The order matters: mpPlayer is followed only after it has proved equal to the application's
    // current player.
    if (mpMovie == nullptr || app == nullptr || app->GetFlashPlayer() != mpPlayer ||
        mpPlayer->FindMovie(mMovieId) != mpMovie)
        return nullptr;
    return mpPlayer;
}

void PlayerHUDElement::Invoke(const char* method, const hxFlashUI::FUIValue* arguments, std::uint32_t count) const
{
    if (hxFlashUI::FUIPlayer* player = GetPlayer())
        player->GetActionScriptInterface()->Invoke(mpMovie, method, arguments, count);
}

void PlayerHUDElement::InvokeInt(const char* method, std::int32_t value) const
{
    hxFlashUI::FUIValue argument;
    argument.SetInt(value);
    Invoke(method, &argument, 1);
}
