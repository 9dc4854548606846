#pragma once

#include "hxflashui/Player/FUIActionScriptListener.h"
#include "hxflashui/Player/FUIValue.h"
#include "hxgame/ClassRegistry/ClassRegistration.h"
#include "hxgame/Objects/Object.h"

#include <cstdint>

namespace hxFlashUI {
class FUIMovie;
class FUIMovieDef;
class FUIPlayer;
} // namespace hxFlashUI

// Plays one story movie full screen while the game is paused; its owner polls IsFinished and then
// destroys it, which gives pause and input focus back. The movie asks for the player's input through
// call-outs, so that it can be skipped.
class CutscenePlayer : public hxGame::Object, public hxFlashUI::FUIActionScriptListener {
    HX_CLASS(CutscenePlayer)

public:
    static constexpr const char* kObjectName = "CutscenePlayer";
    static constexpr std::uint32_t kActionConfirm = 1054;
    static constexpr std::uint32_t kActionCancel = 1055;
    static constexpr std::uint32_t kActionStart = 1070;

    void OnDestroy() override;

    // A movie that does not load is logged and counts as finished at once; the game is then left
    // unpaused and its input focus alone.
    void Play(const char* movieName);
    bool IsFinished() const { return mFinished; }

    const hxFlashUI::FUIValue* OnCall(hxFlashUI::FUIMovie* movie, const char* method,
                                      const hxFlashUI::FUIValue* arguments, std::uint32_t count) override;

private:
    static constexpr std::uint32_t kNoMovie = 0xFFFFFFFFu;

    // The player the movie was made by, while it is still the application's.
    hxFlashUI::FUIPlayer* GetMoviePlayer() const;

    hxFlashUI::FUIMovieDef* mpMovieDef = nullptr;
    hxFlashUI::FUIMovie* mpMovie = nullptr;
    std::uint32_t mMovieId = kNoMovie;
    bool mFinished = true;
    hxFlashUI::FUIValue mResult;
    hxFlashUI::FUIPlayer* mpPlayer = nullptr;
};
