/*
 * Puts movies back into the reference frame after a device reset: the constructor subscribes to
 * the hub's message, its handler gives each movie a new rectangle, and Shutdown unsubscribes
 * before closing the base player.
 */
#include "UI/VexaroonFlashPlayer.h"

#include "VexaroonApp.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

namespace {

constexpr std::uint32_t kResetDeviceObjects = CRC32String("ResetDeviceObjects");

} // namespace

VexaroonFlashPlayer::VexaroonFlashPlayer(std::unique_ptr<hxUiKit::Kit> kit) : FUIPlayer(std::move(kit))
{
    MessageHub::GetInstance().Subscribe(kResetDeviceObjects, this, &VexaroonFlashPlayer::OnResetDeviceObjects);
    mSubscribed = true;
}

VexaroonFlashPlayer::~VexaroonFlashPlayer() { Shutdown(); }

void VexaroonFlashPlayer::Shutdown()
{
    // The destructor calls Shutdown again after an explicit one, so the flag keeps the
    // unsubscription to one.
    if (mSubscribed)
        MessageHub::GetInstance().Unsubscribe(kResetDeviceObjects, this, &VexaroonFlashPlayer::OnResetDeviceObjects);
    mSubscribed = false;
    FUIPlayer::Shutdown();
}

int VexaroonFlashPlayer::OnResetDeviceObjects(std::uint32_t, std::uintptr_t, std::uintptr_t)
{
    // The loop walks a copy, so a change to the player's own list cannot invalidate it.
    for (hxFlashUI::FUIMovie* movie : std::vector<hxFlashUI::FUIMovie*>(GetMovies()))
        ResetMovieViewport(*movie);
    return 0;
}

void VexaroonFlashPlayer::ResetMovieViewport(hxFlashUI::FUIMovie& movie)
{
    const Vector3 size = movie.GetRoot()->GetSize();
    hxFlashUI::FUIMovieRect rect;
    rect.viewportWidth = static_cast<std::int32_t>(VexaroonApp::GetScreenWidth());
    rect.viewportHeight = static_cast<std::int32_t>(VexaroonApp::GetScreenHeight());
    rect.contentWidth = static_cast<std::int32_t>(size.x);
    rect.contentHeight = static_cast<std::int32_t>(size.y);
    rect.alignment = 5;
    movie.SetRectangle(&rect);
}
