#pragma once

#include "hxflashui/Player/FUIPlayer.h"

#include <cstdint>

// The game's Flash player: puts every movie back into its frame after the graphics device has been
// reset.
class VexaroonFlashPlayer : public hxFlashUI::FUIPlayer {
public:
    explicit VexaroonFlashPlayer(std::unique_ptr<hxUiKit::Kit> kit);
    ~VexaroonFlashPlayer() override;

    void Shutdown() override;
    int OnResetDeviceObjects(std::uint32_t message, std::uintptr_t, std::uintptr_t);
    static void ResetMovieViewport(hxFlashUI::FUIMovie& movie);

private:
    bool mSubscribed = false;
};
