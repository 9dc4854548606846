/*
 * Draws one layer of flash movies: Render walks the player's movie list between BeginDisplay and
 * EndDisplay and displays those assigned to this viewport. Without a player it draws nothing.
 */
#include "hxflashui/Viewport/FUIViewport.h"

#include "hxcore/Hash.h"
#include "hxcore/debug/Assert.h"
#include "hxdisplay/DisplayDevice/DisplayDevice.h"
#include "hxflashui/Player/FUIPlayer.h"

FUIViewport* FUIViewport::Create(std::uint8_t priority, hxFlashUI::FUIPlayer* player)
{
    auto* viewport = new FUIViewport();
    viewport->SetPriority(priority);
    viewport->mpPlayer = player;
    return viewport;
}

void FUIViewport::SetPostEffect(Effect*)
{
    HX_FATAL_CHECK(false, "ERROR!  Cannot set a post effect on a flash viewport..");
}

std::uint32_t FUIViewport::GetTypeId() const { return CRC32String("FUIViewport"); }

void FUIViewport::Render()
{
    if (!mpPlayer)
        return;
    DisplayDevice* device = mpPlayer->GetDisplayDevice();
    // Depth is cleared to 1.0 before any movie draws, so earlier layers' depth can't hide them.
    if (mClearDepth && device)
        device->Clear(eClear_Depth, 0, 1.0f, 0);
    mpPlayer->BeginDisplay();
    for (hxFlashUI::FUIMovie* movie : mpPlayer->GetMovies())
        if (movie->GetViewport() == this)
            movie->Display();
    // The reset comes after the last movie but before EndDisplay.
    if (mRestoreRenderStates && device)
        device->ResetRenderStates();
    mpPlayer->EndDisplay();
}
